// The syntax-definition reader (.syx files, HtmlMulti.ini and ASPXMulti.ini).
#include "QvMemoControl/syntax/QvSyntax.h"

#include "platform/AnsiCodePage.h"
#include "platform/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

#include <memory>

namespace {

// "a|b||c|" gives a, b, "", c: empty pieces between two bars count, a trailing bar adds nothing.
QStringList splitBars(const QString& value)
{
    // An empty value splits into one empty piece, which is then removed, so the result is an empty
    // list. Just one empty piece goes: "a||" gives a and "".
    QStringList pieces = value.split(QLatin1Char('|'));
    if (!pieces.isEmpty() && pieces.back().isEmpty())
        pieces.removeLast();
    return pieces;
}

// Number (zero false) or True/False in any case; anything else is a conversion error.
bool strToBool(const QString& value)
{
    // The words are tested before the number. Text that is neither, the empty string included,
    // ends in the throw, which passes through ReadBlockField and stops the whole load. "0.5"
    // counts as true, "0" and "0.0" as false.
    if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (ok)
        return number != 0;
    throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(value));
}

// Cuts at the first "=", so a value may itself contain that sign: "Start=a=b" gives key "Start"
// and value "a=b". Neither part is trimmed. Without "=" it returns false and leaves key and value
// as they were, so callers must test the result before using them.
bool splitKeyValue(const QString& line, QString& key, QString& value)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    key = line.left(eq);
    value = line.mid(eq + 1);
    return true;
}

// "prefix_field": the field, empty when the key has no "_".
QString fieldOf(const QString& key)
{
    // The first "_" decides, so "Block1_Name" gives "Name" while "My_Block_Name" gives
    // "Block_Name", which matches no field name and is ignored. A prefix therefore must not
    // contain "_".
    const qsizetype u = key.indexOf(QLatin1Char('_'));
    return u < 0 ? QString() : key.mid(u + 1);
}

// Matching ignores case, and an unknown or empty name falls back to nltNone instead of failing the
// load.
TNodeLevelType levelByName(const QString& name)
{
    static const std::pair<const char*, TNodeLevelType> names[] = {
        {"nltFirst", nltFirst},
        {"nltNestedOnly", nltNestedOnly},
        {"nltRegion", nltRegion},
        {"nltNestedRegion", nltNestedRegion},
        {"nltRegionIndent", nltRegionIndent},
        {"nltNestedRegionIndent", nltNestedRegionIndent},
        {"nltCommentRegion", nltCommentRegion},
        {"nltSkip", nltSkip},
    };
    for (const auto& [text, level] : names)
        if (name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
            return level;
    return nltNone;
}

// Works like levelByName: case is ignored and an unknown name gives ceNone, for which categoryOf
// has no category, so such a rule adds nothing to the code-explorer hints.
TCEListItemType listItemByName(const QString& name)
{
    static const std::pair<const char*, TCEListItemType> names[] = {
        {"ceStruct", ceStruct},       {"ceEnum", ceEnum},
        {"ceClass", ceClass},         {"ceMethod", ceMethod},
        {"ceFunction", ceFunction},   {"ceConstructor", ceConstructor},
        {"ceDestructor", ceDestructor}, {"ceProperty", ceProperty},
        {"ceTagStyle", ceTagStyle},   {"ceTagScript", ceTagScript},
        {"ceTagHead", ceTagHead},     {"ceTagBody", ceTagBody},
        {"ceTag", ceTag},             {"ceNS", ceNS},
        {"ceLine", ceLine},           {"ceDefine", ceDefine},
        {"ceRegion", ceRegion},       {"ceUnknown", ceUnknown},
        {"ceSkip", ceSkip},
    };
    for (const auto& [text, item] : names)
        if (name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
            return item;
    return ceNone;
}

// The code-explorer category of a fold rule, or 0 when it has none.
char categoryOf(TCEListItemType item)
{
    // The results are digit characters, not numbers: '0' is a real category and differs from the
    // plain 0 of the default branch, which the caller tests as false. They become the keys in
    // CodeExplorerHintList.
    switch (item) {
    case ceStruct:
        return '0';
    case ceFunction:
    case ceMethod:
    case ceConstructor:
    case ceDestructor:
    case ceLocalMethod:
        return '1';
    case ceProperty:
    case ceLine:
        return '2';
    case ceEnum:
        return '3';
    case ceUnknown:
    case ceDefine:
    case ceRegion:
        return '4';
    default:
        return 0;
    }
}

// A sub-language file named in HtmlMulti.ini or ASPXMulti.ini must stay inside its folder.
bool safeRelativeName(const QString& name)
{
    // A missing ini key is read as an empty name, so this test also covers slots that are not
    // configured.
    if (name.isEmpty() || QDir::isAbsolutePath(name))
        return false;
    // Whole path parts are compared, so "sub/../x.syx" is refused while "a..b.syx" passes.
    // Separators are unified first so that on Windows a backslash path is cut into the same parts.
    const QStringList parts = QDir::fromNativeSeparators(name).split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral(".."));
}

// Marks the time in which sub-languages are loaded and undoes it on every way out, exceptions
// included. It clears the flag to false instead of restoring an earlier value, so it may be
// created only while the flag is false, and memo must not be null.
class MultiLoadingGuard
{
public:
    MultiLoadingGuard(bool& flag, TQvSyntaxHost* memo, bool remembered)
        : m_flag(flag), m_memo(memo), m_remembered(remembered)
    {
        m_flag = true;
    }
    ~MultiLoadingGuard()
    {
        m_flag = false;
        m_memo->SetHtmlMultiSyntax(m_remembered);
    }

private:
    // Refers to the flag inside the TQvSyntax object, so the guard must not outlive that object.
    bool& m_flag;
    TQvSyntaxHost* m_memo;
    bool m_remembered;
};

// Reads the body of one section: lines from index i + 1 up to the first empty line. Leaves i on
// that empty line (or past the end).
template <typename Fn>
void readBody(const QStringList& lines, qsizetype& i, Fn&& onLine)
{
    // On entry i is on the section header. The caller's own loop then steps over the empty line
    // that ends the body. A section must be followed by an empty line: a header directly after the
    // body is passed to onLine as one more body line and its section is not recognised.
    ++i;
    for (; i < lines.size() && !lines[i].isEmpty(); ++i)
        onLine(lines[i], i);
}

}  // namespace

TQvSyntax::TQvSyntax() = default;

TQvSyntax::~TQvSyntax() = default;

// Empties the three name lists only. The extensions and the collected pattern errors stay until
// the next load clears them.
void TQvSyntax::Clear()
{
    KeyWords.clear();
    Tags.clear();
    Blocks.clear();
}

// The file is read in binary mode, so line ends reach DefinitionLines unchanged and are handled
// there. A file that cannot be opened throws EFOpenError with the system's reason in the message.
QStringList TQvSyntax::ReadDefinitionLines(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), file.errorString()));
    return DefinitionLines(file.readAll());
}

// Picks the encoding from the byte order mark, which is cut off before decoding so that it does
// not become part of the first line; otherwise a "[" header there would not be recognised. Without
// a mark the bytes are tried as UTF-8 and, if they are not valid, read in the ANSI code page.
QStringList TQvSyntax::DefinitionLines(const QByteArray& bytes)
{
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decode(QStringConverter::Utf16LE);
        text = decode(bytes.mid(2));
    } else if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decode(QStringConverter::Utf16BE);
        text = decode(bytes.mid(2));
    } else {
        // Stateless makes a sequence cut off at the end of the data count as an error instead of
        // being kept for a next call. A file whose last byte is a lone 0xE9 thus goes to the ANSI
        // branch. The error may be asked for only after the assignment to text, because that is
        // what runs the decoder.
        QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text = decode(bytes);
        if (decode.hasError())
            text = AnsiCodePage::ToUnicode(bytes);
    }
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    // CR, LF and CR LF each end a line. "a", CR LF, CR LF, "b" gives a, "", b; the empty line must
    // be kept because it is what ends a section.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        // Takes CR LF as one line end. Counted as two, it would put an empty line after every
        // line, and readBody would find each section empty.
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Keeps a last line that has no line end. A file that does end with one gets no extra empty
    // line.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

// Loads one definition without its sub-languages, then reads the numbered comment and sample lines
// from the .ini file beside it. If the definition file does not exist, nothing changes, and both
// lists keep their contents.
void TQvSyntax::LoadStyleFromFile(TQvSyntaxHost* memo, const QString& fileName,
                                  const QString& syntaxName, QStringList& sampleList,
                                  QStringList& infoList)
{
    if (!QFileInfo::exists(fileName))
        return;
    // With the flag set, the inner load skips the html.syx and aspx.syx handling even when the
    // file has one of those names. It has to be reset on failure too, or later loads would skip
    // their sub-languages as well.
    FHtmlMultiLoading = true;
    try {
        LoadStyleFromFile(memo, fileName, syntaxName, 1, QString());
    } catch (...) {
        FHtmlMultiLoading = false;
        throw;
    }
    FHtmlMultiLoading = false;
    // Cleared only after the load has succeeded, so an exception leaves the caller's lists as they
    // were.
    sampleList.clear();
    infoList.clear();
    const QString suffix = QFileInfo(fileName).suffix();
    // Replaces the last suffix: for "php.syx" four characters are cut, the three of the suffix and
    // its dot, giving "php.ini". A name without a suffix just gets ".ini" added.
    TIniFileW ini((suffix.isEmpty() ? fileName : fileName.chopped(suffix.size() + 1)) +
                  QStringLiteral(".ini"));
    auto readNumbered = [&ini](const QString& section, QStringList& out) {
        // A marker text as default tells a missing key from one with an empty value, so an empty
        // line within a sample is kept. Reading ends at the first gap: with keys 1, 2 and 4 only
        // the first two are taken.
        static const QString missing = QStringLiteral("\x01");
        for (int n = 1;; ++n) {
            const QString value = ini.ReadString(section, QString::number(n), missing);
            if (value == missing)
                break;
            out.append(value);
        }
    };
    readNumbered(QStringLiteral("Comment"), infoList);
    readNumbered(QStringLiteral("Sample"), sampleList);
}

// Does the real loading and calls itself, through LoadHtmlMulti or LoadAspxMulti, for
// sub-languages. The new styles belong to the unique_ptr until they are handed to the memo at the
// end, so an early return or an exception frees them. Without a memo only the extensions, blocks,
// tags and keywords are read, to fill the name lists and RegExErrors.
void TQvSyntax::LoadStyleFromFile(TQvSyntaxHost* memo, const QString& fileName,
                                  const QString& syntaxName, int /*aspLang*/, const QString& sASP)
{
    auto styles = std::make_unique<TQvCustomMemoStyles>(memo, fileName);
    TQvCustomMemoStyles& st = *styles;

    if (memo) {
        // Outside sub-language loading, sub-definitions left in their slots by a failed load
        // are released too; they would otherwise be overwritten and lost.
        if (memo->SyntaxStyles() || !FHtmlMultiLoading) {
            // The sub-language loops set the memo's current styles to null after each file, so
            // nested loads do not come here and the slots filled so far survive.
            memo->FreeSyntaxStyles();
            memo->SetSyntaxStyles(nullptr);
        }
        // Cleared before anything is parsed and set again only when the new styles are complete. A
        // missing file therefore leaves the memo without styles. Without a memo there is no such
        // quiet return: ReadDefinitionLines throws instead.
        memo->SetSyntaxStylesThread(nullptr);
        if (!QFileInfo::exists(fileName))
            return;
        // Must be read before the next line switches it off. Only the guard puts the value back,
        // so after loading any file but a top-level html.syx or aspx.syx the setting stays false.
        const bool remembered = memo->HtmlMultiSyntax();
        memo->SetHtmlMultiSyntax(false);
        if (!FHtmlMultiLoading) {
            const QString name = QFileInfo(fileName).fileName().toLower();
            if (name == QLatin1String("html.syx")) {
                // The guard lives just for this block, so the flag is false again before the
                // file's own sections are parsed. While it is set, a definition that names
                // html.syx as its own sub-language is loaded once as a plain file and does not
                // start an endless recursion.
                MultiLoadingGuard guard(FHtmlMultiLoading, memo, remembered);
                st.ScriptType = scHtml;
                LoadHtmlMulti(memo, fileName, sASP);
            } else if (name == QLatin1String("aspx.syx")) {
                MultiLoadingGuard guard(FHtmlMultiLoading, memo, remembered);
                LoadAspxMulti(memo, fileName);
            }
        }
    }

    // These members are shared with the nested loads above, which have filled them with the
    // sub-languages' names and errors. Clearing them here, and not at the start, makes the final
    // contents describe the outer file alone.
    FStandardFileExtensions.clear();
    Tags.clear();
    KeyWords.clear();
    Blocks.clear();
    RegExErrors.clear();
    st.NodeIdList.Clear();
    st.CharSymbol = st.StringSymbol = QChar();
    st.Symbols.clear();
    st.NumericChars.clear();
    st.NumbersAsSymbols = st.StringLine = st.AutoCompleteTags = st.AddProjectClassesToCompletion = false;

    if (memo) {
        // Nested loads change these memo settings too, so they are reset after them and the outer
        // file's own options have the last word.
        memo->SetCaseSensitive(false);
        memo->SetTagsCaseSensitive(false);
        st.AllowCmdIN = st.AllowCmdLF = st.AllowCmdEF = false;
    }

    // May throw although the file existed a moment ago; the memo's former styles are already gone
    // by then.
    const QStringList lines = ReadDefinitionLines(fileName);
    QString key, value;
    // Looks for section headers by exact text, so case and trailing spaces matter. Unknown
    // sections, and those that need a memo when there is none, are passed over line by line by the
    // "[" test.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.isEmpty() || line.front() != QLatin1Char('['))
            continue;

        if (line == QLatin1String("[StandardExtensions]")) {
            // Only the first line of the section counts, and its key is not looked at. If it has
            // no "=", the extensions become empty.
            if (i + 1 < lines.size()) {
                const QString& first = lines[i + 1];
                const qsizetype eq = first.indexOf(QLatin1Char('='));
                FStandardFileExtensions = eq < 0 ? QString() : first.mid(eq + 1);
            }
            // Nothing is collected here; the call just moves i past the rest of the section.
            readBody(lines, i, [](const QString&, qsizetype) {});
        } else if (memo && line == QLatin1String("[Options]")) {
            // The defaults have to be set before the body is read, because most switches in
            // ReadOption can only be turned on: "1" sets them and any other value changes nothing.
            st.CharSymbol = st.StringSymbol = st.String2Symbol = st.VerbatimStringStart = QChar();
            st.CommentEndA_Line = st.CommentEndB_Line = st.AllowNestedComments = false;
            st.AllowEscapeOutsideString = st.KeywordCase = st.TagCase = st.StringLine = false;
            st.AutoCompleteTags = st.AddProjectClassesToCompletion = st.OnlyHighlightInBlock = false;
            st.AllowHighlightBetweenTags = false;
            st.OnlyLineCommentIfFirstChar = st.OnlyLineCommentIfFirstCharB = 0;
            // ReadOption gives the same 1 for every value other than 0 and 2.
            st.AutoCompleteSort = 1;
            st.HereDocSymbol.clear();
            memo->SetCaseSensitive(false);
            memo->SetTagsCaseSensitive(false);
            memo->SetUrlAware(false);
            memo->SetXML(false);
            readBody(lines, i, [&](const QString& body, qsizetype) {
                if (splitKeyValue(body, key, value))
                    ReadOption(memo, st, key, value);
            });
        } else if (memo && line == QLatin1String("[FoldOptions]")) {
            // The two fold switches start as true and just "0" turns them off, while Case starts
            // as false and needs "1".
            st.NodeOpt_Case = st.NodeOpt_AlwaysAllowNesting = false;
            st.NodeOpt_AllowedWordSymbols.clear();
            st.NodeOpt_FoldLineComments = st.NodeOpt_FoldOnIndention = true;
            readBody(lines, i, [&](const QString& body, qsizetype) {
                if (!splitKeyValue(body, key, value))
                    return;
                if (key == QLatin1String("AllowedWordSymbols"))
                    st.NodeOpt_AllowedWordSymbols = value;
                else if (key == QLatin1String("Case")) {
                    if (value == QLatin1String("1"))
                        st.NodeOpt_Case = true;
                } else if (key == QLatin1String("DefaultBegin"))
                    st.NodeOpt_DefaultBegin = value;
                else if (key == QLatin1String("DefaultEnd"))
                    st.NodeOpt_DefaultEnd = value;
                else if (key == QLatin1String("FoldLineComments")) {
                    if (value == QLatin1String("0"))
                        st.NodeOpt_FoldLineComments = false;
                } else if (key == QLatin1String("FoldOnIndention")) {
                    if (value == QLatin1String("0"))
                        st.NodeOpt_FoldOnIndention = false;
                } else if (key == QLatin1String("List_ClassSeparator"))
                    st.List_Class_Separator = value;
                else if (key == QLatin1String("List_Exclude")) {
                    // A plain split, unlike splitBars: a trailing bar leaves an empty last entry,
                    // so "a|b|" gives three. Both members receive the same list.
                    st.FoldListExclude = value.split(QLatin1Char('|'));
                    st.NodeOpt_AutoIdExcludes = st.FoldListExclude;
                }
            });
            st.NodeIdList.Sort();
        } else if (memo && line == QLatin1String("[Region]")) {
            readBody(lines, i, [&](const QString& body, qsizetype) {
                if (!splitKeyValue(body, key, value))
                    return;
                if (key == QLatin1String("Start") || key == QLatin1String("End")) {
                    // Start and End are handled alike. Pieces are appended, so several Start lines
                    // add up, and each piece is also entered in NodeIdList. CommentStart below is
                    // taken whole, bars included.
                    QStringList& target = key == QLatin1String("Start") ? st.Rgn_Start : st.Rgn_End;
                    for (const QString& piece : splitBars(value)) {
                        target.append(piece);
                        st.NodeIdList.Add(piece);
                    }
                } else if (key == QLatin1String("CommentStart")) {
                    st.Rgn_CommentStart = value;
                    st.NodeIdList.Add(value);
                }
            });
            st.NodeIdList.Sort();
        } else if (line == QLatin1String("[Block]")) {
            // The block that the following fields belong to. A Name line starts a new one, and
            // fields before the first Name are dropped. The prefix before "_" is not compared, so
            // the order of lines alone decides: after "B1_Name=x" a line "B2_Start=y" still goes
            // to x. The pointer stays valid while the vector grows because the blocks are
            // allocated one by one.
            TBlock* block = nullptr;
            // Remembers where this section's blocks begin, so a second [Block] section does not
            // compile the earlier patterns again.
            const size_t firstBlock = st.Blocks.size();
            readBody(lines, i, [&](const QString& body, qsizetype) {
                if (!splitKeyValue(body, key, value))
                    return;
                const QString field = fieldOf(key);
                if (field == QLatin1String("Name")) {
                    st.Blocks.push_back(std::make_unique<TBlock>());
                    block = st.Blocks.back().get();
                    block->Name = value;
                    Blocks.append(value);
                    // Everything inside a block is highlighted unless a later field switches it
                    // off.
                    block->HighlightKeywords = block->HighlightSymbols = block->HighlightBlocks = true;
                    block->HighlightNumbers = block->HighlightStrings = block->HighlightChars = true;
                    if (value.startsWith(QLatin1Char('#')))
                        st.HasRegExKeywords = true;
                    return;
                }
                if (block)
                    ReadBlockField(*block, field, value);
            });
            // Patterns are compiled after the whole body is read, since Start and End follow the
            // Name line that creates the block. A leading "#" in the name marks them as regular
            // expressions. A bad pattern is noted in RegExErrors and does not stop the load.
            for (size_t n = firstBlock; n < st.Blocks.size(); ++n)
                if (TBlock* b = st.Blocks[n].get(); b->Name.startsWith(QLatin1Char('#'))) {
                    if (!b->Start.isEmpty() && !b->StartRegEx.Compile(b->Start))
                        RegExErrors.append(b->Name + QStringLiteral(" (Start): ") + b->StartRegEx.Error());
                    if (!b->Stop.isEmpty() && !b->StopRegEx.Compile(b->Stop))
                        RegExErrors.append(b->Name + QStringLiteral(" (End): ") + b->StopRegEx.Error());
                }
        } else if (memo && line == QLatin1String("[Fold]")) {
            // Same scheme as for blocks: an Id line opens a rule, the lines after it fill that
            // rule, and lines before the first Id are ignored.
            TNodes* node = nullptr;
            readBody(lines, i, [&](const QString& body, qsizetype) {
                if (!splitKeyValue(body, key, value))
                    return;
                const QString field = fieldOf(key);
                if (field == QLatin1String("Id")) {
                    st.Nodes.push_back(std::make_unique<TNodes>());
                    node = st.Nodes.back().get();
                    node->wId = value;
                    // The "~" stays in wId but is left out of the word list: "~if" is stored as
                    // "~if" and listed as "if".
                    st.NodeIdList.Add(value.startsWith(QLatin1Char('~')) ? value.mid(1) : value);
                    return;
                }
                if (!node)
                    return;
                if (field == QLatin1String("Begin")) {
                    node->wStart = value;
                    // The piece is a copy because remove changes it. "@begin|do" adds "begin" and
                    // "do" to the list, while wStart keeps the raw text with its "@".
                    for (QString piece : splitBars(value))
                        st.NodeIdList.Add(piece.remove(QLatin1Char('@')));
                } else if (field == QLatin1String("End")) {
                    node->wEnd = value;
                    for (const QString& piece : splitBars(value))
                        st.NodeIdList.Add(piece);
                } else if (field == QLatin1String("Level")) {
                    node->level = levelByName(value);
                } else if (field == QLatin1String("ListItem")) {
                    node->list_Item = listItemByName(value);
                } else if (field == QLatin1String("Name")) {
                    node->Name = value;
                }
            });
        } else if (line == QLatin1String("[Tags]")) {
            // Having a [Tags] section is what makes the memo an HTML one, and this decides at the
            // end of the load whether the styles also go into the HTML slot.
            if (memo) {
                memo->SetIsHtml(true);
                memo->SetAutoCompletionShowImages(true);
            }
            // Taken before readBody moves i. The number in Info is the line's place in the
            // section, counted from 0 and including lines without "=": with the first body line at
            // index 11, the line at 13 becomes "Tags2".
            const qsizetype first = i + 1;
            readBody(lines, i, [&](const QString& body, qsizetype at) {
                if (!splitKeyValue(body, key, value))
                    return;
                auto group = std::make_unique<TKeyWord>();
                group->Name = key;
                group->Info = QStringLiteral("Tags") + QString::number(at - first);
                // These settings come before the words are added, so that repeated tag names are
                // dropped on the way in.
                group->KeyWords->SetCaseSensitive(false);
                group->KeyWords->SetSorted(true);
                group->KeyWords->SetDuplicates(TDuplicates::dupIgnore);
                for (const QString& piece : splitBars(value))
                    group->KeyWords->Add(piece);
                st.Tags.push_back(std::move(group));
                Tags.append(key);
            });
        } else if (line == QLatin1String("[Keywords]")) {
            const qsizetype first = i + 1;
            readBody(lines, i, [&](const QString& body, qsizetype at) {
                if (!splitKeyValue(body, key, value))
                    return;
                auto group = std::make_unique<TKeyWord>();
                group->Name = key;
                group->Info = QStringLiteral("Keywords") + QString::number(at - first);
                // For a "#" group the whole value is one pattern and is not split, since a bar
                // there means "or". A pattern that fails to compile is reported, yet the group is
                // still added, so KeyWords and st.KeyWords stay in step.
                if (key.startsWith(QLatin1Char('#'))) {
                    group->RegEx = true;
                    group->sRegEx = value;
                    if (!group->Compiled.Compile(value))
                        RegExErrors.append(key + QStringLiteral(": ") + group->Compiled.Error());
                    st.HasRegExKeywords = true;
                } else {
                    // The list's own duplicate check ignores case; words of a case-sensitive
                    // group that differ only in case (true, TRUE) must both stay.
                    group->KeyWords->SetCaseSensitive(true);
                    // Compares exactly: "true|TRUE|true" keeps two words, true and TRUE.
                    QSet<QString> seen;
                    for (const QString& piece : splitBars(value))
                        if (!seen.contains(piece)) {
                            seen.insert(piece);
                            group->KeyWords->Add(piece);
                        }
                    // Switched on after the last Add, so the list's own check does not act on the
                    // words while they are being added.
                    group->KeyWords->SetSorted(true);
                }
                st.KeyWords.push_back(std::move(group));
                KeyWords.append(key);
            });
        }
    }

    if (!memo)
        return;  // the definition is released with styles

    // Has to wait until all options are read, as Symbols and Numbers may come in either order. The
    // digits must appear in Symbols as one unbroken run: "0123456789" is found in "+-0123456789",
    // but "01" is not found in "0+1". The test for empty is needed because every string contains
    // the empty one.
    st.NumbersAsSymbols = !st.NumericChars.isEmpty() && st.Symbols.contains(st.NumericChars);
    // Collects the categories already used, so the first rule of each gives its hint. With a
    // ceMethod rule named "Methods" before a ceFunction rule named "Functions", both of category
    // '1', only "1=Methods" is added.
    QString seen;
    for (const auto& node : st.Nodes) {
        const char category = categoryOf(node->list_Item);
        if (category && !seen.contains(QLatin1Char(category))) {
            seen += QLatin1Char(category);
            st.CodeExplorerHintList.append(QLatin1Char(category) + QStringLiteral("=") + node->Name);
        }
    }
    // Ownership leaves the unique_ptr here and passes on with the next line, so nothing that can
    // throw should be put between the two. In a nested load the memo's current-styles pointer is
    // just the place where the calling loop picks the result up.
    TQvCustomMemoStyles* installed = styles.release();
    memo->SetSyntaxStyles(installed);
    installed->FileName = fileName;
    installed->SyntaxName = syntaxName;
    memo->SetSyntaxStylesThread(installed);
    // The outer file is finished after its sub-languages, so when the memo is HTML its styles
    // replace any that a nested load put in this slot.
    if (memo->IsHtml())
        memo->SetHtmlStyle(installed);
}

// Applies one line of [Options]. Keys must match exactly and unknown ones are ignored. Text
// options are taken as they are, so the last of several equal keys wins.
// OnlyLineCommentIfFirstChar and the same key with an "A" set the same field. The memo must not be
// null.
void TQvSyntax::ReadOption(TQvSyntaxHost* memo, TQvCustomMemoStyles& st, const QString& key,
                           const QString& value)
{
    // An empty value leaves the character as it was.
    auto firstChar = [&value](QChar& target) {
        if (!value.isEmpty())
            target = value.front();
    };
    auto commentEnd = [&value](QString& end, bool& lineFlag) {
        const qsizetype p = value.indexOf(QLatin1String("-line"));
        if (p >= 0) {
            lineFlag = true;
            end = value.left(std::max<qsizetype>(0, p - 1));
        } else {
            end = value;
        }
    };
    auto flag = [&value](bool& target) {
        if (value == QLatin1String("1"))
            target = true;
    };
    // Values other than 1 and 2 are ignored, so the 0 set at the start of the section remains.
    auto position = [&value](int& target) {
        if (value == QLatin1String("1"))
            target = 1;
        else if (value == QLatin1String("2"))
            target = 2;
    };
    // Puts a space at both ends, so the first and last word are bounded by spaces like those
    // between them: "and or" becomes " and or ".
    auto words = [&value](QString& target) { target = QLatin1Char(' ') + value.trimmed() + QLatin1Char(' '); };

    if (key == QLatin1String("LineCommentA")) st.LineCommentA = value;
    else if (key == QLatin1String("LineCommentB")) st.LineCommentB = value;
    else if (key == QLatin1String("CommentStartA")) st.CommentStartA = value;
    else if (key == QLatin1String("CommentEndA")) commentEnd(st.CommentEndA, st.CommentEndA_Line);
    else if (key == QLatin1String("CommentStartB")) st.CommentStartB = value;
    else if (key == QLatin1String("CommentEndB")) commentEnd(st.CommentEndB, st.CommentEndB_Line);
    else if (key == QLatin1String("CommentDocA")) st.CommentDocA = value;
    else if (key == QLatin1String("CommentDocB")) st.CommentDocB = value;
    else if (key == QLatin1String("AllowNestedComments")) flag(st.AllowNestedComments);
    else if (key == QLatin1String("OnlyLineCommentIfFirstChar")) position(st.OnlyLineCommentIfFirstChar);
    else if (key == QLatin1String("OnlyLineCommentIfFirstCharA")) position(st.OnlyLineCommentIfFirstChar);
    else if (key == QLatin1String("OnlyLineCommentIfFirstCharB")) position(st.OnlyLineCommentIfFirstCharB);
    else if (key == QLatin1String("Char")) firstChar(st.CharSymbol);
    else if (key == QLatin1String("String")) firstChar(st.StringSymbol);
    else if (key == QLatin1String("String2")) firstChar(st.String2Symbol);
    else if (key == QLatin1String("StringOnLine")) flag(st.StringLine);
    else if (key == QLatin1String("VerbatimStringStart")) firstChar(st.VerbatimStringStart);
    else if (key == QLatin1String("HexIdentifier")) st.HexIdentifier = value;
    else if (key == QLatin1String("Escape")) st.Escape = value;
    else if (key == QLatin1String("AllowEscapeOutsideString")) flag(st.AllowEscapeOutsideString);
    else if (key == QLatin1String("Symbols")) st.Symbols = value;
    else if (key == QLatin1String("Numbers")) st.NumericChars = value;
    else if (key == QLatin1String("Case")) {
        // The setting is kept twice, in the styles and in the memo; the memo gets the value after
        // flag() has run, so the two agree. CaseTags does the same for tags.
        flag(st.KeywordCase);
        memo->SetCaseSensitive(st.KeywordCase);
    } else if (key == QLatin1String("CaseTags")) {
        flag(st.TagCase);
        memo->SetTagsCaseSensitive(st.TagCase);
    } else if (key == QLatin1String("HighlightUrl")) {
        if (value == QLatin1String("1"))
            memo->SetUrlAware(true);
    } else if (key == QLatin1String("BlockEsc")) st.BlockEsc = value;
    else if (key == QLatin1String("CommentEsc")) st.CommentEsc = value;
    else if (key == QLatin1String("AutoCompleteTags")) {
        // This key has a second effect: it also puts the memo into XML mode.
        if (value == QLatin1String("1")) {
            st.AutoCompleteTags = true;
            memo->SetXML(true);
        }
    } else if (key == QLatin1String("AddProjectClassesToCompletion")) flag(st.AddProjectClassesToCompletion);
    else if (key == QLatin1String("AutoCloseBraceStart")) st.AutoCloseBraceStart = value;
    else if (key == QLatin1String("AutoCloseBraceEnd")) st.AutoCloseBraceEnd = value;
    else if (key == QLatin1String("AutoCloseBlockStart")) st.AutoCloseBlockStart = value;
    else if (key == QLatin1String("AutoCloseBlockEnd")) st.AutoCloseBlockEnd = value;
    else if (key == QLatin1String("OnlyHighlightInBlock")) flag(st.OnlyHighlightInBlock);
    else if (key == QLatin1String("EndOpenBlockAt")) st.EndOpenBlockAt = value;
    else if (key == QLatin1String("AutoCompleteCharA")) firstChar(st.AutoCompleteCharA);
    else if (key == QLatin1String("AutoCompleteCharB")) firstChar(st.AutoCompleteCharB);
    else if (key == QLatin1String("AutoCompleteCharC")) firstChar(st.AutoCompleteCharC);
    else if (key == QLatin1String("AutoCompleteSort"))
        st.AutoCompleteSort = value == QLatin1String("0") ? 0 : value == QLatin1String("2") ? 2 : 1;
    else if (key == QLatin1String("HintCharStart")) firstChar(st.HintParameter.HintCharStart);
    else if (key == QLatin1String("HintCharEnd")) firstChar(st.HintParameter.HintCharEnd);
    else if (key == QLatin1String("AllowHighlightBetweenTags")) flag(st.AllowHighlightBetweenTags);
    else if (key == QLatin1String("SymbolWordsA")) words(st.SymbolWordsA);
    else if (key == QLatin1String("SymbolWordsB")) words(st.SymbolWordsB);
    else if (key == QLatin1String("SymbolWordsC")) words(st.SymbolWordsC);
    else if (key == QLatin1String("HereDocSymbol")) st.HereDocSymbol = value;
    else if (key == QLatin1String("DigitSeparator")) st.DigitSeparator = value;
}

// Fills one field of the current block; unknown fields are ignored. Unlike the options, switches
// go through strToBool, so True, False and numbers work, but a bad value throws and ends the load,
// and the unfinished styles are freed.
void TQvSyntax::ReadBlockField(TBlock& block, const QString& field, const QString& value)
{
    if (field == QLatin1String("OnLine")) block.LineBlock = strToBool(value);
    else if (field == QLatin1String("AsString")) block.ForceColor = strToBool(value);
    else if (field == QLatin1String("Start")) block.Start = value;
    else if (field == QLatin1String("End")) block.Stop = value;
    else if (field == QLatin1String("FirstOnLine")) block.FirstOnLine = strToBool(value);
    else if (field == QLatin1String("OnlyAfter")) block.OnlyAfter = value;
    else if (field == QLatin1String("HighlightKeywords")) block.HighlightKeywords = strToBool(value);
    else if (field == QLatin1String("HighlightSymbols")) block.HighlightSymbols = strToBool(value);
    else if (field == QLatin1String("HighlightBlocks")) block.HighlightBlocks = strToBool(value);
    else if (field == QLatin1String("HighlightNumbers")) block.HighlightNumbers = strToBool(value);
    else if (field == QLatin1String("HighlightStrings")) block.HighlightStrings = strToBool(value);
    else if (field == QLatin1String("HighlightChars")) block.HighlightChars = strToBool(value);
}

// Loads up to eight sub-languages and moves each result from the memo's current styles into its
// own slot. It must run while FHtmlMultiLoading is set; otherwise each nested load would release
// the slots filled before it.
void TQvSyntax::LoadHtmlMulti(TQvSyntaxHost* memo, const QString& fileName, const QString& sASP)
{
    const QString folder = QFileInfo(fileName).absolutePath() + QLatin1Char('/');
    const QString userFolder = folder + QStringLiteral("User defined/");
    TIniFileW ini(folder + QStringLiteral("HtmlMulti.ini"));
    using Setter = void (TQvSyntaxHost::*)(TQvCustomMemoStyles*);
    // The position in the table is the ini key minus one, so the order must not change: key 3 is
    // the third entry, the JS slot with scJS.
    static const std::pair<Setter, TScriptType> slots[8] = {
        {&TQvSyntaxHost::SetHtmlStyleASP, scASP},  {&TQvSyntaxHost::SetHtmlStylePHP, scPHP},
        {&TQvSyntaxHost::SetHtmlStyleJS, scJS},    {&TQvSyntaxHost::SetHtmlStyleVB, scVB},
        {&TQvSyntaxHost::SetHtmlStyleCSS, scCSS},  {&TQvSyntaxHost::SetHtmlStyleCF, scCF},
        {&TQvSyntaxHost::SetHtmlStyleSVG, scSVG},  {&TQvSyntaxHost::SetHtmlStyleHyperscript, scHyperscript},
    };
    for (int i = 1; i <= 8; ++i) {
        // A name passed in sASP takes the place of the ini entry for key 1; the other slots always
        // come from the ini file.
        const QString name = (i == 1 && !sASP.isEmpty())
                                 ? sASP
                                 : ini.ReadString(QStringLiteral("Highlighters"), QString::number(i), QString());
        if (!safeRelativeName(name) || !QFileInfo::exists(folder + name))
            continue;
        // A copy in the user folder is preferred, but the test above has already required a file
        // of that name in the main folder, so one that exists in the user folder alone is skipped.
        const QString path = QFileInfo::exists(userFolder + name) ? userFolder + name : folder + name;
        LoadStyleFromFile(memo, path, name, 0, QString());
        TQvCustomMemoStyles* sub = memo->SyntaxStyles();
        if (sub) {
            (memo->*slots[i - 1].first)(sub);
            sub->ScriptType = slots[i - 1].second;
        }
        if (i == 1)
            memo->SetASPLanguage(name);
        // The slot now holds the styles. If they also stayed current, the next nested load would
        // release them together with the filled slots.
        memo->SetSyntaxStyles(nullptr);
    }
}

// The ASPX counterpart of LoadHtmlMulti, with named keys in place of a numbered table. It looks in
// the main folder only and leaves ScriptType as the nested load made it. The flag must be set here
// too.
void TQvSyntax::LoadAspxMulti(TQvSyntaxHost* memo, const QString& fileName)
{
    const QString folder = QFileInfo(fileName).absolutePath() + QLatin1Char('/');
    TIniFileW ini(folder + QStringLiteral("ASPXMulti.ini"));
    // Returns false when the name is empty, leads out of the folder or has no file, and then
    // changes nothing. With several setters the same object goes into several slots, so code that
    // frees the slots must expect one pointer twice.
    auto loadInto = [&](const QString& key, std::initializer_list<void (TQvSyntaxHost::*)(TQvCustomMemoStyles*)> setters) {
        const QString name = ini.ReadString(QStringLiteral("Highlighters"), key, QString());
        if (!safeRelativeName(name) || !QFileInfo::exists(folder + name))
            return false;
        LoadStyleFromFile(memo, folder + name, name, 0, QString());
        if (TQvCustomMemoStyles* sub = memo->SyntaxStyles())
            for (auto setter : setters)
                (memo->*setter)(sub);
        memo->SetSyntaxStyles(nullptr);
        return true;
    };
    // CodeLang1 decides for all: if it cannot be used, neither CodeLang2 nor the CSS entry is
    // tried. The results of those two are not needed, since each may be missing without affecting
    // the other.
    if (loadInto(QStringLiteral("CodeLang1"), {&TQvSyntaxHost::SetHtmlStyleASP, &TQvSyntaxHost::SetHtmlStyleJS})) {
        loadInto(QStringLiteral("CodeLang2"), {&TQvSyntaxHost::SetHtmlStyleVB});
        loadInto(QStringLiteral("1"), {&TQvSyntaxHost::SetHtmlStyleCSS});
    }
}
