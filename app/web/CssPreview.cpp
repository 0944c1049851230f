/*
 * Builds HTML preview text for a style sheet in two forms: a page of sample markup, one line per
 * selector, or an existing HTML text with the sheet put into its head. For the first form, one of
 * the two extraction functions supplies selector texts, from the raw sheet or from known head
 * rows. SelectorPage splits those at commas and SelectorLine turns each piece into nested elements
 * with help from SampleTags. The list of plain tags already shown is shared by the SelectorLine
 * calls on one sampler, so their order decides which selector gets a sample. Both page forms pass
 * the sheet through CssForStyleElement before embedding it.
 */
#include "CssPreview.h"

#include <QDir>
#include <QRegularExpression>

namespace {
QString Esc(const QString& S) { return S.toHtmlEscaped(); }

QString BaseLineFile(const QString& Folder)
{
    QString line = QStringLiteral("<base href=\"file:///") + Esc(Folder) + QStringLiteral("\\\" />");
    return line.replace(u'\\', u'/').replace(QStringLiteral("file:////"), QStringLiteral("file:///"));
}
QString BaseLinePlain(const QString& Folder) { return QStringLiteral("<base href=\"") + Esc(Folder) + QStringLiteral("/\">"); }
// Opens an HTML comment inside the style element, so whatever follows the sheet must begin with
// "-->" before "</style>".
const QString kStyleOpen = QStringLiteral("<style type=\"text/css\"><!--");
}  // namespace

QString CssForStyleElement(const QString& Sheet)
{
    // An HTML parser ends a style element at the first "</style" in any case, even inside a CSS
    // string or comment. The capture keeps the sheet's spelling: "</STYLE" becomes "<\/STYLE".
    static const QRegularExpression close(QStringLiteral("</(style)"), QRegularExpression::CaseInsensitiveOption);
    QString s = Sheet;
    return s.replace(close, QStringLiteral("<\\/\\1"));
}

TCssSelectorSampler::TCssSelectorSampler(QString AnchorAddress) : FAnchor(std::move(AnchorAddress)) {}

// Attribute must already be escaped markup; it may come with or without a leading blank. Elements
// that need a parent get one here, since a browser drops a bare "tr" or "td" outside a table.
// Close ends everything Open started, so a caller can put text or further samples between them.
void TCssSelectorSampler::SampleTags(const QString& Token, QString& Open, QString& Close, const QString& Attribute) const
{
    QString tag = Token, cls;
    if (const qsizetype dot = Token.indexOf(u'.'); dot >= 0) {
        tag = Token.left(dot);
        cls = Token.mid(dot + 1);
    }
    const QString classPart = cls.isEmpty() ? QString() : QStringLiteral(" class=\"") + Esc(cls) + u'"';
    const QString attrPart = Attribute.isEmpty() ? QString() : u' ' + Attribute;
    const QString t = tag.toLower();
    if (t == u"a") {
        Open = QStringLiteral("<a ") + (cls.isEmpty() ? QString() : QStringLiteral("class=\"") + Esc(cls) + QStringLiteral("\" ")) +
               (Attribute.isEmpty() ? QString() : Attribute.trimmed() + u' ') + QStringLiteral("href=\"") + Esc(FAnchor) +
               QStringLiteral("\" target=\"_blank\">");
        Close = QStringLiteral("</a>");
    } else if (t == u"input") {
        Open = QStringLiteral("<form><input ") + (cls.isEmpty() ? QString() : QStringLiteral("class=\"") + Esc(cls) + QStringLiteral("\" ")) +
               (Attribute.isEmpty() ? QString() : Attribute.trimmed() + u' ') + QStringLiteral("value=\"Element input\" />");
        Close = QStringLiteral("</form>");
    } else if (t == u"ul" || t == u"ol") {
        Open = u'<' + t + classPart + attrPart + QStringLiteral("><li>");
        Close = QStringLiteral("</li></") + t + u'>';
    } else if (t == u"li") {
        Open = QStringLiteral("<ul><li") + classPart + attrPart + u'>';
        Close = QStringLiteral("</li></ul>");
    } else if (t == u"table") {
        Open = QStringLiteral("<table") + classPart + attrPart + QStringLiteral("><tr><td>");
        Close = QStringLiteral("</td></tr></table>");
    } else if (t == u"tr") {
        Open = QStringLiteral("<table><tr") + classPart + attrPart + QStringLiteral("><td>");
        Close = QStringLiteral("</td></tr></table>");
    } else if (t == u"td") {
        Open = QStringLiteral("<table><tr><td") + classPart + attrPart + u'>';
        Close = QStringLiteral("</td></tr></table>");
    } else {
        // A tag name is letters, digits and "-" only; anything else samples as a div.
        static const QRegularExpression name(QStringLiteral("^[A-Za-z][A-Za-z0-9-]*$"));
        // The original spelling is kept here, unlike the lower-case copy used for the comparisons.
        // A token such as ".x" or "[title]" leaves an empty tag and becomes a div.
        QString n = tag;
        if (n.isEmpty() || !name.match(n).hasMatch()) n = QStringLiteral("div");
        Open = u'<' + n + classPart + attrPart + u'>';
        Close = QStringLiteral("</") + n + u'>';
    }
}

QString TCssSelectorSampler::SelectorLine(const QString& Selector)
{
    // Tokens up to a blank, tab, "," or "["; a "[" runs through its "]".
    QStringList tokens;
    const QString s = Selector;
    qsizetype i = 0;
    while (i < s.size()) {
        qsizetype j = i;
        while (j < s.size() && s[j] != u' ' && s[j] != u'\t' && s[j] != u',' && s[j] != u'[') ++j;
        // Blanks and commas inside brackets belong to the token, so "a[title=x y]" stays whole;
        // without a "]" the token runs to the end.
        if (j < s.size() && s[j] == u'[') {
            const qsizetype close = s.indexOf(u']', j);
            j = close < 0 ? s.size() : close + 1;
        }
        tokens << s.mid(i, j - i).trimmed();
        i = j + 1;
    }
    // Child combinators, "*" and tokens with a colon such as "a:hover" give no element of their
    // own.
    QList<QString> kept;
    for (const QString& t : tokens)
        if (!t.isEmpty() && t != u">" && t != u"*" && !t.contains(u':')) kept << t;
    QString open, close;
    // Set once a class or id token has been met; from then on, tag samples carry the whole
    // selector as their label and bypass the used-tag list.
    bool classOrId = false;
    const QString whole = Esc(Selector);
    for (int k = 0; k < kept.size(); ++k) {
        const QString& t = kept.at(k);
        // The unfiltered token count is checked too, so "* .note" does not count as a lone class
        // although one token is kept.
        const bool only = kept.size() == 1 && tokens.size() == 1;
        const bool last = k == kept.size() - 1;
        if (t.size() >= 2 && (t[0] == u'.' || t[0] == u'#')) {
            const bool isClass = t[0] == u'.';
            const QString attr = (isClass ? QStringLiteral(" class=\"") : QStringLiteral(" id=\"")) + Esc(t.mid(1)) + u'"';
            if (only) {
                open += QStringLiteral("<div") + attr + u'>' + (isClass ? QStringLiteral("Class selector: ") : QStringLiteral("Id selector: ")) +
                        Esc(t.mid(1));
                close.prepend(QStringLiteral("</div>"));
            } else if (!classOrId || !last) {
                // An outer or first class or id becomes a bare span; the label is left to a later
                // token. So ".a .b" gives a span of class a around a span of class b that holds
                // "Combined selectors: .a .b".
                open += QStringLiteral("<span") + attr + u'>';
                close.prepend(QStringLiteral("</span>"));
            } else {
                open += QStringLiteral("<span") + attr + QStringLiteral(">Combined selectors: ") + whole;
                close.prepend(QStringLiteral("</span>"));
            }
            classOrId = true;
            continue;
        }
        QString o, c;
        // Starts at 1 so that a leading "#" is not taken as the split between tag and id.
        const qsizetype hash = t.indexOf(u'#', 1);
        const qsizetype bracket = t.size() >= 2 ? t.indexOf(u'[') : -1;
        if (bracket < 0 && hash < 0) {
            // The page already has its own body element, which the sheet styles directly.
            if (t.compare(QLatin1String("body"), Qt::CaseInsensitive) == 0) continue;
            if (!classOrId) {
                // A tag shown before is left out, ignoring case, so a second "h1" rule adds no
                // line. The whole token is compared: "p" and "p.intro" are separate entries.
                if (FUsedTagList.contains(t, Qt::CaseInsensitive)) continue;
                SampleTags(t, o, c, QString());
                open += o + QStringLiteral("Selector: ") + Esc(t);
                FUsedTagList << t;
            } else {
                // Not recorded as used, because the sample depends on its surroundings: ".menu li"
                // puts a list item inside the span of class menu, and a later plain "li" still
                // gets its own line.
                SampleTags(t, o, c, QString());
                open += o + QStringLiteral("Combined selectors: ") + whole;
            }
        } else if (hash >= 0 && (bracket < 0 || hash < bracket)) {
            SampleTags(t.left(hash), o, c, QStringLiteral(" id=\"") + Esc(t.mid(hash + 1)) + u'"');
            open += o + (classOrId ? QStringLiteral("Combined selectors: ") + whole : QStringLiteral("Id selector: ") + Esc(t));
        } else {
            // Reached when the bracket comes before any "#", so the "#" in a[href="#top"] is part
            // of the value and not an id.
            const qsizetype end = t.indexOf(u']', bracket);
            QString attr = t.mid(bracket + 1, end < 0 ? -1 : end - bracket - 1);
            // The attribute as markup: a name of its own, the value escaped.
            QString name = attr, value = QStringLiteral("Attribute created by Qv Quillon");
            // Without "=" the placeholder value stays. For [title^="Hi"] the name is "title^" and
            // the value loses its matching quotes; the clean-up below then removes the operator
            // character "^".
            if (const qsizetype eq = attr.indexOf(u'='); eq >= 0) {
                name = attr.left(eq);
                value = attr.mid(eq + 1).trimmed();
                if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
                    value = value.mid(1, value.size() - 2);
            }
            static const QRegularExpression bad(QStringLiteral("[^A-Za-z0-9_:-]"));
            name.remove(bad);
            if (name.isEmpty()) name = QStringLiteral("title");
            SampleTags(t.left(bracket), o, c, name + QStringLiteral("=\"") + Esc(value) + u'"');
            open += o + (classOrId ? QStringLiteral("Combined selectors: ") + whole : QStringLiteral("Attribute selector: ") + Esc(t));
        }
        // Prepending closes the elements in the reverse of their opening order, which keeps the
        // samples nested.
        close.prepend(c);
    }
    // Nothing was sampled, as for "body", "*" or a repeated plain tag; SelectorPage skips the
    // empty result.
    if (open.isEmpty() || close.isEmpty()) return QString();
    return open + close + QStringLiteral("<br />");
}

QString TCssSelectorSampler::SelectorPage(const QString& Sheet, const QString& Folder, const QStringList& RuleSelectors)
{
    // Cleared before and after the page, so neither earlier SelectorLine calls nor a previous page
    // affect which tags are shown.
    FUsedTagList.clear();
    QStringList lines = {QStringLiteral("<html><head><title>Preview</title>"), BaseLineFile(Folder), kStyleOpen,
                         CssForStyleElement(Sheet), QStringLiteral("--></style>"), QStringLiteral("</head>"),
                         QStringLiteral("<body>")};
    for (const QString& rule : RuleSelectors)
        for (const QString& piece : rule.split(u','))
            if (const QString line = SelectorLine(piece.trimmed()); !line.isEmpty()) lines << line;
    lines << QStringLiteral("</body></html>");
    FUsedTagList.clear();
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QStringList CssRuleSelectors(const QString& Sheet)
{
    // Comments out first, keeping line breaks.
    QString text = Sheet;
    static const QRegularExpression comment(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption);
    text.replace(comment, QStringLiteral(" "));
    QStringList out;
    int depth = 0;
    QString head;
    for (const QChar c : text) {
        if (c == u'{') {
            // Heads count at depth 0 alone: in "@media print { p { } }" the at-rule is rejected
            // and "p" stands at depth 1, so neither is returned.
            if (depth == 0 && !head.trimmed().isEmpty() && !head.trimmed().startsWith(u'@')) out << head.simplified();
            head.clear();
            ++depth;
        } else if (c == u'}') {
            // A stray "}" must not take the depth below zero, or the following top-level rules
            // would no longer be seen at depth 0.
            depth = std::max(0, depth - 1);
            head.clear();
        } else if (depth == 0) {
            head += c;
        }
    }
    return out;
}

namespace {
// A head's text without comments and without what a rule closed on the same line left before it.
QString SelectorOfHead(QString Text)
{
    static const QRegularExpression comment(QStringLiteral("/\\*.*?\\*/"));
    Text.replace(comment, QStringLiteral(" "));
    // Runs after the comments are gone, so a brace inside a comment does not cut the text. "color:
    // red } h2" leaves "h2".
    if (const qsizetype close = Text.lastIndexOf(u'}'); close >= 0) Text = Text.mid(close + 1);
    return Text.simplified();
}
bool HeadEndsList(const QString& Line)
{
    const QString t = Line.trimmed();
    return t.endsWith(u',') && !t.contains(u'{') && !t.contains(u'}') && !t.contains(u';');
}
}  // namespace

// Rows must ascend, since each head moves the lower bound for the next. With the lines "h1," and
// "h2 {", head row 1 alone gives "h1, h2"; head rows 0 and 1 give the same single entry, because
// row 0 already consumes row 1.
QStringList CssRuleSelectorsAt(const QStringList& Lines, const QList<int>& HeadRows)
{
    QStringList out;
    int next = 0;   // the first row a head may stand on: a head's continuation lines are not heads again
    for (const int row : HeadRows) {
        if (row < next || row < 0 || row >= Lines.size()) continue;
        // Lines (from the rule's start) joined with a blank: "ul" and "li" on two lines stay two tokens.
        QStringList parts;
        // Going upwards stops at next, so lines used by the previous head are not taken twice.
        int first = row;
        while (first > next && HeadEndsList(Lines.at(first - 1))) --first;
        for (int i = first; i < row; ++i) parts << Lines.at(i);
        int i = row;
        for (; i < Lines.size(); ++i) {
            const QString& line = Lines.at(i);
            if (const qsizetype brace = line.indexOf(u'{'); brace >= 0) {
                parts << line.left(brace);
                break;
            }
            // An empty line ends a head that has no brace yet; the text collected so far still
            // counts as its selector.
            if (i > row && line.trimmed().isEmpty()) break;
            parts << line;
        }
        next = i + 1;
        const QString selector = SelectorOfHead(parts.join(u' '));
        if (!selector.isEmpty() && !selector.startsWith(u'@')) out << selector;
    }
    return out;
}

// The tag searches ignore case. The result depends on what Sample contains: a closing head tag,
// else an html tag, else neither, where the text comes back without the sheet.
QString CssSamplePage(const QString& Sample, const QString& Sheet, const QString& Folder)
{
    const QString css = CssForStyleElement(Sheet);
    const qsizetype p = Sample.indexOf(QLatin1String("</head"), 0, Qt::CaseInsensitive);
    const QString crlf = QStringLiteral("\r\n");
    // Inserted just before the closing head tag, so the sheet follows the sample's own head styles
    // and wins over them at equal specificity.
    if (p >= 0)
        return Sample.left(p) + crlf + BaseLineFile(Folder) + crlf + kStyleOpen + crlf + css + crlf + QStringLiteral("--></style>") +
               Sample.mid(p);
    const qsizetype h = Sample.indexOf(QLatin1String("<html"), 0, Qt::CaseInsensitive);
    // Looks for the end of the whole tag, so attributes as in <html lang="en"> stay in place and
    // the new head follows them.
    const qsizetype gt = h >= 0 ? Sample.indexOf(u'>', h + 4) : -1;
    if (gt >= 0)
        return Sample.left(gt + 1) + QStringLiteral("<head>") + crlf + BaseLinePlain(Folder) + crlf + kStyleOpen + crlf + css + crlf +
               QStringLiteral("--></style></head>") + Sample.mid(gt + 1);
    return Sample;
}
