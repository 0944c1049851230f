// The Scripts menu: new scripts from the four dialects' templates, opening and saving script files, the recent
// scripts, running, stepping and stopping the script in the editor (also on a document chosen for it), and the
// user's favourite scripts at the end of the menu (Data/ScriptMenuItems.txt).
#include "MainForm.h"
#include "MainFormHelper.h"
#include "Trace.h"
#include "app/datafolder/DataFolder.h"

#include "app/dialogs/EditFavorites.h"
#include "app/dialogs/OpenSaveDialog.h"
#include "app/documents/DocumentCommands.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/documents/SyntaxChoice.h"
#include "app/scripting/NewExtensionForm.h"
#include "app/scripting/ScriptDocument.h"
#include "app/scripting/ScriptRunningForm.h"
#include "app/scripting/engine/ScriptComponent.h"
#include "common/MemIni.h"
#include "common/QvMRUList.h"
#include "Toolbars.h"

#include <algorithm>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QToolBar>
#include <QToolButton>

namespace {

// Builds the Scripts menu with its toolbar and carries out their commands. SetupScriptMenu binds
// handlers to entries the menu already has, loads the favourites and then builds the toolbar,
// whose buttons carry the same actions. A kind number from 0 to 3, taken from the file extension,
// picks template, highlighter and compile dialect. etUSRunClick stays inside Execute for the whole
// run, and a second click meanwhile finds FRunning set and only continues or steps.
// UpdateScriptCommands turns that state into enabled entries. Favourites live as tagged menu
// actions, which are saved to a text file and read back from it.
struct TScriptDialect {
    const char* Dialect;
    const char* Syntax;
    const char* NewName;
};
// By kind number: 0 Basic, 1 C++, 2 JScript, 3 Pascal.
const TScriptDialect kScriptDialects[] = {{"BasicScript", "FastScriptVB", "New.vbfs"},
                                          {"C++Script", "FastScriptCpp", "New.cppfs"},
                                          {"JScript", "FastScriptJS", "New.jsfs"},
                                          {"PascalScript", "FastScriptPas", "New.pasfs"}};

// Marks the favourites and the separator in front of them. ScriptMenuManageClick removes whatever
// carries this tag from the Scripts menu, so no other entry there may use the value.
constexpr int kScriptFavouriteTag = 10;

// Collects the starter text line by line. Each branch ends with an empty string, so the joined
// text closes with a line break. With WithExtension set the text also gets ExitExtension, the
// function etUSStopClick calls by name before it ends a script.
QString ScriptTemplate(int Kind, bool WithExtension) {
    QStringList l;
    switch (Kind) {
    case 0:
        l << "'Basic script" << "" << "'Global variables" << "";
        if (WithExtension)
            l << "' This function is called from Qv Quillon to free objects" << "sub ExitExtension()"
              << "  ' Free created objects and added GUI objects" << "" << "end sub" << "";
        l << "'Enter code here" << "" << "";
        break;
    case 1:
    // C++ and JScript share comment signs and braces. They differ in the heading and in the return
    // type: kind 1 gives "void ExitExtension()", kind 2 gives "ExitExtension()".
    case 2:
        l << (Kind == 1 ? "// C++ script" : "// JScript") << "" << "// Global variables" << "";
        if (WithExtension)
            l << "// This function is called from Qv Quillon to free objects"
              << (Kind == 1 ? "void ExitExtension()" : "ExitExtension()") << "{"
              << "  // Free created objects and added GUI objects" << "" << "}" << "";
        l << "// Enter code here" << "{" << "" << "}" << "";
        break;
    // Takes kind 3 and any number outside the table, in line with ScriptKindOf, which also falls
    // back to Pascal.
    default:
        l << "// Pascal script" << "" << "// Global variables" << "";
        if (WithExtension)
            l << "// This function is called from Qv Quillon to free objects" << "procedure ExitExtension();"
              << "begin" << "  // Free created objects and added GUI objects" << "" << "end;" << "";
        l << "// Enter code here" << "begin" << "" << "end." << "";
    }
    return l.join(QStringLiteral("\r\n"));
}

// A text file in its encoding: a byte-order mark decides, else the system code page. The encoding read is kept
// for writing the file back.
QStringList ReadScriptListLines(const QString& Path, std::optional<QStringConverter::Encoding>& Encoding) {
    QFile f(Path);
    // A file that is missing or cannot be read counts as an empty list, and Encoding keeps the
    // value the caller passed in. A first start without favourites therefore needs no special
    // case.
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = f.readAll();
    QString text;
    Encoding = QStringConverter::encodingForData(data);
    if (Encoding) {
        QStringDecoder dec(*Encoding);
        text = dec.decode(data);
        // A mark left in the text would become the first character of the first caption.
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    } else {
        text = QString::fromLocal8Bit(data);
    }
    // Splitting at the line feed and then cutting the carriage return accepts both kinds of line
    // end. "a=1\r\nb=2\r\n" splits into "a=1\r", "b=2\r" and "", and ends as two lines. Empty
    // lines are dropped at the end only, those in between stay.
    QStringList lines = text.split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Written through a temporary file: in Encoding with its mark when one was read, else in the system code page when
// every character fits it, else as UTF-8 with a mark.
bool WriteScriptListLines(const QString& Path, const QStringList& Lines, std::optional<QStringConverter::Encoding> Encoding) {
    // The last line is closed with a line break too, while an empty list gives an empty file and
    // not a lone line break.
    const QString text = Lines.isEmpty() ? QString() : Lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QByteArray bytes;
    if (!Encoding) {
        // The round trip shows whether a character was lost: one the code page lacks comes back
        // changed, the comparison fails, and setting Encoding sends the text into the branch
        // below.
        const QByteArray local = text.toLocal8Bit();
        if (QString::fromLocal8Bit(local) == text) bytes = local;
        else Encoding = QStringConverter::Utf8;
    }
    if (Encoding) {
        // The mark has to be written, since ReadScriptListLines recognises the encoding by it
        // alone and would otherwise read the bytes in the system code page.
        QStringEncoder enc(*Encoding, QStringConverter::Flag::WriteBom);
        bytes = enc.encode(text);
    }
    // QSaveFile does not create folders, so a data folder without its subfolder would make the
    // open fail.
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QSaveFile f(Path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(bytes);
    // The old file is replaced only here. An earlier write error makes commit return false and
    // leaves the old file as it was, which is why the result of write is not looked at.
    return f.commit();
}
}  // namespace

// Looks at the part after the last dot, in lower case: "Tool.JSFS" gives 2 and "a.b.cpp" gives 1.
// Everything else, a name without extension included, is Pascal, so the result does not tell
// whether the file is a script at all; IsScriptDocument answers that.
int TMainForm::ScriptKindOf(const QString& Path) {
    const QString ext = QFileInfo(Path).suffix().toLower();
    if (ext == u"vb" || ext == u"vbfs") return 0;
    if (ext == u"cpp" || ext == u"cppfs") return 1;
    if (ext == u"js" || ext == u"jsfs") return 2;
    return 3;
}

// The clamp keeps the index inside the table: -1 reads the Basic entry and 7 the Pascal one.
QString TMainForm::ScriptDialectOfKind(int Kind) { return QLatin1String(kScriptDialects[std::clamp(Kind, 0, 3)].Dialect); }
// The name returned serves LoadScriptStyle as settings section and as the base name of the
// definition file, and IsScriptDocument compares it with FSyntaxType.
QString TMainForm::ScriptSyntaxOfKind(int Kind) { return QLatin1String(kScriptDialects[std::clamp(Kind, 0, 3)].Syntax); }

// The order matters in two places: the state of Run, Step and Stop is set after binding, because
// binding enables every entry it finds, and the toolbar comes last, because it takes over entries
// that are bound by then.
void TMainForm::SetupScriptMenu() {
    // An entry the menu does not have is passed over without a message, so a menu with fewer
    // entries still works.
    auto bind = [this](const char* Name, std::function<void()> Run) {
        QAction* a = MenuItem(QString::fromLatin1(Name));
        if (!a) return;
        a->setProperty("OwnHandler", true);
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, [Run = std::move(Run)] { Run(); });
    };
    // The position in this array is the kind number handed to CreateNewScript, so it must keep the
    // order of kScriptDialects.
    static const char* const kNewEntries[] = {"mUSBasic", "mUSCpp", "mUSJava", "mUSPascal"};
    for (int kind = 0; kind < 4; ++kind)
        bind(kNewEntries[kind], [this, kind] { CreateNewScript(kind, QString(), QLatin1String(kScriptDialects[kind].NewName)); });
    // A submenu whose own action is disabled cannot be opened, whatever the state of the entries
    // in it.
    if (QMenu* m = Menu(QStringLiteral("ScriptMenuNew"))) m->menuAction()->setEnabled(true);
    // Here too the position is the kind number, so the order has to match the dialect table.
    static const char* const kNewExtensions[] = {"mExtensionVB", "mExtensionCPP", "mExtensionJS", "mExtensionPAS"};
    for (int kind = 0; kind < 4; ++kind) bind(kNewExtensions[kind], [this, kind] { NewExtensionClick(kind); });
    if (QMenu* m = Menu(QStringLiteral("ScriptMenuNewExtension"))) m->menuAction()->setEnabled(true);
    bind("psEditExtension", [this] { etEditExtensionDataClick(); });
    bind("ScriptMenuOpen", [this] { etUSOpenClick(); });
    bind("ScriptMenuSave", [this] { etUSSaveClick(); });
    bind("ScriptMenuSaveAs", [this] { etUSSaveAsClick(); });
    bind("ScriptMenuRun", [this] { etUSRunClick(false); });
    bind("ScriptMenuStepOver", [this] { etUSRunClick(true); });
    bind("ScriptMenuStop", [this] { etUSStopClick(); });
    bind("ScriptMenuRunOnDocument", [this] { ScriptMenuRunOnDocumentClick(); });
    bind("ScriptMenuQuickAdd", [this] { ScriptMenuQuickAddClick(); });
    bind("ScriptMenuManage", [this] { ScriptMenuManageClick(); });
    // The active document as a new user tool, in the options dialog's tools page.
    bind("ScriptMenuAdd", [this] { etUSAddToolClick(); });
    if (QMenu* recent = Menu(QStringLiteral("ScriptMenuRecent"))) {
        recent->menuAction()->setEnabled(true);
        // The list is built anew at each opening and so shows files added since the last one. The
        // direct call after it gives the submenu its entries before it is first opened.
        connect(recent, &QMenu::aboutToShow, this, [this] { ScriptMenuRecentClick(); });
        ScriptMenuRecentClick();
    }
    // File > Open, the recent files and the start page hand script files over.
    OnOpenScriptFile = [this](const QString& Path, int CodePage) { OpenScriptFile(Path, CodePage); };
    // Stop only while a script runs; Run and Step with a document to run (or a run to go on with).
    if (QMenu* m = Menu(QStringLiteral("ScriptMenu"))) connect(m, &QMenu::aboutToShow, this, [this] { UpdateScriptCommands(); });
    // Opening the menu is not enough as a trigger: the toolbar buttons show the same actions and
    // stay in view while the user changes documents.
    if (FDocuments) FDocuments->OnActiveDocumentChanged.Add([this](TQvDocumentMemo*) { UpdateScriptCommands(); });
    // Run, Step and Stop were all enabled by bind; this puts them into the state that fits the
    // moment.
    UpdateScriptCommands();
    LoadScriptMenuItems();
    SetupScriptToolbar();
}

// PopupScriptMenu doubles as the sign that the toolbar is built. A second call returns at once and
// adds no second set of buttons.
void TMainForm::SetupScriptToolbar() {
    if (!ToolbarScript || PopupScriptMenu) return;
    // The new-script menu shares the Scripts menu's entries, so both always do and show the same.
    PopupScriptMenu = new QMenu(this);
    PopupScriptMenu->setObjectName(QStringLiteral("PopupScriptMenu"));
    QMenu* newScript = PopupScriptMenu->addMenu(QStringLiteral("New script"));
    newScript->setObjectName(QStringLiteral("psNewScript"));
    // The order here is free, unlike in SetupScriptMenu, since each action already carries the
    // handler for its own kind.
    for (const char* n : {"mUSCpp", "mUSJava", "mUSPascal", "mUSBasic"})
        if (QAction* a = MenuItem(QString::fromLatin1(n))) newScript->addAction(a);
    QMenu* newExtension = PopupScriptMenu->addMenu(QStringLiteral("New extension"));
    newExtension->setObjectName(QStringLiteral("psNewExtension"));
    for (const char* n : {"mExtensionCPP", "mExtensionJS", "mExtensionPAS", "mExtensionVB"})
        if (QAction* a = MenuItem(QString::fromLatin1(n))) newExtension->addAction(a);
    if (QAction* a = MenuItem(QStringLiteral("psEditExtension"))) PopupScriptMenu->addAction(a);
    // Font and titles are set at each opening, so a change of language or menu font shows without
    // building the menu again. The texts given above only serve until then.
    connect(PopupScriptMenu, &QMenu::aboutToShow, this, [this, newScript, newExtension] {
        ApplyMenuFontToPopup(PopupScriptMenu);
        newScript->setTitle(LanguageText(QStringLiteral("Hints"), QStringLiteral("311"), QStringLiteral("New script")));
        newExtension->setTitle(LanguageText(QStringLiteral("Menu"), QStringLiteral("10083"), QStringLiteral("New extension")));
    });

    auto* create = new QToolButton(ToolbarScript);
    create->setObjectName(QStringLiteral("etScriptNew"));
    create->setAutoRaise(true);
    create->setMenu(PopupScriptMenu);
    // The button has no command of its own; a plain click opens the menu.
    create->setPopupMode(QToolButton::InstantPopup);
    create->setIcon(ThemeIcons::Named(QStringLiteral("document-new")));
    create->setToolTip(QStringLiteral("New script"));
    ToolbarScript->addWidget(create);
    // Ties each button to the menu entry whose action it gets. Enabling or disabling that entry in
    // UpdateScriptCommands thus reaches the button too, and there is no second handler to keep in
    // step.
    const struct {
        const char* Button;
        const char* Entry;
        const char* Icon;
    } buttons[] = {{"etUSOpen", "ScriptMenuOpen", "document-open"},
                   {"etUSSave", "ScriptMenuSave", "document-save"},
                   {"etUSSaveAs", "ScriptMenuSaveAs", "document-save-as"},
                   {"etUSRun", "ScriptMenuRun", "media-playback-start"},
                   {"etUSStep", "ScriptMenuStepOver", "go-next"},
                   {"etUSStop", "ScriptMenuStop", "media-playback-stop"}};
    for (const auto& b : buttons)
        AddToolbarButton(ToolbarScript, QString::fromLatin1(b.Button), MenuItem(QString::fromLatin1(b.Entry)),
                         QString::fromLatin1(b.Icon));
    // Made after the settings were applied: the images and the button size of the other quick bar page.
    if (ToolBarGeneral) ToolbarScript->setIconSize(ToolBarGeneral->iconSize());
    ApplyToolbarImages();
    const int e = FEditorToolbarSize;
    for (QToolButton* b : ToolbarScript->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Names beginning with "qt_" belong to Qt's own helper buttons, such as the one that shows
        // entries that did not fit; their size is left to the toolbar.
        if (b->objectName().startsWith(QLatin1String("qt_"))) continue;
        // Buttons with a caption get only their height fixed, so the text decides the width; the
        // others become squares with side e.
        if (b->property("CaptionWidth").toBool()) b->setFixedHeight(e);
        else b->setFixedSize(e, e);
    }
}

// Returns true only when the message was shown. A missing setting reads as true, so the first use
// warns, and the value written afterwards keeps later calls silent.
bool TMainForm::ScriptWarningOnce() {
    if (!SettingsIni || !SettingsIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("ScriptWarning"), true)) return false;
    ShowMessage(LanguageText(QStringLiteral("Misc"), QStringLiteral("293"),
                             QStringLiteral("Scripts run with your rights: they can change documents and files.")) +
                QStringLiteral("\r\n\r\n") +
                LanguageText(QStringLiteral("Misc"), QStringLiteral("294"),
                             QStringLiteral("Run only scripts you wrote yourself or whose source you trust.")));
    SettingsIni->WriteBool(QStringLiteral("Customize"), QStringLiteral("ScriptWarning"), false);
    return true;
}

// Folder decides between two uses. Empty, it gives an unsaved tab after the one-time warning.
// Filled, as CreateExtension calls it, it gives the template with ExitExtension and saves the file
// in that folder at once. The result is null when no tab could be made.
TQvDocumentMemo* TMainForm::CreateNewScript(int Kind, const QString& Folder, const QString& FileName) {
    if (!FDocuments) return nullptr;
    if (Folder.isEmpty()) ScriptWarningOnce();
    TQvDocumentMemo* memo = FDocuments->NewTextFile(FileName, 65001, true);
    if (!memo) return nullptr;
    LoadScriptStyle(memo, ScriptSyntaxOfKind(Kind));
    memo->SetText(ScriptTemplate(Kind, !Folder.isEmpty()));
    if (!Folder.isEmpty()) {
        const QString path = QDir(Folder).filePath(FileName);
        // The full path has to be set before SaveFile, as the tab was created with a bare file
        // name.
        memo->SetFilePath(path);
        if (FDocCommands) FDocCommands->SaveFile(memo);
    }
    // Cleared after the text was put in and saved, so that a template nobody has edited does not
    // count as a changed document.
    memo->SetModified(false);
    memo->setFocus();
    // The status bar, caption and menus of the new tab (they showed the document before it).
    FDocuments->PageControlChanged(nullptr, nullptr, true);
    UpdateScriptCommands();
    return memo;
}

// Name is both the settings section and the name of the .syx file. The section gets default values
// on first use, then the definition must exist in one of two folders. If it does not, the memo
// keeps its present style and FSyntaxType stays unset here, which leaves IsScriptDocument the file
// extension to go by.
void TMainForm::LoadScriptStyle(TQvDocumentMemo* Memo, const QString& Name) {
    if (!Memo || !FDocuments || !SettingsIni) return;
    // (The section may hold only the counts a load of the definition wrote: the file decides.)
    if (!SettingsIni->ValueExists(Name, QStringLiteral("File"))) {
        SettingsIni->WriteString(Name, QStringLiteral("File"), Name + QStringLiteral(".syx"));
        SettingsIni->WriteInteger(Name, QStringLiteral("ThemeColorStyle"), 1);
        SettingsIni->WriteString(Name, QStringLiteral("Theme"), QStringLiteral("Theme_Default"));
        SettingsIni->WriteInteger(Name + QStringLiteral(" Gutter"), QStringLiteral("ThemeColorStyle"), 1);
        SettingsIni->WriteInteger(Name + QStringLiteral(" FontAndTabs"), QStringLiteral("ThemeColorStyle"), 1);
    }
    const QString data = GetUserDataFolder();
    // One of the two folders is enough; the message appears only when both lack the file.
    if (!QFileInfo::exists(data + QStringLiteral("/Syntax/User defined/") + Name + QStringLiteral(".syx")) &&
        !QFileInfo::exists(data + QStringLiteral("/Syntax/") + Name + QStringLiteral(".syx"))) {
        ShowMessage(LanguageText(QStringLiteral("Messages"), QStringLiteral("013"),
                                 QStringLiteral("Could not open the syntax definition file!")));
        return;
    }
    QString text;
    // The empty first argument stands where an extension would go: the definition is chosen by the
    // name at the end, so a script gets its style whatever its file is called.
    FDocuments->Syntax().SetSyntaxStyle(QString(), Memo, text, Memo == FDocuments->GetMemoControl(true), Name);
    Memo->FSyntaxType = Name;
    // Button and caption describe the document in front, so styling a memo in the background must
    // leave them alone.
    if (Memo == FDocuments->GetMemoControl(true)) FDocuments->Syntax().SyntaxButtonCaption = Name;
    if (tbSyntax && Memo == FDocuments->GetMemoControl(true)) {
        tbSyntax->setEnabled(false);
        SetCaptionButtonText(tbSyntax, Name);
    }
}

// The common way in for the Open dialog, the recent list and files handed over through
// OnOpenScriptFile. The style is applied after the load, to the memo then in front, with the kind
// taken from the path.
void TMainForm::OpenScriptFile(const QString& Path, int CodePage) {
    if (!FDocuments) return;
    if (FMRUScript) FMRUScript->AddFile(Path);
    FDocuments->LoadFile(Path, CodePage, false, false, true, -1, -1, false, false, false, QString(), false, true, QString(),
                         nullptr, false);
    if (TQvDocumentMemo* memo = FDocuments->GetMemoControl(true))
        LoadScriptStyle(memo, ScriptSyntaxOfKind(ScriptKindOf(Path)));
    FDocuments->PageControlChanged(nullptr, nullptr, true);
    UpdateScriptCommands();
}

void TMainForm::etUSOpenClick() {
    if (!FDocuments) return;
    // If the user does not let the recording end, StopMacroRecording returns false and nothing is
    // opened.
    if (FMacroRecording && !StopMacroRecording()) return;
    ScriptWarningOnce();
    TOpenSaveDialog& dlg = OpenSaveDialog();
    dlg.Init();
    dlg.InitialDir = GetUserDataFolder() + QStringLiteral("/Scripts");
    // The dialog object is shared by the whole program, so a choice left from an earlier use is
    // set back first.
    dlg.EncodingIndex = 0;
    bool chosen = false;
    try {
        chosen = dlg.ExecuteOpen(this, false, true, true);
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("Exception : ") + QString::fromUtf8(e.what()));
        return;
    }
    if (!chosen) return;
    static const TOpenAs modes[] = {oaNone, oaAnsi, oaUTF8, oaUnicode, oaUnicodeBE};
    // Index 1 to 4 selects a fixed encoding, for example 3 gives oaUnicode; 0 and anything outside
    // the range give oaNone. The check also keeps the array access in bounds. FOpenAs is state
    // kept in FDocuments, not an argument of the load, so it must be set before the loop.
    FDocuments->FOpenAs = dlg.EncodingIndex >= 1 && dlg.EncodingIndex <= 4 ? modes[dlg.EncodingIndex] : oaNone;
    const int codePage = dlg.CodePage();
    // The try block encloses the whole loop: the first file that throws ends it, and files after
    // it are not opened. Since the exception stops here, the two resets below are still reached.
    try {
        for (const QString& path : dlg.Files) OpenScriptFile(path, codePage);
    } catch (const std::exception&) {
        ShowMessage(LanguageText(QStringLiteral("Messages"), QStringLiteral("011"), QStringLiteral("Could not open the file!")));
    }
    dlg.Files.clear();
    // Without this reset the encoding chosen here would stay set in FDocuments after this command.
    FDocuments->FOpenAs = oaNone;
}

void TMainForm::etUSSaveClick() {
    if (!FDocuments || !FDocCommands) return;
    TQvDocumentMemo* memo = FDocuments->GetMemoControl(true);
    if (!memo) return;
    TOpenSaveDialog& dlg = OpenSaveDialog();
    dlg.InitialDir = QFileInfo(memo->FilePath()).isAbsolute() ? QFileInfo(memo->FilePath()).absolutePath()
                                                              : GetUserDataFolder() + QStringLiteral("/Scripts");
    FDocCommands->FileSaveCurrent();
}

// The recent list is updated from the path the memo has after the dialog, also when the dialog was
// cancelled. A memo that was never saved has no absolute path and adds nothing; one already on
// disk is added under its present name.
void TMainForm::etUSSaveAsClick() {
    if (!FDocuments || !FDocCommands) return;
    TQvDocumentMemo* memo = FDocuments->GetMemoControl(true);
    if (!memo) return;
    TOpenSaveDialog& dlg = OpenSaveDialog();
    dlg.InitialDir = QFileInfo(memo->FilePath()).isAbsolute() ? QFileInfo(memo->FilePath()).absolutePath()
                                                              : GetUserDataFolder() + QStringLiteral("/Scripts");
    FDocCommands->SaveFileAs(QString(), false, false, memo);
    // The name it was saved under is the one to remember.
    if (FMRUScript && QFileInfo(memo->FilePath()).isAbsolute() && QFileInfo::exists(memo->FilePath()))
        FMRUScript->AddFile(memo->FilePath());
}

// Serves Run and Step, both to start and to go on. When idle it picks the script, makes a document
// of the other group active, compiles and executes, and returns when the script has ended. Script
// names the script to run; null, or a memo that is no longer valid, means the one in front.
void TMainForm::etUSRunClick(bool Step, TQvDocumentMemo* Script) {
    if (FRunning) {
        // A run from the editor is on: Run lets it go on without stopping, Step goes one line further.
        if (!Step && fsScript1) {
            // The pointer turns null when the window is destroyed, so a line event arriving late
            // does nothing. The hooks further down use it in the same way.
            const QPointer<TMainForm> self(this);
            fsScript1->StepMode = false;
            fsScript1->OnRunLine = [self](TScriptComponent* S, const QString& U, int L, int C) {
                if (self) self->fsScript1RunLine(S, U, L, C);
            };
        }
        // Both commands clear the flag. Run has by then put the plain line hook in place, so later
        // lines no longer pass through fsScript1RunLineStep, while Step leaves the stepping hook
        // as it is.
        FStopped = false;
        return;
    }
    if (!FDocuments || !fsScript1) return;
    // The script in front of the user, in whichever tab group it is.
    TQvDocumentMemo* script = Script && FDocuments->IsValidMemo(Script) ? Script : ScriptToRun();
    if (!script) return;
    // Its Document works on the front document of the other group of the two (the right one for a script on the
    // left), when there is one; else on the script itself.
    TPageControl* main = FDocuments->GetPageControlFromIndex(0);
    TPageControl* right = FDocuments->GetPageControlFromIndex(1);
    // A script in the right group works on the left one (0); a script in any other group works on
    // the right one (1).
    const int otherView = FDocuments->GetPageControlOfMemo(script) == right ? 0 : 1;
    if (TPageControl* other = otherView == 0 ? main : right; other && other->PageCount() > 0)
        if (TQvDocumentMemo* doc = FDocuments->GetMemoControlFromTab(other->currentWidget()); doc && doc != script) {
            // Document.Save and the other commands act on the active group's document.
            FDocuments->SetActiveDocumentView(otherView);
            doc->setFocus();
            // Also when the focus arrives later (the window is not active yet after a chooser closed, or the tab
            // was just moved into the group).
            FDocuments->FActiveMemo = doc;
        }
    const QString path = script->FilePath();
    const QFileInfo info(path);
    FCurrentScript = info.fileName();
    // Relative file names used by the script then start from its own folder. The current folder
    // belongs to the whole process; a script without a path on disk leaves it unchanged.
    if (info.isAbsolute() && info.dir().exists()) QDir::setCurrent(info.absolutePath());
    fsScript1->SetUnitFolders(info.isAbsolute() ? info.absolutePath() : GetUserDataFolder() + QStringLiteral("/Scripts"),
                              GetUserDataFolder());
    const QString dialect = ScriptDialectOfKind(ScriptKindOf(path));
    // The editor's text is compiled, not the file, so changes that are not yet saved take part in
    // the run.
    if (!ScriptCompile(script->Text(), dialect, fsScript1.get())) {
        const QPoint at = ScriptErrorPos();
        const QString unit = fsScript1->ErrorUnit();
        script->setFocus();
        // The caret goes to the fault when it is in this text; a unit's place (another file) or a column past the
        // line's end would leave the editor scrolled away from the text.
        if (unit.isEmpty() && script->Lines() && at.y() >= 1 && at.y() <= script->Lines()->Count()) {
            const int y = at.y() - 1;
            script->SetCursor(std::clamp(at.x() - 1, 0, int(script->Lines()->Get(y).size())), y, true);
        }
        TellScriptErrorPlace(path, *fsScript1);
        ShowScriptError((unit.isEmpty() ? QString() : unit + QStringLiteral(": ")) + fsScript1->ErrorMsg() +
                        QStringLiteral("\r\r Line: ") + QString::number(at.y()) + QStringLiteral(" Col: ") + QString::number(at.x()));
        return;
    }
    // Lets events still waiting from the tab and focus changes above be handled before the script
    // starts.
    QApplication::processEvents();
    const QPointer<TMainForm> self(this);
    fsScript1->StepMode = Step;
    if (Step)
        fsScript1->OnRunLine = [self](TScriptComponent* S, const QString& U, int L, int C) {
            if (self) self->fsScript1RunLineStep(S, U, L, C);
        };
    else
        fsScript1->OnRunLine = [self](TScriptComponent* S, const QString& U, int L, int C) {
            if (self) self->fsScript1RunLine(S, U, L, C);
        };
    // Set before the commands are updated, so Stop becomes available, and before Execute, so a
    // click handled during the run takes the branch at the top and does not start a second run.
    FRunning = true;
    FStopped = false;
    UpdateScriptCommands();
    FScriptStartTime = ScriptClock ? ScriptClock() : QDateTime::currentMSecsSinceEpoch();
    // Zero is the value for "no run", set again after the run, so a clock that reads 0 is recorded
    // as 1.
    if (FScriptStartTime == 0) FScriptStartTime = 1;
    FScriptLastLine = 0;
    FScriptDialogSeen = false;
    FScriptPoll.start();
    const bool ok = fsScript1->Execute();
    // Reached after a failed run as well, so an undo step still open when the script broke off is
    // closed too.
    if (FScriptDocument) FScriptDocument->CloseOpenUndo();
    FScriptHalted = false;  // a pause asked for by the last line ends with the run
    FRunning = false;
    FStopped = false;
    if (fsScript1) {
        // The same component also runs the script actions of the main window; left in step mode
        // with the stepping hook, the next of those would stop at its lines.
        fsScript1->StepMode = false;
        fsScript1->OnRunLine = [self](TScriptComponent* S, const QString& U, int L, int C) {
            if (self) self->fsScript1RunLine(S, U, L, C);
        };
    }
    if (QAction* halt = MenuItem(QStringLiteral("ToolsHaltScript"))) halt->setEnabled(false);
    if (FScriptRunningForm && FScriptRunningForm->isVisible()) FScriptRunningForm->close();
    FScriptStartTime = 0;
    UpdateScriptCommands();
    if (TraceMode > 0) WriteDebugTrace(QStringLiteral("etUSRunClick() - Ended: ") + FCurrentScript);
    // A run that ends without success but leaves no error text closes silently.
    if (!ok && fsScript1 && !fsScript1->ErrorMsg().isEmpty()) {
        TellScriptErrorPlace(path, *fsScript1);
        const QString unit = fsScript1->ErrorUnit();
        const QString line = ScriptErrorLine(*fsScript1);
        ShowScriptError((unit.isEmpty() ? QString() : unit + QStringLiteral(": ")) + fsScript1->ErrorMsg() +
                        (line.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + line));
    }
}

// Derives the three entries from the present state and keeps none of its own, so it can be called
// at any time; a missed call only leaves the entries out of date until the next one. Run and Step
// stay enabled during a run because they then mean go on.
void TMainForm::UpdateScriptCommands() {
    if (ClosingFlag || !FDocuments) return;
    // FRunning covers runs started from the editor, IsRunning also those the main component does
    // for script actions, so Stop reaches both.
    const bool running = FRunning || (fsScript1 && fsScript1->IsRunning());
    // Any document in front: Run says so when it is no script.
    const bool document = FDocuments->GetMemoControl(true) != nullptr;
    const auto set = [this](const char* Name, bool On) {
        if (QAction* a = MenuItem(QString::fromLatin1(Name)); a && a->isEnabled() != On) a->setEnabled(On);
    };
    set("ScriptMenuStop", running);
    set("ScriptMenuRun", running || document);
    set("ScriptMenuStepOver", running || document);
}

// ExitExtension is called before Terminate, while the script can still free what it created.
// Clearing FStopped lets a run held at a line move on to its end. FRunning is left alone:
// etUSRunClick resets it when Execute returns.
void TMainForm::etUSStopClick() {
    if (!fsScript1) return;
    fsScript1->CallFunction(QStringLiteral("ExitExtension"));
    fsScript1->Terminate();
    FStopped = false;
}

// Either sign is enough: a script highlighter on the memo or a script extension in its name. A new
// tab named "New.vbfs" passes before it is ever saved, and so does a file with another extension
// once it has one of the four styles.
bool TMainForm::IsScriptDocument(const TQvDocumentMemo* Memo) {
    if (!Memo) return false;
    for (const TScriptDialect& d : kScriptDialects)
        if (Memo->FSyntaxType.compare(QLatin1String(d.Syntax), Qt::CaseInsensitive) == 0) return true;
    static const QStringList extensions{QStringLiteral("vb"), QStringLiteral("vbfs"), QStringLiteral("cpp"), QStringLiteral("cppfs"),
                                        QStringLiteral("js"), QStringLiteral("jsfs"), QStringLiteral("pas"), QStringLiteral("pasfs")};
    return extensions.contains(QFileInfo(Memo->FilePath()).suffix().toLower());
}

// Null means the user has already been told why, so callers just return without a message of their
// own.
TQvDocumentMemo* TMainForm::ScriptToRun() {
    TQvDocumentMemo* memo = FDocuments ? FDocuments->GetMemoControl(true) : nullptr;
    if (IsScriptDocument(memo)) return memo;
    // A text run as a script only gives a puzzling compile error ("'begin' expected").
    if (memo)
        ShowMessage(LanguageText(QStringLiteral("Misc"), QStringLiteral("44003"),
                                 QStringLiteral("\"%1\" is not a script: bring the script to run to the front of its tab group."))
                        .arg(QFileInfo(memo->FilePath()).fileName()));
    else
        ShowMessage(LanguageText(QStringLiteral("Misc"), QStringLiteral("44004"), QStringLiteral("There is no script in front to run.")));
    return nullptr;
}

// Asks for a document, moves the script to the main group and the document to the right-hand one,
// then starts the run. The order of the activations matters, because commands in the script act on
// the active group.
void TMainForm::ScriptMenuRunOnDocumentClick() {
    if (!FDocuments || FRunning) return;
    // The script is the one in front of the user: the focused editor, in whichever tab group it is.
    TQvDocumentMemo* script = ScriptToRun();
    TPageControl* main = FDocuments->GetPageControlFromIndex(0);
    TPageControl* right = FDocuments->GetPageControlFromIndex(1);
    if (!main || !right || !script) return;
    TElTabSheet* scriptSheet = TDocuments::SheetOf(script);
    TPageControl* scriptGroup = FDocuments->GetPageControlOfMemo(script);
    // Every other document is a candidate, also one an earlier run moved to the right-hand group.
    QList<QPair<TPageControl*, TElTabSheet*>> candidates;
    // Grows in step with candidates, so the index the chooser returns fits both lists.
    QStringList paths;
    for (TPageControl* pc : {main, right})
        for (int i = 0; i < pc->PageCount(); ++i)
            if (TElTabSheet* sheet = pc->Page(i); sheet && sheet != scriptSheet) {
                candidates.append({pc, sheet});
                paths << sheet->Hint;
            }
    QString title = LanguageText(QStringLiteral("Menu"), QStringLiteral("B011"), QStringLiteral("Run and select document..."));
    // Turns the menu caption into a window title: "Run and select document..." loses its dots, and
    // a shortcut mark "&" goes as well. The loop also takes a single ellipsis character, which a
    // translation may use.
    title.remove(u'&');
    while (title.endsWith(u'.') || title.endsWith(QChar(0x2026))) title.chop(1);
    const int picked = PickFromTabList(paths, 0, title,
                                       LanguageText(QStringLiteral("Misc"), QStringLiteral("44000"),
                                                    QStringLiteral("Choose the document the script is to work on:")));
    if (picked < 0 || picked >= candidates.size()) return;
    // The chooser lets the user and other events act in the meantime, so the script may have been
    // closed or moved to another sheet. In that case nothing is moved or run.
    if (!FDocuments->IsValidMemo(script) || TDocuments::SheetOf(script) != scriptSheet) return;
    const auto [from, sheet] = candidates.at(picked);
    if (!FDocuments->IsDocumentViewVisible(1)) ShowDocumentTabGroups(-1, 1, -1);
    // The script runs from the main group, on the document of the right-hand one.
    scriptGroup = FDocuments->GetPageControlOfMemo(script);
    if (scriptGroup && scriptGroup != main && scriptSheet) TDocuments::MoveSheet(scriptGroup, main, scriptSheet);
    FDocuments->SetActiveDocumentView(1);
    if (from != right) TDocuments::MoveSheet(from, right, sheet);
    right->SetActivePage(sheet);
    if (scriptSheet) main->SetActivePage(scriptSheet);
    // Bringing the script's tab to the front of the main group made that group the active one: the document's
    // group is (Document.Save and the other commands act on the active group's document).
    FDocuments->SetActiveDocumentView(1);
    // The script is passed along because the document's group is active now: without it
    // ScriptToRun would look at the document and refuse it or run the wrong text.
    etUSRunClick(false, script);
}

// Throws the old entries away and builds the submenu from FMRUScript. Entries are numbered from 1,
// as in "1 /home/a.vbfs", and the clear entry follows a separator even when the list is empty.
void TMainForm::ScriptMenuRecentClick() {
    QMenu* recent = Menu(QStringLiteral("ScriptMenuRecent"));
    if (!recent || !FMRUScript) return;
    recent->clear();
    QStringList paths;
    for (std::int64_t i = 0; i < FMRUScript->Strings().Count(); ++i) paths << FMRUScript->Strings().Strings(i);
    for (int i = 0; i < paths.size(); ++i) {
        // Each handler keeps its own copy of the path. An index would point to another file as
        // soon as AddFile changes the order.
        const QString path = paths[i];
        QAction* a = recent->addAction(QString::number(i + 1) + u' ' + path);
        connect(a, &QAction::triggered, this, [this, path] {
            if (FMRUScript) FMRUScript->AddFile(path);
            OpenScriptFile(path, cpAutoDetect);
        });
    }
    recent->addSeparator();
    QAction* clear = recent->addAction(FMRUScript->ClearMenuString().isEmpty()
                                           ? LanguageText(QStringLiteral("Misc"), QStringLiteral("130"), QStringLiteral("Clear list"))
                                           : FMRUScript->ClearMenuString());
    clear->setObjectName(QStringLiteral("ScriptRecentClear"));
    connect(clear, &QAction::triggered, this, [this] {
        if (FMRUScript) FMRUScript->ClearList();
        ScriptMenuRecentClick();
    });
}

QString TMainForm::ScriptMenuItemsFile() const { return GetUserDataFolder() + QStringLiteral("/Data/ScriptMenuItems.txt"); }

// The result contains the separator in front of the favourites too, so whoever writes the list has
// to skip it and whoever clears the menu removes it along with the rest. An entry without the
// property reads as 0 and does not match.
QList<QAction*> TMainForm::ScriptFavourites() const {
    QList<QAction*> out;
    if (QMenu* m = Menu(QStringLiteral("ScriptMenu")))
        for (QAction* a : m->actions())
            if (a->property("Tag").toInt() == kScriptFavouriteTag) out << a;
    return out;
}

// Adds to the menu only; storing the entry is left to SaveScriptMenuItems. The path sits in the
// FPath property, from which both the click and the saving read it.
QAction* TMainForm::AddScriptFavourite(const QString& Caption, const QString& Path) {
    QMenu* m = Menu(QStringLiteral("ScriptMenu"));
    if (!m) return nullptr;
    // The separator comes with the first favourite and carries the tag itself, so a second one is
    // not added until all of them have been removed.
    if (ScriptFavourites().isEmpty()) m->addSeparator()->setProperty("Tag", kScriptFavouriteTag);
    QAction* a = m->addAction(Caption);
    a->setProperty("Tag", kScriptFavouriteTag);
    a->setProperty("FPath", Path);
    // Each entry runs its own script, also when two share a caption.
    connect(a, &QAction::triggered, this, [this, a] {
        const QString path = a->property("FPath").toString();
        if (!path.isEmpty()) ScriptRun(path);
    });
    return a;
}

// Appends to what the menu already holds, so a caller that reloads must remove the old favourites
// first, as ScriptMenuManageClick does.
void TMainForm::LoadScriptMenuItems() {
    if (ClosingFlag) return;
    std::optional<QStringConverter::Encoding> enc;
    for (const QString& line : ReadScriptListLines(ScriptMenuItemsFile(), enc)) {
        // Only the first "=" divides the line: "Build=/x/a=b.vbfs" gives the caption "Build" and
        // the path "/x/a=b.vbfs". Lines without "=" or with nothing before it are skipped.
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0) continue;
        AddScriptFavourite(line.left(eq), line.mid(eq + 1));
    }
}

// Writes the whole file from the favourites now in the menu. No encoding is passed, so it is
// chosen anew from the characters. If writing fails, the user is told and the entries stay in the
// menu for this session.
void TMainForm::SaveScriptMenuItems() {
    QStringList lines;
    for (QAction* a : ScriptFavourites())
        if (!a->isSeparator()) lines << a->text() + u'=' + a->property("FPath").toString();
    if (!WriteScriptListLines(ScriptMenuItemsFile(), lines, std::nullopt))
        ShowMessage(LanguageText(QStringLiteral("Messages"), QStringLiteral("26000"), QStringLiteral("Could not write the file %1."))
                        .arg(ScriptMenuItemsFile()));
}

void TMainForm::ScriptMenuQuickAddClick() {
    TQvDocumentMemo* memo = FDocuments ? FDocuments->GetMemoControl(true) : nullptr;
    if (!memo) return;
    const QString path = memo->FilePath();
    if (!QFileInfo(path).isAbsolute()) {
        // An unsaved script has no path to run.
        ShowMessage(LanguageText(QStringLiteral("Messages"), QStringLiteral("26001"),
                                 QStringLiteral("Save the script first: a menu entry runs the script file.")));
        return;
    }
    QString name = QFileInfo(path).fileName();
    if (!ShowInputBox(LanguageText(QStringLiteral("Misc"), QStringLiteral("388"), QStringLiteral("Add to the Scripts menu")),
                      LanguageText(QStringLiteral("Misc"), QStringLiteral("44001"), QStringLiteral("Name of the entry in the Scripts menu:")),
                      name, false))
        return;
    name.replace(u'=', u'-');  // the caption ends at the first "="
    // A line break in the name would split the entry over two lines of the file; simplified turns
    // it, like any run of blanks, into one space. "  My = tool " ends as "My - tool".
    name = name.simplified();
    if (name.isEmpty()) return;
    AddScriptFavourite(name, QFileInfo(path).absoluteFilePath());
    SaveScriptMenuItems();
}

void TMainForm::ScriptMenuManageClick() {
    const QString file = ScriptMenuItemsFile();
    // The file first appears with the first favourite saved; before that there is nothing to edit.
    if (!QFileInfo::exists(file)) return;
    std::optional<QStringConverter::Encoding> enc;
    QStringList lines = ReadScriptListLines(file, enc);
    TEditFavoritesForm form(this, lines, true);
    if ((OnExecDialog ? OnExecDialog(form) : form.exec()) != QDialog::Accepted) return;
    // The file is written before the menu is touched, so a failure leaves the old entries in place
    // and working.
    if (!WriteScriptListLines(file, lines, enc)) {
        ShowMessage(LanguageText(QStringLiteral("Messages"), QStringLiteral("26000"), QStringLiteral("Could not write the file %1.")).arg(file));
        return;
    }
    QMenu* m = Menu(QStringLiteral("ScriptMenu"));
    const QList<QAction*> old = ScriptFavourites();
    for (int i = int(old.size()) - 1; i >= 0; --i) {
        // Taken out of the menu at once, deleted later: the reload below then finds no tagged
        // entry and adds a fresh separator, and no action is destroyed while an event for it may
        // still be under way.
        if (m) m->removeAction(old[i]);
        old[i]->deleteLater();
    }
    LoadScriptMenuItems();
}

// Only collects the data; CreateExtension checks the names and does the work, so it can also be
// called without the dialog.
void TMainForm::NewExtensionClick(int Kind) {
    TNewExtensionForm form(this, [this](const QString& S, const QString& K, const QString& D) { return LanguageText(S, K, D); });
    // A suggestion in the system's short format. The field is stored as plain text under
    // VersionString and is not read back as a date.
    form.txtDate->setText(QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
    if ((OnExecDialog ? OnExecDialog(form) : form.exec()) != QDialog::Accepted) return;
    CreateExtension(Kind, form.txtName->text(), form.txtDisplayName->text(), form.txtFile->text(), form.txtAuthor->text(),
                    form.txtDate->text(), form.txtDescription->text());
}

// Checks first and writes afterwards: both names, then the folder, then the script, then its
// description in two places. False means the user has been told the reason and no script or
// description was written.
bool TMainForm::CreateExtension(int Kind, const QString& Name, const QString& DisplayName, const QString& File,
                                const QString& Author, const QString& Date, const QString& Description) {
    const QString root = GetUserDataFolder() + QStringLiteral("/Extensions");
    // The name becomes a folder and the file a file inside it: nothing may lead elsewhere.
    for (const QString& n : {Name, File})
        if (!TNewExtensionForm::NameProblem(n).isEmpty()) {
            ShowMessage(LanguageText(QStringLiteral("Messages"), QStringLiteral("26002"),
                                     QStringLiteral("\"%1\" cannot be used as a folder or file name.")).arg(n));
            return false;
        }
    const QString folder = root + u'/' + Name;
    // An existing extension is never written into.
    if (QFileInfo::exists(folder)) {
        ShowMessage(LanguageText(QStringLiteral("Messages"), QStringLiteral("26003"),
                                 QStringLiteral("An extension named \"%1\" exists already.")).arg(Name));
        return false;
    }
    if (!QDir().mkpath(folder)) {
        ShowMessage(LanguageText(QStringLiteral("Messages"), QStringLiteral("26000"), QStringLiteral("Could not write the file %1.")).arg(folder));
        return false;
    }
    // The folder being filled selects the extension template and makes the script be saved at
    // once.
    CreateNewScript(Kind, folder, File);
    // Writes the same section, named after the extension, to whichever file it is given: first the
    // extension's own info.ini, then the list shared by all extensions, where the section name
    // keeps them apart.
    auto describe = [&](const QString& Path) {
        TMemIniFileW ini(Path, 1200);
        ini.WriteString(Name, QStringLiteral("Name"), DisplayName);
        ini.WriteString(Name, QStringLiteral("File"), File);
        ini.WriteString(Name, QStringLiteral("Author"), Author);
        ini.WriteString(Name, QStringLiteral("VersionString"), Date);
        ini.WriteString(Name, QStringLiteral("Description"), Description);
        ini.UpdateFile();
    };
    describe(folder + QStringLiteral("/info.ini"));
    describe(root + QStringLiteral("/_list.ver"));
    return true;
}

// Finds the extension through the active document and not through a list: the name of the folder
// the file lies in is taken as the extension's name. A document without a folder on disk ends the
// command silently.
void TMainForm::etEditExtensionDataClick() {
    TQvDocumentMemo* memo = FDocuments ? FDocuments->GetMemoControl(true) : nullptr;
    if (!memo) return;
    const QFileInfo script(memo->FilePath());
    if (!script.isAbsolute() || !script.dir().exists()) return;
    // For ".../Extensions/Clock/main.jsfs" this gives "Clock", which is also the section to read
    // in info.ini.
    const QString name = script.dir().dirName();
    const QString root = GetUserDataFolder() + QStringLiteral("/Extensions");
    TNewExtensionForm form(this, [this](const QString& S, const QString& K, const QString& D) { return LanguageText(S, K, D); });
    form.TntLabel7->setText(LanguageText(QStringLiteral("Misc"), QStringLiteral("337"), QStringLiteral("Edit extension")));
    {
        // The block ends the life of this object before EditExtension may rename the folder and
        // write the same file.
        TMemIniFileW info(root + u'/' + name + QStringLiteral("/info.ini"), 1200);
        form.txtName->setText(name);
        form.txtDisplayName->setText(info.ReadString(name, QStringLiteral("Name"), QString()));
        form.txtFile->setText(info.ReadString(name, QStringLiteral("File"), QString()));
        form.txtAuthor->setText(info.ReadString(name, QStringLiteral("Author"), QString()));
        form.txtDate->setText(info.ReadString(name, QStringLiteral("VersionString"), QString()));
        form.txtDescription->setText(info.ReadString(name, QStringLiteral("Description"), QString()));
    }
    if ((OnExecDialog ? OnExecDialog(form) : form.exec()) != QDialog::Accepted) return;
    EditExtension(memo, name, form.txtName->text(), form.txtDisplayName->text(), form.txtFile->text(),
                  form.txtAuthor->text(), form.txtDate->text(), form.txtDescription->text());
}

// Handles a changed name as well as changed details. The folder is renamed before anything is
// written, so a refused rename leaves the descriptions and the memo's path as they were.
bool TMainForm::EditExtension(TQvDocumentMemo* Memo, const QString& OldName, const QString& Name, const QString& DisplayName,
                              const QString& File, const QString& Author, const QString& Date, const QString& Description) {
    const QString root = GetUserDataFolder() + QStringLiteral("/Extensions");
    // OldName is checked like the names typed in, because it is joined to the root and handed to
    // the rename as well.
    for (const QString& n : {OldName, Name, File})
        if (!TNewExtensionForm::NameProblem(n).isEmpty()) {
            ShowMessage(LanguageText(QStringLiteral("Messages"), QStringLiteral("26002"),
                                     QStringLiteral("\"%1\" cannot be used as a folder or file name.")).arg(n));
            return false;
        }
    const bool renamed = Name != OldName;
    if (renamed) {
        // Another extension's folder is never taken over.
        if (QFileInfo::exists(root + u'/' + Name)) {
            ShowMessage(LanguageText(QStringLiteral("Messages"), QStringLiteral("26003"),
                                     QStringLiteral("An extension named \"%1\" exists already.")).arg(Name));
            return false;
        }
        // A missing old folder is no error: the rename is skipped and the new folder is made
        // below. Only a folder that exists and cannot be renamed stops the edit.
        if (QFileInfo::exists(root + u'/' + OldName) && !QDir(root).rename(OldName, Name)) {
            ShowMessage(LanguageText(QStringLiteral("Messages"), QStringLiteral("26000"), QStringLiteral("Could not write the file %1."))
                            .arg(root + u'/' + Name));
            return false;
        }
        // The open script has to follow its folder, from "Old/main.jsfs" to "New/main.jsfs";
        // otherwise its next save would aim at a folder that is gone. The file's own name stays as
        // it is, also when File was changed.
        if (Memo) Memo->SetFilePath(root + u'/' + Name + u'/' + QFileInfo(Memo->FilePath()).fileName());
    }
    QDir().mkpath(root + u'/' + Name);
    auto describe = [&](const QString& Path) {
        TMemIniFileW ini(Path, 1200);
        // The section carries the extension's name, so after a rename the old one would remain
        // beside the new and the shared list would show the extension twice. Without a rename the
        // five values are simply overwritten.
        if (renamed) ini.EraseSection(OldName);
        ini.WriteString(Name, QStringLiteral("Name"), DisplayName);
        ini.WriteString(Name, QStringLiteral("File"), File);
        ini.WriteString(Name, QStringLiteral("Author"), Author);
        ini.WriteString(Name, QStringLiteral("VersionString"), Date);
        ini.WriteString(Name, QStringLiteral("Description"), Description);
        ini.UpdateFile();
    };
    describe(root + u'/' + Name + QStringLiteral("/info.ini"));
    describe(root + QStringLiteral("/_list.ver"));
    return true;
}
