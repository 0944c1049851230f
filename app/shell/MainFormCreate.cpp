// The main window's creation: settings, installation, tracing, start options and the long-lived objects.
#include "MainForm.h"
#include "StallWatch.h"
#include "app/datafolder/InstanceSlot.h"
#include "app/scripting/ScriptDialogs.h"
#include "app/scripting/ScriptEvents.h"
#include "app/scripting/ScriptSettings.h"
#include "app/scripting/ScriptStrings.h"
#include "app/scripting/ScriptDocument.h"
#include "app/scripting/ScriptMainApp.h"
#include "app/scripting/ScriptUtils.h"
#include "app/scripting/engine/ScriptComponent.h"

#include "Application.h"
#include "MainFormHelper.h"

#include <QDockWidget>
#include <QLineEdit>

#include "DataFolder.h"
#include "ShellUtils.h"
#include "TimerPool.h"
#include "Trace.h"

#include "app/dialogs/EditFavorites.h"
#include "app/dialogs/FileDialogColumns.h"
#include "app/dialogs/DialogEnvironment.h"
#include "app/search/AdvancedSearch.h"
#include "app/search/SearchResultsPanel.h"
#include "app/themes/ThemeStore.h"
#include "common/MemIni.h"
#include "common/QvIniFiles.h"
#include "common/QvMRUList.h"
#include "common/cmpRunOnce.h"
#include "platform/SessionChannel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>
#include <QMenuBar>
#include "app/language/Language.h"
#include "app/language/MessageBox.h"
#include "platform/MessageBoxTexts.h"

#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QGridLayout>

std::unique_ptr<TMemIniFileW> SettingsIni;
bool ClosingFlag = false;
bool ClearTempOnExit = true;
bool ExitPrepared = false;
bool RunningUnderWine = false;
bool ProgramClosing = false;
bool SessionEnding = false;
TRunOnce* RunOnce = nullptr;
QString AppIconPath;
int AppIconNumber = -1;

namespace {
const QString kApplicationTitle = QStringLiteral("Qv Quillon");
}

TMainForm::TMainForm(const QStringList& Arguments, QWidget* Parent) : QMainWindow(Parent), FArguments(Arguments) {
    setWindowTitle(kApplicationTitle);
    BuildWindow();
}

TMainForm::~TMainForm() {
    SetEscapedExceptionHandler({});
    // The search box reacts to losing the focus, which the window's own teardown would cause.
    if (txtMenuSearch) {
        delete txtMenuSearch->findChild<QObject*>(QStringLiteral("MenuSearchBoxFilter"), Qt::FindDirectChildrenOnly);
        txtMenuSearch->blockSignals(true);
    }
    // The find bar reaches the window through its host, which goes with the window's members: the bar goes first
    // (hidden, so that it stores its options while the window still stands).
    if (PanelFindBar) {
        PanelFindBar->hide();
        removeDockWidget(PanelFindBar);
        delete PanelFindBar;
        PanelFindBar = nullptr;
    }
    // A search still running is stopped while the documents it may hold exist; the panel goes with it.
    delete BottomPanelSearch.data();
    if (FHelper) FHelper->FreeAdvancedSearch();
    if (FHelper) FHelper->FreeRemote();
    FormDestroy();
}

std::uint64_t TMainForm::WindowHandle() const { return FCopyData ? FCopyData->Handle() : 0; }

void TMainForm::BuildWindow() {
    // The editor page; the six tab groups are placed on it once the settings exist (creation).
    FEditorPage = new QWidget(this);
    FEditorPage->setObjectName(QStringLiteral("ElTabEditor"));
    auto* layout = new QVBoxLayout(FEditorPage);
    layout->setContentsMargins(0, 0, 0, 0);
    BuildMainPages();
    ElTimerPool1 = new TTimerPool(this);
    SetupActionList();
    BuildMainMenu();
    BuildToolbars();
    BuildStatusBar();
}

bool TMainForm::Confirm(const QString& Text) {
    if (OnConfirm) return OnConfirm(Text);
    return Language::ShowMessageBox(nullptr, Language::TBoxKind::Confirmation, kApplicationTitle, Text,
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

bool TMainForm::FormCreate() {
    // 1. The splash screen is made and shown in step 16, once the settings are read.
    // 2. First values.
    FDefaultSavePath = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (const QScreen* s = screen()) FOldDPI = int(s->logicalDotsPerInch());
    // 3. Silent flag; the platform family.
    const bool silent = !FArguments.isEmpty() && BeginsWithSwitch(FArguments.first(), QStringLiteral("/SILENT"));
    WinVer = QStringLiteral("Linux");
    // 4. Installation check: installed copies, and portable copies that name a source for their user files.
    const QString dataFolder = GetUserDataFolder();
    const QString programFolder = ProgramFolder();
    const QString source = FindInstallSource(programFolder);
    const bool firstRun = InstalledMode() ? !QFileInfo::exists(dataFolder)
                                          : !QFileInfo::exists(dataFolder + QStringLiteral("/Data"));
    // The installation's questions come before any language is loaded, and the shipped files are newer than the
    // user's copy: a question speaks, with its buttons, the language the settings chose, else the locale's, from the
    // shipped files (the chosen language replaces the buttons once it loads). Read only when one is asked: most
    // starts ask none.
    const auto confirm = [&](const QString& English) {
        const QString shipped = source + QStringLiteral("/Language");
        QString file = firstRun ? QString()
                                : TMemIniFileW(SettingsFileName(FArguments, dataFolder), 1200)
                                      .ReadString(QStringLiteral("Customize"), QStringLiteral("Language"), QString());
        if (file.isEmpty() || file.contains(u'/') || !QFileInfo(shipped + u'/' + file).isFile())
            file = Language::LocaleLanguageFile(shipped);
        const auto table = Language::TLanguageTable::FromFile(shipped + u'/' + file);
        for (int i = 0; i < MessageBoxTexts::mbtCount; ++i)
            if (const QString* t = table->Find(u"Buttons", QString::number(200 + i)))
                MessageBoxTexts::SetText(MessageBoxTexts::TText(i), *t);
        const QString* t = table->Find(u"Messages", English == UpgradeQuestion() ? QStringView(u"45700") : QStringView(u"45100"));
        return Confirm(t ? QString(*t).replace(QLatin1String("\\n"), QLatin1String("\n")) : English);
    };
    try {
        if (!CheckInstallation(source, dataFolder, firstRun, confirm)) {
            ClosingFlag = true;
            return false;
        }
    } catch (...) {
        EnsureSettingsFile(dataFolder, programFolder);
        SettingsIni = std::make_unique<TMemIniFileW>(SettingsFileName(FArguments, dataFolder), 1200);
        throw;
    }
    // 5. The data folder and its Data folder.
    if (!QFileInfo::exists(dataFolder) && QDir().mkpath(dataFolder)) QDir().mkpath(dataFolder + QStringLiteral("/Data"));
    FInstanceSlotClaim = std::async(std::launch::async, [stem = dataFolder + QStringLiteral("/Data/running")] {
        auto slot = std::make_unique<TInstanceSlot>(stem);
        slot->Claim();
        return slot;
    });
    // 6.
    ClosingFlag = false;
    ClearTempOnExit = true;
    // 7. - 9. The settings file. One that cannot be read (bytes that are no settings, a file this user may not
    // read) is moved aside first, under a name the user is told, so that the defaults this run starts from never
    // overwrite it; where it cannot be moved it is left alone and this run keeps its settings in memory only.
    const QString settingsFile = SettingsFileName(FArguments, dataFolder);
    QString settingsProblem, settingsAside;
    bool settingsInMemory = false;
    if (SettingsFileUnreadable(settingsFile, &settingsProblem)) {
        settingsAside = settingsFile + QStringLiteral(".unreadable-") +
                        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
        if (!QFile::rename(settingsFile, settingsAside)) {
            settingsAside.clear();
            settingsInMemory = true;
        }
    }
    if (!settingsInMemory) EnsureSettingsFile(dataFolder, programFolder);
    setWindowIcon(QApplication::windowIcon());
    FLoadParams = false;
    SettingsIni = std::make_unique<TMemIniFileW>(settingsInMemory ? QString() : settingsFile, 1200);
    // Said once the window and its language are there (FormShow).
    if (!settingsProblem.isEmpty()) FSettingsNotice = {settingsFile, settingsProblem, settingsAside};
    // 10. Start options for the next start's entry.
    try {
        TIniFileW start(dataFolder + QStringLiteral("/Data/StartOptions.ini"));
        start.WriteBool(QStringLiteral("Misc"), QStringLiteral("OnlyOneInstance"),
                        SettingsIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("LoadInTab"), true));
        const bool chrome = start.ReadBool(QStringLiteral("Misc"), QStringLiteral("ChromeEnabled"), true);
        start.WriteBool(QStringLiteral("Misc"), QStringLiteral("ChromeEnabled"), chrome);
    } catch (...) {
    }
    // 11. - 12. Tracing.
    ConfigureTrace(*SettingsIni, programFolder, dataFolder, QString::fromLatin1(QuillonVersionText));
    if (TraceMode > 0) WriteDebugTrace(QStringLiteral(">FormCreate()"), true);
    if (TraceMode > 0) InstallDialogTrace();
    if (TraceMode > 0) InstallMenuTextTrace();
    // Only the program's own application object tells the watch of its deliveries.
    if (TraceMode > 0 && dynamic_cast<TQuillonApplication*>(QCoreApplication::instance())) TStallWatch::Install();
    DebugList().append(QStringLiteral("### FormCreate() - ") + QCoreApplication::applicationFilePath());
    // 13. - 14.
    RunningUnderWine = IsRunningUnderWine();
    // 14. The exception report takes every exception that escapes an event handler.
    SetEscapedExceptionHandler([form = QPointer<TMainForm>(this)](QObject* Receiver, const std::exception* E) {
        if (form) form->HandleException(Receiver, E);
    });
    // 15. Window position.
    TraceStep(QStringLiteral("FormCreate() - Set window position!"));
    ActionTraceListAdd(QStringLiteral("FormCreate()"), QString());
    int left = 0, top = 0;
    GetStoredWindowPlacement(FWindata, left, top);
    // 16.
    CreateSplashScreen(left, top, silent);
    // 17. Toolbars: their layout stores live below Data/Toolbars.
    ReadToolbarLayouts();
    // 18. Image lists.
    TraceStep(QStringLiteral("FormCreate() - Read imagelist from file!"));
    FImageListOptions = std::make_unique<TMemIniFileW>(dataFolder + QStringLiteral("/ImageLists/ImageLists.ini"), 0);
    // 19. Dock-panel style.
    TraceStep(QStringLiteral("FormCreate() - Read VCL/Panel styles!"));
    LMDDockManager1 = std::make_unique<TDockManager>();
    const QString dockStyle =
        SettingsIni->ReadString(QStringLiteral("VisualThemes"), QStringLiteral("ActiveDockPanelStyle"), QStringLiteral("VCLStyle"));
    if (dockStyle != LMDDockManager1->StyleName) LMDDockManager1->StyleName = dockStyle;
    // 20. Restart and recovery.
    TraceStep(QStringLiteral("FormCreate() - Register application restart!"));
    RegisterRestartAndRecovery();
    // 21. Misc objects.
    TraceStep(QStringLiteral("FormCreate() - Create misc objects!"));
    fsScript1 = std::make_unique<TScriptComponent>();
    FHelper = new TMainFormHelper(this);
    FIsChromeEnabled = FHelper->ChromeEnabled();
    // The program-wide dialogs (open and save, input boxes, the prompt) belong to this window.
    {
        TDialogEnvironment& env = DialogEnvironment();
        const QPointer<TMainForm> self(this);
        env.MainWindow = this;
        env.DataFolder = dataFolder;
        env.ReadText = [self](const QString& S, const QString& K, const QString& D) {
            return self ? self->LanguageText(S, K, D) : D;
        };
        env.ReadActiveText = [self](const QString& S, const QString& K) {
            return self && self->FHelper ? self->FHelper->ReadActiveText(S, K) : QString();
        };
        env.Settings = [] { return SettingsIni.get(); };
        env.VisualStyleActive = [] { return SettingsIni && GuiSettings::VisualStyleActive(*SettingsIni); };
        env.StylePanelColor = [self] { return self && self->FHelper ? ColorToQColor(self->FHelper->FPalette.BtnFace) : QColor(); };
        TEditFavoritesForm::ToolbarImage = [self](int Index) { return self ? self->ToolbarListImage(Index) : QIcon(); };
    }
    FHelper->FOpenAs = oaNone;
    // 22. Remote objects.
    ScFileStorage = std::make_unique<TScFileStorage>();
    ScFileStorage->Path = dataFolder + QStringLiteral("/Data/Cert");
    ScSSHClient = std::make_unique<TScSSHClient>();
    ScSSHClient->User = kApplicationTitle;
    ScSSHClient->Timeout = 10;
    ScSFTPClient = std::make_unique<TScSFTPClient>();
    ScSFTPClient->SSHClient = ScSSHClient.get();
    ScSSHClient->KeyStorage = ScFileStorage.get();
    IdFTP1 = std::make_unique<TFtpClient>();
    // 23. Spell checker and dialogs (the dialogs are made on first use).
    FBEHunspell1 = std::make_shared<TNHunspell>();
    Taskbar1 = std::make_unique<TTaskbarProgress>();
    // 24. Recent lists; their files are set and loaded on the first show.
    TraceStep(QStringLiteral("FormCreate() - Set MRU and misc paths!"));
    FMRU = std::make_unique<TQvMRUList>();
    FMRUClosed = std::make_unique<TQvMRUList>();
    FMRUScript = std::make_unique<TQvMRUList>();
    FMRUProject = std::make_unique<TQvMRUList>();
    // 25. The language file object, the syntax list.
    FLanguageFile = std::make_unique<TMemIniFileW>(QString(), 65001);
    FHelper->FLanguage.SetDataFolder(dataFolder);
    FHelper->FLanguage.MakeEmpty();
    SyntaxIni = std::make_unique<TMemIniFileW>(dataFolder + QStringLiteral("/Syntax/_list.ver"), 1200);
    ScFileStorage->Path = dataFolder + QStringLiteral("/Data/Cert");
    // 26. Status bar, command component state.
    FHelper->Search().SetFindNew(true);
    FHelper->InitFileQ();
    FDocuments = std::make_unique<TDocuments>(*this);
    FEditorGrid->addWidget(FDocuments->Panels(), 1, 1);
    FDocuments->ApplySettings();
    FDocuments->Syntax().SyntaxIni = SyntaxIni.get();
    FDocuments->Syntax().FillSyntaxMenu();
    SetupDocumentCommands();
    SetupCommands();
    BindToolbarActions();
    BuildNewDocumentMenu();
    tbSyntax->setMenu(FDocuments->Syntax().ElSyntaxMenu());
    BindSessionActions();
    SetupSearchMenu();
    SetupOpenCommands();
    SetupNavigationHistory();
    SetupViewCommands();
    SetupPrintAndPickLists();
    SetupPrinting();
    SetupTabGroupCommands();
    SetupSpellCommands();
    SetupEditorPopupMenu();
    SetupEncloseMenu();
    BuildMenuTable();
    BindOpenMenus();
    SetupBookmarkMenus();
    SetupSearchPanel();
    SetupDockPanels();
    // The mouse wheel under the pointer (the command component's application event filter).
    qApp->installEventFilter(FHelper);
    // Every file dialog of Qt's own: its columns wide enough for what they show.
    FileDialogColumns::InstallForAllDialogs(this);
    SetupHelpCommands();
    SetupUpdateForm();
    SetupImportExport();
    BindDictionarySubmenu();
    if (FHelper->AdvSearch().SearchReopen) RestoreSearchResults();
    FActionList->InvalidateIdleList();
    LoadLayoutsToMenu();
    SetupStatusFields();
    InstallAbbreviationServices();
    SetupCompare();
    SetupDiffFiles();
    SetupMacros();
    SetupHtmlCommands();
    FDocuments->OnSetMemoEvents.Add([this](TQvDocumentMemo* Memo) { FHelper->SetMemoEvents(Memo); });
    SetupCodeExplorer();
    SetupExplorerPanels();
    SetupBookmarksPanel();
    SetupFileWatch();
    // 27. - 28.
    TraceStep(QStringLiteral("FormCreate() - Load theme/layout menu items and set misc options!"));
    FHelper->FFirefoxEnabled = false;
    SetupThemesMenu();
    SetThemesMenu(false);
    if (!SettingsIni->ReadBool(QStringLiteral("Window"), QStringLiteral("LeftEditorToolbar"), true)) ViewLeftEditorBarClick();
    ReadMenuChecks();
    BindTabGroupMenus();
    HookTextMenus();
    SetupProjectCommands();
    SetupDocumentSymbols();
    BindLateMenuEntries();
    BindPrintMenus();
    BindRemoteMenus();
    SetupSitesPanel();
    TraceSubmenus();
    SetupLSPCommands();
    // 29. Command component lists.
    FHelper->FNewCount = 0;
    FHelper->FEditListViewType = elvNone;
    FHelper->FUploadResult = 100;
    FHelper->FOverwrite = owNone;
    // 30. Without a language setting the user picks one; the settings application below loads it.
    TraceStep(QStringLiteral("FormCreate() - Set language!"));
    ChooseFirstLanguage();
    // 31. Visual style.
    TraceStep(QStringLiteral("FormCreate() - Set VCL Theme!"));
    ApplyStartupWindowStyle();
    // 32. - 33. The appearance settings of the whole interface.
    FHelper->SetCustomize(false, false, false, false);
    // The user tools, also while the documents are not made yet (the settings application then stops early).
    if (!Documents()) LoadToolsMenu();
    // 34.
    TraceStep(QStringLiteral("FormCreate() - DONE!"));
    DebugList().append(QString());

    FCopyData = std::make_unique<TCopyDataWindow>();
    FCopyData->OnCopyData = [this](std::uint64_t Code, const QByteArray& Data) { return CopyDataReceived(Code, Data); };
    FCopyData->OnBringForward = [this] {
        // A minimized window stays minimized: the hand-over opens its files there.
        if (isMinimized()) return;
        raise();
        activateWindow();
    };
    FCopyData->Listen();
    SetupTimerPool();
    SetupApplicationEvents();
    return true;
}
