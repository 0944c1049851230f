// The dock layout file (Data/DockLayout.xml and the named layouts' .xml files): our own XML, read as outside input
// (named layouts arrive by import), so a damaged file is refused as a whole.
#include "DockLayoutFile.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// An area with no case of its own, such as NoDockWidgetArea, is written as "Left", so each entry
// carries an area name that AreaFromName accepts.
const char* AreaName(Qt::DockWidgetArea Area) {
    switch (Area) {
    case Qt::RightDockWidgetArea: return "Right";
    case Qt::BottomDockWidgetArea: return "Bottom";
    case Qt::TopDockWidgetArea: return "Top";
    default: return "Left";
    }
}

// The match is exact, case included, and Area stays untouched on false. A name added here needs
// its counterpart in AreaName.
bool AreaFromName(QStringView Name, Qt::DockWidgetArea& Area) {
    if (Name == u"Left") Area = Qt::LeftDockWidgetArea;
    else if (Name == u"Right") Area = Qt::RightDockWidgetArea;
    else if (Name == u"Bottom") Area = Qt::BottomDockWidgetArea;
    else if (Name == u"Top") Area = Qt::TopDockWidgetArea;
    else return false;
    return true;
}

QString Bool(bool Value) { return Value ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace

// QSaveFile collects the output in a temporary file and replaces FileName only on commit, so a
// failed write leaves the previous layout in place.
bool DockLayoutFile::Write(const QString& FileName, const QList<TDockPanelState>& Panels, QString& Error) {
    QSaveFile f(FileName);
    if (!f.open(QIODevice::WriteOnly)) {
        Error = f.errorString();
        return false;
    }
    QXmlStreamWriter w(&f);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("DockLayout"));
    w.writeAttribute(QStringLiteral("Version"), QStringLiteral("1"));
    for (const TDockPanelState& p : Panels) {
        w.writeStartElement(QStringLiteral("Panel"));
        w.writeAttribute(QStringLiteral("Name"), p.Name);
        w.writeAttribute(QStringLiteral("Area"), QString::fromLatin1(AreaName(p.Area)));
        w.writeAttribute(QStringLiteral("Order"), QString::number(p.Order));
        w.writeAttribute(QStringLiteral("Size"), QString::number(p.Size));
        w.writeAttribute(QStringLiteral("Visible"), Bool(p.Visible));
        w.writeAttribute(QStringLiteral("Floating"), Bool(p.Floating));
        // TabWith and Front are written only when set; Read takes a missing one as empty or false.
        if (!p.TabWith.isEmpty()) w.writeAttribute(QStringLiteral("TabWith"), p.TabWith);
        if (p.Front) w.writeAttribute(QStringLiteral("Front"), Bool(true));
        // A default QRect has width and height 0 and is not valid, so a panel without a floating
        // place gets none of the four attributes.
        if (p.FloatGeometry.isValid()) {
            w.writeAttribute(QStringLiteral("Left"), QString::number(p.FloatGeometry.x()));
            w.writeAttribute(QStringLiteral("Top"), QString::number(p.FloatGeometry.y()));
            w.writeAttribute(QStringLiteral("Width"), QString::number(p.FloatGeometry.width()));
            w.writeAttribute(QStringLiteral("Height"), QString::number(p.FloatGeometry.height()));
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    // The writer's state is tested first: after a stream error commit is not reached, and the
    // temporary file is dropped.
    if (w.hasError() || !f.commit()) {
        Error = f.errorString();
        return false;
    }
    return true;
}

// Entries gather in a local list and reach Panels only at the end, so the caller's list is
// unchanged on false.
bool DockLayoutFile::Read(const QString& FileName, QList<TDockPanelState>& Panels, QString& Error) {
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) {
        Error = f.errorString();
        return false;
    }
    QXmlStreamReader r(&f);
    QList<TDockPanelState> out;
    if (!r.readNextStartElement() || r.name() != u"DockLayout") {
        Error = QStringLiteral("The file is no dock layout.");
        return false;
    }
    // Reads from the element the reader stands on, so it must run before skipCurrentElement. A
    // missing or malformed number leaves Value as it was.
    auto number = [&r](const char* Name, int& Value) {
        bool ok = false;
        const int v = r.attributes().value(QLatin1String(Name)).toInt(&ok);
        if (ok) Value = v;
        return ok;
    };
    while (r.readNextStartElement()) {
        if (r.name() != u"Panel") {
            // Unknown elements are passed over with their children, not refused.
            r.skipCurrentElement();
            continue;
        }
        TDockPanelState p;
        const QXmlStreamAttributes a = r.attributes();
        p.Name = a.value(QStringLiteral("Name")).toString();
        if (p.Name.isEmpty() || !AreaFromName(a.value(QStringLiteral("Area")), p.Area)) {
            Error = QStringLiteral("A panel entry lacks its name or area.");
            return false;
        }
        // The results are ignored: without a usable number Order and Size stay 0, and ApplyLayout
        // gives no size for 0.
        number("Order", p.Order);
        number("Size", p.Size);
        p.Visible = a.value(QStringLiteral("Visible")) == u"true";
        p.Floating = a.value(QStringLiteral("Floating")) == u"true";
        p.TabWith = a.value(QStringLiteral("TabWith")).toString();
        p.Front = a.value(QStringLiteral("Front")) == u"true";
        int x = 0, y = 0, width = 0, height = 0;
        // Far beyond any screen is no place: QRect's right and bottom edges would overflow.
        const auto onScreen = [](int V) { return V >= -1000000 && V <= 1000000; };
        // All four numbers must be present and in range: 100, 50, 300, 200 gives a rectangle, but
        // a Left of 2000000 leaves FloatGeometry invalid, and ApplyEntry then floats the panel
        // without placing it.
        if (number("Left", x) && number("Top", y) && number("Width", width) && number("Height", height) && onScreen(x) &&
            onScreen(y) && onScreen(width) && onScreen(height))
            p.FloatGeometry = QRect(x, y, width, height);
        out << p;
        // Moves past the panel's end tag; otherwise the next readNextStartElement would meet it,
        // return false and end the loop after one panel.
        r.skipCurrentElement();
    }
    // The loop ends alike at the root's end tag and at broken XML. A file cut off after two good
    // panels is refused here.
    if (r.hasError()) {
        Error = r.errorString();
        return false;
    }
    Panels = out;
    return true;
}

