// Syntax choice for documents and the syntax menu.
#include "SyntaxChoice.h"

#include "DocumentMemo.h"

#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/syntax/QvSyntax.h"
#include "app/themes/ColorLoaders.h"
#include "common/MemIni.h"
#include "common/QvUnicodeStrings.h"

#include <QActionGroup>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>

namespace {
// Picks a syntax definition for an editor, loads it, applies the matching colours and keeps the
// syntax menu and button in step. An opened document comes in through SetSyntaxStyle, by extension
// or by a given name; a menu click comes in through SyntaxMenuSelect and ChangeMemoSyntax. Both
// paths stop the analysis thread, free the old styles and load a definition before its colours.
// The settings are the shared state: they map extensions to syntax names and names to definition
// files, and hold the list the menu is built from. A syntax picked by hand marks the editor, and
// SetSyntaxStyle then leaves it alone.
const QString kEditorMisc = QStringLiteral("EditorMisc");
const QString kPlainText = QStringLiteral("PlainText");
const QString kTerminal = QStringLiteral("Terminal");

// The analysis thread scans with the definition that a syntax change frees: it is stopped and joined first, and
// started again at the end when it was running.
class TThreadStop {
public:
    // Resume: start the thread at the end whether or not it ran before.
    explicit TThreadStop(TQvDocumentMemo& Memo, bool Resume = false)
        : FMemo(Memo), FWasRunning(Resume || !Memo.HaltBkThread()) {
        // The running state was read in the initializer list, before this stop, so it describes
        // the thread as the caller left it.
        FMemo.StopBackgroundThread(true);
    }
    ~TThreadStop() {
        // An editor that is closing does not get its thread back.
        if (FWasRunning && !FMemo.Closing()) FMemo.SuspendThread(false);
    }
    // A copy would start the thread a second time, possibly while the other holder still relies on
    // it being stopped.
    TThreadStop(const TThreadStop&) = delete;
    TThreadStop& operator=(const TThreadStop&) = delete;

private:
    TQvDocumentMemo& FMemo;
    bool FWasRunning;
};
}  // namespace

// Settings is kept as a reference and must outlive this object. The menu is a widget and cannot
// have a plain QObject as its parent, so it is tied to this object through the destroyed signal
// instead.
TSyntaxChoice::TSyntaxChoice(TMemIniFileW& Settings, QString DataFolder, QObject* Parent)
    : QObject(Parent), FSettings(Settings), FDataFolder(std::move(DataFolder)), FMenu(new QMenu(QStringLiteral("&Syntax"))) {
    FMenu->setObjectName(QStringLiteral("ElSyntaxMenu"));
    connect(this, &QObject::destroyed, FMenu, &QObject::deleteLater);
}

namespace {

// The old-format definition brings its token colours only; the general colours are what a colour scheme gives
// every definition, and no scheme has a section for it: it takes the plain-text colours just loaded into the
// editor (black text on black otherwise).
void SynFileTakesPlainColours(TQvDocumentMemo& m) {
    TQvCustomMemoStyles* d = m.SyntaxStyles();
    if (!d) return;
    d->BkColor = m.BkColor();
    d->TextColor = m.FontColor();
    d->TextColorBK = m.BkTextColor();
    d->SelColor = m.SelColor();
    d->SelBkColor = m.SelBkColor();
    d->LineHighlightColor = m.LineHighlightColor();
    d->LineHighlightBorderColor = m.LineHighlightBorderColor();
    d->BraceHighlightColor = m.BraceHighlightColor();
    d->BraceHighlightTextColor = m.BraceHighlightTextColor();
    d->BraceHighlightColorE = m.BraceHighlightColorE();
    d->BraceHighlightTextColorE = m.BraceHighlightTextColorE();
    d->ControlCharColor = m.CtrlColor();
    d->ControlCharColorBk = m.CtrlColorBk();
    d->SyncEditColor = m.SyncEditColor();
    d->SyncEditBkColor = m.SyncEditBkColor();
}

}  // namespace

// SyntaxFromCaption looks up the same section and key, which is how this translated caption finds
// its way back to the internal plain-text name.
QString TSyntaxChoice::PlainTextCaption() const {
    return ReadText ? ReadText(QStringLiteral("Templates"), QStringLiteral("0001"), QStringLiteral("Text file"))
                    : QStringLiteral("Text file");
}

// Without a name list, or without an entry in it, the internal name is what the user sees.
QString TSyntaxChoice::DisplayName(const QString& SyntaxName) const {
    return SyntaxIni ? SyntaxIni->ReadString(SyntaxName, QStringLiteral("Name"), SyntaxName) : SyntaxName;
}

// DefaultLimit counts only when the settings have no LargeFileLimit entry: SetSyntaxStyle passes
// true, the offer for unknown extensions passes false. A file that does not exist yet is not
// large.
bool TSyntaxChoice::IsLargeFile(const QString& Path, bool DefaultLimit) const {
    if (!FSettings.ReadBool(kEditorMisc, QStringLiteral("LargeFileLimit"), DefaultLimit)) return false;
    const QFileInfo fi(Path);
    if (!fi.exists()) return false;
    // The limit is in units of 1048576 bytes: 300 gives 314572800, and a file of exactly that size
    // still counts as normal. The product is taken in 64 bits because a value of 2048 would
    // already overflow an int.
    return fi.size() > qint64(FSettings.ReadInteger(kEditorMisc, QStringLiteral("LargeFileLimitValue"), 300)) * 1048576;
}

// Ext carries its leading dot, as in ".cpp". An empty result means no syntax is assigned, and
// SetSyntaxStyle then falls back to plain text.
QString TSyntaxChoice::SyntaxNameForExtension(const QString& Ext) const {
    if (Ext.isEmpty()) return FSettings.ReadString(kEditorMisc, QStringLiteral("BlankHighlighter"), QString());
    const QString name = FSettings.ReadString(QStringLiteral("FileExt"), Ext, QString());
    // This pair has no file to load by name; the empty result sends SetSyntaxStyle into its
    // plain-text branch, which builds the definition in code.
    if (Ext == QStringLiteral(".syx") && name == QStringLiteral("SynFile")) return QString();
    // The four script dialects have their definitions whether or not the settings list their extensions: a
    // script opened from disk looks as a new one does.
    if (name.isEmpty()) {
        static const std::pair<const char*, const char*> kScripts[] = {
            {".pasfs", "FastScriptPas"}, {".jsfs", "FastScriptJS"}, {".cppfs", "FastScriptCpp"}, {".vbfs", "FastScriptVB"}};
        for (const auto& [ext, syntax] : kScripts)
            if (Ext.compare(QLatin1String(ext), Qt::CaseInsensitive) == 0) return QLatin1String(syntax);
    }
    return name;
}

// A file in the user's folder hides the supplied one of the same name. The second path is returned
// without a check, so callers test whether it exists.
QString TSyntaxChoice::DefinitionPath(const QString& File) const {
    const QString user = FDataFolder + QStringLiteral("/Syntax/User defined/") + File;
    return QFileInfo::exists(user) ? user : FDataFolder + QStringLiteral("/Syntax/") + File;
}

QString TSyntaxChoice::DefinitionFileOf(const QString& SyntaxName) const {
    const QString file = FSettings.ReadString(SyntaxName, QStringLiteral("File"), QString());
    // The entry has to be a bare file name, since DefinitionPath puts the folder in front; one
    // with a slash counts as no definition.
    if (file.isEmpty() || file.contains(u'/')) return QString();
    return DefinitionPath(file);
}

// Follows a redirection in the first line of a definition. From ";{$Html;PHP.syx|VBScript}" it
// takes the syntax name "Html", the file "PHP.syx", looked up through DefinitionPath, and the
// language "VBScript". Without such a line the arguments keep the values the caller passed in.
void TSyntaxChoice::ReadMultiSyntaxHeader(QString& Path, QString& SyntaxName, QString& AspLanguage) const {
    if (!QFileInfo::exists(Path)) return;
    const QStringList lines = TQvSyntax::ReadDefinitionLines(Path);
    if (lines.isEmpty()) return;
    QString line = lines.first().trimmed();
    // trimmed() does not remove a byte order mark, as it is not white space, and the prefix test
    // below would fail on it.
    if (line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
    if (line.size() <= 3 || !line.startsWith(QStringLiteral(";{$"))) return;
    // The search begins after the three-character prefix, which itself starts with a semicolon.
    const qsizetype semi = line.indexOf(u';', 3);
    if (semi < 0) return;
    SyntaxName = line.mid(3, semi - 3);
    const qsizetype bar = line.indexOf(u'|', semi + 1);
    const qsizetype brace = line.indexOf(u'}', semi + 1);
    // The file name ends at the bar when a language follows it, otherwise at the closing brace.
    const qsizetype fileEnd = bar >= 0 ? bar : brace;
    if (fileEnd < 0) return;
    Path = DefinitionPath(line.mid(semi + 1, fileEnd - semi - 1));
    if (bar >= 0 && brace > bar) AspLanguage = line.mid(bar + 1, brace - bar - 1);
}

// Loads the definition of a named syntax into Memo and returns the name in effect, which a
// redirecting header may have changed. The analysis thread must be stopped and the old styles
// freed beforehand, as SetSyntaxStyle and ChangeMemoSyntax do. A name without a definition file
// comes back unchanged with nothing loaded.
QString TSyntaxChoice::LoadStyleFromType(TQvDocumentMemo* Memo, const QString& SyntaxName) {
    QString name = SyntaxName;
    QString file = FSettings.ReadString(name, QStringLiteral("File"), QString());
    if (file.isEmpty() && name == QStringLiteral("Text file")) file = kPlainText;
    // The script dialects work without a settings entry: "FastScriptJS" loads "FastScriptJS.syx".
    if (file.isEmpty() && name.startsWith(QLatin1String("FastScript"))) file = name + QStringLiteral(".syx");
    if (file.isEmpty()) return name;
    // Plain text has a definition too, but it is loaded only when the user has turned highlighting
    // of text on.
    if (name == kPlainText && !FSettings.ReadBool(QStringLiteral("Text"), QStringLiteral("TextHighlightEnabled"), false))
        return name;
    QString path = DefinitionPath(file);
    QString asp;
    if (Memo->HtmlMultiSyntax()) ReadMultiSyntaxHeader(path, name, asp);
    // A language named in the header wins over the one the editor already has.
    if (asp.isEmpty()) asp = Memo->ASPLanguage();
    TQvSyntax reader;
    if (QFileInfo::exists(path)) {
        // A definition that cannot be read must not stop the document from opening: the user gets
        // a message and the method goes on to return the name.
        try {
            reader.LoadStyleFromFile(&Memo->ActiveSyntax(), path, name,
                                     FSettings.ReadInteger(kEditorMisc, QStringLiteral("ASPLang"), 1), asp);
        } catch (...) {
            if (ShowMessage) ShowMessage(ReadText ? ReadText(QStringLiteral("Messages"), QStringLiteral("013"),
                                                             QStringLiteral("Could not open the syntax definition file!"))
                                                  : QStringLiteral("Could not open the syntax definition file!"));
        }
    }
    // The counts go under the name that was asked for, not the one from the header. They are zero
    // when the definition file does not exist.
    FSettings.WriteInteger(SyntaxName, QStringLiteral("Keys"), int(reader.KeyWords.size()));
    FSettings.WriteInteger(SyntaxName, QStringLiteral("Tags"), int(reader.Tags.size()));
    FSettings.WriteInteger(SyntaxName, QStringLiteral("Blocks"), int(reader.Blocks.size()));
    return name;
}

// SyntaxName receives the name from the extension table, while the return value is the name after
// a possible redirection; the two can differ.
QString TSyntaxChoice::LoadStyleFromFile(TQvDocumentMemo* Memo, QString Ext, QString& SyntaxName) {
    // A makefile has no extension to look up, so it is given an artificial one that the extension
    // table can list.
    if (Ext.isEmpty() && QFileInfo(Memo->FilePath()).fileName().toLower() == QStringLiteral("makefile"))
        Ext = QStringLiteral(".makefile");
    SyntaxName = SyntaxNameForExtension(Ext);
    return LoadStyleFromType(Memo, SyntaxName);
}

// Runs in three stages: the ASCII case, which returns early; loading a definition by Highlighter
// or by extension; then colours, menu and status text. Highlighter, when given, takes precedence
// over the extension for loading.
void TSyntaxChoice::SetSyntaxStyle(const QString& Ext, TQvDocumentMemo* Memo, QString& Text, bool Active,
                                   const QString& Highlighter) {
    if (!Memo || Memo->ManualHighlighter()) return;
    // Has to come before the styles are freed, and lasts until the method returns, including the
    // early return of the ASCII branch.
    TThreadStop stop(*Memo);
    Memo->ActiveSyntax().FreeSyntaxStyles();
    const QString blank = FSettings.ReadString(kEditorMisc, QStringLiteral("BlankHighlighter"), QString());
    // A BlankHighlighter of "1" is not a syntax name: it asks for the ASCII look on files without
    // an extension.
    if (OpeningAsASCII || Ext == QStringLiteral(".nfo") || Ext == QStringLiteral(".diz") ||
        (Ext.isEmpty() && Highlighter.isEmpty() && blank == QStringLiteral("1"))) {
        Memo->SetAllowURLClick(true);
        Themes::LoadTextOptions(FSettings, FDataFolder, Memo);
        Text = ReadText ? ReadText(QStringLiteral("Templates"), QStringLiteral("0002"), QStringLiteral("ASCII"))
                        : QStringLiteral("ASCII");
        Memo->FSyntaxType = kTerminal;
        if (Active) {
            SyntaxButtonEnabled = true;
            // The caption still names the previous syntax here, so its menu item has to be found
            // and unchecked before the caption is replaced.
            if (QAction* a = FindInSyntaxMenu(SyntaxFromCaption(SyntaxButtonCaption))) a->setChecked(false);
            SyntaxButtonCaption = Text;
        }
        return;
    }
    if (Active) SyntaxButtonEnabled = true;
    const bool large = IsLargeFile(Memo->FilePath(), true);
    Memo->SetHtmlMultiSyntax(FSettings.ReadBool(kEditorMisc, QStringLiteral("HtmlMultiSyntax"), true));
    Memo->SetAllowSyntaxInStrings(FSettings.ReadBool(kEditorMisc, QStringLiteral("AllowSyntaxInStrings"), false));
    QString name;
    // Large files get no definition at all and end up in the plain-text branch below.
    if (!large) {
        if (!Highlighter.isEmpty()) {
            name = Highlighter;
            Text = LoadStyleFromType(Memo, Highlighter);
        } else {
            Text = LoadStyleFromFile(Memo, Ext, name);
        }
    }
    const bool plainOff = name == kPlainText && !FSettings.ReadBool(QStringLiteral("Text"), QStringLiteral("TextHighlightEnabled"), false);
    // Both an empty name and "0" mean that no syntax applies.
    if (!Text.isEmpty() && Text != QStringLiteral("0") && !large && !plainOff) {
        // The text options come first so that the styler options loaded next are laid over them.
        if (name == kPlainText) Themes::LoadTextOptions(FSettings, FDataFolder, Memo);
        Themes::LoadStylerOptions(FSettings, FDataFolder, name, name, Memo);
        Memo->FSyntaxType = name;
    } else {
        Memo->SetAllowURLClick(true);
        Themes::LoadTextOptions(FSettings, FDataFolder, Memo);
        // From here name holds a translated caption, not an internal name, which is why the menu
        // lookup below treats plain text separately.
        Text = name = PlainTextCaption();
        Memo->FSyntaxType = kPlainText;
        // A definition file of the old format (".syx" assigned to "SynFile") has no definition file of its own
        // to load: it gets the one made in code, whose user menu goes to the companion file "SynFile.ini".
        // The document still counts as plain text (no syntax of the list).
        if (!large && Highlighter.isEmpty() && Ext == QStringLiteral(".syx") &&
            FSettings.ReadString(QStringLiteral("FileExt"), Ext, QString()) == QStringLiteral("SynFile")) {
            TQvSyntax reader;
            reader.SetSynFileSyntax(&Memo->ActiveSyntax(), DefinitionPath(QStringLiteral("SynFile.syx")));
            SynFileTakesPlainColours(*Memo);
        }
    }
    if (Active) {
        QAction* item = FindInSyntaxMenu(Memo->FSyntaxType == kPlainText ? kPlainText : name);
        if (item) {
            Check(item);
            SyntaxButtonCaption = item->text();
        }
    }
    // With an extension, the status text is the name from the extension table, or the plain-text
    // caption when the extension is not listed.
    if (!Ext.isEmpty()) {
        Text = FSettings.ReadString(QStringLiteral("FileExt"), Ext, QString());
        if (Text.isEmpty()) Text = PlainTextCaption();
    }
}

// Turns a button or menu caption back into an internal name. Plain text and ASCII are each known
// under two language keys, so both are compared; a caption that matches nothing is taken to be the
// name itself.
QString TSyntaxChoice::SyntaxFromCaption(const QString& Caption) const {
    auto text = [&](const char* s, const char* k, const char* d) {
        return ReadText ? ReadText(QLatin1String(s), QLatin1String(k), QLatin1String(d)) : QString::fromLatin1(d);
    };
    if (Caption == text("Templates", "0001", "Text file") || Caption == text("Options Plain", "001", "Text file"))
        return kPlainText;
    if (Caption == text("Templates", "0002", "ASCII") || Caption == text("Options Ascii", "001", "ASCII")) return kTerminal;
    for (QAction* a : FMenu->actions())
        if (!a->isSeparator() && a->text() == Caption && !a->toolTip().isEmpty()) return a->data().toString();
    return Caption;
}

// Compares the internal name stored as the action's data, not the caption, which may be
// translated.
QAction* TSyntaxChoice::FindInSyntaxMenu(const QString& Name) const {
    for (QAction* a : FMenu->actions())
        if (!a->isSeparator() && a->data().toString().compare(Name, Qt::CaseInsensitive) == 0) return a;
    return nullptr;
}

// A null Item leaves nothing checked.
void TSyntaxChoice::Check(QAction* Item) {
    for (QAction* a : FMenu->actions()) a->setChecked(a == Item);
}

// Merges four separate category lists into the single "Syntaxlist". The sections are erased as
// they are read, so a later call finds no names and leaves the merged list as it is.
void TSyntaxChoice::FixSyntaxlist() {
    QStringList names;
    for (const char* section : {"Syntaxlist Programming", "Syntaxlist www", "Syntaxlist Script", "Syntaxlist Other"}) {
        const QString s = QLatin1String(section);
        if (!FSettings.SectionExists(s)) continue;
        const int count = FSettings.ReadInteger(s, QStringLiteral("Count"), 0);
        const QStringList list = FSettings.ReadString(s, QStringLiteral("List"), QString()).split(u'|');
        // Both limits apply: a Count of 2 with "C|Pascal|Perl" takes C and Pascal, and a Count
        // beyond the list stops at its end.
        for (int i = 0; i < count && i < list.size(); ++i) names << list.at(i);
        FSettings.EraseSection(s);
    }
    if (names.isEmpty()) return;
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    FSettings.WriteString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), names.join(u'|'));
    FSettings.WriteInteger(QStringLiteral("Syntaxlist"), QStringLiteral("Count"), int(names.size()));
}

// Rebuilds the menu from the settings and then selects the entry the button showed before.
// Clearing deletes the old actions, so a QAction pointer obtained earlier must not be used after
// this call.
void TSyntaxChoice::FillSyntaxMenu() {
    const QString remembered = SyntaxButtonCaption;
    FMenu->clear();
    FixSyntaxlist();
    auto* group = new QActionGroup(FMenu);
    auto add = [&](const QString& caption, const QString& name) {
        QAction* a = FMenu->addAction(caption);
        a->setCheckable(true);
        // The internal name travels with the action; FindInSyntaxMenu and SyntaxFromCaption read
        // it back from here.
        a->setData(name);
        a->setToolTip(name);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, a] { SyntaxMenuSelect(a); });
        return a;
    };
    add(PlainTextCaption(), kPlainText);
    const QString listText = FSettings.ReadString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), QString());
    QStringList raw = listText.split(u'|', Qt::SkipEmptyParts);
    QStringList names;
    bool dropped = false;
    for (QString n : raw) {
        // The older name for plain text is mapped first so that the skip list below catches it;
        // plain text already has its fixed entry at the top.
        if (n == QStringLiteral("Text file")) n = kPlainText;
        static const QStringList skip{QStringLiteral("FastScriptCpp"), QStringLiteral("FastScriptJS"), QStringLiteral("FastScriptPas"),
                                      QStringLiteral("FastScriptVB"), QStringLiteral("Default"), kPlainText};
        if (skip.contains(n)) {
            dropped = true;
            continue;
        }
        if (!names.contains(n, Qt::CaseInsensitive)) names << n;
    }
    // Sorted by internal name, so the order of translated captions may look different.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString& n : names) add(DisplayName(n), n);
    // The cleaned list is written back only when an entry of the skip list was found in it.
    if (dropped) {
        FSettings.WriteString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), names.join(u'|'));
        FSettings.WriteInteger(QStringLiteral("Syntaxlist"), QStringLiteral("Count"), int(names.size()));
    }
    FMenu->addSeparator();
    QAction* more = FMenu->addAction(ReadText ? ReadText(QStringLiteral("Convert"), QStringLiteral("007"), QStringLiteral("More..."))
                                              : QStringLiteral("More..."));
    connect(more, &QAction::triggered, this, [this] { if (OnAddonsRequested) OnAddonsRequested(); });
    for (QAction* a : FMenu->actions()) {
        if (!a->isSeparator() && a->text() == remembered && a != more) {
            // Triggering runs SyntaxMenuSelect, so the active editor loads its syntax again and
            // counts as chosen by hand.
            a->trigger();
            return;
        }
    }
    SyntaxButtonCaption = SyntaxButtonEnabled
        ? (ReadText ? ReadText(QStringLiteral("Misc"), QStringLiteral("024"), QString()) : QString())
        : remembered;
}

// The mark is set after the change; from then on SetSyntaxStyle returns at once for this editor.
void TSyntaxChoice::SyntaxMenuSelect(QAction* Item) {
    TQvDocumentMemo* memo = ActiveMasterMemo ? ActiveMasterMemo() : nullptr;
    if (!memo) return;
    ChangeMemoSyntax(Item, memo);
    memo->SetManualHighlighter(true);
}

void TSyntaxChoice::ChangeMemoSyntax(QAction* Item, TQvDocumentMemo* Memo) {
    if (!Memo) return;
    // Kept for the comparison at the end, since the type is overwritten below.
    const QString oldType = Memo->FSyntaxType;
    {
        // The inner block ends this object's life, so the thread is started again before the
        // folding nodes and lines are updated.
        TThreadStop stop(*Memo, true);
        Memo->ActiveSyntax().FreeSyntaxStyles();
        Memo->SetIsASCII(false);
        const QString caption = Item ? Item->text() : SyntaxButtonCaption;
        QString name = SyntaxFromCaption(caption);
        SyntaxButtonCaption = caption;
        Memo->SetHtmlMultiSyntax(FSettings.ReadBool(kEditorMisc, QStringLiteral("HtmlMultiSyntax"), true));
        Memo->SetAllowSyntaxInStrings(FSettings.ReadBool(kEditorMisc, QStringLiteral("AllowSyntaxInStrings"), false));
        const QFileInfo fi(Memo->FilePath());
        const QString ext = fi.suffix().isEmpty() ? QString() : u'.' + fi.suffix().toLower();
        // The trailing spaces act as terminators: ".htm " matches its own entry and not the start
        // of ".html ".
        const QString webExts = QStringLiteral(".shtml .html .xhtml .htm .asp .aspx .php .tpl .csv ");
        const QString webNames = QStringLiteral("html xhtml asp aspx php ");
        bool loaded = false;
        // For a web file, choosing any of the web syntaxes loads the one assigned to its
        // extension. Picking "HTML" for a ".php" file thus gives what the table lists for ".php";
        // without an entry the chosen name is used.
        if (!ext.isEmpty() && webExts.contains(ext + u' ') && webNames.contains(name.toLower() + u' ')) {
            QString byExt;
            LoadStyleFromFile(Memo, ext, byExt);
            if (!byExt.isEmpty()) {
                name = byExt;
                loaded = true;
            }
        }
        if (!loaded) LoadStyleFromType(Memo, name);
        Memo->FSyntaxType = name;
        Themes::LoadStylerOptions(FSettings, FDataFolder, name, name, Memo);
        if (SetFontAndMarginOptions) {
            SetFontAndMarginOptions(Memo);
            // The font the editor uses is measured last.
            Memo->FontChanged();
        }
        if (Item) Check(Item);
    }
    // The folding nodes depend on the definition, so they are checked again only when the type
    // really changed.
    if (Memo->FSyntaxType != oldType) Memo->CheckForNodes(0);
    Memo->LinesChanged(true, false, false);
    Memo->Invalidate();
}

TStyle TSyntaxChoice::GetLineStyle(TQvDocumentMemo* Memo, int Line) {
    TStyle style;
    // Cleared first, so a missing editor or a negative line yields a blank record rather than
    // uninitialised values.
    ClearStyleRecord(style, true);
    if (Memo && Line >= 0) Memo->GetUpStyle(style, Line, false);
    return style;
}

// Finds a candidate, asks, registers it in the settings, rebuilds the menu and switches the
// editor. Every refusal before the registration leaves the settings untouched.
void TSyntaxChoice::ActivateHighlighterForUnknownExt(int& ActivateData, TQvDocumentMemo* Memo, TMemIniFileW* KnownSyntaxIni,
                                                     const std::function<bool(const QString&)>& Confirm) {
    if (ActivateData == 1 || !FSettings.ReadBool(kEditorMisc, QStringLiteral("ActivateHighlighterOnUnknownExt"), true)) return;
    // Set before the remaining checks, so a tab without a candidate or with a declined offer is
    // not tried again. With the option off the tab stays unmarked.
    ActivateData = 1;
    if (!Memo || Memo->SyntaxStyles() || !KnownSyntaxIni || IsLargeFile(Memo->FilePath(), false)) return;
    const QFileInfo fi(Memo->FilePath());
    QString key;
    // The bar closes the key: ".c|" is found in ".cpp|.c|" but does not match ".cpp|".
    if (!fi.suffix().isEmpty()) key = u'.' + fi.suffix() + u'|';
    else if (fi.fileName().toLower() == QStringLiteral("makefile")) key = QStringLiteral(".makefile|");
    if (key.isEmpty()) return;
    TElWideStringList sections;
    KnownSyntaxIni->ReadSections(sections);
    QString candidate;
    for (int i = 0; i < int(sections.Count()) && candidate.isEmpty(); ++i)
        if (KnownSyntaxIni->ReadString(sections.Get(i), QStringLiteral("Extensions"), QString()).contains(key))
            candidate = sections.Get(i);
    if (candidate.isEmpty()) return;
    if (candidate == kPlainText && !FSettings.ReadBool(QStringLiteral("Text"), QStringLiteral("TextHighlightEnabled"), false)) return;
    // Without a Confirm callback the candidate is activated without a question.
    if (FSettings.ReadBool(kEditorMisc, QStringLiteral("PromptToActivateHighlighter"), true) && Confirm) {
        const QString q = (ReadText ? ReadText(QStringLiteral("Messages"), QStringLiteral("173"), QString()) : QString()) +
                          QStringLiteral("\r\n\r\n[") + candidate + u']';
        if (!Confirm(q)) return;
    }
    QStringList list = FSettings.ReadString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), QString()).split(u'|', Qt::SkipEmptyParts);
    if (!list.contains(candidate)) list << candidate;
    list.removeDuplicates();
    std::sort(list.begin(), list.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    FSettings.WriteString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), list.join(u'|'));
    FSettings.WriteInteger(QStringLiteral("Syntaxlist"), QStringLiteral("Count"),
                           FSettings.ReadInteger(QStringLiteral("Syntaxlist"), QStringLiteral("Count"), 0) + 1);
    FSettings.WriteString(candidate, QStringLiteral("File"), candidate + QStringLiteral(".syx"));
    FSettings.WriteString(candidate, QStringLiteral("ThemeColorStyle"), QStringLiteral("1"));
    FSettings.WriteString(candidate, QStringLiteral("Theme"), QStringLiteral("Theme_Default"));
    FSettings.WriteString(candidate + QStringLiteral(" Gutter"), QStringLiteral("ThemeColorStyle"), QStringLiteral("1"));
    FSettings.WriteString(candidate + QStringLiteral(" FontAndTabs"), QStringLiteral("ThemeColorStyle"), QStringLiteral("1"));
    const QStringList exts = KnownSyntaxIni->ReadString(candidate, QStringLiteral("Extensions"), QString()).split(u'|', Qt::SkipEmptyParts);
    for (const QString& e : exts) {
        const QString old = FSettings.ReadString(QStringLiteral("FileExt"), e, QString());
        // An extension belongs to one syntax: if ".inc" was assigned to another one, it is removed
        // from that syntax's Ext list before the table entry is replaced.
        if (!old.isEmpty() && old != candidate) {
            QStringList oldExts = FSettings.ReadString(old, QStringLiteral("Ext"), QString()).split(u'|', Qt::SkipEmptyParts);
            oldExts.removeAll(e);
            FSettings.WriteString(old, QStringLiteral("Ext"), oldExts.join(u'|'));
        }
        FSettings.WriteString(QStringLiteral("FileExt"), e, candidate);
    }
    FSettings.WriteString(candidate, QStringLiteral("Ext"), exts.join(u'|'));
    // The action for the candidate exists only after this rebuild.
    FillSyntaxMenu();
    const QString display = DisplayName(candidate);
    for (QAction* a : FMenu->actions())
        if (a->text() == display && !a->isSeparator()) {
            // Called directly instead of triggering the action, so this step does not mark the
            // editor as chosen by hand.
            ChangeMemoSyntax(a, Memo);
            break;
        }
}
