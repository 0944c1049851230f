// FileInfo.xml, the per-file state store's file.
#include "FileInfoXml.h"

#include <QDateTime>
#include <QIODevice>
#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace {

// Turns the list of per-file entries into an XML document and back, without an editor. Read walks
// the start elements of a device and appends one entry for each accepted File element, giving
// every missing attribute a default, so documents with fewer attributes still load. Write builds
// the whole document in memory in list order, the order in which Read gives it back. Attribute
// names must agree between the two. The highlighted expressions pass through EncodeExpressions and
// DecodeExpressions; the other texts are written as they are, after a test by XmlCarries.
bool FileInfoBool(const QXmlStreamAttributes& a, const char* n, bool def) {
    // Only the exact word "true" counts: "True" or "1" reads as false, and the default applies to
    // a missing attribute alone.
    return a.hasAttribute(QLatin1String(n)) ? a.value(QLatin1String(n)) == QStringLiteral("true") : def;
}
// A missing attribute, one that is not a number and one too large for an int all give the default.
int FileInfoInt(const QXmlStreamAttributes& a, const char* n, int def) {
    bool ok = false;
    const int v = a.value(QLatin1String(n)).toInt(&ok);
    return ok ? v : def;
}
QString FileInfoStr(const QXmlStreamAttributes& a, const char* n, const QString& def = QString()) {
    return a.hasAttribute(QLatin1String(n)) ? a.value(QLatin1String(n)).toString() : def;
}

}  // namespace

namespace {

// XML 1.0's characters: tab, line feed, carriage return, U+0020 up, without U+FFFE and U+FFFF; surrogates in pairs.
bool FileInfoXmlChar(char16_t c) { return c >= 0x20 ? c < 0xFFFE : (c == 0x9 || c == 0xA || c == 0xD); }

// What EncodeExpressions writes as a reference (a lone surrogate is one too: pairs are not written here).
bool FileInfoEncoded(QStringView t, qsizetype i) {
    const char16_t c = t[i].unicode();
    if (c == u'\r' || c == u'\n' || c == u'"' || c == u'<' || c == u'>' || c == u'&' || !FileInfoXmlChar(c))
        return true;
    // FileInfoXmlChar lets surrogates through, so pairs are checked here. In the sequence high,
    // high, low only the first unit is encoded.
    if (QChar::isHighSurrogate(c)) return !(i + 1 < t.size() && t[i + 1].isLowSurrogate());
    if (QChar::isLowSurrogate(c)) return !(i > 0 && t[i - 1].isHighSurrogate());
    return false;
}

}  // namespace

namespace FileInfoXml {

bool XmlCarries(QStringView Text) {
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char16_t c = Text[i].unicode();
        if (!FileInfoXmlChar(c)) return false;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= Text.size() || !Text[i + 1].isLowSurrogate()) return false;
            // Steps over the low half of the pair; met on its own in the next round, it would make
            // the text fail.
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

// Encoding the ampersand keeps text that merely looks like a reference apart from a real one:
// "&#13;" becomes "&#38;#13;", which decodes to "&#13;" again.
QString EncodeExpressions(const QString& Text) {
    QString r;
    r.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (FileInfoEncoded(Text, i))
            r += QStringLiteral("&#%1;").arg(Text[i].unicode());
        else
            r += Text[i];
    }
    return r;
}

// One pass from left to right: decoded characters are not looked at again, so a decoded ampersand
// cannot form a new reference with the text behind it.
QString DecodeExpressions(const QString& Text) {
    QString r;
    r.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] == u'&' && i + 1 < Text.size() && Text[i + 1] == u'#') {
            qsizetype e = i + 2;
            uint v = 0;
            // At most six digits are read, which keeps v from overflowing; the test against 0x80
            // rules out digits of other scripts, which isDigit accepts.
            while (e < Text.size() && e - i < 8 && Text[e].isDigit() && Text[e].unicode() < 0x80)
                v = v * 10 + uint(Text[e++].unicode() - u'0');
            // Only what Encode writes: other references stay text, so that every text comes back as written.
            const char16_t u = char16_t(v);
            if (e > i + 2 && e < Text.size() && Text[e] == u';' && v < 0x10000 &&
                (v == 13 || v == 10 || v == 34 || v == 60 || v == 62 || v == 38 || !FileInfoXmlChar(u) ||
                 QChar::isSurrogate(u))) {
                r += QChar(char16_t(v));
                // Moves to the semicolon, and the loop's own step goes past it: in "a&#34;b" i
                // goes from 1 to 5, and b is read next.
                i = e;
                continue;
            }
        }
        r += Text[i];
    }
    return r;
}

TDateTime ParseDateTime(const QString& t) {
    if (t.isEmpty()) return 0;
    // Without a blank or colon the text is taken as a number, so "45000,5" gives 45000.5. Text
    // that is no number gives 0, like an empty one.
    if (!t.contains(u' ') && !t.contains(u':')) {
        QString n = t;
        n.replace(u',', u'.');
        bool ok = false;
        const double v = n.toDouble(&ok);
        return ok ? v : (t == QStringLiteral("NaN") ? std::nan("") : 0);
    }
    // Depends on the program's default locale: the same text can give another date, or 0, under a
    // different one.
    const QDateTime d = QLocale().toDateTime(t, QLocale::ShortFormat);
    return d.isValid() ? DateTimeUtil::FromQDateTime(d) : 0;
}

void Read(QIODevice& Device, TEntries& List, const std::function<bool(const QString&)>& Skip) {
    QXmlStreamReader r(&Device);
    bool inRoot = false;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement()) continue;
        // The first start element is taken as the root whatever its name.
        if (!inRoot) {
            inRoot = true;
            continue;
        }
        if (r.name() != QStringLiteral("File")) {
            // Skips the whole subtree, so a File element inside an unknown element does not become
            // an entry.
            r.skipCurrentElement();
            continue;
        }
        const QXmlStreamAttributes a = r.attributes();
        const QString local = FileInfoStr(a, "LocalFile", QStringLiteral("New.txt"));
        if (Skip && Skip(local)) continue;
        auto e = std::make_unique<TFileInfo>();
        e->LocalFile = local;
        e->RemoteFile = FileInfoStr(a, "RemoteFile");
        e->DateTime = ParseDateTime(FileInfoStr(a, "DateTime"));
        e->LocalRemoteID = FileInfoInt(a, "LocalRemoteID", 0);
        e->ReadOnly = FileInfoBool(a, "ReadOnly", false);
        e->Wordwrap = FileInfoBool(a, "Wordwrap", false);
        // Three states: 1 or 0 for a stored value, -1 for a missing attribute, which Write then
        // leaves out again.
        e->WindowRuler = a.hasAttribute(QLatin1String("WindowRuler")) ? int(FileInfoBool(a, "WindowRuler", false)) : -1;
        e->WindowLineBreaks =
            a.hasAttribute(QLatin1String("WindowLineBreaks")) ? int(FileInfoBool(a, "WindowLineBreaks", false)) : -1;
        e->Highlighter = FileInfoStr(a, "Highlighter");
        e->CurX = FileInfoInt(a, "CurX", 0);
        e->CurY = FileInfoInt(a, "CurY", 0);
        e->TopLine = FileInfoInt(a, "TopLine", 0);
        e->SelStart = QPoint(FileInfoInt(a, "SelStartX", 0), FileInfoInt(a, "SelStartY", 0));
        e->SelEnd = QPoint(FileInfoInt(a, "SelEndX", 0), FileInfoInt(a, "SelEndY", 0));
        e->SelFoldLines = FileInfoStr(a, "SelFoldLines");
        e->FoldLines = FileInfoStr(a, "FoldLines");
        e->RegionLines = FileInfoStr(a, "RegionLines");
        e->BookmarkLines = FileInfoStr(a, "BookmarkLines");
        e->LinemarkLines = FileInfoStr(a, "LinemarkLines");
        e->Enc = FileInfoInt(a, "Enc", 0);
        e->EncXML = FileInfoInt(a, "EncXML", 0);
        e->BOM = FileInfoBool(a, "BOM", true);
        e->HexView = FileInfoInt(a, "HexView", 0);
        // -10 stands for a margin that was never stored; TFileQue::GetFileData applies only larger
        // values.
        e->RightMargin = FileInfoInt(a, "RightMargin", -10);
        // Written by every save since the first version; reading it back keeps a file's highlighted expressions
        // across runs.
        e->HighlightedExpressions = DecodeExpressions(FileInfoStr(a, "HighlightedExpressions"));
        List.push_back(std::move(e));
    }
}

QByteArray Write(const TEntries& List) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("Files"));
    auto b = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
    for (const auto& e : List) {
        // HighlightedExpressions is not tested with the others, because its encoded form holds no
        // character that XML refuses.
        bool carried = true;
        for (const QString* t : {&e->LocalFile, &e->RemoteFile, &e->Highlighter, &e->SelFoldLines, &e->FoldLines,
                                 &e->RegionLines, &e->BookmarkLines, &e->LinemarkLines})
            carried = carried && XmlCarries(*t);
        if (!carried) continue;
        w.writeStartElement(QStringLiteral("File"));
        w.writeAttribute(QStringLiteral("LocalFile"), e->LocalFile);
        w.writeAttribute(QStringLiteral("RemoteFile"), e->RemoteFile);
        // Fifteen significant digits leave ten decimals for a five-digit day number, finer than a
        // millisecond.
        w.writeAttribute(QStringLiteral("DateTime"),
                         std::isnan(e->DateTime) ? QStringLiteral("NaN") : QString::number(e->DateTime, 'g', 15));
        w.writeAttribute(QStringLiteral("LocalRemoteID"), QString::number(e->LocalRemoteID));
        w.writeAttribute(QStringLiteral("ReadOnly"), b(e->ReadOnly));
        w.writeAttribute(QStringLiteral("Wordwrap"), b(e->Wordwrap));
        // Only once a separate window set them: files of earlier runs read the same.
        if (e->WindowRuler >= 0) w.writeAttribute(QStringLiteral("WindowRuler"), b(e->WindowRuler > 0));
        if (e->WindowLineBreaks >= 0) w.writeAttribute(QStringLiteral("WindowLineBreaks"), b(e->WindowLineBreaks > 0));
        w.writeAttribute(QStringLiteral("Highlighter"), e->Highlighter);
        w.writeAttribute(QStringLiteral("CurX"), QString::number(e->CurX));
        w.writeAttribute(QStringLiteral("CurY"), QString::number(e->CurY));
        w.writeAttribute(QStringLiteral("TopLine"), QString::number(e->TopLine));
        w.writeAttribute(QStringLiteral("SelStartX"), QString::number(e->SelStart.x()));
        w.writeAttribute(QStringLiteral("SelStartY"), QString::number(e->SelStart.y()));
        w.writeAttribute(QStringLiteral("SelEndX"), QString::number(e->SelEnd.x()));
        w.writeAttribute(QStringLiteral("SelEndY"), QString::number(e->SelEnd.y()));
        w.writeAttribute(QStringLiteral("SelFoldLines"), e->SelFoldLines);
        w.writeAttribute(QStringLiteral("FoldLines"), e->FoldLines);
        w.writeAttribute(QStringLiteral("RegionLines"), e->RegionLines);
        w.writeAttribute(QStringLiteral("BookmarkLines"), e->BookmarkLines);
        w.writeAttribute(QStringLiteral("LinemarkLines"), e->LinemarkLines);
        w.writeAttribute(QStringLiteral("Enc"), QString::number(e->Enc));
        w.writeAttribute(QStringLiteral("EncXML"), QString::number(e->EncXML));
        w.writeAttribute(QStringLiteral("BOM"), b(e->BOM));
        w.writeAttribute(QStringLiteral("HexView"), QString::number(e->HexView));
        w.writeAttribute(QStringLiteral("RightMargin"), QString::number(e->RightMargin));
        // A quote becomes "&#34;" here and stands in the document as "&amp;#34;"; the XML reader
        // undoes the outer step, DecodeExpressions the inner one.
        w.writeAttribute(QStringLiteral("HighlightedExpressions"), EncodeExpressions(e->HighlightedExpressions));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

}  // namespace FileInfoXml
