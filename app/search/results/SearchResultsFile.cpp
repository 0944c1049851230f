/*
 * Saves the results tree as XML, loads it back, and renders it as an HTML page or as plain text.
 * WriteItem nests the children of a node inside its element, and ReadItems mirrors this with
 * Tree.Add. Loading fills a separate model and hands it over after the whole document has parsed,
 * so a failed load leaves the caller's tree as it was. Both exports visit the nodes with Walk and
 * return strings, which WriteTextFile can store. The functions that can fail return false and put
 * the reason in Error.
 */
#include "SearchResultsFile.h"

#include "common/QvUniUtils.h"
#include "platform/AnsiCodePage.h"

#include <algorithm>
#include <functional>

#include <QFile>
#include <QStringList>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace SearchResultsFile {

namespace {

// XML 1.0 cannot carry control characters other than tab, LF and CR, not even as references; hits in binary
// documents hold them. They are stored as the private-use characters U+F000 + code and read back.
constexpr char16_t kControlBase = 0xF000;

bool Stored(char16_t c) { return c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'; }

// The text keeps its length, as a character is swapped for exactly one other: code 7 becomes
// U+F007.
QString ToXml(const QString& Text)
{
    QString s = Text;
    for (QChar& c : s)
        if (Stored(c.unicode())) c = QChar(char16_t(kControlBase + c.unicode()));
    return s;
}

QString FromXml(QStringView Text)
{
    QString s = Text.toString();
    for (QChar& c : s) {
        const char16_t u = c.unicode();
        // The Stored check leaves U+F009, U+F00A and U+F00D alone, since tab, LF and CR are never
        // written that way.
        if (u >= kControlBase && u < kControlBase + 0x20 && Stored(char16_t(u - kControlBase))) c = QChar(char16_t(u - kControlBase));
    }
    return s;
}

void WriteItem(QXmlStreamWriter& w, const TElTreeItemEx& n)
{
    w.writeStartElement(QStringLiteral("item"));
    w.writeAttribute(QStringLiteral("Caption"), ToXml(n.Text));
    w.writeAttribute(QStringLiteral("Text"), ToXml(n.Text));
    w.writeAttribute(QStringLiteral("Tag"), QString::number(n.Tag));
    w.writeAttribute(QStringLiteral("ImageIndex"), QString::number(n.ImageIndex));
    w.writeAttribute(QStringLiteral("ExFile"), ToXml(n.ExFile));
    w.writeAttribute(QStringLiteral("ExLen"), QString::number(n.ExLen));
    w.writeAttribute(QStringLiteral("ExLine"), QString::number(n.ExLine));
    w.writeAttribute(QStringLiteral("ExName"), ToXml(n.ExName));
    w.writeAttribute(QStringLiteral("ExPosX"), QString::number(n.ExPosX));
    w.writeAttribute(QStringLiteral("ExTag"), QString::number(n.ExTag));
    w.writeAttribute(QStringLiteral("ExText"), ToXml(n.ExText));
    for (int i = 0; i < n.Count(); ++i) WriteItem(w, *n.Child(i));
    w.writeEndElement();
}

QString Where(const QXmlStreamReader& r)
{
    return QStringLiteral(" (line %1, column %2)").arg(r.lineNumber()).arg(r.columnNumber());
}

// Value is set only on success. The attribute must exist and, apart from surrounding blanks, be a
// whole number that fits an int: " 12 " is read as 12, while "12a" is refused.
bool ReadInt(const QXmlStreamReader& r, const char* Name, int& Value, QString& Error)
{
    const QString name = QString::fromLatin1(Name);
    if (!r.attributes().hasAttribute(name)) {
        Error = QStringLiteral("The attribute \"%1\" is missing%2.").arg(name, Where(r));
        return false;
    }
    const QStringView text = r.attributes().value(name);
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok) {
        Error = QStringLiteral("The attribute \"%1\" is not a number: \"%2\"%3.").arg(name, text.toString(), Where(r));
        return false;
    }
    Value = v;
    return true;
}

// Unlike with the numbers, a missing attribute is no error here and gives an empty string.
QString ReadText(const QXmlStreamReader& r, const char* Name) { return FromXml(r.attributes().value(QLatin1String(Name))); }

// Reads the attributes of the element the reader stands on, so it must run before ReadItems moves
// on to the children. On failure n is left partly filled; LoadSearchResultsXml then drops the
// whole model.
bool ReadItem(const QXmlStreamReader& r, TElTreeItemEx& n, QString& Error)
{
    // In the order the nodes were always read: the image first, the caption last.
    if (!ReadInt(r, "ImageIndex", n.ImageIndex, Error)) return false;
    n.ExFile = ReadText(r, "ExFile");
    if (!ReadInt(r, "ExLen", n.ExLen, Error) || !ReadInt(r, "ExLine", n.ExLine, Error)) return false;
    n.ExName = ReadText(r, "ExName");
    if (!ReadInt(r, "ExPosX", n.ExPosX, Error) || !ReadInt(r, "ExTag", n.ExTag, Error)) return false;
    n.ExText = ReadText(r, "ExText");
    n.Text = ReadText(r, "Text");
    n.Text = ReadText(r, "Caption");
    return ReadInt(r, "Tag", n.Tag, Error);
}

// The tree has three levels; a file nested deeper than this is no results file.
constexpr int kMaxDepth = 64;

// Expects the reader on the start of the parent element and, on success, leaves it on the matching
// end. After ReadItem the inner call consumes the node's children, so the loop goes on with the
// next sibling. Elements of other names are skipped with all they contain.
bool ReadItems(QXmlStreamReader& r, TSearchResultModel& Tree, TElTreeItemEx* Parent, int Depth, QString& Error)
{
    while (r.readNextStartElement()) {
        if (r.name() != u"item") {
            r.skipCurrentElement();
            continue;
        }
        // Top-level items have Depth 0, so 64 levels pass and an item at Depth 64 is refused. This
        // also bounds the recursion.
        if (Depth >= kMaxDepth) {
            Error = QStringLiteral("The items are nested too deeply%1.").arg(Where(r));
            return false;
        }
        TElTreeItemEx* n = Tree.Add(Parent);
        if (!ReadItem(r, *n, Error) || !ReadItems(r, Tree, n, Depth + 1, Error)) return false;
    }
    // readNextStartElement returns false both at the parent's end and on a parse error; this check
    // tells them apart.
    if (r.hasError()) {
        Error = r.errorString() + Where(r) + u'.';
        return false;
    }
    return true;
}

// The three parts of a hit's line as the panel draws them: tabs as blanks, split at ExPosX - ExTextOffset.
struct TParts {
    QString Before, Match, Rest;
};

// ExPosX counts from the start of the source line, while ExText begins at ExTextOffset. With
// ExText "int foo;", ExPosX 10, ExTextOffset 6 and ExLen 3, at is 4 and the parts are "int ",
// "foo" and ";". A position outside the text is clamped, and a match running past the end is cut
// there.
TParts Split(const TElTreeItemEx& n)
{
    const QString line = QString(n.ExText).replace(u'\t', u' ');
    const int at = std::clamp(n.ExPosX - n.ExTextOffset, 0, int(line.size()));
    const int len = std::max(0, n.ExLen);
    return {line.left(at), line.mid(at, len), line.mid(at + len)};
}

QString Shown(const QString& Text, const TSearchHexLook& Look)
{
    QString s = Text;
    if (Look.TextAsAscii)
        ShowControlCharsCodePage(s, false, AnsiCodePage::SystemAnsiCodePage());
    else
        ShowControlCharsAnsi(s, false);
    return s;
}

// Visits a node before its children, so a file's line comes ahead of its hits. The node passed in
// is not visited itself, which keeps the invisible root out of the exports.
void Walk(const TElTreeItemEx& n, const std::function<void(const TElTreeItemEx&)>& Fn)
{
    for (int i = 0; i < n.Count(); ++i) {
        Fn(*n.Child(i));
        Walk(*n.Child(i), Fn);
    }
}

bool IsHead(const TElTreeItemEx& n) { return n.ExTag == TElTreeItemEx::tagSearch || n.ExTag == TElTreeItemEx::tagFile; }

}  // namespace

// Goes character by character, so the ampersand of an inserted entity is not escaped again. Quotes
// stay as they are: the result is meant for text between tags, not for attribute values.
QString EscapeHtml(const QString& Text)
{
    QString s;
    s.reserve(Text.size() + 16);
    for (QChar c : Text) {
        if (c == u'&')
            s += QStringLiteral("&amp;");
        else if (c == u'<')
            s += QStringLiteral("&lt;");
        else if (c == u'>')
            s += QStringLiteral("&gt;");
        else
            s += c;
    }
    return s;
}

bool SaveSearchResultsXml(const TSearchResultModel& Tree, const QString& File, QString& Error)
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so an early return
    // leaves an existing file untouched.
    QSaveFile f(File);
    if (!f.open(QIODevice::WriteOnly)) {
        Error = f.errorString();
        return false;
    }
    QXmlStreamWriter w(&f);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("tree2xml"));
    w.writeAttribute(QStringLiteral("app"), QStringLiteral("Qv_Quillon"));
    for (int i = 0; i < Tree.TopCount(); ++i) WriteItem(w, *Tree.Top(i));
    w.writeEndElement();
    w.writeEndDocument();
    if (w.hasError() || !f.commit()) {
        Error = f.errorString();
        return false;
    }
    return true;
}

bool LoadSearchResultsXml(TSearchResultModel& Tree, const QString& File, QString& Error)
{
    QFile f(File);
    if (!f.open(QIODevice::ReadOnly)) {
        Error = f.errorString();
        return false;
    }
    // Qt's reader resolves no external entity; a document type declaration (the way to declare entities at all)
    // has no place in a results file and is refused.
    QXmlStreamReader r(&f);
    // Stops at the root element. A document type declaration can stand only before it, so this
    // loop is where one would turn up.
    while (!r.atEnd() && !r.isStartElement()) {
        r.readNext();
        if (r.isDTD()) {
            Error = QStringLiteral("The file holds a document type declaration%1.").arg(Where(r));
            return false;
        }
    }
    if (r.hasError() || !r.isStartElement()) {
        Error = r.hasError() ? r.errorString() + Where(r) + u'.' : QStringLiteral("The file holds no XML element.");
        return false;
    }
    // This model has no views; the update bracket keeps each Add from flushing by itself.
    TSearchResultModel loaded;
    loaded.BeginUpdate();
    if (!ReadItems(r, loaded, nullptr, 0, Error)) return false;
    // Whatever follows the root must be well-formed too.
    while (!r.atEnd()) r.readNext();
    if (r.hasError()) {
        Error = r.errorString() + Where(r) + u'.';
        return false;
    }
    loaded.EndUpdate();
    // Nothing can fail from here on: the nodes move over without being copied, and the previous
    // tree is destroyed.
    Tree.TakeTree(loaded);
    return true;
}

QString Tree2HTML(const TSearchResultModel& Tree, const TSearchHexLook& Look)
{
    QStringList lines{QStringLiteral("<!DOCTYPE html>"),
                      QStringLiteral("<html>"),
                      QStringLiteral("<head>"),
                      QStringLiteral("<title>Qv Quillon search output</title>"),
                      QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />"),
                      QStringLiteral("<style type=\"text/css\">"),
                      QStringLiteral("  BODY {background: white; color: black}"),
                      QStringLiteral("  .found {background: red; color: yellow}"),
                      QStringLiteral("</style>"),
                      QStringLiteral("</head>"),
                      QStringLiteral("<body>"),
                      QStringLiteral("<pre>")};
    Walk(*Tree.Root(), [&](const TElTreeItemEx& n) {
        if (IsHead(n)) {
            lines << EscapeHtml(n.ExText);
            return;
        }
        const TParts p = Split(n);
        if (n.ExTag == TElTreeItemEx::tagAddress) {
            if (!Look.FullEditor) {
                lines << QString();
                return;
            }
            // One counter runs through the three calls, so the grouping carries on across the
            // borders of the match instead of starting anew. The codes are digits and blanks and
            // need no escaping, unlike the characters after them.
            int counter = 0;
            const QString before = TSearchResultDelegate::HexCodes(p.Before, Look.GroupBy, counter);
            const QString match = TSearchResultDelegate::HexCodes(p.Match, Look.GroupBy, counter);
            const QString rest = TSearchResultDelegate::HexCodes(p.Rest, Look.GroupBy, counter);
            lines << QStringLiteral("  <span>") + EscapeHtml(n.ExName) + QStringLiteral("</span>") +
                         QStringLiteral("<span>") + before + QStringLiteral("</span>") +
                         QStringLiteral("<span class=\"found\">") + match + QStringLiteral("</span>") +
                         QStringLiteral("<span>") + rest + QStringLiteral("  </span>") +
                         QStringLiteral("<span>") + EscapeHtml(Shown(p.Before, Look)) + QStringLiteral("</span>") +
                         QStringLiteral("<span class=\"found\">") + EscapeHtml(Shown(p.Match, Look)) + QStringLiteral("</span>") +
                         QStringLiteral("<span>") + EscapeHtml(Shown(p.Rest, Look)) + QStringLiteral("</span>");
            return;
        }
        // The parts are escaped after the split, since escaping the line first would shift the
        // match's columns.
        lines << QStringLiteral("  <span>") + EscapeHtml(n.ExName) + QStringLiteral("  ") + EscapeHtml(p.Before) +
                     QStringLiteral("</span><span class=\"found\">") + EscapeHtml(p.Match) +
                     QStringLiteral("</span><span>") + EscapeHtml(p.Rest) + QStringLiteral("</span>");
    });
    lines << QStringLiteral("</pre>") << QStringLiteral("</body>") << QStringLiteral("</html>");
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString Tree2Text(const TSearchResultModel& Tree, const TSearchHexLook& Look)
{
    QStringList lines;
    Walk(*Tree.Root(), [&](const TElTreeItemEx& n) {
        if (IsHead(n)) {
            lines << n.ExText;
            return;
        }
        const QString text = QString(n.ExText).replace(u'\t', u' ');
        if (n.ExTag == TElTreeItemEx::tagAddress) {
            int counter = 0;
            lines << n.ExName + QStringLiteral("  ") + TSearchResultDelegate::HexCodes(text, Look.GroupBy, counter) +
                         QStringLiteral("  ") + Shown(text, Look);
            return;
        }
        lines << QStringLiteral("    ") + n.ExName + QStringLiteral("  ") + text;
    });
    // An empty tree gives an empty string rather than a lone line break.
    return lines.isEmpty() ? QString() : lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

bool WriteTextFile(const QString& File, const QString& Text, QString& Error)
{
    QSaveFile f(File);
    const QByteArray bytes = Text.toUtf8();
    // The byte count is compared so that a file written only in part never replaces the target;
    // commit runs only after both earlier steps have succeeded.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        Error = f.errorString();
        return false;
    }
    return true;
}

}  // namespace SearchResultsFile
