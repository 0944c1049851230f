/*
 * Serves abbreviations from two sources: a clip library read from XML and an expansion engine
 * created at its first use. The user's own entries are looked up in the library tree by group and
 * item caption, then unescaped and, for variable blocks, resolved through prompts. Engine requests
 * first work out a profile from the editor's style at the cursor and stop there if it is empty.
 * The library is checked against its file's date at every lookup, so node pointers taken from it
 * must not be kept across lookups.
 */
#include "ProgramAbbreviations.h"

#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "app/clips/ClipLibrary.h"
#include "app/clips/ClipVariables.h"
#include "app/emmet/Emmet.h"

#include <QFileInfo>
#include <QRegularExpression>

TProgramAbbreviations::TProgramAbbreviations(QString DataFolder, std::function<QString()> SyntaxCaption,
                                             std::function<std::unique_ptr<IClipVariableSource>(TQvMemo*)> Source)
    : FDataFolder(std::move(DataFolder)), FSyntaxCaption(std::move(SyntaxCaption)), FSource(std::move(Source)) {}

// Defined here and not in the header, where TClipNode and TEmmet are only declared: the unique_ptr
// members need the complete types to delete them.
TProgramAbbreviations::~TProgramAbbreviations() = default;

// The tree stays owned by FLibrary, and the pointer is good until a later call reads the file
// again or finds it gone. Null means that the file does not exist; after a failed read there is
// still a root, possibly without children.
TClipNode* TProgramAbbreviations::Library()
{
    const QString file = FDataFolder + QStringLiteral("/Data/Clips/Abbreviations.XML");
    const QFileInfo info(file);
    if (!info.exists()) {
        FLibrary.reset();
        FLibraryDate = QDateTime();
        return nullptr;
    }
    const QDateTime date = info.lastModified();
    // The validity test keeps two invalid dates, which compare equal, from passing as a match. An
    // invalid FLibraryDate therefore forces a new read.
    if (FLibrary && date == FLibraryDate && date.isValid()) return FLibrary.get();
    auto root = std::make_unique<TClipNode>();
    const Clips::TReadResult r = Clips::ReadLibraryFile(file, *root);
    FLibrary = std::move(root);
    // Remembered only for a library that holds something, so that a file caught half-written is read again.
    FLibraryDate = r.Ok && r.Valid ? date : QDateTime();
    return FLibrary.get();
}

namespace {
// The syntax groups: the children of the root's first child (the abbreviations folder).
const TClipNode* AbbreviationFolder(const TClipNode* Root)
{
    return Root && !Root->Children.empty() ? Root->Children.front().get() : nullptr;
}
}  // namespace

// An unknown name and an entry with empty text both come back as an empty string.
QString TProgramAbbreviations::GetAbbreviationText(const QString& ASynName, const QString& AName)
{
    const TClipNode* folder = AbbreviationFolder(Library());
    if (!folder) return QString();
    for (const auto& group : folder->Children) {
        if (group->Caption != ASynName) continue;
        for (const auto& item : group->Children)
            if (item->Caption == AName) return item->Data.FValueA;
        // The first group with the caption decides: a later group of the same caption is not
        // searched.
        return QString();
    }
    return QString();
}

QStringList TProgramAbbreviations::GetAbbreviationList(const QString& DocumentSyntax)
{
    QStringList list;
    const TClipNode* folder = AbbreviationFolder(Library());
    if (!folder) return list;
    const QString syn = DocumentSyntax.toLower();
    for (const auto& group : folder->Children) {
        if (group->Caption.toLower() != syn) continue;
        for (const auto& item : group->Children) list << item->Caption;
        break;
    }
    return list;
}

// Has three outcomes: the finished text; an empty string with Cancel set; or, where a variable
// block can't be resolved, the unescaped block itself.
QString TProgramAbbreviations::PrepareOwnText(const QString& Stored, int& Tabs, bool& Cancel,
                                              IClipVariableSource* Source)
{
    Tabs = 0;
    Cancel = false;
    QString s = Clips::UnescapeClipText(Stored);
    // A lone "%%" has nothing to resolve and counts as plain text.
    if (s.size() > 2 && s.startsWith(QLatin1String("%%"))) {
        if (!Source) return s;
        TClipVariables vars;
        // Worked on as a copy, so that s is still the unchanged block if resolving fails.
        QString body = s;
        const bool resolved = ClipVars::GetMacros(body, vars, Cancel, Tabs, *Source);
        // Tested before the result, so that a cancelled prompt inserts nothing instead of the raw
        // block.
        if (Cancel) return QString();
        return resolved ? ClipVars::InputVariables(body, vars) : s;
    }
    // A plain entry is its own text; its stops are the highest clip mark "{#n" it holds.
    static const QRegularExpression mark(QStringLiteral("\\{#(\\d+)"));
    // Takes the highest number, not the count of marks: "<b>{#1}</b>{#3}" gives 3, and text
    // without marks leaves 0.
    for (auto it = mark.globalMatch(s); it.hasNext();) Tabs = std::max(Tabs, it.next().captured(1).toInt());
    return s;
}

QString TProgramAbbreviations::OwnAbbreviation(const QString& Syntax, const QString& Abbrev, int& Tabs)
{
    Tabs = 0;
    const QString stored = GetAbbreviationText(Syntax, Abbrev);
    // Leaves before a variable source is made, so an unknown abbreviation costs no more than the
    // lookup.
    if (stored.isEmpty()) return QString();
    bool cancel = false;
    std::unique_ptr<IClipVariableSource> source = FSource ? FSource(FCurrentEditor) : nullptr;
    return PrepareOwnText(stored, Tabs, cancel, source.get());
}

// The engine is kept for the life of this object, which also keeps the tag list that Expand gives
// it.
TEmmet& TProgramAbbreviations::Engine()
{
    if (!FEmmet)
        FEmmet = std::make_unique<TEmmet>(FDataFolder + QStringLiteral("/Data/Snippets.ini"),
                                          FDataFolder + QStringLiteral("/Data/Lorem.txt"));
    return *FEmmet;
}

QString TProgramAbbreviations::EmmetProfile(TQvMemo* Editor) const
{
    if (!Editor) return QString();
    const TQvCustomMemoStyles* d = Editor->StyleAtCursor();
    return GetEmmetSyntaxString(FSyntaxCaption ? FSyntaxCaption() : QString(), d != nullptr,
                                d && d->ScriptType == scCSS, d ? d->SyntaxName : QString());
}

QStringList TProgramAbbreviations::GetEmmetNames(TQvMemo* Editor, bool Snippets)
{
    QStringList list;
    const QString profile = EmmetProfile(Editor);
    // Returning here also avoids creating the engine for a document without a profile.
    if (profile.isEmpty()) return list;
    Engine().GetAbbreviationNames(profile, list);
    if (Snippets) {
        QStringList s;
        Engine().GetSnippetNames(profile, s);
        list << s;
    }
    return list;
}

QString TProgramAbbreviations::Expand(TQvMemo* Editor, const QString& Abbrev, const QString& Wrap, QString& Profile,
                                      bool& MultiCursorTabs)
{
    // Both outputs are reset first, so they are defined on the early return as well.
    Profile.clear();
    MultiCursorTabs = false;
    const QString syn = EmmetProfile(Editor);
    // A null Editor has an empty profile and ends here, which is why Editor is used without a
    // check below.
    if (syn.isEmpty() || Abbrev.isEmpty()) return QString();
    const QString caption = FSyntaxCaption ? FSyntaxCaption() : QString();
    TExpandOptions opt = ReadExpandOptions(FDataFolder + QStringLiteral("/Data/SnippetsConfig.ini"),
                                           SnippetsOptionProfile(caption, syn));
    // Set after the options were read, so these values win over the ones from the file.
    opt.AlwaysReturnIndexedTabStops = true;
    opt.EmptyAttributeTabStops = true;
    opt.TabSize = std::max(1, Editor->TabSize());
    // The tag names of the editor's definition; only the first list counts.
    if (syn == u"html" && !FTagListGiven) {
        if (const TQvCustomMemoStyles* d = Editor->StyleAtCursor()) {
            QStringList tags;
            for (const auto& group : d->Tags)
                if (group && group->KeyWords && !group->RegEx)
                    for (std::int64_t i = 0; i < group->KeyWords->GetCount(); ++i) tags << group->KeyWords->Get(i);
            // An empty list does not count as given: the next html expansion tries again, perhaps
            // with another style at the cursor.
            if (!tags.isEmpty()) {
                Engine().AddHTMLTagListForValidation(syn, tags);
                FTagListGiven = true;
            }
        }
    }
    QString result = Engine().ExpandAbbreviation(Abbrev, syn, Wrap, Profile, MultiCursorTabs, opt);
    // A name the engine has no snippet for becomes a property; other text ("c#f0", "x!") is no property name and
    // stays as typed.
    static const QRegularExpression propertyName(QStringLiteral("^-?[A-Za-z][A-Za-z0-9-]*$"));
    // Only reached by the style sheet profiles when the engine found nothing: "m10" fits the name
    // pattern and is tried as a property, "10m" starts with a digit and stays empty.
    if (result.isEmpty() && (syn == u"css" || syn == u"sass" || syn == u"scss" || syn == u"less") &&
        propertyName.match(Abbrev).hasMatch())
        result = Editor->ExpandCSSProperty(Abbrev);
    return result;
}
