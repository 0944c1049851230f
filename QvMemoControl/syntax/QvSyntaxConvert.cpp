// Conversion of old-format definition files (bracketed sections closed by "[end]", quoted values, the
// completion data inside the file) into the keys of a new definition and of its companion file.
//
// Old files come from users: every step is linear in the line it looks at, a section's content check stops
// at the next section header, and the keys are collected and handed to the INI objects section by section,
// since writing a long numbered section key by key would rescan the section for every key.
#include "QvMemoControl/syntax/QvSyntax.h"

#include "common/QvIniFiles.h"
#include "platform/WideChars.h"

#include <QHash>

#include <iterator>
#include <vector>

namespace qvSynConvert {

// Keys for one INI object, in the order of their first write; a key written again keeps its place and takes
// the new value, as INI writes do.
class KeyBatch
{
public:
    // Section and key are looked up by their folded names, but the spelling of the first write is
    // the one stored. Writing "Case" and then "case" in one section leaves one line, named "Case",
    // with the second value.
    void Write(const QString& section, const QString& key, const QString& value)
    {
        const QString sectionId = fold(section);
        auto found = m_sectionIndex.constFind(sectionId);
        int s = 0;
        if (found == m_sectionIndex.constEnd()) {
            // The index is taken before the push, so it is the position the new section is about
            // to get. Swapping the two steps would make it point one past the section.
            s = int(m_sections.size());
            m_sectionIndex.insert(sectionId, s);
            m_sections.push_back({section, {}, {}});
        } else {
            s = *found;
        }
        Section& sec = m_sections[size_t(s)];
        const QString keyId = fold(key);
        auto at = sec.keyIndex.constFind(keyId);
        if (at == sec.keyIndex.constEnd()) {
            sec.keyIndex.insert(keyId, int(sec.lines.size()));
            sec.lines.push_back({key, value});
        } else {
            sec.lines[size_t(*at)].second = value;
        }
    }

    // Hands every section to the INI object: a section it lacks is set in one step; one it has gets its
    // lines back with these keys replaced or added.
    void Flush(TQvMemIniFile& ini) const
    {
        // Runs once per section: the existing lines are read, changed in memory and handed back
        // together. The batch itself stays unchanged.
        for (const Section& sec : m_sections) {
            TElWideStringList merged;
            QHash<QString, std::int64_t> existing;
            if (ini.SectionExists(sec.name)) {
                ini.ReadSectionValues(sec.name, merged);
                for (std::int64_t i = 0; i < merged.Count(); ++i) {
                    const QString line = merged.Get(i);
                    const qsizetype eq = line.indexOf(QLatin1Char('='));
                    // Existing lines without "=" get no index entry. They can't be replaced, but
                    // they stay in the merged list at their place.
                    if (eq >= 0)
                        existing.insert(fold(line.left(eq)), i);
                }
            }
            for (const auto& [key, value] : sec.lines) {
                const QString line = key + QLatin1Char('=') + value;
                auto it = existing.constFind(fold(key));
                // A key found in the section overwrites its line in place, so the order of the
                // existing lines is kept. An added line needs no entry in the map, because the
                // batch holds each folded key once.
                if (it != existing.constEnd())
                    merged.Put(*it, line);
                else
                    merged.Add(line);
            }
            ini.SetSection(sec.name, merged, false);
        }
    }

private:
    // The value of keyIndex is a position in lines. Lines are appended or changed but never
    // removed or reordered, so the stored positions stay valid.
    struct Section {
        QString name;
        std::vector<std::pair<QString, QString>> lines;
        QHash<QString, int> keyIndex;
    };

    // The INI classes compare names without regard to ASCII case.
    static QString fold(const QString& name)
    {
        // Only the lookup name is folded; letters outside ASCII are left as they are, so names
        // that differ in the case of such a letter count as different.
        QString k = name;
        for (QChar& c : k)
            c = QChar(WideChars::AsciiLower(c.unicode()));
        return k;
    }

    std::vector<Section> m_sections;
    // Holds positions rather than pointers, because m_sections may move its elements when it
    // grows.
    QHash<QString, int> m_sectionIndex;
};

// None means the line is no header at all. End is kept apart from the others: it closes a section,
// and Converter::Line handles it without calling Start.
enum class Header { None, Options, Tags, Keywords, AutoHint, UserMenu, AutoComplete, TagComplete, BeginSample,
                    EndSample, End };

// The header a comment-cut, trimmed line names (case-insensitively).
Header headerOf(const QString& line)
{
    // The lengths are those of the shortest and the longest header, "[end]" with 5 and
    // "[autocomplete]" with 14 characters. The size test also has to come first because front()
    // and back() need a non-empty string. A longer header in the table needs a higher limit here.
    if (line.size() < 5 || line.size() > 14 || line.front() != QLatin1Char('[') || line.back() != QLatin1Char(']'))
        return Header::None;
    static const std::pair<const char*, Header> names[] = {
        {"[options]", Header::Options},         {"[tags]", Header::Tags},
        {"[keywords]", Header::Keywords},       {"[autohint]", Header::AutoHint},
        {"[usermenu]", Header::UserMenu},       {"[autocomplete]", Header::AutoComplete},
        {"[tagcomplete]", Header::TagComplete}, {"[beginsample]", Header::BeginSample},
        {"[endsample]", Header::EndSample},     {"[end]", Header::End},
    };
    for (const auto& [name, header] : names)
        if (line.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return header;
    return Header::None;
}

// The line up to its comment: the first ";" or "//" that does not lie between the first and the last double
// quote of the line ends it. Trimmed.
QString cutComment(const QString& line)
{
    // In a="x;y" ; note the quotes stand at 2 and 6. The first ";" at 4 lies behind the first
    // quote, so the search goes on from 7 and finds the one at 8, which leaves a="x;y". With a
    // single quote both positions are equal, and a marker behind it still ends the line.
    const qsizetype firstQuote = line.indexOf(QLatin1Char('"'));
    const qsizetype lastQuote = firstQuote < 0 ? -1 : line.lastIndexOf(QLatin1Char('"'));
    auto outsideQuotes = [&](QStringView marker) -> qsizetype {
        const qsizetype p = line.indexOf(marker);
        if (p < 0 || firstQuote < 0 || p < firstQuote)
            return p;
        return line.indexOf(marker, lastQuote + 1);
    };
    qsizetype end = line.size();
    const qsizetype semicolon = outsideQuotes(u";");
    if (semicolon >= 0)
        end = semicolon;
    // The earlier of the two markers wins. A value that holds "//" has to be quoted, or it is cut
    // there.
    const qsizetype slashes = outsideQuotes(u"//");
    if (slashes >= 0 && slashes < end)
        end = slashes;
    return QStringView(line).left(end).trimmed().toString();
}

// Removes the first and the last double quote (the one quote when there is only one).
QString unquote(QString s, qsizetype* firstQuote = nullptr)
{
    const qsizetype first = s.indexOf(QLatin1Char('"'));
    // The position also fits the returned string: a"b"c reports 1 and gives abc, where 1 is the
    // character that followed the quote. Without a quote it is -1.
    if (firstQuote)
        *firstQuote = first;
    if (first < 0)
        return s;
    // The last quote goes first, since removing the first one would shift the position of the
    // last.
    const qsizetype last = s.lastIndexOf(QLatin1Char('"'));
    if (last > first)
        s.remove(last, 1);
    s.remove(first, 1);
    return s;
}

// Every backslash removed; a text that is one backslash keeps it.
QString dropBackslashes(const QString& s)
{
    // An entry or key that consists of the backslash character itself would otherwise become
    // empty.
    if (s == QLatin1String("\\"))
        return s;
    QString out = s;
    out.remove(QLatin1Char('\\'));
    return out;
}

// The first backslash removed when the text is longer than one character.
QString dropFirstBackslash(QString s)
{
    if (s.size() > 1) {
        // The backslash may stand anywhere, not just in front: a\b gives ab. Two backslashes give
        // one, and a single one is kept by the size test, so both spellings yield a backslash.
        const qsizetype p = s.indexOf(QLatin1Char('\\'));
        if (p >= 0)
            s.remove(p, 1);
    }
    return s;
}

// Other values, such as "1", "true" or an empty one, count as no. The value is expected to be
// trimmed, as optionValue does it.
bool isYes(const QString& value)
{
    return value.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 ||
           value.compare(QLatin1String("y"), Qt::CaseInsensitive) == 0;
}

// The key is lower-cased because the table of rules is keyed in lower case. A line without "="
// yields ">" or an empty key; neither has a rule, so Option ignores it.
QString optionKey(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq >= 0)
        return QStringView(line).left(eq).trimmed().toString().toLower();
    return line.startsWith(QLatin1Char('>')) ? QStringLiteral(">") : QString();
}

QString optionValue(const QString& line)
{
    // Only the first "=" separates, so a value may contain more of them: k=a=b gives a=b. The
    // quotes go before the trimming, so blanks just inside them are trimmed as well.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return line.startsWith(QLatin1Char('>')) ? line.mid(1).trimmed() : QString();
    return dropFirstBackslash(unquote(line.mid(eq + 1)).trimmed());
}

// A [tags] word: quotes removed and, from the first quote on, backslashes removed, each protecting the
// character after it; then without a leading backslash.
QString tagWord(const QString& line)
{
    if (line.startsWith(QLatin1Char('>')))
        return QStringLiteral(">");
    qsizetype firstQuote = -1;
    QString word = unquote(line, &firstQuote);
    if (firstQuote >= 0) {
        QString out = word.left(firstQuote);
        out.reserve(word.size());
        // A backslash is skipped and the character after it is copied unseen, so a doubled
        // backslash leaves one: "a\\b" becomes a\b. A backslash at the very end has nothing to
        // protect and disappears.
        for (qsizetype i = firstQuote; i < word.size(); ++i) {
            if (word[i] == QLatin1Char('\\')) {
                if (++i < word.size())
                    out += word[i];
            } else {
                out += word[i];
            }
        }
        // The loop turns a quoted single backslash into nothing; this puts the backslash back so
        // that the word is not lost.
        if (out.isEmpty() && word == QLatin1String("\\"))
            out = word;
        word = out;
    }
    word = word.trimmed();
    // Serves unquoted words too: \<b becomes <b. The size test keeps a word that is just a
    // backslash.
    if (word.size() > 1 && word.front() == QLatin1Char('\\'))
        word.remove(0, 1);
    return word;
}

// The result may be empty; Line then skips the hint without using up a number.
QString hintOf(const QString& line) { return dropFirstBackslash(unquote(line)).trimmed(); }

// An entry line "->" caption "|" text "+" kind, as caption "|" text "+" kind. A line break ("#12") in the text
// is kept as the stored line-break character.
QString entryOf(const QString& line)
{
    // The line has to begin with "->", which both callers check. For example ->"Save"|"save()"+m
    // gives Save|save()+m, and ->Foo gives Foo|Foo+p.
    const QString body = line.mid(2);  // the "->" marker is no part of the caption
    const qsizetype bar = body.indexOf(QLatin1Char('|'));
    const qsizetype plus = body.indexOf(QLatin1Char('+'));
    qsizetype captionEnd = body.size();
    if (bar >= 0)
        captionEnd = bar;
    if (plus >= 0 && plus < captionEnd)
        captionEnd = plus;
    QString caption = body.left(captionEnd);
    // Unlike unquote, this also drops what stands outside the quotes. With a single quote,
    // everything after it is taken.
    if (const qsizetype q = caption.indexOf(QLatin1Char('"')); q >= 0) {
        const qsizetype last = caption.lastIndexOf(QLatin1Char('"'));
        caption = last > q ? caption.mid(q + 1, last - q - 1) : caption.mid(q + 1);
    }
    caption = dropBackslashes(caption.trimmed()).trimmed();

    QString text;
    if (bar >= 0) {
        // Without a "+" behind the bar the length passed is -1, for which mid takes the rest of
        // the line.
        const qsizetype textPlus = body.indexOf(QLatin1Char('+'), bar + 1);
        text = unquote(body.mid(bar + 1, textPlus < 0 ? -1 : textPlus - bar - 1));
        text.replace(QLatin1String("#12"), QString(QChar(TQvCustomMemoStyles::StoredLineBreak)));
        text = dropBackslashes(text.trimmed()).trimmed();
    }
    // An entry without a text part, or with an empty one, inserts its caption.
    if (text.isEmpty())
        text = caption;

    // The search for the kind starts at the last quote, so a "+" inside the quotes is not taken
    // for its marker. Whatever follows the "+" counts only when it is exactly one character;
    // nothing or a longer rest gives "p".
    const qsizetype lastQuote = body.lastIndexOf(QLatin1Char('"'));
    const qsizetype kindPlus = body.indexOf(QLatin1Char('+'), lastQuote < 0 ? 0 : lastQuote);
    const QString rest = kindPlus < 0 ? QString() : body.mid(kindPlus + 1).trimmed();
    const QString kind = rest.size() == 1 ? rest : QStringLiteral("p");
    return caption + QLatin1Char('|') + text + QLatin1Char('+') + kind;
}

// Text behind the closing quote is dropped: "abc" x first becomes abc" x and is then cut to abc. A
// line with one quote loses just that quote and keeps its tail.
QString completionKey(const QString& line)
{
    QString key = line;
    const qsizetype first = key.indexOf(QLatin1Char('"'));
    if (first >= 0)
        key.remove(first, 1);
    const qsizetype last = key.lastIndexOf(QLatin1Char('"'));
    if (last >= 0)
        key.truncate(last);
    return dropBackslashes(key);
}

// Whether the section whose header is at index i has content before the next header or "[end]": a line that
// is not empty, not a comment ("{" up to the line holding "}", ";" and "//" lines are empty once cut) and not
// a lone ">". The look-ahead stops at the next header, so that the walk stays linear.
bool hasContent(const QStringList& lines, qsizetype i)
{
    // Lines are cut and tested for a header just as Converter::Line does it, so both agree on
    // where the section ends. The header test comes before the comment test, so a header inside an
    // open "{" comment stops the look-ahead too.
    bool inComment = false;
    for (qsizetype j = i + 1; j < lines.size(); ++j) {
        const QString line = cutComment(lines[j]);
        if (headerOf(line) != Header::None)
            return false;
        // The line that closes the comment is skipped as a whole; text behind its "}" does not
        // count as content.
        if (inComment) {
            inComment = !line.contains(QLatin1Char('}'));
            continue;
        }
        if (line.isEmpty() || line == QLatin1String(">"))
            continue;
        if (line.front() == QLatin1Char('{')) {
            inComment = !line.mid(1).contains(QLatin1Char('}'));
            continue;
        }
        return true;
    }
    // The end of the file was reached without content, which counts as an empty section.
    return false;
}

// Set writes the value even when it is empty, while SetYes and the other "Yes" acts write "1" for
// a yes and otherwise nothing. BlockName and FoldId open a new numbered entry, and the remaining
// Block and Fold acts fill the entry opened last.
enum class Act { Nothing, Set, SetYes, BlockName, BlockText, BlockYes, FoldId, FoldText, FoldYes };

// For Act::Nothing the section and key are null, so the act has to be checked before they are
// read, as Option does.
struct OptionRule {
    // Has to be lower case, since optionKey lower-cases what it looks up.
    const char* oldKey;
    Act act;
    const char* section;
    const char* key;  // the new key, or the field of a block or fold rule
};

// The 58 old option keys and what each writes into the new definition.
const OptionRule kOptionRules[] = {
    {"linecommenta", Act::Set, "Options", "LineCommentA"},
    {"linecommentb", Act::Set, "Options", "LineCommentB"},
    {"commentstarta", Act::Set, "Options", "CommentStartA"},
    {"commentenda", Act::Set, "Options", "CommentEndA"},
    {"commentstartb", Act::Set, "Options", "CommentStartB"},
    {"commentendb", Act::Set, "Options", "CommentEndB"},
    {"commentdoca", Act::Nothing, nullptr, nullptr},
    {"commentdocb", Act::Nothing, nullptr, nullptr},
    {"blockname", Act::BlockName, "Block", "Name"},
    {"blockonline", Act::BlockYes, "Block", "OnLine"},
    {"blockasstring", Act::BlockYes, "Block", "AsString"},
    {"blockstart", Act::BlockText, "Block", "Start"},
    {"blockend", Act::BlockText, "Block", "End"},
    {"fold_id", Act::FoldId, "Fold", "Id"},
    {"fold_begin", Act::FoldText, "Fold", "Begin"},
    {"fold_end", Act::FoldText, "Fold", "End"},
    {"fold_section", Act::FoldText, "Fold", "Section"},
    {"fold_list_item", Act::FoldText, "Fold", "ListItem"},
    {"fold_noparentofid", Act::FoldYes, "Fold", "NoParentOfId"},
    {"fold_list_asstruct", Act::Set, "FoldOptions", "List_AsStruct"},
    {"fold_list_asenum", Act::Set, "FoldOptions", "List_AsEnum"},
    {"fold_list_asclass", Act::Set, "FoldOptions", "List_AsClass"},
    {"fold_list_asns", Act::Set, "FoldOptions", "List_AsNS"},
    {"fold_list_asproperty", Act::Set, "FoldOptions", "List_AsProperty"},
    {"fold_list_asmethod", Act::Set, "FoldOptions", "List_AsMethod"},
    {"fold_list_exclude", Act::Set, "FoldOptions", "List_Exclude"},
    {"fold_list_classseparator", Act::Set, "FoldOptions", "List_ClassSeparator"},
    {"char", Act::Set, "Options", "Char"},
    {"string", Act::Set, "Options", "String"},
    {"hexidentifier", Act::Set, "Options", "HexIdentifier"},
    {"escape", Act::Set, "Options", "Escape"},
    {"symbols", Act::Set, "Options", "Symbols"},
    {"numbers", Act::Set, "Options", "Numbers"},
    {"blockesc", Act::Set, "Options", "BlockEsc"},
    {"commentesc", Act::Set, "Options", "CommentEsc"},
    {"stringonline", Act::SetYes, "Options", "StringOnLine"},
    {"casesensitive", Act::SetYes, "Options", "Case"},
    {"tagscasesensitive", Act::SetYes, "Options", "CaseTags"},
    {"highlighturl", Act::SetYes, "Options", "HighlightUrl"},
    {"fold_opt_asbegin", Act::Set, "FoldOptions", "AsBegin"},
    {"fold_opt_separators", Act::Set, "FoldOptions", "Separators"},
    {"fold_opt_sections", Act::Set, "FoldOptions", "Sections"},
    {"fold_opt_autoidexcludes", Act::Set, "FoldOptions", "AutoIdExcludes"},
    {"fold_opt_case", Act::SetYes, "FoldOptions", "Case"},
    {"fold_opt_foldalltags", Act::SetYes, "FoldOptions", "FoldAllTags"},
    {"rgn_start", Act::Set, "Region", "Start"},
    {"rgn_end", Act::Set, "Region", "End"},
    {"rgn_commentstart", Act::Set, "Region", "CommentStart"},
    {"autocompletetags", Act::SetYes, "Options", "AutoCompleteTags"},
    {"addprojectclassestocompletion", Act::SetYes, "Options", "AddProjectClassesToCompletion"},
    {"onlyhighlightinblock", Act::Nothing, nullptr, nullptr},
    {"endopenblockat", Act::Nothing, nullptr, nullptr},
    {"allowhighlightbetweentags", Act::Nothing, nullptr, nullptr},
    {"symbolwordsa", Act::Nothing, nullptr, nullptr},
    {"symbolwordsb", Act::Nothing, nullptr, nullptr},
    {"symbolwordsc", Act::Nothing, nullptr, nullptr},
    {"heredocsymbol", Act::Nothing, nullptr, nullptr},
    {"digitseparator", Act::Nothing, nullptr, nullptr},
};
// Adding or removing a rule stops the build until this count is changed too.
static_assert(std::size(kOptionRules) == 58);

// The table is built on the first call and holds pointers into kOptionRules, which lives as long
// as the program. An unknown or empty key gives null.
const OptionRule* ruleOf(const QString& key)
{
    static const QHash<QString, const OptionRule*> rules = [] {
        QHash<QString, const OptionRule*> h;
        for (const OptionRule& r : kOptionRules)
            h.insert(QString::fromLatin1(r.oldKey), &r);
        return h;
    }();
    return rules.value(key, nullptr);
}

// A state machine over the lines of one file: m_reading tells which section the current line
// belongs to, Start changes it at a header, and Line passes the other lines to the section's
// handling. The numbering runs on through the whole file, so each file needs a fresh object.
class Converter
{
public:
    // syx collects options, tags and keywords; ini collects the first line's names, comments,
    // hints, completion lists, the user menu and the sample.
    KeyBatch syx, ini;

    // The list must not be empty, because the first line is read unconditionally; ConvertToNew
    // returns before this for an empty one.
    void Run(const QStringList& lines)
    {
        qsizetype start = 0;
        const QString first = lines.front().trimmed();
        // Reads the raw line, since cutComment would end it at the ";". From {$html;main.syn} come
        // Syntax=html and File=main.syn; without the closing brace only Syntax is written. The
        // line is then left out of the loop, or it would be recorded as a comment as well.
        if (first.size() > 2 && first.startsWith(QLatin1String("{$")) && first.contains(QLatin1Char(';'))) {
            const qsizetype semicolon = first.indexOf(QLatin1Char(';'));
            ini.Write(QStringLiteral("MultiHighlight"), QStringLiteral("Syntax"), first.mid(2, semicolon - 2).trimmed());
            const qsizetype close = first.indexOf(QLatin1Char('}'), semicolon + 1);
            if (close >= 0)
                ini.Write(QStringLiteral("MultiHighlight"), QStringLiteral("File"),
                          first.mid(semicolon + 1, close - semicolon - 1).trimmed());
            start = 1;
        }
        for (qsizetype i = start; i < lines.size(); ++i)
            Line(lines, i);
    }

private:
    // The pairs Tags/Keywords and AutoComplete/TagComplete are read by the same branches, but stay
    // separate because writeGroup and writeList choose the target section by this state.
    enum class Reading { None, Options, Tags, Keywords, AutoHint, AutoComplete, TagComplete, UserMenu, Sample };

    Reading m_reading = Reading::None;
    // Stays true until the first header that opens a section. While it is true m_reading is None,
    // so a "{" line recorded as a comment is not handled a second time by the switch in Line.
    bool m_beforeSections = true;
    // m_comments runs on, whereas m_entries is shared by hints, user menu and sample and is set
    // back by Start when one of them begins.
    int m_comments = 0, m_entries = 0;
    // Count the sections with content. The count serves as the name of a group that begins without
    // a ">" line.
    int m_tagGroups = 0, m_keywordGroups = 0;
    // Number of the block and fold opened last; 0 means none yet.
    int m_block = 0, m_fold = 0;
    // The word group being collected: its name is fixed on its first entry line.
    bool m_groupNamed = false;
    // Each word is followed by "|", the last one included, as in int|char|.
    QString m_groupName, m_words;
    // The completion key being collected and its entry list.
    bool m_hasKey = false;
    QString m_key, m_list;

    void clearGroup()
    {
        m_groupNamed = false;
        m_groupName.clear();
        m_words.clear();
    }
    void clearList()
    {
        m_hasKey = false;
        m_key.clear();
        m_list.clear();
    }
    // Counts before it converts, so the first key is "1".
    QString next(int& counter) { return QString::number(++counter); }

    void Line(const QStringList& lines, qsizetype i)
    {
        const QString cut = cutComment(lines[i]);
        const Header header = headerOf(cut);
        // Headers are tested before the state, so one also ends a section that has no "[end]", a
        // sample included.
        if (header != Header::None && header != Header::End) {
            Start(header, lines, i);
            return;
        }
        // Needs more than the brace, so a lone "{" records nothing. The closing brace is optional
        // because cutComment may have cut it off: {a; b} arrives as {a and is stored as a.
        if (m_beforeSections && cut.size() > 1 && cut.front() == QLatin1Char('{')) {
            QString comment = cut.mid(1);
            if (comment.endsWith(QLatin1Char('}')))
                comment.chop(1);
            ini.Write(QStringLiteral("Comment"), next(m_comments), comment.trimmed());
        }
        const bool end = header == Header::End;
        switch (m_reading) {
        case Reading::None:
            break;
        case Reading::Options:
            if (end)
                m_reading = Reading::None;
            else
                Option(cut);
            break;
        case Reading::Tags:
        case Reading::Keywords:
            if (end) {
                // Has to run before the state changes, since writeGroup reads m_reading to choose
                // between Tags and Keywords. The same holds for writeList below.
                writeGroup();
                m_reading = Reading::None;
            } else {
                Word(cut);
            }
            break;
        case Reading::AutoHint:
            if (end) {
                m_reading = Reading::None;
            } else if (const QString hint = hintOf(cut); !hint.isEmpty()) {
                ini.Write(QStringLiteral("Hints"), next(m_entries), hint);
            }
            break;
        case Reading::AutoComplete:
        case Reading::TagComplete:
            if (end) {
                writeList();
                m_reading = Reading::None;
            } else if (cut.startsWith(QLatin1String("->"))) {
                // Every entry ends with "##", the last one too. Entries that come before a key are
                // collected here but dropped by writeList, as m_hasKey is still false.
                m_list += entryOf(cut) + QStringLiteral("##");
            } else if (cut.size() >= 3) {
                // A new key line first writes the list of the key before it. Lines of one or two
                // characters, such as a lone ">", are no keys and leave the current one open.
                writeList();
                m_hasKey = true;
                m_key = completionKey(cut);
                m_list.clear();
            }
            break;
        case Reading::UserMenu:
            if (end)
                m_reading = Reading::None;
            else if (cut.startsWith(QLatin1String("->")))
                ini.Write(QStringLiteral("UserMenu"), next(m_entries), entryOf(cut));
            break;
        case Reading::Sample:
            // Takes the uncut line, so indentation, empty lines and comments of the sample
            // survive. An "[end]" line is sample text here and does not close the section.
            ini.Write(QStringLiteral("Sample"), next(m_entries), lines[i]);
            break;
        }
    }

    void Start(Header header, const QStringList& lines, qsizetype i)
    {
        // A stray "[endsample]" opens nothing, so "{" lines after it are still recorded as
        // comments.
        if (header != Header::EndSample)
            m_beforeSections = false;
        switch (header) {
        case Header::Options:
            m_reading = Reading::Options;
            break;
        case Header::Tags:
        case Header::Keywords:
            // Drops what a section without "[end]" may have left behind, so that its words don't
            // end up in this one.
            clearGroup();
            m_reading = Reading::None;
            // An empty section leaves the state at None and is not counted: when the first [tags]
            // is empty, an unnamed group in the second is still called "1".
            if (hasContent(lines, i)) {
                const bool tags = header == Header::Tags;
                ++(tags ? m_tagGroups : m_keywordGroups);
                m_reading = tags ? Reading::Tags : Reading::Keywords;
            }
            break;
        case Header::AutoHint:
        case Header::UserMenu:
            m_entries = 0;
            if (header == Header::UserMenu)
                clearList();
            m_reading = hasContent(lines, i) ? (header == Header::AutoHint ? Reading::AutoHint : Reading::UserMenu)
                                             : Reading::None;
            break;
        case Header::AutoComplete:
        case Header::TagComplete:
            clearList();
            m_reading = hasContent(lines, i)
                            ? (header == Header::AutoComplete ? Reading::AutoComplete : Reading::TagComplete)
                            : Reading::None;
            break;
        case Header::BeginSample:
            m_entries = 0;
            // No content check here, since blank lines belong to a sample as well.
            m_reading = Reading::Sample;
            break;
        case Header::EndSample:
            m_entries = 0;
            m_reading = Reading::None;
            break;
        case Header::None:
        case Header::End:
            break;
        }
    }

    void Option(const QString& line)
    {
        const OptionRule* rule = ruleOf(optionKey(line));
        // This must come before the conversions below, which read the rule's section and key.
        if (!rule || rule->act == Act::Nothing)
            return;
        const QString value = optionValue(line);
        const QString section = QString::fromLatin1(rule->section);
        const QString key = QString::fromLatin1(rule->key);
        // Builds the key of a numbered entry: field(2, "Start") gives 2_Start.
        auto field = [](int n, const char* name) { return QString::number(n) + QLatin1Char('_') + QLatin1String(name); };
        switch (rule->act) {
        case Act::Set:
            syx.Write(section, key, value);
            break;
        case Act::SetYes:
            if (isYes(value))
                syx.Write(section, key, QStringLiteral("1"));
            break;
        case Act::BlockName:
            // Each block starts with its full set of fields at their defaults. Later options
            // replace the values in place, because KeyBatch keeps the position of a key written
            // again.
            ++m_block;
            syx.Write(section, field(m_block, "Name"), value);
            syx.Write(section, field(m_block, "OnLine"), QStringLiteral("0"));
            syx.Write(section, field(m_block, "AsString"), QStringLiteral("0"));
            syx.Write(section, field(m_block, "Start"), QString());
            syx.Write(section, field(m_block, "End"), QString());
            break;
        case Act::BlockText:
            // A field ahead of the first blockname has no block to belong to and is dropped;
            // without the test it would be written as block 0. The fold fields follow the same
            // rule with fold_id.
            if (m_block > 0)
                syx.Write(section, field(m_block, rule->key), value);
            break;
        case Act::BlockYes:
            if (m_block > 0 && isYes(value))
                syx.Write(section, field(m_block, rule->key), QStringLiteral("1"));
            break;
        case Act::FoldId:
            ++m_fold;
            syx.Write(section, field(m_fold, "Id"), value);
            for (const char* empty : {"Begin", "End", "Section"})
                syx.Write(section, field(m_fold, empty), QString());
            syx.Write(section, field(m_fold, "NoParentOfId"), QStringLiteral("0"));
            syx.Write(section, field(m_fold, "ListItem"), QString());
            break;
        case Act::FoldText:
            if (m_fold > 0)
                syx.Write(section, field(m_fold, rule->key), value);
            break;
        case Act::FoldYes:
            if (m_fold > 0 && isYes(value))
                syx.Write(section, field(m_fold, rule->key), QStringLiteral("1"));
            break;
        case Act::Nothing:
            break;
        }
    }

    void Word(const QString& line)
    {
        if (line.isEmpty())
            return;
        // With the keyword lines >Types, int, char, >Flow, if and then [end], the groups written
        // are Types=int|char| and Flow=if|. A second naming line with no words in between changes
        // nothing: the first name stays.
        const bool naming = line.startsWith(QLatin1Char('>'));
        if (naming && line.size() == 1)
            return;
        const bool tags = m_reading == Reading::Tags;
        if (!m_groupNamed || (naming && !m_words.isEmpty())) {
            // A naming line after words starts the next group; the one collected so far is written first.
            writeGroup();
            // Set after writeGroup, which clears the group's state on its way out.
            m_groupNamed = true;
            m_groupName = naming ? line.mid(1).trimmed() : QString::number(tags ? m_tagGroups : m_keywordGroups);
        }
        if (naming)
            return;
        // Keywords are taken as they stand; only tags have quotes and backslashes resolved.
        m_words += (tags ? tagWord(line) : line) + QLatin1Char('|');
    }

    void writeGroup()
    {
        // A named group without words is not written. The state is cleared either way, so the next
        // line begins a new group.
        if (m_groupNamed && !m_words.isEmpty())
            syx.Write(m_reading == Reading::Tags ? QStringLiteral("Tags") : QStringLiteral("Keywords"), m_groupName,
                      m_words);
        clearGroup();
    }

    void writeList()
    {
        // The key can be empty although a key line was read, since completionKey drops
        // backslashes; such a list is discarded, as is a key without entries.
        if (m_hasKey && !m_key.isEmpty() && !m_list.isEmpty())
            ini.Write(m_reading == Reading::TagComplete ? QStringLiteral("TagComplete") : QStringLiteral("AutoComplete"),
                      m_key, m_list);
        // Leaves the key as it is: a new key line replaces it right after this call, and the next
        // completion section begins with clearList.
        m_list.clear();
    }
};

}  // namespace qvSynConvert

// Everything is collected in memory before the two INI objects are touched. If reading the file
// raises, or the file has no lines, both stay as they were.
void TQvSyntax::ConvertToNew(const QString& fileName, TQvMemIniFile& syx, TQvMemIniFile& ini)
{
    const QStringList lines = ReadDefinitionLines(fileName);  // raises EFOpenError
    if (lines.isEmpty())
        return;
    qvSynConvert::Converter converter;
    converter.Run(lines);
    converter.syx.Flush(syx);
    converter.ini.Flush(ini);
}
