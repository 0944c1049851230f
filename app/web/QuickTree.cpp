/*
 * Loads and saves trees of insertable items as XML, and turns a chosen item into the text to
 * insert plus a caret position. The snippet functions keep no state: most take the path from the
 * top of the tree down to the chosen item, whose kind is its ImageIndex, and look at parents when
 * the item is only an attribute, value or member. In a result, Built says there is text,
 * CurFromBegin counts characters from its start, and a negative SelFromEnd counts back from its
 * end. StayOpen marks items such as groups that give no text.
 */
#include "QuickTree.h"

#include "platform/XmlText.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

// ---- the file

namespace {

// Both a missing attribute and a value that is no integer fill Error and return false. Spaces
// around the number are accepted.
bool ReadIndex(const QXmlStreamAttributes& A, const char* Name, int& Value, QString& Error)
{
    const QString key = QString::fromLatin1(Name);
    if (!A.hasAttribute(key)) {
        Error = QStringLiteral("The attribute \"%1\" is missing").arg(key);
        return false;
    }
    bool ok = false;
    Value = A.value(key).toString().trimmed().toInt(&ok);
    if (!ok) Error = QStringLiteral("\"%1\" is not a valid integer value").arg(A.value(key).toString());
    return ok;
}

// Children are written before the element is closed, which is what nests them. The attributes must
// come first, since the writer accepts them only right after the start of an element.
void WriteNodes(QXmlStreamWriter& W, const std::vector<TQuickTreeNode>& Items)
{
    for (const TQuickTreeNode& n : Items) {
        W.writeStartElement(QStringLiteral("item"));
        W.writeAttribute(QStringLiteral("text"), XmlCarriableText(n.Text));
        W.writeAttribute(QStringLiteral("imageIndex"), QString::number(n.ImageIndex));
        W.writeAttribute(QStringLiteral("selIndex"), QString::number(n.SelIndex));
        WriteNodes(W, n.Children);
        W.writeEndElement();
    }
}

} // namespace

// Items are appended to File.Items, so pass an empty File. On failure it keeps what was read up to
// the error. Error and Line may be null.
bool ReadQuickTree(const QByteArray& Data, TQuickTreeFile& File, QString* Error, qint64* Line)
{
    QXmlStreamReader r(Data);
    // The open items' child lists; the bottom one is the file's top level.
    std::vector<std::vector<TQuickTreeNode>*> open;
    bool root = false;
    QString error;
    while (!r.atEnd() && error.isEmpty()) {
        const QXmlStreamReader::TokenType t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            // The first element is the document element whatever its name; the name is kept so
            // that WriteQuickTree can write it back. Elements below it are read as items without a
            // look at their names.
            if (!root) {
                root = true;
                File.Root = r.name().toString();
                File.App = XmlCarriableText(r.attributes().value(QStringLiteral("app")).toString());
                open.push_back(&File.Items);
                continue;
            }
            // open holds the top list and one list per open item, so an item at depth d (top level
            // = 1) finds d lists here: depth kQuickTreeMaxDepth still passes, the next one fails.
            // The limit also bounds the recursion of WriteNodes and QuickTreeCount.
            if (int(open.size()) > kQuickTreeMaxDepth) {
                error = QStringLiteral("The items are nested too deeply");
                break;
            }
            const QXmlStreamAttributes a = r.attributes();
            TQuickTreeNode n;
            if (!a.hasAttribute(QStringLiteral("text"))) {
                error = QStringLiteral("The attribute \"text\" is missing");
                break;
            }
            // A file in another encoding (UTF-7, say) can decode to characters that XML cannot carry: they read as
            // U+FFFD, so that the tree is written back as it reads.
            n.Text = XmlCarriableText(a.value(QStringLiteral("text")).toString());
            if (!ReadIndex(a, "imageIndex", n.ImageIndex, error) || !ReadIndex(a, "selIndex", n.SelIndex, error)) break;
            open.back()->push_back(std::move(n));
            // The pointers in open stay valid although vectors move their elements when they grow:
            // only the innermost list grows, and the pointers to its earlier items' children were
            // popped when those items ended.
            open.push_back(&open.back()->back().Children);
        } else if (t == QXmlStreamReader::EndElement) {
            if (!open.empty()) open.pop_back();
        }
    }
    // An error found above wins over the reader's own. Line is where the reader stopped.
    if (error.isEmpty() && r.hasError()) error = r.errorString();
    if (error.isEmpty() && !root) error = QStringLiteral("The file has no document element");
    if (error.isEmpty()) return true;
    if (Error) *Error = error;
    if (Line) *Line = r.lineNumber();
    return false;
}

QByteArray WriteQuickTree(const TQuickTreeFile& File)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(File.Root.isEmpty() ? QStringLiteral("Tree") : File.Root);
    w.writeAttribute(QStringLiteral("app"), XmlCarriableText(File.App));
    WriteNodes(w, File.Items);
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Counts the items of every level: two top items, one of them with three children, give 5.
int QuickTreeCount(const std::vector<TQuickTreeNode>& Items)
{
    int n = 0;
    for (const TQuickTreeNode& i : Items) n += 1 + QuickTreeCount(i.Children);
    return n;
}

// Kind is used as the index, so the rows must stand in the order of the enum's values, and a new
// kind needs its row at the same position.
const TQuickTreeInfo& QuickTreeInfo(TQuickTreeKind Kind)
{
    static const TQuickTreeInfo table[] = {
        {"CSSTree.XML", "CSSTree", 29, "CSSTreeForm", "etCSSTree", "OpenCSSTreeAction"},
        {"HTMLTree.XML", "HTMLTree", 29, "HtmlTreeForm", "etHtmlTree", "OpenHtmlTreeAction"},
        {"PHPTree.XML", "PHPTree", 4, "PHPTreeForm", "etPHPTree", "phpOpenTreeAction"},
        {"ScriptTree.XML", "ScriptTree", 9, "ScriptTreeForm", "etScriptTree", "scriptOpenTreeAction"},
        {"XSLTTree.XML", "XSLTTree", 5, "XSLTTreeForm", "etXSLTTree", "xslOpenTreeAction"},
    };
    return table[int(Kind)];
}

// ---- the rules

namespace {

// A CSS value that starts with this sign is not inserted itself but passed to the picker, which
// supplies the real value.
const QString kPickerMark = QString(QChar(0x00BB));

// The function form of the PHP and XSLT trees: the caret just after the first "(", else at the end.
TQuickTreeSnippet FunctionText(const QString& Text)
{
    TQuickTreeSnippet s;
    if (Text.isEmpty()) return s;
    s.Built = true;
    s.Text = Text;
    // "strlen(s)" has the bracket at 6, so the caret goes to 7; "time" has none and gets 4, its
    // end.
    const int p = Text.indexOf(u'(');
    s.CurFromBegin = p >= 0 ? p + 1 : int(Text.size());
    return s;
}

// Tag is the name without "xsl:", with a "/" when the element closes itself. Attribute is inserted
// as it stands, so it must bring its own =""; the caret then goes before its last character.
TQuickTreeSnippet XsltTagText(const QString& Tag, const QString& Attribute)
{
    TQuickTreeSnippet s;
    if (Tag.isEmpty()) return s;
    QString name = Tag, closing;
    if (const int slash = Tag.indexOf(u'/'); slash >= 0) {
        closing = QStringLiteral(" />");
        name = Tag.left(slash).trimmed();
    }
    name = QStringLiteral("xsl:") + name;
    if (closing.isEmpty()) {
        closing = QStringLiteral("></") + name + u'>';
        // The caret belongs right after the ">" of the opening tag, so all of closing but that one
        // character lies behind it: for "template", "></xsl:template>" has 16 characters, giving
        // -15.
        s.SelFromEnd = 1 - int(closing.size());
    }
    QString opening = u'<' + name;
    if (!Attribute.isEmpty()) {
        opening += u' ' + Attribute;
        s.CurFromBegin = int(opening.size()) - 1;
    }
    s.Built = true;
    s.Text = opening + closing;
    return s;
}

bool StartsWithAtLeast(const QString& Text, const char* Prefix)
{
    return Text.startsWith(QLatin1String(Prefix));
}

// Names that start with "JS" add nothing to the text. For "DOM" names the prefix and the one
// character after it are cut and the rest is lowered: "DOM Document" gives "document". Other names
// stay unchanged.
QString ScriptName(const QString& Text)
{
    if (Text.startsWith(QLatin1String("JS"))) return QString();
    if (Text.size() >= 3 && Text.startsWith(QLatin1String("DOM"))) return Text.mid(4).toLower();
    return Text;
}

TQuickTreeSnippet ScriptText(const QString& Object, const QString& Member, const QString& Item)
{
    TQuickTreeSnippet s;
    QString t = ScriptName(Object);
    const QString member = ScriptName(Member);
    if (!member.isEmpty()) t = t.isEmpty() ? member : t + u'.' + member;
    // An item that starts with "on" replaces the owner instead of following it, and one that
    // starts with "=" is joined without a dot.
    if (t.isEmpty()) t = Item;
    else if (Item.size() >= 2 && Item.startsWith(QLatin1String("on"))) t = Item;
    else if (Item.startsWith(u'=')) t += Item;
    else t += u'.' + Item;
    if (t.isEmpty()) return s;
    // Adding 1 makes 0 mean "not found" and otherwise gives the place just after the character.
    const int q = int(t.indexOf(u'"')) + 1, p = int(t.indexOf(u'(')) + 1;
    // The later of the first quote and the first bracket wins. In document.write("") the bracket
    // gives 15 and the quote 16, so the caret lands between the quotes; with the quote first it
    // goes after the bracket. Without either, "[" is tried, then the end.
    if (q > 0 && q > p) s.CurFromBegin = q;
    else if (p > 0 && p > q) s.CurFromBegin = p;
    else if (const int b = int(t.indexOf(u'[')); b >= 0) s.CurFromBegin = b + 1;
    else s.CurFromBegin = int(t.size());
    s.Built = true;
    s.Text = t;
    return s;
}

} // namespace

TQuickTreeSnippet CssTreeSnippet(const TQuickTreePath& Path, const std::function<QString(const QString&)>& Picker)
{
    TQuickTreeSnippet s;
    if (Path.isEmpty()) return s;
    const TQuickTreePathItem& item = Path.last();
    QString property, value;
    // Any kind but 0 is a value, and its parent names the property. A value at the top of the tree
    // has no parent and is treated as a property.
    if (item.ImageIndex != 0 && Path.size() >= 2) {
        property = Path.at(Path.size() - 2).Text;
        value = item.Text;
    } else {
        property = item.Text;
    }
    if (value.startsWith(kPickerMark) && Picker) {
        // An empty answer from the picker leaves just the property, with the caret where the value
        // goes.
        value = Picker(value);
        // A picker that built the whole declaration (its name without "_values") gives it as it is.
        if (!property.isEmpty() && value.startsWith(property + u':')) {
            s.Built = true;
            s.Text = value;
            return s;
        }
    }
    if (property.isEmpty()) return s;
    s.Text = property + QStringLiteral(": ");
    // The property "color" alone gives "color: ;" with the caret at 7, before the ";". With the
    // value "red" it gives "color: red;" and no caret position.
    if (!value.isEmpty()) s.Text += value;
    else s.CurFromBegin = int(s.Text.size());
    if (!s.Text.endsWith(u';')) s.Text += u';';
    s.Built = true;
    return s;
}

// Returns only the white space still missing at the caret. With "  a {" above, a unit of two
// spaces and two spaces left of the caret, four are wanted and two are returned.
QString CssDeclarationIndent(const QStringList& Rows, int Row, int Column, const QString& IndentUnit)
{
    if (Row < 0 || Row >= Rows.size()) return QString();
    const QString left = Rows.at(Row).left(Column);
    // Text before the caret means the declaration continues a line, which needs no indent.
    for (QChar c : left)
        if (c != u' ' && c != u'\t') return QString();
    for (int y = Row - 1; y >= 0; --y) {
        // Blank rows are skipped; the nearest row with text decides, and an opening "{" at its end
        // adds one unit.
        const QString above = Rows.at(y);
        const QString trimmed = above.trimmed();
        if (trimmed.isEmpty()) continue;
        qsizetype n = 0;
        while (n < above.size() && (above[n] == u' ' || above[n] == u'\t')) ++n;
        QString want = above.left(n);
        if (trimmed.endsWith(u'{')) want += IndentUnit;
        // When the existing white space is no prefix of the wanted one (tabs against spaces, or
        // already deeper), nothing is added, as the result could not match.
        return want.startsWith(left) ? want.mid(left.size()) : QString();
    }
    return QString();
}

// Names must match exactly. An unknown one gives an empty string, which HtmlTreeSnippet turns into
// a result that is not Built.
QString HtmlDocTypeDeclaration(const QString& Name)
{
    static const struct {
        const char* Name;
        const char* Html;
        const char* Public;
        const char* System;
    } table[] = {
        {"HTML 4.01 Strict DTD", "HTML", "-//W3C//DTD HTML 4.01//EN", "http://www.w3.org/TR/html4/strict.dtd"},
        {"HTML 4.01 Transitional DTD", "HTML", "-//W3C//DTD HTML 4.01 Transitional//EN", "http://www.w3.org/TR/html4/loose.dtd"},
        {"HTML 4.01 Frameset DTD", "HTML", "-//W3C//DTD HTML 4.01 Frameset//EN", "http://www.w3.org/TR/html4/frameset.dtd"},
        {"XHTML 1.0 Strict DTD", "html", "-//W3C//DTD XHTML 1.0 Strict//EN", "http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd"},
        {"XHTML 1.0 Transitional DTD", "html", "-//W3C//DTD XHTML 1.0 Transitional//EN",
         "http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd"},
        {"XHTML 1.0 Frameset DTD", "html", "-//W3C//DTD XHTML 1.0 Frameset//EN", "http://www.w3.org/TR/xhtml1/DTD/xhtml1-frameset.dtd"},
        {"XHTML 1.0 Basic DTD", "html", "-//W3C//DTD XHTML Basic 1.0//EN", "http://www.w3.org/TR/xhtml-basic/xhtml-basic10.dtd"},
        {"XHTML 1.1 DTD", "html", "-//W3C//DTD XHTML 1.1//EN", "http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd"},
    };
    if (Name == QLatin1String("HTML")) return QStringLiteral("<!DOCTYPE HTML>");
    for (const auto& t : table)
        if (Name == QLatin1String(t.Name))
            return QStringLiteral("<!DOCTYPE %1 PUBLIC \"%2\"\r\n   \"%3\">")
                .arg(QLatin1String(t.Html), QLatin1String(t.Public), QLatin1String(t.System));
    return QString();
}

TQuickTreeSnippet HtmlTreeSnippet(const TQuickTreePath& Path)
{
    TQuickTreeSnippet s;
    if (Path.isEmpty()) return s;
    const TQuickTreePathItem& item = Path.last();
    const int k = item.ImageIndex;
    QString tag, attribute;
    // Kinds 0, 4 and 5 are tags of their own; any other kind is an attribute whose tag is the
    // parent.
    if (k != 0 && k != 4 && k != 5 && Path.size() >= 2) {
        tag = Path.at(Path.size() - 2).Text;
        attribute = item.Text;
    } else {
        tag = item.Text;
    }
    if (tag == QLatin1String("?xml")) {
        s.Built = true;
        s.Text = QStringLiteral("<?xml ") + attribute + QStringLiteral("?>");
        // 30 is the place between the quotes of encoding="": "<?xml " takes 6 characters,
        // version="1.0" with its space 14, and encoding=" 10.
        if (attribute == QLatin1String("version=\"1.0\" encoding=\"\"")) s.CurFromBegin = 30;
        return s;
    }
    if (tag == QLatin1String("!DOCTYPE")) {
        s.Text = HtmlDocTypeDeclaration(attribute);
        s.Built = !s.Text.isEmpty();
        return s;
    }
    if (tag.isEmpty()) return s;
    QString name = tag, closing;
    const bool slash = tag.contains(u'/');
    if (slash) {
        closing = QStringLiteral(" />");
        name = tag.left(tag.indexOf(u'/')).trimmed();
    }
    static const QStringList empty = {"area", "base", "basefont", "br", "center", "col", "frame", "hr", "input",
                                      "isindex", "link", "meta", "noscript", "param"};
    // These names get no closing tag and no SelFromEnd: "br" gives "<br>", and "br/" gives "<br
    // />".
    if (empty.contains(name)) {
        closing = slash ? QStringLiteral(" />") : QStringLiteral(">");
    } else if (name == QLatin1String("!--")) {
        name = QStringLiteral("!-- ");
        closing = QStringLiteral(" -->");
        // The 4 characters of " -->" lie behind the caret, which leaves it between the two inner
        // spaces of "<!--  -->".
        s.SelFromEnd = -4;
    } else {
        closing = QStringLiteral("></") + name + u'>';
        // As in XsltTagText: "p" gives "<p></p>" with -4, between the tags.
        s.SelFromEnd = 1 - int(closing.size());
    }
    QString opening = u'<' + name;
    if (!attribute.isEmpty()) {
        // Namespace attributes already contain their values, so no ="" is added to them.
        if (attribute.contains(QLatin1String("xmlns"))) {
            opening += u' ' + attribute;
            if (attribute.contains(QLatin1String("xml:lang"))) s.CurFromBegin = 53;
        } else {
            opening += u' ' + attribute + QStringLiteral("=\"\"");
            // Between the quotes just added: <a href="" has 10 characters, so the caret is at 9.
            // SelFromEnd may be set as well, since the tag's closing was built before.
            s.CurFromBegin = int(opening.size()) - 1;
        }
    }
    s.Built = true;
    s.Text = opening + closing;
    return s;
}

TQuickTreeSnippet PhpTreeSnippet(const TQuickTreePath& Path)
{
    TQuickTreeSnippet s;
    if (Path.isEmpty()) return s;
    const TQuickTreePathItem& item = Path.last();
    // Only kinds 1 and 3 give text; any other item leaves the tree open.
    if (item.ImageIndex != 1 && item.ImageIndex != 3) {
        s.StayOpen = true;
        return s;
    }
    return FunctionText(item.Text);
}

TQuickTreeSnippet XsltTreeSnippet(const TQuickTreePath& Path)
{
    if (Path.isEmpty()) return {};
    const TQuickTreePathItem& item = Path.last();
    int k = item.ImageIndex;
    // Only an attribute needs its parent; without one it counts as a kind-0 item.
    if (k == 2 && Path.size() < 2) k = 0;
    // Kind 0 is inserted as a function, 1 as an element, 2 as its parent element with this
    // attribute. Further kinds give a result that is neither Built nor StayOpen.
    switch (k) {
    case 0: return FunctionText(item.Text);
    case 1: return XsltTagText(item.Text, QString());
    case 2: return XsltTagText(Path.at(Path.size() - 2).Text, item.Text);
    default: return {};
    }
}

TQuickTreeSnippet ScriptTreeSnippet(const TQuickTreePath& Path)
{
    TQuickTreeSnippet s;
    if (Path.isEmpty()) return s;
    const TQuickTreePathItem& item = Path.last();
    const QString& S = item.Text;
    // Headings, not insertable items: JS and DOM objects, "{" groups, and anything of kind 0 or 1.
    if ((S.size() >= 2 && StartsWithAtLeast(S, "JS")) || (S.size() >= 3 && StartsWithAtLeast(S, "DOM")) ||
        S.startsWith(u'{') || item.ImageIndex == 0 || item.ImageIndex == 1) {
        s.StayOpen = true;
        return s;
    }
    // The owner of the item at Index: its parent, or its grandparent below a "{" group; -1 for none.
    auto owner = [&Path](int Index) {
        int p = Index - 1;
        if (p >= 0 && Path.at(p).Text.startsWith(u'{')) --p;
        return p;
    };
    const int p = owner(int(Path.size()) - 1);
    // An item at the top, or with only a "{" group above it, has no owner to be written with and
    // gives nothing.
    if (p < 0) return s;
    const TQuickTreePathItem& P = Path.at(p);
    // Below an owner of kind 7 the item stands alone, without a prefix.
    if (P.ImageIndex == 7) return ScriptText(QString(), QString(), S);
    // An owner of kind 0 or 1 is the object itself: "DOM Document", then a "{" group, then
    // "write()" gives "document.write()" with the caret between the brackets.
    if (P.ImageIndex < 2) return ScriptText(QString(), P.Text, S);
    // Otherwise the owner is a member, and the object one step higher is needed to form
    // object.member.item.
    const int q = owner(p);
    if (q >= 0 && Path.at(q).ImageIndex < 2) return ScriptText(Path.at(q).Text, P.Text, S);
    return s;
}

QString UserScriptFieldName(const QString& EntryText, bool Category)
{
    if (Category || EntryText.isEmpty()) return QString();
    // The bracket counts as one parameter and each comma or semicolon as one more; n - 1 commas
    // are then written back. "Foo(a, b: Integer; c)" has n = 3 and becomes "Foo(,,)", while
    // "Foo(a)" becomes "Foo()". What follows the list, such as a result type, is dropped.
    const int n = (EntryText.contains(u'(') ? 1 : 0) + int(EntryText.count(u',')) + int(EntryText.count(u';'));
    if (n > 0) return EntryText.left(EntryText.indexOf(u'(') + 1) + QString(n - 1, u',') + u')';
    // Without parameters the type after the colon is cut: "Title: string" gives "Title".
    const int colon = EntryText.indexOf(u':');
    return colon >= 0 ? EntryText.left(colon) : EntryText;
}

TQuickTreeSnippet UserScriptSnippet(const QString& FieldName)
{
    TQuickTreeSnippet s;
    if (FieldName.isEmpty()) return s;
    QString t = FieldName;
    // At most one declaration word is removed, the first of this table that is found: "function
    // Foo(,)" gives "Foo(,)". If nothing remains, the result is not Built.
    for (const char* k : {"property ", "function ", "procedure "})
        if (const int i = t.indexOf(QLatin1String(k)); i >= 0) {
            t.remove(i, int(qstrlen(k)));
            break;
        }
    s.Built = !t.isEmpty();
    s.Text = t;
    s.CurFromBegin = int(t.size());
    return s;
}
