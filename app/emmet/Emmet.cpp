// The engine's entry: per-expansion state, typed filters, dispatch by profile type, output filters, caret marks
// into numbered stops, placeholder renumbering, tag validation and the implicit tag name.
#include "Emmet.h"
#include "EmmetDetail.h"

#include <QRandomGenerator>

#include <algorithm>

using namespace EmmetDetail;

namespace {

// The two literals are joined by the compiler, so the comma after "label" must stay: without it
// the list would hold "labelmap" in place of two names. The constructor splits the text at each
// comma without trimming, so a blank added here would become part of a name.
const char* const kInlineLevel =
    "a,abbr,acronym,applet,b,basefont,bdo,big,br,button,cite,code,del,dfn,em,font,i,iframe,img,input,ins,kbd,label,"
    "map,object,q,s,samp,select,small,span,strike,strong,sub,sup,textarea,tt,u,var";

// TStringList.DelimitedText with "|": blanks separate items too, double quotes group.
QStringList SplitDelimited(const QString& s) {
    QStringList out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        while (i < n && s[i].unicode() <= 32) ++i;
        if (i >= n) break;
        QString item;
        if (s[i] == u'"') {
            ++i;
            while (i < n) {
                if (s[i] == u'"') {
                    // A doubled quote inside a quoted item stands for one quote character and does
                    // not end the item.
                    if (i + 1 < n && s[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += s[i++];
            }
            while (i < n && s[i] != u'|' && s[i].unicode() > 32) ++i;
        } else {
            while (i < n && s[i] != u'|' && s[i].unicode() > 32) item += s[i++];
        }
        // Two bars in a row, or a bar at the very start, give an empty item, which ApplyFilters
        // has to skip. A bar at the very end adds none.
        out << item;
        while (i < n && s[i].unicode() <= 32) ++i;
        if (i < n && s[i] == u'|') ++i;
    }
    return out;
}

// The lines are put together with nothing between them, after TrimCtl has worked on each one.
QString SingleLineJoin(const QString& t) {
    QString out;
    for (const QString& l : SplitAnyLines(t)) out += TrimCtl(l);
    return out;
}

QString EscapeFilter(const QString& t) {
    QString out;
    out.reserve(t.size());
    // One pass over the source characters keeps the ampersand of a fresh "&lt;" from being escaped
    // again. Entities already in the text are escaped too: "&lt;" becomes "&amp;lt;".
    for (QChar c : t) {
        if (c == u'&') out += QLatin1String("&amp;");
        else if (c == u'<') out += QLatin1String("&lt;");
        else if (c == u'>') out += QLatin1String("&gt;");
        else out += c;
    }
    return out;
}

// The value between the first double quote at or after Pos and the next one; false without both quotes.
bool QuotedAfter(const QString& line, qsizetype pos, QString& value) {
    const qsizetype q1 = line.indexOf(u'"', pos);
    if (q1 < 0) return false;
    const qsizetype q2 = line.indexOf(u'"', q1 + 1);
    if (q2 < 0) return false;
    value = line.mid(q1 + 1, q2 - q1 - 1);
    return true;
}

// Adds a comment line below the line that closes an element with an id or class. For <div id="a"
// class="b"> followed by </div>, the name is "div", the hit on the second line follows a slash,
// depth falls to 0, and <!-- /#a.b --> becomes the third line.
QString CommentFilter(const QString& t) {
    QStringList lines = SplitAnyLines(t);
    // As a string list reads a text: a final break ends the last line, it starts no empty one.
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i];
        const qsizetype idPos = line.indexOf(QLatin1String("id="));
        const qsizetype clPos = line.indexOf(QLatin1String("class="));
        QString id, cls;
        const bool hasId = idPos >= 0 && QuotedAfter(line, idPos, id);
        const bool hasCl = clPos >= 0 && QuotedAfter(line, clPos, cls);
        if (!hasId && !hasCl) continue;
        const qsizetype from = clPos >= 0 && hasCl ? clPos : idPos;
        // Searching backwards from the attribute finds the tag that carries it, even when other
        // tags stand earlier on the line.
        const qsizetype lt = line.lastIndexOf(u'<', from);
        if (lt < 0) continue;
        // The tag name runs up to the first blank after the angle bracket; a line without such a
        // blank gets no comment.
        const qsizetype blank = line.indexOf(u' ', lt + 1);
        if (blank < 0) continue;
        const QString name = line.mid(lt + 1, blank - lt - 1);
        if (name.isEmpty()) continue;
        QString comment = QStringLiteral("<!-- /");
        if (hasId) comment += u'#' + id;
        if (hasCl) comment += u'.' + cls;
        comment += QLatin1String(" -->");
        int depth = 1;
        qsizetype closeLine = -1;
        for (qsizetype j = i; j < lines.size() && closeLine < 0; ++j) {
            // On the opening line the search starts one character past the beginning of the name,
            // so the opening tag does not count itself. Later lines are searched from their start,
            // and the first hit of each line decides.
            const qsizetype hit = lines[j].indexOf(name, j == i ? lt + 2 : 0);
            if (hit < 0) continue;
            if (hit > 0 && lines[j][hit - 1] == u'/') --depth;
            else ++depth;
            if (depth == 0) closeLine = j;
        }
        // An element whose close is not found stays without a comment.
        if (closeLine < 0) continue;
        qsizetype tabs = 0;
        while (tabs < lines[closeLine].size() && lines[closeLine][tabs] == u'\t') ++tabs;
        // The comment copies the leading tabs of the closing line, so both stand at the same
        // level.
        lines.insert(closeLine + 1, QString(tabs, u'\t') + comment);
    }
    return lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
}

}  // namespace

// The default random source draws from 0 to Bound - 1, as TRandom demands, because bounded()
// excludes its argument. SetRandom can replace it later.
TEmmet::TEmmet(const QString& ASnippetsFile, const QString& ALoremFile)
    : FAbbreviations(std::make_unique<TSnippetData>(ASnippetsFile)),
      FFilenameLorem(ALoremFile),
      FFilenameSnippets(ASnippetsFile),
      FTagInlineLevel(QString::fromLatin1(kInlineLevel).split(u',')),
      FRandom([](int Bound) { return int(QRandomGenerator::global()->bounded(Bound)); }) {
    for (const QString& n : FTagInlineLevel) FInlineNames.insert(n);
}

TEmmet::~TEmmet() = default;

QString TEmmet::ExpandAbbreviation(const QString& AString, const QString& ASyntax, const QString& ASelText,
                                   QString& ASection, bool& bMultiCursorTabs) {
    return ExpandAbbreviation(AString, ASyntax, ASelText, ASection, bMultiCursorTabs, DefaultExpandOptions(ASyntax));
}

QString TEmmet::ExpandAbbreviation(const QString& AString, const QString& ASyntax, const QString& ASelText,
                                   QString& ASection, bool& bMultiCursorTabs, const TExpandOptions& opt) {
    // The section is emptied first, so the early returns below leave it empty along with the
    // result.
    ASection.clear();
    QString result;
    // All state of the previous expansion is reset here, since one engine object serves many
    // calls. FAborted and FWork matter most: Budget never clears them, so a stopped run would
    // otherwise stop every later one.
    FLoremStart = true;
    FLoremText.clear();
    FLoremNr = 0;
    FLoremFound = false;
    FExpandOptions = opt;
    FTagList.clear();
    FRecursiveIndex = 0;
    FSelection = ASelText;
    bMultiCursorTabs = false;
    FTabStopIndex = 0;
    FMultiCursorTabs = false;
    FExtendedSyntax = false;
    FFilters.clear();
    FAborted = false;
    FWork = 0;

    // Must come after the options are stored and FFilters is cleared, because it changes both. It
    // receives the syntax as passed in, before "xslt" is turned into "xsl".
    const QString abbreviation = SplitFilters(AString, ASyntax);
    FSyntax = ASyntax == QLatin1String("xslt") ? QStringLiteral("xsl") : ASyntax;
    FExtends = FAbbreviations->Value(FSyntax, QStringLiteral("extends"));
    const QString type = FAbbreviations->Value(FSyntax, QStringLiteral("type"));
    // Text that already begins with a tag is not an abbreviation in a markup profile and gives an
    // empty result.
    if (type == QLatin1String("xml") && abbreviation.startsWith(u'<')) return result;
    FSyntaxKey = QStringLiteral("abbreviations-") + FSyntax;
    FExtendsKey = QStringLiteral("abbreviations-") + FExtends;
    FSyntaxSnippetKey = QStringLiteral("snippets-") + FSyntax;
    FExtendsSnippetKey = QStringLiteral("snippets-") + FExtends;

    // Only markup goes through the output filters. A type other than the three known ones returns
    // the abbreviation itself, less any filter part that was split off.
    if (type == QLatin1String("xml")) result = ApplyFilters(ExpandMarkup(abbreviation, 0));
    else if (type == QLatin1String("css")) result = ExpandCSS(abbreviation);
    else if (type == QLatin1String("md")) result = ExpandMarkdown(abbreviation);
    else result = abbreviation;

    // Runaway nesting or repetition: no expansion rather than a partial or huge one.
    if (FAborted || result.size() > FMaxOutput) {
        FTagList.clear();
        return QString();
    }
    // Each ="" receives a bar between its quotes. This has to precede the numbering below, so that
    // the new bars can become numbered stops as well.
    if (FExpandOptions.EmptyAttributeTabStops && type == QLatin1String("xml")) result.replace(QLatin1String("=\"\""), QLatin1String("=\"|\""));
    // Plain bars remain caret marks as long as no numbered stop was counted and the option is off.
    // Once numbers exist, the bars are numbered too, so the result does not mix both kinds.
    if (FExpandOptions.AlwaysReturnIndexedTabStops || (FTabStopIndex >= 1 && result.contains(u'|')))
        result = BarsToTabStops(result);
    // Checked a second time because numbering turns one bar into at least four characters.
    if (result.size() > FMaxOutput) return QString();
    bMultiCursorTabs = FMultiCursorTabs;
    ASection = FExtendedSyntax ? FExtends : FSyntax;
    return result;
}

// Filters are split off only if the abbreviation has a bar and the profile names filters;
// otherwise the text comes back whole, bar included. The profile's filters are placed after the
// typed ones and run after them.
QString TEmmet::SplitFilters(const QString& abbreviation, const QString& syntax) {
    const QString profileFilters = FAbbreviations->Value(syntax, QStringLiteral("filters"));
    const qsizetype bar = abbreviation.indexOf(u'|');
    if (bar < 0 || profileFilters.isEmpty()) return abbreviation;
    QStringList items = SplitDelimited(abbreviation.mid(bar + 1) + u'|' + profileFilters);
    // Going backwards keeps the remaining indexes right while items are removed.
    for (qsizetype i = items.size() - 1; i >= 0; --i)
        if (items[i].compare(QLatin1String("t"), Qt::CaseInsensitive) == 0) {
            items.removeAt(i);
            FExpandOptions.TrimLineMarkers = true;
        }
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i].startsWith(u'w')) {
            // An item such as "w60" turns wrapping on and sets the width to 60; "w" alone, or with
            // something that is no number, keeps the width from the options. Only the first such
            // item is used, and the loop ends at once because the list has changed.
            const QString item = items.takeAt(i);
            FExpandOptions.Wordwrap = true;
            if (item.size() > 1) {
                bool ok = false;
                const int at = item.mid(1).toInt(&ok);
                if (ok) FExpandOptions.WordwrapAt = at;
            }
            break;
        }
    FFilters = items;
    return abbreviation.left(bar);
}

// The options act first, then the filters in list order, each chosen by its first letter without
// regard to case. Order changes the result: comments added before "e" are escaped with the rest,
// those added after it are not.
QString TEmmet::ApplyFilters(QString text) const {
    if (FExpandOptions.SingleLine) text = SingleLineJoin(text);
    if (FExpandOptions.CommentTags) text = CommentFilter(text);
    for (const QString& f : FFilters) {
        if (f.isEmpty()) continue;
        const QChar c = f[0].toLower();
        if (c == u'c') text = CommentFilter(text);
        else if (c == u'e') text = EscapeFilter(text);
        else if (c == u's' && !FExpandOptions.SingleLine) text = SingleLineJoin(text);
        // Escaping can make a text up to five times as long, so the size is checked after each
        // filter and repeated "e" items cannot multiply it unchecked.
        if (text.size() > FMaxOutput) return QString();
    }
    return text;
}

QString TEmmet::BarsToTabStops(const QString& text) const {
    QString out;
    out.reserve(text.size() + 16);
    // Numbering continues after the stops already counted: with FTabStopIndex at 2, "a|b|" becomes
    // "a${3}b${4}". The member itself is not advanced.
    int n = FTabStopIndex;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // "\|" is a bar of the text (a Markdown table's), left for the editor to write as one.
        if (c == u'\\' && i + 1 < text.size() && text[i + 1] == u'|') {
            out += QLatin1String("\\|");
            ++i;
        } else if (c == u'|') {
            out += QLatin1String("${") + QString::number(++n) + u'}';
        } else {
            out += c;
        }
    }
    return out;
}

// Shifts the placeholder numbers of a snippet past those already used in this expansion. With
// FTabStopIndex at 2, "${1:a} ${2:b}" becomes "${3:a} ${4:b}" and the index moves on to 4.
QString TEmmet::RenumberTabStops(QString value) {
    int counted = 0;
    QList<qsizetype> rewritten;  // positions of "${" already renumbered as later uses of a number
    qsizetype pos = 0;
    for (;;) {
        const qsizetype open = value.indexOf(QLatin1String("${"), pos);
        if (open < 0) break;
        const qsizetype close = value.indexOf(u'}', open + 2);
        if (close < 0) break;
        pos = close + 1;
        // A later use was given its new number along with the first one; shifting it here would
        // add the offset twice, and counting it would use up a number.
        if (rewritten.contains(open)) continue;
        const qsizetype colon = value.indexOf(u':', open + 2);
        // A stop without a default, such as "${1}", is not counted by itself; it changes only as a
        // later use of a number that has one.
        if (colon < 0 || colon > close) continue;
        const QString digits = value.mid(open + 2, colon - open - 2);
        bool allDigits = !digits.isEmpty();
        for (QChar c : digits) allDigits = allDigits && c >= u'0' && c <= u'9';
        bool ok = false;
        const int number = allDigits ? digits.toInt(&ok) : 0;
        // A placeholder whose number is no number stays literal text.
        if (!ok) continue;
        ++counted;
        // The sum is formed in 64 bits because the number typed in a snippet may be close to the
        // largest int.
        const QString renumbered = QString::number(qint64(FTabStopIndex) + number);
        // Replacing only digits of equal length keeps close, pos and the positions in rewritten
        // valid.
        if (renumbered.size() != digits.size() || renumbered == digits) continue;
        value.replace(open + 2, digits.size(), renumbered);
        const QString old = QLatin1String("${") + digits;
        for (qsizetype k = value.indexOf(old, close); k >= 0; k = value.indexOf(old, k + 2)) {
            // "${1" must not rewrite the start of "${12".
            const qsizetype after = k + old.size();
            if (after < value.size() && value[after] >= u'0' && value[after] <= u'9') continue;
            value.replace(k + 2, digits.size(), renumbered);
            rewritten << k;
        }
    }
    // Added after the loop, so that all numbers of one value are shifted by the same offset.
    FTabStopIndex += counted;
    return value;
}

void TEmmet::AddHTMLTagListForValidation(const QString& Profile, const QStringList& AList) {
    if (AList.isEmpty()) return;
    QStringList names;
    for (const QString& s : AList) names << s.toLower();
    // IsTagValid uses a binary search, which needs this order and the same lower-case form.
    names.sort();
    FHTMLTagLists.insert(Profile.toLower(), names);
}

bool TEmmet::IsTagValid(const QString& s) const {
    // The profile is the one of the latest expansion, with "xslt" already turned into "xsl", so a
    // list must be registered under that name to be found.
    const auto it = FHTMLTagLists.constFind(FSyntax.toLower());
    if (it == FHTMLTagLists.cend()) return true;
    return std::binary_search(it->cbegin(), it->cend(), s.toLower());
}

bool TEmmet::IsInlineName(const QString& name) const {
    // With this option no name counts as inline, which also makes ResolveEmptyTag choose "div"
    // where it would choose "span".
    if (FExpandOptions.AlwaysAddNewLine) return false;
    return !name.isEmpty() && FInlineNames.contains(name.toLower());
}

// Picks the name for an element written without one from the last entry of FTagList. "</em>" is
// cut to "em"; an entry in the elementmap section wins, else an inline parent gives "span". With
// no parent the result is "div".
void TEmmet::ResolveEmptyTag(QString& s) const {
    QString parent;
    if (!FTagList.isEmpty()) {
        parent = FTagList.last();
        if (parent.startsWith(QLatin1String("</"))) parent = parent.mid(2);
        if (parent.endsWith(u'>')) parent.chop(1);
    }
    if (!parent.isEmpty() && FAbbreviations->Has(QStringLiteral("elementmap"), parent))
        s = FAbbreviations->Value(QStringLiteral("elementmap"), parent);
    else if (IsInlineName(parent)) s = QStringLiteral("span");
    else s = QStringLiteral("div");
}

bool TEmmet::GetAbbreviationNames(const QString& ASyntax, QStringList& AList) const {
    const QString ext = FAbbreviations->Value(ASyntax, QStringLiteral("extends"));
    // Names are appended, the syntax's own first and then those of the profile it extends, without
    // removing duplicates. Entries the caller left in AList count for the result too.
    AList << FAbbreviations->Names(QStringLiteral("abbreviations-") + ASyntax);
    if (!ext.isEmpty()) AList << FAbbreviations->Names(QStringLiteral("abbreviations-") + ext);
    return !AList.isEmpty();
}

bool TEmmet::GetSnippetNames(const QString& ASyntax, QStringList& AList) const {
    const QString ext = FAbbreviations->Value(ASyntax, QStringLiteral("extends"));
    AList << FAbbreviations->Names(QStringLiteral("snippets-") + ASyntax);
    if (!ext.isEmpty()) AList << FAbbreviations->Names(QStringLiteral("snippets-") + ext);
    return !AList.isEmpty();
}

// Work adds up over the whole expansion, while outSize is compared as given. Reaching a limit
// exactly is still allowed. Once exceeded, each later call returns false until the next expansion
// starts, and ExpandAbbreviation then discards the result.
bool TEmmet::Budget(qsizetype outSize, qint64 work) {
    FWork += work;
    if (outSize > FMaxOutput || FWork > FMaxWork) FAborted = true;
    return !FAborted;
}
