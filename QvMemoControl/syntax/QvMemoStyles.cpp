// The in-memory syntax definition and the loaders of its companion INI file.
#include "QvMemoControl/syntax/QvMemoStyles.h"

#include "QvMemoControl/syntax/JsonCSS.h"
#include "QvMemoControl/syntax/JsonHTML.h"
#include "QvMemoControl/syntax/QvSyntax.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// The lines (or key names) of one section of a companion file.
QStringList sectionLines(TIniFileW& ini, const QString& section, bool namesOnly)
{
    // The INI reader fills its own list type, so the lines are copied over into a QStringList.
    // With namesOnly the values are left out; otherwise each line keeps its "name=value" form,
    // which LoadUserMenu takes apart itself.
    TElWideStringList lines;
    if (namesOnly)
        ini.ReadSection(section, lines);
    else
        ini.ReadSectionValues(section, lines);
    QStringList out;
    out.reserve(lines.Count());
    for (std::int64_t i = 0; i < lines.Count(); ++i)
        out.append(lines.Strings(i));
    return out;
}

}  // namespace

// ---- TSyntaxRegEx ----

bool TSyntaxRegEx::Compile(const QString& pattern)
{
    // Compiling lifts the switch-off made by Match, so a new pattern starts afresh even if the
    // previous one ran away.
    m_disabled = false;
    if (m_re.Compile(pattern)) {
        m_error.clear();
        return true;
    }
    m_error = QStringLiteral("%1 (at offset %2)").arg(m_re.ErrorMessage()).arg(m_re.ErrorOffset());
    return false;
}

QvPcre::Result TSyntaxRegEx::Match(QStringView line, qsizetype start, bool anchored) const
{
    // A disabled expression answers with a default result, the same one the failing call itself
    // returns, so callers need no separate error path.
    if (!Enabled())
        return {};
    QvPcre::Result r = m_re.Match(line, start, anchored);
    if (r.status == QvPcre::Status::LimitExceeded || r.status == QvPcre::Status::Error) {
        // A pattern that runs away on one line will do so again on the next: switch it off.
        m_disabled = true;
        return {};
    }
    return r;
}

// ---- TKeyWord ----

TKeyWord::TKeyWord() : KeyWords(std::make_unique<THashedStringList>()) {}

TKeyWord::~TKeyWord()
{
    if (KeyWords)
        KeyWords->Clear();
}

// ---- TQvCompletionList ----

int TQvCompletionList::IndexOf(const QString& caption) const
{
    // The binary search relies on the case-insensitive order that Add and SetSorted establish. All
    // three must compare in the same way, or existing captions would be missed.
    if (m_sorted) {
        auto it = std::lower_bound(m_items.begin(), m_items.end(), caption,
                                   [](const Item& item, const QString& c) {
                                       return QString::compare(item.caption, c, Qt::CaseInsensitive) < 0;
                                   });
        if (it != m_items.end() && QString::compare(it->caption, caption, Qt::CaseInsensitive) == 0)
            return static_cast<int>(it - m_items.begin());
        return -1;
    }
    for (size_t i = 0; i < m_items.size(); ++i)
        if (QString::compare(m_items[i].caption, caption, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

int TQvCompletionList::Add(const QString& caption, TQvBitmapPtr object)
{
    // The comparison ignores case, so "DIV" is refused once "div" is in the list. The object
    // passed with it is dropped and the entry already there stays as it is.
    if (m_ignoreDuplicates && IndexOf(caption) >= 0)
        return -1;
    if (!m_sorted) {
        m_items.push_back({caption, std::move(object)});
        return Count() - 1;
    }
    // upper_bound places an equal caption behind those already there, so equal entries keep the
    // order in which they were added and IndexOf still finds the first.
    auto it = std::upper_bound(m_items.begin(), m_items.end(), caption,
                               [](const QString& c, const Item& item) {
                                   return QString::compare(c, item.caption, Qt::CaseInsensitive) < 0;
                               });
    it = m_items.insert(it, {caption, std::move(object)});
    return static_cast<int>(it - m_items.begin());
}

void TQvCompletionList::SetSorted(bool sorted)
{
    // Sorts only on the change from unsorted to sorted, since Add keeps the order from then on.
    // Switching sorting off leaves the items where they are.
    if (sorted && !m_sorted)
        std::stable_sort(m_items.begin(), m_items.end(), [](const Item& a, const Item& b) {
            return QString::compare(a.caption, b.caption, Qt::CaseInsensitive) < 0;
        });
    m_sorted = sorted;
}

void TQvCompletionList::SortOrdinal()
{
    // Ordinal order puts "B" before "a", which the case-insensitive binary search can't work with.
    // Clearing the flag makes IndexOf scan the list and Add append.
    m_sorted = false;
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const Item& a, const Item& b) { return a.caption < b.caption; });
}

// ---- TQvCustomMemoStyles ----

namespace {

TCharStyle charStyle(TColor text, TColor back, TFontStyles style = 0)
{
    TCharStyle s;
    s.TextColor = text;
    s.BkColor = back;
    s.Style = style;
    return s;
}

// The file beside path named base + ext, compared without regard to case (the exact spelling
// wins); empty when there is none.
QString findBeside(const QString& folder, const QString& name)
{
    QDir dir(folder);
    // The folder is listed only when the exact name is missing, which matters on file systems that
    // tell upper from lower case.
    if (QFileInfo::exists(dir.filePath(name)))
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

}  // namespace

TQvCustomMemoStyles::TQvCustomMemoStyles(TQvSyntaxHost* owner) { CommonInit(owner); }

TQvCustomMemoStyles::TQvCustomMemoStyles(TQvSyntaxHost* owner, const QString& fileName)
{
    // Has to come first, because the lines after it build on the defaults. This constructor also
    // creates SynIni, which the other one does not; the INI loaders therefore test the pointer
    // before they read.
    CommonInit(owner);
    Hint1Color = Hint2Color = Hint3Color = clNone;
    Hint1ColorBk = Hint2ColorBk = Hint3ColorBk = clNone;
    LineHighlightBorderColor = clNone;
    FSyntaxPathName = fileName;
    const QString suffix = QFileInfo(fileName).suffix();
    // Cuts the suffix together with its dot: "pascal.syn" becomes "pascal" and then "pascal.ini",
    // and "a.b.syn" gives "a.b.ini". A name without a suffix just has ".ini" appended.
    const QString base = suffix.isEmpty() ? fileName : fileName.chopped(suffix.size() + 1);
    SynIni = std::make_unique<TIniFileW>(base + QStringLiteral(".ini"));
}

TQvCustomMemoStyles::~TQvCustomMemoStyles() = default;

void TQvCustomMemoStyles::CommonInit(TQvSyntaxHost* owner)
{
    ScriptType = scNone;
    // With an owner, ImageList ends up null unless GetNodeImages reports success. Without one it
    // is not touched here.
    if (owner) {
        ImageList = nullptr;
        TImageList* images = nullptr;
        if (owner->GetNodeImages(this, images))
            ImageList = images;
    }
    NodeIdList.SetSorted(true);
    NodeIdList.SetDuplicates(TDuplicates::dupIgnore);
    NodeIdList.SetCaseSensitive(false);
    AutoCompleteTags = false;

    CommentStyle = charStyle(0x00C0C0C0, 0x00FFFFFF);
    LineCommentStyle = charStyle(0, 0);
    NumberStyle = charStyle(0x00FF00FF, 0x00FFFFFF, fsBold);
    HexNumberStyle = charStyle(0x00800000, 0x00FFFFFF);
    CharStyle = charStyle(0x00800000, 0x00FFFFFF);
    StringStyle = charStyle(0x00800000, 0x00FFFFFF);
    SymbolsStyle = SymbolWordsAStyle = SymbolWordsBStyle = SymbolWordsCStyle =
        charStyle(0x00000000, 0x00FFFFFF);
    // The colours hold blue in the high byte and red in the low one, so attribute names are red
    // and their values blue.
    AttributeName = charStyle(0x000000FF, 0x00FFFFFF);
    AttributeValue = charStyle(0x00FF0000, 0x00FFFFFF);
    FoldMarkStyle = charStyle(0x0000FFFF, 0x000000FF, fsBold);

    NumericChars = QStringLiteral("0123456789");
    HexIdentifier.clear();
    HasRegExKeywords = false;
}

void TQvCustomMemoStyles::DrawKeyword(QPainter*, const QString&, const QRect&) {}

void TQvCustomMemoStyles::DrawTag(QPainter*, const QString&, const QRect&) {}

// ---- Completion entries ----

TQvBitmapPtr TQvCustomMemoStyles::CreateBitmap(QChar ch)
{
    // A null character or "-" yields no object, so such an entry has nowhere to keep its text or
    // details. Callers must test the pointer before they fill it.
    if (ch.isNull() || ch == QLatin1Char('-'))
        return {};
    auto entry = std::make_shared<TQvBitmap>();
    entry->ch = ch;
    static const QString small1 = QStringLiteral("lvpemfotnc");
    static const QString small2 = QStringLiteral("xabghiuw");
    const char16_t c = ch.unicode();
    // The number depends on the group of the character: small1 gives 0 to 9, digits 10 to 19 and
    // small2 20 to 27. So "m" is 4, "7" is 17 and "g" is 23. Case counts, and an unlisted
    // character gets -1 but still has an object for its texts.
    if (c >= u'0' && c <= u'9')
        entry->nr = 10 + (c - u'0');
    else if (int i = small1.indexOf(ch); i >= 0)
        entry->nr = i;
    else if (int j = small2.indexOf(ch); j >= 0)
        entry->nr = 20 + j;
    else
        entry->nr = -1;
    return entry;
}

QString TQvCustomMemoStyles::EncodeInsertText(const QString& text)
{
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            out += QChar(StoredLineBreak);
            // Skips the second half of a CR LF pair, so the pair becomes one marker and not two. A
            // lone CR or LF also gives one marker, and DecodeInsertText turns each of them into CR
            // LF, whichever form it had before.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

QString TQvCustomMemoStyles::DecodeInsertText(const QString& text)
{
    // Both the current and the old marker are understood, so texts stored with either one decode
    // alike. Text without markers is returned unchanged.
    if (!text.contains(QChar(StoredLineBreak)) && !text.contains(QChar(OldStoredLineBreak)))
        return text;
    QString out = text;
    out.replace(QChar(StoredLineBreak), QStringLiteral("\r\n"));
    return out.replace(QChar(OldStoredLineBreak), QStringLiteral("\r\n"));
}

void TQvCustomMemoStyles::LoadHintList()
{
    // Cleared before the test, so without an INI file the hints are empty and not left over from
    // an earlier load.
    HintParameter.Parameters.clear();
    if (SynIni)
        HintParameter.Parameters = sectionLines(*SynIni, QStringLiteral("Hints"), false);
}

void TQvCustomMemoStyles::LoadSection(const QString& section, QStringList& items) const
{
    if (!SynIni)
        return;
    if (items.capacity() < 64)
        items.reserve(64);
    // Appends the key names to what items already holds; a caller that wants this section alone
    // must pass an empty list.
    items += sectionLines(*SynIni, section, true);
}

void TQvCustomMemoStyles::LoadKeyList(const QString& section, const QString& key,
                                      TQvCompletionList& items) const
{
    LoadKeyListLevel(section, key, items, 0);
}

void TQvCustomMemoStyles::LoadKeyListLevel(const QString& section, const QString& key,
                                           TQvCompletionList& items, int depth) const
{
    // "@" entries include other lists; a list that includes itself must not recurse forever.
    constexpr int MaxIncludeDepth = 16;
    // The first call has depth 0, so lists down to depth 16 are read. An include below that adds
    // nothing, and the entries gathered so far remain.
    if (!SynIni || section.isEmpty() || depth > MaxIncludeDepth)
        return;
    if (items.Capacity() < 64)
        items.SetCapacity(64);
    if (key.isEmpty())
        return;

    const bool tagComplete = section.compare(QLatin1String("TagComplete"), Qt::CaseInsensitive) == 0;
    QString value = SynIni->ReadString(section, key, QString());
    // Tag completion also accepts keys with a mark at the end: for "div" it tries "div", then
    // "div+", then "div*", and takes the first that has a value.
    if (value.isEmpty() && tagComplete) {
        value = SynIni->ReadString(section, key + QLatin1Char('+'), QString());
        if (value.isEmpty())
            value = SynIni->ReadString(section, key + QLatin1Char('*'), QString());
    } else if (value.isEmpty()) {
        // Empties the span from the first opening to the last closing bracket but keeps the
        // brackets, so that calls with different arguments share one key: "foo(a, b)" becomes
        // "foo()".
        auto stripBetween = [](QString k, QChar open, QChar close) {
            const qsizetype a = k.indexOf(open);
            const qsizetype b = k.lastIndexOf(close);
            if (a >= 0 && b > a)
                k.remove(a + 1, b - a - 1);
            return k;
        };
        QString k = stripBetween(stripBetween(key, QLatin1Char('('), QLatin1Char(')')),
                                 QLatin1Char('['), QLatin1Char(']'));
        value = SynIni->ReadString(section, QLatin1Char('*') + k, QString());
        if (value.isEmpty() && k.size() >= 2) {
            // The search starts before the last character so that a trailing dot is not taken for
            // the separator. For "form.font." it finds the dot at 4 and tries "*.font." and then
            // "*font.".
            const qsizetype p = k.lastIndexOf(QLatin1Char('.'), k.size() - 2);
            if (p > 0) {
                value = SynIni->ReadString(section, QLatin1Char('*') + k.mid(p), QString());
                if (value.isEmpty())
                    value = SynIni->ReadString(section, QLatin1Char('*') + k.mid(p + 1), QString());
            }
        }
    }
    if (value.isEmpty())
        return;

    // For these style sheet syntaxes a key with "@" swaps the roles below: the caption becomes the
    // value and the text becomes the detail.
    const bool cssLike = key.contains(QLatin1Char('@')) &&
                         (SyntaxName.compare(QLatin1String("css"), Qt::CaseInsensitive) == 0 ||
                          SyntaxName.compare(QLatin1String("sass"), Qt::CaseInsensitive) == 0 ||
                          SyntaxName.compare(QLatin1String("less"), Qt::CaseInsensitive) == 0);
    // Walks the entries of the value. In "a|x##b|y" the first "#" is at 3, so the entry is "a|x"
    // and the next one starts at 5. After the last entry pos lies beyond the end, which stops the
    // loop.
    qsizetype pos = 0;
    while (pos < value.size()) {
        qsizetype hash = value.indexOf(QLatin1Char('#'), pos);
        if (hash < 0)
            hash = value.size();
        const QString entry = value.mid(pos, hash - pos);
        pos = hash + 2;  // the separator is "##"
        if (entry.isEmpty())
            continue;
        const qsizetype bar = entry.indexOf(QLatin1Char('|'));
        if (entry.startsWith(QLatin1Char('@'))) {
            // The included name keeps its "@" and is looked up as a key of the same section;
            // anything after "|" is ignored. Its entries go straight into the same list.
            LoadKeyListLevel(section, bar < 0 ? entry : entry.left(bar), items, depth + 1);
            continue;
        }
        // An entry reads caption|text+kind: "for|for loop+3" gives the caption "for", the text
        // "for loop" and the kind "3". Without "|" the caption is empty and everything is text.
        // The text ends at the first "+", unlike in LoadUserMenu, which looks for the last.
        const QString caption = bar < 0 ? QString() : entry.left(bar);
        const qsizetype textStart = bar < 0 ? 0 : bar + 1;
        const qsizetype plus = entry.indexOf(QLatin1Char('+'), textStart);
        const QString text = DecodeInsertText(entry.mid(textStart, plus < 0 ? -1 : plus - textStart));
        const QString rest = plus < 0 ? QString() : entry.mid(plus + 1).trimmed();
        const QChar kind = rest.isEmpty() ? QLatin1Char('0') : rest.back();
        TQvBitmapPtr object = CreateBitmap(kind);
        if (object) {
            if (cssLike) {
                object->sDetails = text;
                object->sValue = caption;
            } else {
                object->sValue = text;
            }
        }
        items.Add(caption, std::move(object));
    }
    // Runs at the end of nested includes as well. That switches sorted insertion off, so the outer
    // list appends its remaining entries and then sorts the whole again.
    if (tagComplete)
        items.SortOrdinal();
}

namespace {

QString fixedMenuHint(const QString& caption)
{
    static const QString entity =
        QStringLiteral("Entity names or entity numbers can be used to display reserved HTML characters.\\n\\n");
    struct Hint {
        const char16_t* prefix;
        QString text;
    };
    static const Hint hints[] = {
        {u"!--", QStringLiteral("The comment tag is used to insert comments in the source code. "
                                "Comments are not displayed in the browsers.")},
        {u"&amp;", entity + QStringLiteral("Ampersand & = &amp;")},
        {u"&gt;", entity + QStringLiteral("Greater than > = &gt;")},
        {u"&lt;", entity + QStringLiteral("Less than < = &lt;")},
        {u"&nbsp;", entity + QStringLiteral("Non-breaking space = &nbsp;")},
        {u"&quot;", entity + QStringLiteral("Double quot \" = &quot;")},
        {u"\u00BBcolor", QStringLiteral("Open a color dialog to select a color value.")},
        {u"\u00BBfile", QStringLiteral("Open a file dialog to select a file path.")},
        {u"\u00BBfont", QStringLiteral("Open a font dialog to select a font.")},
        {u"\u00BBimage", QStringLiteral("Open an image dialog to select an image.")},
        {u"\u00BBurl", QStringLiteral("Open an URL dialog to select a path.")},
    };
    // Compares beginnings, with case, and the first match wins, so a caption may go on after the
    // prefix. A caption that fits none gets an empty hint.
    for (const Hint& h : hints)
        if (caption.startsWith(QString::fromUtf16(h.prefix)))
            return h.text;
    return {};
}

}  // namespace

void TQvCustomMemoStyles::LoadUserMenu(TQvCompletionList& items, bool bTagComplete, bool, bool)
{
    items.Clear();
    // The section is read once and kept in FMenuList, so later calls do not see changes to the INI
    // file while the flag is set. Without SynIni the flag stays clear and a later call can still
    // load.
    if (!FMenuListLoaded && SynIni) {
        FMenuList = sectionLines(*SynIni, QStringLiteral("UserMenu"), false);
        FMenuListLoaded = true;
    }
    if (items.Capacity() < FMenuList.size())
        items.SetCapacity(static_cast<int>(FMenuList.size()) + 32);
    for (const QString& line : std::as_const(FMenuList)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const qsizetype start = eq < 0 ? 0 : eq + 1;
        // Looks at the start of the whole line, before any "=". Tag completion leaves out the
        // lines that begin with these two characters.
        if (bTagComplete && !line.isEmpty() &&
            (line.front() == QChar(0x00BB) || line.front() == QLatin1Char('&')))
            continue;
        const qsizetype bar = line.indexOf(QLatin1Char('|'), start);
        // The last "+" separates the kind, so the text may contain others: "1=sum|a+b+v" gives the
        // text "a+b" and the kind "v".
        const qsizetype plus = line.lastIndexOf(QLatin1Char('+'));
        QString caption, text;
        QChar kind = QLatin1Char('0');
        if (bar < 0) {
            // No "|": the whole value is caption and text (no writer makes such lines).
            caption = line.mid(start, plus >= start ? plus - start : -1);
            text = caption;
        } else {
            caption = line.mid(start, bar - start);
            // Tag completion drops the first character of the text, so "|<b>+p" yields "b>".
            const qsizetype textStart = bTagComplete ? bar + 2 : bar + 1;
            const bool plusInText = plus > bar;
            // With "+" directly after "|", tag completion would get a length of -1, which mid()
            // takes as "up to the end". The lower bound of 0 makes the text empty instead.
            text = line.mid(textStart, plusInText ? std::max<qsizetype>(0, plus - textStart) : -1);
        }
        // A "+" before the "|" belongs to the caption and sets no kind.
        if (plus >= start && (bar < 0 || plus > bar)) {
            if (plus == line.size() - 1) {
                kind = QLatin1Char('+');
            } else {
                // Here the first character after the "+" is the kind; LoadKeyListLevel uses the
                // last one.
                const QString rest = line.mid(plus + 1).trimmed();
                if (!rest.isEmpty())
                    kind = rest.front();
            }
        }
        TQvBitmapPtr entry = CreateBitmap(kind);
        if (entry) {
            entry->sValue = DecodeInsertText(text);
            entry->sDetails = fixedMenuHint(caption);
        }
        items.Add(caption, std::move(entry));
    }
}

void TQvCustomMemoStyles::LoadTagList(TQvCompletionList& items)
{
    // The tags are read on first use and served from FTagList afterwards. If reading found
    // nothing, the list is still empty and the next call tries again.
    if (FTagList.IsEmpty())
        LoadHTMLUserMenu(FTagList, QString(), QString(), true, true, false);
    if (items.Capacity() < 64)
        items.SetCapacity(64);
    items.Assign(FTagList);
}

void TQvCustomMemoStyles::LoadStopTagList(TQvCompletionList& items)
{
    // Works like LoadTagList but with its own cache and the stop tag flag, so start and stop tags
    // never mix.
    if (FEndTagList.IsEmpty())
        LoadHTMLUserMenu(FEndTagList, QString(), QString(), true, false, true);
    if (items.Capacity() < 64)
        items.SetCapacity(64);
    items.Assign(FEndTagList);
}

QString TQvCustomMemoStyles::HtmlDataFile() const
{
    if (FSyntaxPathName.isEmpty())
        return {};
    QFileInfo info(FSyntaxPathName);
    // completeBaseName() cuts at the last dot, so "a.b.syn" looks for "a.b.Json". findBeside
    // accepts any spelling of the case.
    return findBeside(info.absolutePath(), info.completeBaseName() + QStringLiteral(".Json"));
}

QString TQvCustomMemoStyles::CssDataFile() const
{
    if (FSyntaxPathName.isEmpty())
        return {};
    QFileInfo info(FSyntaxPathName);
    QString own = findBeside(info.absolutePath(), info.completeBaseName() + QStringLiteral(".Json"));
    // A data file named after the syntax comes first; css.json in the same folder serves the
    // syntaxes that have none of their own.
    return own.isEmpty() ? findBeside(info.absolutePath(), QStringLiteral("css.json")) : own;
}

void TQvCustomMemoStyles::LoadHTMLUserMenu(TQvCompletionList& items, const QString& tag,
                                           const QString& key, bool bTagComplete, bool bStartTags,
                                           bool bStopTags)
{
    const QString file = HtmlDataFile();
    if (file.isEmpty())
        return;
    // Both settings must be in place before anything is added. The user menu is loaded first, so
    // its entry stays when a later one has the same caption. Without a data file the method has
    // already returned and items is unchanged.
    items.SetIgnoreDuplicates(true);
    items.SetSorted(true);
    if (!bTagComplete && tag.isEmpty() && key.isEmpty())
        LoadUserMenu(items, false, bStartTags, bStopTags);
    ReadHTMLList(items, file, tag, key, bStartTags, bStopTags);
    // Falls back to the INI file when a tag and a key were both given and the list is still empty.
    if (items.IsEmpty() && !tag.isEmpty() && !key.isEmpty())
        LoadKeyList(QStringLiteral("AutoComplete"), key, items);
}

void TQvCustomMemoStyles::LoadCSSUserMenu(TQvCompletionList& items, const QString& key)
{
    const QString file = CssDataFile();
    if (file.isEmpty())
        return;
    items.SetIgnoreDuplicates(true);
    items.SetSorted(true);
    // The user menu belongs to the general list only; a request for one key goes straight to the
    // data file.
    if (key.isEmpty())
        LoadUserMenu(items, false, false, false);
    ReadCSSList(*this, items, file, key);
}

void TQvCustomMemoStyles::LoadHTMLHint(const QString& tag, const QString& attribute, QString& sHint,
                                       const QString&) const
{
    // On this and the next return sHint keeps what the caller put into it.
    if (tag.isEmpty())
        return;
    const QString file = HtmlDataFile();
    if (file.isEmpty())
        return;
    ReadHTMLHint(file, tag.trimmed(), attribute.trimmed(), sHint);
}

void TQvCustomMemoStyles::LoadCSSHint(const QString& section, const QString& key, QString& sHint,
                                      QString& sSyntax) const
{
    if (key.isEmpty())
        return;
    const QString file = CssDataFile();
    if (file.isEmpty())
        return;
    QString property = section;
    // The section may come with the colon of a declaration: "color:" is looked up as "color". One
    // colon is removed, before the blanks are trimmed.
    if (property.endsWith(QLatin1Char(':')))
        property.chop(1);
    ReadCSSHint(*this, file, property.trimmed(), key.trimmed(), sHint, sSyntax);
}
