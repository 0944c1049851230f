// Tessaly's main window.
#include "SynForm.h"

#include "app/datafolder/DataFolder.h"
#include "app/datafolder/InstanceSlot.h"
#include "app/language/SaveOverChange.h"
#include "app/language/CompanionLanguage.h"
#include "app/language/MessageBox.h"

#include "SynListPages.h"
#include "model/SynPages.h"
#include "SynLook.h"

#include "platform/ColorMath.h"
#include "platform/Exception.h"
#include "platform/IniText.h"
#include "platform/WindowStyle.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QNetworkInformation>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <cerrno>
#include <cstring>

namespace {

// The language-file section for this window's own texts: Text(kTessaly, "302") reads key 302 of
// it. Words shared with the main program come from sections such as Menu, Buttons and Messages
// instead.
const QString kTessaly = QStringLiteral("Tessaly");
// The file types' names come from the language file; the patterns are fixed.
const QString kSyxFilter = QStringLiteral("Syntax Files (*.syx)");
const QString kWordFilter = QStringLiteral("Word Files (*.txt *.uew)");
// Thirty seconds between two looks at whether a crash copy is due, so a killed run normally loses
// no more than about half a minute of edits.
constexpr int kCrashSaveMs = 30000;
// 300000 ms. The English text shown when this limit is passed says "five minutes" in words, so a
// change here needs a change of that text and of key 20004 in the language files.
constexpr int kConverterLimitMs = 5 * 60 * 1000;

// The recent-files list mirrored into a menu.
class TSynMRUMenu : public TMRUMenu {
public:
    // The QMenu is borrowed, not owned: the File menu holds it as its submenu. This object adds to
    // it and empties it but never deletes it.
    explicit TSynMRUMenu(QMenu* Menu) : FMenu(Menu) {}
    // The item list and the visible menu are emptied together. QMenu::clear also deletes the
    // actions the menu owns, and with them the connections made in Add, so no old entry can still
    // be triggered.
    void Clear() override {
        TMRUMenu::Clear();
        FMenu->clear();
    }
    // The base class keeps the item and this override adds its visible twin. A caption of "-"
    // becomes a separator without a handler; another caption becomes an action that passes its
    // click on to the item.
    void Add(TMRUMenuItem* Item) override {
        TMRUMenu::Add(Item);
        if (Item->Caption() == QLatin1String("-")) {
            FMenu->addSeparator();
            return;
        }
        QAction* a = FMenu->addAction(Item->Caption());
        // Item is captured as a bare pointer and is compared with the current items before it is
        // used. It must not be dereferenced ahead of that comparison.
        QObject::connect(a, &QAction::triggered, FMenu, [this, Item] {
            // The item may be gone when the list was rebuilt in between.
            for (TMRUMenuItem* i : Items())
                if (i == Item) {
                    // The click ends in RecentFileClick, which can add to the recent list or clear
                    // it. The list being walked may therefore have changed when Click returns, so
                    // the loop is left at once.
                    Item->Click();
                    return;
                }
        });
    }

private:
    QMenu* FMenu;
};

// One closing line break does not count as a further line: "a\nb\n" and "a\nb" both give two
// entries. An empty memo gives an empty list, while a memo holding just one line break gives a
// list with one empty line.
QStringList memoLines(const QPlainTextEdit* Memo) {
    QString text = Memo->toPlainText();
    if (text.isEmpty()) return {};
    if (text.endsWith(u'\n')) text.chop(1);
    return text.split(u'\n');
}

// The way back from the model to the memo. setPlainText fires textChanged, so FillFromModel calls
// this while FFilling is set; otherwise the text would be written back to the model and mark it
// modified.
void setMemoLines(QPlainTextEdit* Memo, const QStringList& Lines) { Memo->setPlainText(Lines.join(u'\n')); }

// A grid of label and value: column 0 is as wide as its longest label and column 1 takes the rest.
// It starts without rows, so setGridRows has to follow before a cell can be filled. Editing starts
// on any trigger, and the labels are kept out of it by their item flags.
QTableWidget* newGrid(QWidget* Parent) {
    auto* g = new QTableWidget(0, 2, Parent);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    g->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::AllEditTriggers);
    return g;
}

// The label items lack the editable flag, so just the value column can be typed into. Each row
// gets an empty value item here because setCell does not create missing ones: without it a later
// fill would be dropped silently.
void setGridRows(QTableWidget* Grid, const QStringList& Labels) {
    Grid->setRowCount(int(Labels.size()));
    for (int r = 0; r < Labels.size(); ++r) {
        auto* label = new QTableWidgetItem(Labels[r]);
        label->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        Grid->setItem(r, 0, label);
        Grid->setItem(r, 1, new QTableWidgetItem());
    }
}

// A row without a value item is skipped. Setting the text fires itemChanged just as typing does,
// so a caller that fills from the model must hold FFilling.
void setCell(QTableWidget* Grid, int Row, const QString& Text) {
    if (QTableWidgetItem* it = Grid->item(Row, 1)) it->setText(Text);
}

QString cell(QTableWidget* Grid, int Row) {
    const QTableWidgetItem* it = Grid->item(Row, 1);
    return it ? it->text() : QString();
}

// These two words are shown as they are, whatever language file is loaded. An edited cell hands
// its text to SynPages::SetBlockCell, so a change of the words has to be checked against what that
// function accepts.
QString yesNo(bool v) { return v ? QStringLiteral("Yes") : QStringLiteral("No"); }

// The order is a contract: the row number is the index into this table, into the value array of
// FillBlockTree, and the number handed to SynPages::SetBlockCell. A row added or moved here must
// change in those places too, along with the 13 and the upper limit 12 used there.
const char* const kBlockRows[13] = {"BlockName", "BlockOnLine", "BlockAsString", "BlockStart", "BlockEnd",
                                    "FirstOnLine", "OnlyAfter", "HighlightKeywords", "HighlightNumbers",
                                    "HighlightSymbols", "HighlightBlocks", "HighlightStrings", "HighlightChars"};
// The same contract for the folds: FillFoldTree lists its six values in this order, and
// OnGridChanged passes the row number, 0 to 5, to SynPages::SetFoldCell.
const char* const kFoldRows[6] = {"Fold_Id", "Fold_Begin", "Fold_End", "Fold_Level", "Fold_List_Item", "Fold_Name"};

}  // namespace

// ---- environment ----

TSynEnvironment TSynEnvironment::Open(const QString& DataFolder, const QString& ProgramFolder) {
    // The result may be only partly filled, and that is a normal state. Settings and Language stay
    // null when their files are missing, and SettingsProblem is set just for a settings file that
    // exists but cannot be read. The window therefore tests both pointers before using them.
    TSynEnvironment env;
    env.DataFolder = DataFolder;
    env.ProgramFolder = ProgramFolder;
    const QString settings = DataFolder + QStringLiteral("/Quillon.ini");
    // No settings file is no problem to report: the window then runs with its built-in English
    // texts and default look.
    if (!QFileInfo::exists(settings)) return env;
    // A settings file that cannot be read is said at the start and left as it is (this program never writes it).
    if (SettingsFileUnreadable(settings, &env.SettingsProblem)) return env;
    env.Settings = std::make_unique<TMemIniFileW>(settings, 1200, TMemIniFile::rmKeepValues);
    // The language is named by the main program's settings; a missing entry means eng.ini.
    const QString name = env.Settings->ReadString(QStringLiteral("Customize"), QStringLiteral("Language"),
                                                  QStringLiteral("eng.ini"));
    // A file name only: the language file stays inside the Language folder.
    const QString file = DataFolder + QStringLiteral("/Language/") + QFileInfo(name).fileName();
    // The name is tested for being empty because the path would then be the Language folder
    // itself, which exists, and a folder would be opened as a language file. A value such as
    // "sub/" has an empty file name; "../x/eng.ini" is reduced to "eng.ini".
    if (!QFileInfo(name).fileName().isEmpty() && QFileInfo::exists(file)) {
        env.Language = std::make_unique<TMemIniFileW>(file, IniText::FileCodePage(file), TMemIniFile::rmKeepValues);
    }
    return env;
}

// ---- the window ----

TSynForm::TSynForm(TSynEnvironment& Env, QWidget* Parent) : QMainWindow(Parent), FEnv(Env) {
    // The order in this constructor matters. The questions are set first, then the look, then
    // menus, pages and dialogs, and after them the recent list, the crash timer and the texts,
    // which use the controls built before.
    setObjectName(QStringLiteral("TSynForm"));
    setWindowTitle(QStringLiteral("Qv Tessaly"));
    setMinimumSize(400, 300);
    resize(993, 656);
    FDef.SetDataFolder(FEnv.DataFolder);
    // UpdateStatus writes to the status labels and asks the crash timer, neither of which exists
    // yet. Nothing before BuildPages and the creation of the timer may make the definition report
    // a change.
    FDef.OnChanged = [this] { UpdateStatus(); };
    // Each running Tessaly owns a slot of the data folder and the crash copy of that slot: a second one on the
    // same definition never offers, overwrites or deletes the first one's copy.
    FSlot = std::make_unique<TInstanceSlot>(FEnv.DataFolder + QStringLiteral("/Data/Tessaly"));
    FSlot->Claim();
    // A number below 0 is treated as slot 0, whose crash files carry no number in their names (see
    // CrashFileOf). The number is kept apart from FSlot, so the crash file names still work after
    // the slot has been released.
    FSlotNumber = std::max(0, FSlot->Number());

    // The dialogs start in the nearest folder that exists: the user folder is made by the first save into it, and a
    // folder that is missing would stand in the name box as a file name.
    const auto existing = [](QString Folder) {
        // Climbs one level at a time until a folder exists: with "/home/a/x/y" where x is missing,
        // the result is "/home/a". The last test stops the loop at a path that is its own parent,
        // such as "/", which would otherwise repeat for ever.
        while (!Folder.isEmpty() && !QFileInfo(Folder).isDir() && QFileInfo(Folder).path() != Folder)
            Folder = QFileInfo(Folder).path();
        return Folder;
    };
    // The questions to the user are callables in members: the commands call them and work with the
    // answer alone. For the two file questions, an empty path means that the user cancelled.
    AskOpenFile = [this, existing](const QString& Caption, const QString& Folder, const QString& Filter) {
        return QFileDialog::getOpenFileName(this, Caption, existing(Folder), Filter, nullptr, QFileDialog::DontUseNativeDialog);
    };
    // Proposed is a whole path. Its folder goes through the search for an existing one, and its
    // file name goes into the name box. The dialog is built by hand because the static helper
    // offers no default suffix.
    AskSaveFile = [this, existing](const QString& Caption, const QString& Proposed, const QString& Filter) {
        QFileDialog dlg(this, Caption, existing(QFileInfo(Proposed).path()), Filter);
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(QStringLiteral("syx"));
        dlg.selectFile(QFileInfo(Proposed).fileName());
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().first() : QString();
    };
    // The boxes take their buttons from the language file, as the main program's do.
    AskSave = [this](const QString& Text) {
        // The answer is handed on as the int of a QMessageBox button; QuerySaveChanges compares it
        // with Cancel and Yes. Enter means Yes, so the hasty answer keeps the work.
        return int(Language::ShowMessageBox(this, Language::TBoxKind::Confirmation, windowTitle(), Text,
                                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes));
    };
    ShowMessage = [this](const QString& Title, const QString& Message) {
        Language::ShowMessageBox(this, Language::TBoxKind::Warning, Title, Message, QMessageBox::Ok);
    };
    AskText = [this](const QString& Caption, const QString& Prompt, const QString& Default, bool* Ok) {
        return QInputDialog::getText(this, Caption, Prompt, QLineEdit::Normal, Default, Ok);
    };
    // One dialog, built in BuildDialogs, serves every call, so its caption, prompt and text are
    // set anew here. The typed text comes back even after Cancel: the caller has to look at Ok,
    // which must not be null.
    AskMemo = [this](const QString& Caption, const QString& Prompt, const QString& Default, bool* Ok) {
        MemoInputForm->setWindowTitle(Caption);
        MemoInputLabel->setText(Prompt);
        MemoInputMemo->setPlainText(Default);
        MemoInputMemo->setFocus();
        *Ok = MemoInputForm->exec() == QDialog::Accepted;
        return MemoInputMemo->toPlainText();
    };
    // The edit line and the list are emptied first, since the dialog object keeps what the last
    // use left in it. ShowAddForm(true) returns after the dialog is closed, so its result and list
    // can be read right away. The words are returned after Abort too, with Ok false.
    AskWords = [this](bool* Ok) {
        AddFormEdit->clear();
        AddFormList->clear();
        ShowAddForm(true);
        *Ok = AddForm->result() == QDialog::Accepted;
        QStringList out;
        for (int i = 0; i < AddFormList->count(); ++i) out << AddFormList->item(i)->text();
        return out;
    };
    // The address is passed as one argument and without a shell, so characters such as "&" and "?"
    // need no quoting. The started program runs on its own, and nothing here waits for it.
    OpenUrl = [](const QString& Url) { QProcess::startDetached(QStringLiteral("xdg-open"), {Url}); };
    AskSaveOverChange = [this](const QString& Text) {
        return int(Language::AskSaveOverChange(this, windowTitle(), Language::SaveOverChangeTitle(TextLookup()), Text,
                                               TextLookup()));
    };
    // Enter answers No here, so the action asked about needs a deliberate Yes. Closing the box in
    // another way is also not a Yes.
    AskYesNo = [this](const QString& Caption, const QString& Text) {
        return Language::ShowMessageBox(this, Language::TBoxKind::Confirmation, Caption, Text,
                                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
    // Enter brings the work back: discarding it is the step that needs a choice.
    AskRestore = [this](const QString& Text) {
        return Language::ShowMessageBox(this, Language::TBoxKind::Confirmation, windowTitle(), Text,
                                        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
    };

    // Must come before the menus and pages are built: the side panel, the page buttons and the
    // list toolbars compute their colours once from palette() and put them into style sheets.
    // Built earlier, they would keep the colours of the former style.
    ApplyLook();
    BuildMenus();
    // Help > Content... opens the help site the settings name or the shipped manual; with neither it would do
    // nothing, and is not shown.
    HelpContentAction->setVisible(!HelpUrl(QStringLiteral("Quillon.html")).isEmpty() || !CompanionManualPage().isEmpty());
    // SetLanguage later writes to controls of the pages and of the dialogs without testing for
    // null, so both builders have to run before it.
    BuildPages();
    BuildDialogs();

    FMRUMenu = std::make_unique<TSynMRUMenu>(FileMRU);
    FMRU.SetRecentMenu(FMRUMenu.get());
    FMRU.OnPopupMenuClick = [this](TObject* Sender) {
        if (auto* item = dynamic_cast<TMRUMenuItem*>(Sender)) RecentFileClick(item->Caption());
    };
    connect(FileMRU, &QMenu::aboutToShow, this, [this] { FMRU.RefreshList(); });
    FMRU.SetClearMenuString(Text(QStringLiteral("Misc"), QStringLiteral("130")));
    if (FEnv.Settings)
        FMRU.SetRemoveInvalid(FEnv.Settings->ReadBool(QStringLiteral("Customize"), QStringLiteral("RemoveInvalidMRU"), false));
    const QString mruFile = FEnv.DataFolder + QStringLiteral("/Data/MRUSyntax.txt");
    FMRU.SetFilename(mruFile);
    // At a first start there is no list file: its folder is made and the list saved once, so that
    // the refresh below finds a file under the name just set.
    if (!QFileInfo::exists(mruFile)) {
        QDir().mkpath(QFileInfo(mruFile).path());
        FMRU.SaveList();
    }
    FMRU.RefreshList();

    FCrashTimer = new QTimer(this);
    FCrashTimer->setInterval(kCrashSaveMs);
    // The timer runs on whether or not there are changes; a tick with nothing unsaved, or with no
    // definition open, writes nothing. It fires on the user-interface thread, so it cannot cut
    // into an edit handler.
    connect(FCrashTimer, &QTimer::timeout, this, [this] {
        if (FDef.FModified && FDef.HasDefinition()) SaveCrashData();
    });
    FCrashTimer->start();

    ShowPage(0);
    // The start state: no definition open, the editing controls off, and Save and Save As disabled
    // until New or Open brings one.
    EnableEditing(false);
    FDef.ClearDefinition();
    SetLanguage();
    // At start the first pane shows the language file's greeting, empty without one.
    RzStatusPane1->setText(FEnv.Language ? Text(kTessaly, QStringLiteral("202")) : QString());
    RzStatusPane2->clear();
    // Without a screen the usual 96 DPI is taken. This has to follow BuildPages, because the sizes
    // are applied to the finished grids, toolbars and tabs.
    ApplyDpi(screen() ? int(screen()->logicalDotsPerInch()) : 96);
    // The sizes follow the window to a screen of another DPI.
    winId();
    // windowHandle() is null until the native window exists, which winId() has just forced.
    // Without that call the connection would be skipped silently, and the sizes would not follow
    // the window to another screen.
    if (QWindow* w = windowHandle())
        connect(w, &QWindow::screenChanged, this, [this](QScreen* s) {
            if (s) ApplyDpi(int(s->logicalDotsPerInch()));
        });
    UpdateCommandStates();
}

TSynForm::~TSynForm() {
    // The recent list lets go of the menu object before the members are destroyed, so that it
    // cannot reach for a TSynMRUMenu that is already gone.
    FMRU.SetRecentMenu(nullptr);
}

// The single way to the language file. Without a file the result is Default; with one, Default is
// handed to the reader for a key it does not find. A text that must show without a language file
// therefore needs a Default at the call.
QString TSynForm::Text(const QString& Section, const QString& Key, const QString& Default) const {
    if (!FEnv.Language) return Default;
    QString v;
    FEnv.Language->ReadWideString(Section, Key, Default, v);
    return v;
}

// ---- look ----

void TSynForm::ApplyLook() {
    if (FEnv.Settings) {
        // Starts from the application's present font and changes just what the settings name: an
        // empty family keeps the family, while the size is always set, from "8" when there is no
        // entry.
        QFont f = QApplication::font();
        const QString family = FEnv.Settings->ReadString(QStringLiteral("Customize"), QStringLiteral("GUIFont"), QString());
        if (!family.isEmpty()) f.setFamily(family);
        f.setPointSize(SynLook::GuiFontSize(
            FEnv.Settings->ReadString(QStringLiteral("Customize"), QStringLiteral("GUIFontSize"), QStringLiteral("8"))));
        QApplication::setFont(f);
    }
    setFont(QApplication::font());
    // The name of the widget style the application started with. It is static because the callable
    // below outlives this method, and it is noted once, before the first change, so that dropping
    // a custom style can lead back to it.
    static QString desktopStyle;
    // Has to be in place before SetStyle is called at the end of this method. A null Style stands
    // for the desktop's own look. The callable captures no window, so it does not depend on the
    // life of this one.
    WindowStyles::OnApplyWidgetStyle = [](const TWindowStyle* Style) {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (!app) return;
        if (desktopStyle.isEmpty()) desktopStyle = QApplication::style()->name();
        const QString want = Style ? Style->BaseStyle : desktopStyle;
        // Setting a widget style makes Qt polish all widgets again, so an equal name, whatever its
        // case, is left alone. QStyleFactory::create gives null for a name it does not know; the
        // present style then stays.
        if (QApplication::style()->name().compare(want, Qt::CaseInsensitive) != 0)
            if (QStyle* s = QStyleFactory::create(want)) QApplication::setStyle(s);
        const QString sheet = Style ? Style->StyleSheet : QString();
        if (app->styleSheet() != sheet) app->setStyleSheet(sheet);
    };
    const QString styles = FEnv.DataFolder + QStringLiteral("/Styles");
    // The folder is registered before the wanted style is looked up by name, since that style may
    // be one of its files.
    if (QFileInfo(styles).isDir()) WindowStyles::RegisterFolder(styles);
    const QString name = FEnv.Settings ? FEnv.Settings->ReadString(QStringLiteral("VisualThemes"),
                                                                    QStringLiteral("ActiveVCLStyle"),
                                                                    WindowStyles::SystemStyleName)
                                       : WindowStyles::SystemStyleName;
    if (!SynLook::IsDesktopStyleName(name)) WindowStyles::SetStyle(name);
}

void TSynForm::ApplyDpi(int Dpi) {
    // A DPI of 0 or less would make rows and pictures vanish, so 96 takes its place.
    if (Dpi <= 0) Dpi = 96;
    const int old = FDpi;
    // Stored before the grids are touched, because ListRowHeight() works from FDpi and not from
    // the parameter.
    FDpi = Dpi;
    FImageSize = SynLook::ImageSizeForDpi(Dpi);
    const QSize icon(FImageSize, FImageSize);
    for (QToolBar* t : ListToolbars) t->setIconSize(icon);
    const int t = QFontMetrics(font()).height();
    for (QTableWidget* g : {SyntaxOptionTree, MultiHighlightTree, FoldOptionTree, BlockTree, FoldingTree})
        g->verticalHeader()->setDefaultSectionSize(ListRowHeight());
    HintsList->doItemsLayout();
    statusBar()->setFixedHeight(t + 5);
    ElPageControl2->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab { height: %1px; }").arg(SynLook::InnerTabHeight(Dpi) - 8));
    (void)old;
}

int TSynForm::OuterTabHeightNow() const { return SynLook::OuterTabHeight(FDpi); }
int TSynForm::InnerTabHeightNow() const { return SynLook::InnerTabHeight(FDpi); }

// ---- menus ----

void TSynForm::BuildMenus() {
    // The English captions here are what the user sees without a language file; SetLanguage
    // replaces them when there is one. Its texts go to the same member pointers, so a new entry
    // needs a member and a line there as well.
    mFile = menuBar()->addMenu(QStringLiteral("File"));
    FileNewAction = mFile->addAction(SynLook::Picture(SynLook::picNew, 16), QStringLiteral("New"), this, &TSynForm::FileNew);
    FileOpenAction = mFile->addAction(SynLook::Picture(SynLook::picOpen, 16), QStringLiteral("Open..."), this, &TSynForm::FileOpen);
    FileMRU = mFile->addMenu(QStringLiteral("Recent files"));
    FileSaveAction = mFile->addAction(SynLook::Picture(SynLook::picSave, 16), QStringLiteral("Save"), this, &TSynForm::FileSave);
    FileSaveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // FileSaveAs lets file errors pass to its caller, so it is wrapped in Guard here, as at its
    // other calls. FileSave has its own Guard and can be connected directly.
    FileSaveAsAction = mFile->addAction(SynLook::Picture(SynLook::picSaveAs, 16), QStringLiteral("Save As..."), this,
                                        [this] { Guard([this] { FileSaveAs(); }); });
    FileCloseAction = mFile->addAction(SynLook::Picture(SynLook::picClose, 16), QStringLiteral("Close"), this, &TSynForm::FileClose);
    mFile->addSeparator();
    mImport = mFile->addMenu(QStringLiteral("Import"));
    FileImportAction = mImport->addAction(QStringLiteral("UltraEdit Wordfile..."), this, &TSynForm::FileImportWordfile);
    mFile->addSeparator();
    FileExitAction = mFile->addAction(QStringLiteral("Exit"), this, &QWidget::close);
    mHelp = menuBar()->addMenu(QStringLiteral("Help"));
    HelpContentAction = mHelp->addAction(QStringLiteral("Content..."), this, &TSynForm::HelpContent);
    HelpAboutAction = mHelp->addAction(QStringLiteral("About..."), this, [this] { AboutBox->exec(); });
}

// Each button is a pair of "Section/Key" for its tooltip and a picture number; an empty key makes
// a separator. The bar is entered in ListToolbars, for EnableEditing and ApplyDpi, and its buttons
// in ToolButtons, where SetLanguage finds them. It is made without a parent, so the caller must
// put it into a layout.
QToolBar* TSynForm::NewListToolbar(const QList<QPair<QString, int>>& Buttons, QList<QAction*>* Actions) {
    auto* bar = new QToolBar;
    const QColor face = palette().color(QPalette::Button);
    const QColor a = SynLook::GradientLight(face), b = SynLook::GradientDark(face);
    bar->setStyleSheet(QStringLiteral("QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2); }")
                           .arg(a.name(), b.name()));
    for (const auto& [key, picture] : Buttons) {
        if (key.isEmpty()) {
            bar->addSeparator();
            continue;
        }
        QAction* act = bar->addAction(SynLook::Picture(SynLook::TPicture(picture), 16), QString());
        act->setEnabled(false);  // the block, fold and hint commands are not here yet; the list pages enable theirs
        const QStringList parts = key.split(u'/');
        // "Buttons/102" becomes section "Buttons" and key "102". A key without a slash gives an
        // empty second part instead of an index error.
        ToolButtons.append({act, parts.value(0), parts.value(1)});
        // Separators do not enter this list, so an index into it counts real buttons and not
        // places on the bar.
        if (Actions) Actions->append(act);
    }
    bar->setIconSize(QSize(FImageSize, FImageSize));
    ListToolbars.append(bar);
    return bar;
}

// 20 pixels at 96 DPI, scaled and rounded by the added 48, half of the divisor: at 110 DPI (2200 +
// 48) / 96 gives 23, where plain division would give 22.
int TSynForm::ListRowHeight() const { return (20 * FDpi + 48) / 96; }

// ---- pages ----

void TSynForm::BuildPages() {
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* side = new QWidget;
    side->setObjectName(QStringLiteral("SidePanel"));
    side->setFixedWidth(215);
    side->setAutoFillBackground(true);
    {
        QPalette p = side->palette();
        p.setColor(QPalette::Window, palette().color(QPalette::Button));
        side->setPalette(p);
    }
    auto* sideLay = new QVBoxLayout(side);
    FPageButtons = new QButtonGroup(this);
    FPageButtons->setExclusive(true);
    const char* names[9] = {"Options", "Keywords", "Tags", "User menu (Ctrl+space)", "Class completion",
                            "Tag completion", "Hints", "Syntax sample", "Author information"};
    const char* objects[9] = {"MenuBtnOptions", "MenuBtnKeywords", "MenuBtnTags", "MenuBtnUserMenu",
                              "MenuBtnClassCompletion", "MenuBtnTagCompletion", "MenuBtnHints", "MenuBtnSyntax",
                              "MenuBtnAuthor"};
    // The pressed and hot colour of the page buttons: the face darkened under a light custom style, else the
    // text colour at a low alpha.
    QColor pressed = palette().color(QPalette::WindowText);
    // The alpha is out of 255. With black text the hover colour is rgba(0, 0, 0, 30), a faint
    // shade; the darkened face of a light custom style is shown at 180, as it is already close to
    // its background.
    int alpha = 30;
    if (!WindowStyles::IsSystemStyle() && SynLook::IsLightColor(palette().color(QPalette::Window))) {
        pressed = ColorToQColor(DarkenColor(QColorToColor(palette().color(QPalette::Button)), 20));
        alpha = 180;
    }
    const QString sheet = QStringLiteral("QToolButton { border: none; padding: 6px; text-align: left; }"
                                         "QToolButton:checked, QToolButton:hover { background: rgba(%1, %2, %3, %4); }")
                              .arg(pressed.red()).arg(pressed.green()).arg(pressed.blue()).arg(alpha);
    for (int i = 0; i < 9; ++i) {
        auto* b = new QToolButton;
        b->setObjectName(QLatin1String(objects[i]));
        b->setText(QLatin1String(names[i]));
        b->setCheckable(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setStyleSheet(sheet);
        // The button's id is its page number, the same number that ShowPage takes and the stack
        // uses as its index. MenuButtons keeps this order too, and SetLanguage names the buttons
        // by it.
        FPageButtons->addButton(b, i);
        MenuButtons.append(b);
        sideLay->addWidget(b);
    }
    sideLay->addStretch();
    row->addWidget(side);

    // The pages must be added in the order of their numbers, 0 to 8: ShowPage uses the number as
    // the stack index. A page inserted in between moves those after it away from their buttons.
    ElPageControl1 = new QStackedWidget;
    row->addWidget(ElPageControl1, 1);
    // idClicked comes from clicks and not from setChecked, so the setChecked in ShowPage does not
    // call back into here.
    connect(FPageButtons, &QButtonGroup::idClicked, this, [this](int id) { ShowPage(id); });
    using namespace SynLook;

    // Page 0: options with its four tabs.
    ElPageControl2 = new QTabWidget;
    ElPageControl2->setDocumentMode(true);
    {
        auto* tab = new QWidget;
        auto* v = new QVBoxLayout(tab);
        SyntaxOptionTree = newGrid(tab);
        SyntaxOptionTree->setObjectName(QStringLiteral("SyntaxOptionTree"));
        MultiHighlightTree = newGrid(tab);
        MultiHighlightTree->setObjectName(QStringLiteral("MultiHighlightTree"));
        QStringList labels;
        // The grid takes its rows from the model's rows, in their order. FillFromModel and
        // OnGridChanged rely on that and use the row number as the index into the same model list.
        for (const TSynOptionRow& r : FDef.SyntaxOptionTree) labels << r.Label;
        setGridRows(SyntaxOptionTree, labels);
        labels.clear();
        for (const TSynOptionRow& r : FDef.MultiHighlightTree) labels << r.Label;
        setGridRows(MultiHighlightTree, labels);
        MultiHighlightTree->setMaximumHeight(110);
        v->addWidget(SyntaxOptionTree, 1);
        v->addWidget(MultiHighlightTree);
        ElPageControl2->addTab(tab, QStringLiteral("Options"));
    }
    // Builds the Block and the Fold tab from one pattern: a heading, a toolbar and a list of names
    // on the left, the grid of the chosen entry on the right. The pointers come in by reference,
    // because the lambda creates the widgets and stores them in the window's members.
    auto namedListTab = [&](QListWidget*& list, QLabel*& heading, const QString& headingText, QTableWidget*& grid,
                            const QString& gridName, const QStringList& rows, const QList<QPair<QString, int>>& buttons,
                            QList<QAction*>& actions) {
        auto* tab = new QWidget;
        auto* h = new QHBoxLayout(tab);
        auto* left = new QVBoxLayout;
        heading = new QLabel(headingText);
        left->addWidget(heading);
        left->addWidget(NewListToolbar(buttons, &actions));
        list = new QListWidget;
        left->addWidget(list);
        h->addLayout(left, 1);
        grid = newGrid(tab);
        grid->setObjectName(gridName);
        setGridRows(grid, rows);
        h->addWidget(grid, 2);
        return tab;
    };
    QStringList blockRows, foldRows;
    for (const char* r : kBlockRows) blockRows << QLatin1String(r);
    for (const char* r : kFoldRows) foldRows << QLatin1String(r);
    // Both tabs use this set. As separators give no action, BlockActions and FoldActions hold add
    // at 0, delete at 1, sort at 2, up at 3, down at 4 and help at 5.
    const QList<QPair<QString, int>> entryButtons{{"Tessaly/300", picAdd}, {"Tessaly/302", picDelete},
                                                   {"Tessaly/303", picSortAZ}, {"", 0}, {"Tessaly/319", picUp},
                                                   {"Tessaly/320", picDown}, {"", 0}, {"Buttons/102", picHelp}};
    ElPageControl2->addTab(namedListTab(BlockNames, BlockNamesHeading, QStringLiteral("Block name"), BlockTree,
                                        QStringLiteral("BlockTree"), blockRows, entryButtons, BlockActions),
                           QStringLiteral("Block"));
    BlockNames->setObjectName(QStringLiteral("BlockNames"));
    ElPageControl2->addTab(namedListTab(FoldNames, FoldNamesHeading, QStringLiteral("Code fold"), FoldingTree,
                                        QStringLiteral("FoldingTree"), foldRows, entryButtons, FoldActions),
                           QStringLiteral("Fold"));
    FoldNames->setObjectName(QStringLiteral("FoldNames"));
    {
        auto* tab = new QWidget;
        auto* v = new QVBoxLayout(tab);
        FoldOptionTree = newGrid(tab);
        FoldOptionTree->setObjectName(QStringLiteral("FoldOptionTree"));
        QStringList labels;
        for (const TSynOptionRow& r : FDef.FoldOptionTree) labels << r.Label;
        setGridRows(FoldOptionTree, labels);
        v->addWidget(FoldOptionTree, 1);
        v->addWidget(new QLabel(QStringLiteral("List_Exclude")));
        listExcludeMemo = new QPlainTextEdit;
        listExcludeMemo->setObjectName(QStringLiteral("listExcludeMemo"));
        v->addWidget(listExcludeMemo, 1);
        ElPageControl2->addTab(tab, QStringLiteral("Fold options"));
    }
    ElPageControl1->addWidget(ElPageControl2);

    // Pages 1 to 5: the lists of the documents' sections.
    for (int p = 1; p <= 5; ++p) {
        // The index is the page number, so ShowPage can call Entered() on ListPages[Page] for
        // pages 1 to 5.
        ListPages[p] = new TSynListPage(*this, p);
        ElPageControl1->addWidget(ListPages[p]);
    }
    {
        // The pages that have a group list and an item list; page 3 has a single label instead,
        // kept in UserMenuLabel. SetLanguage lists its heading keys in this same order, so the two
        // have to change together.
        const int groupPages[4] = {1, 2, 4, 5};
        for (int i = 0; i < 4; ++i) {
            GroupHeadings[i] = ListPages[groupPages[i]]->GroupHeading;
            ItemHeadings[i] = ListPages[groupPages[i]]->ItemHeading;
        }
        UserMenuLabel = ListPages[3]->Label;
    }

    // Page 6: hints.
    {
        auto* page = new QWidget;
        auto* g = new QGridLayout(page);
        HintsList = new QListWidget;
        HintsList->setObjectName(QStringLiteral("HintsList"));
        g->addWidget(HintsList, 0, 0, 1, 4);
        cboHintType = new QComboBox;
        cboHintType->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        // The editing controls of this page start disabled; EnableEditing switches them on when a
        // definition is opened or made.
        cboHintType->setEnabled(false);
        LabelId = new QLabel(QStringLiteral("Id / func"));
        HintsEdit = new QLineEdit;
        HintsEdit->setEnabled(false);
        LabelDesc = new QLabel(QStringLiteral("Desc / Header"));
        HintsMemo = new QPlainTextEdit;
        HintsMemo->setEnabled(false);
        g->addWidget(cboHintType, 1, 0);
        g->addWidget(LabelId, 1, 1);
        g->addWidget(HintsEdit, 1, 2, 1, 2);
        g->addWidget(LabelDesc, 2, 1);
        g->addWidget(HintsMemo, 2, 2, 1, 2);
        auto* buttons = new QHBoxLayout;
        btnHintNew = new QPushButton(QStringLiteral("New"));
        BtnHintsDelete = new QPushButton(QStringLiteral("Del"));
        btnHintsSort = new QPushButton(QStringLiteral("Sort"));
        btnConvertToHint1 = new QPushButton(QStringLiteral("=> hint 1"));
        btnConvertToHint2 = new QPushButton(QStringLiteral("=> hint 2"));
        btnConvertToHint3 = new QPushButton(QStringLiteral("=> hint 3"));
        for (QPushButton* b : {btnHintNew, BtnHintsDelete, btnHintsSort, btnConvertToHint1, btnConvertToHint2,
                               btnConvertToHint3}) {
            b->setEnabled(false);
            buttons->addWidget(b);
        }
        buttons->addStretch();
        g->addLayout(buttons, 3, 0, 1, 4);
        g->setRowStretch(0, 3);
        g->setRowStretch(2, 1);
        ElPageControl1->addWidget(page);
    }
    // Page 7: sample.
    {
        auto* page = new QWidget;
        auto* v = new QVBoxLayout(page);
        SampleLabel = new QLabel(QStringLiteral("Enter a sample text that will be displayed in the options dialog:"));
        v->addWidget(SampleLabel);
        SampleMemo = new QPlainTextEdit;
        SampleMemo->setObjectName(QStringLiteral("SampleMemo"));
        SampleMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
        v->addWidget(SampleMemo);
        ElPageControl1->addWidget(page);
    }
    // Page 8: author information.
    {
        auto* page = new QWidget;
        auto* v = new QVBoxLayout(page);
        ExtGroup = new QGroupBox(QStringLiteral("Default file ext"));
        auto* eg = new QHBoxLayout(ExtGroup);
        lbFileExtensions = new QListWidget;
        lbFileExtensions->setObjectName(QStringLiteral("lbFileExtensions"));
        lbFileExtensions->setMaximumHeight(120);
        txtDefaultExt = new QLineEdit;
        btnExtAdd = new QPushButton(SynLook::Picture(picAdd, 16), QString());
        btnExtDelete = new QPushButton(SynLook::Picture(picDelete, 16), QString());
        btnExtAdd->setEnabled(false);
        btnExtDelete->setEnabled(false);
        eg->addWidget(lbFileExtensions, 1);
        auto* ev = new QVBoxLayout;
        ev->addWidget(txtDefaultExt);
        auto* eb = new QHBoxLayout;
        eb->addWidget(btnExtAdd);
        eb->addWidget(btnExtDelete);
        eb->addStretch();
        ev->addLayout(eb);
        ev->addStretch();
        eg->addLayout(ev, 1);
        v->addWidget(ExtGroup);
        InfoGroup = new QGroupBox(QStringLiteral("Add information about the syntax definition file and who wrote it."));
        auto* ig = new QVBoxLayout(InfoGroup);
        auto* ih = new QHBoxLayout;
        InfoKeyLabel = new QLabel(QStringLiteral("Add default author information lines"));
        BtnInfoKeyAdd = new QPushButton(QStringLiteral("Add Default"));
        ih->addWidget(InfoKeyLabel);
        ih->addWidget(BtnInfoKeyAdd);
        ih->addStretch();
        ig->addLayout(ih);
        InfoMemo = new QPlainTextEdit;
        InfoMemo->setObjectName(QStringLiteral("InfoMemo"));
        ig->addWidget(InfoMemo);
        v->addWidget(InfoGroup, 1);
        AddonsGroup = new QGroupBox(QStringLiteral("Add-ons information"));
        auto* ag = new QGridLayout(AddonsGroup);
        AuthorLabel = new QLabel(QStringLiteral("Author"));
        DateLabel = new QLabel(QStringLiteral("Date (yyyy-mm-dd)"));
        VersionLabel = new QLabel(QStringLiteral("Version"));
        txtAuthor = new QLineEdit;
        txtDate = new QLineEdit;
        txtVersion = new QLineEdit;
        ag->addWidget(AuthorLabel, 0, 0);
        ag->addWidget(txtAuthor, 0, 1);
        ag->addWidget(DateLabel, 1, 0);
        ag->addWidget(txtDate, 1, 1);
        ag->addWidget(VersionLabel, 2, 0);
        ag->addWidget(txtVersion, 2, 1);
        v->addWidget(AddonsGroup);
        ElPageControl1->addWidget(page);
    }
    setCentralWidget(central);

    RzStatusPane1 = new QLabel;
    RzStatusPane1->setObjectName(QStringLiteral("RzStatusPane1"));
    RzStatusPane2 = new QLabel;
    RzStatusPane2->setObjectName(QStringLiteral("RzStatusPane2"));
    RzStatusPane2->setMinimumWidth(100);
    statusBar()->addWidget(RzStatusPane1, 1);
    statusBar()->addWidget(RzStatusPane2);

    // Edits go to the model at once; the grids, the memos and Add Default mark the definition modified, the
    // three add-on lines do not.
    for (QTableWidget* g : {SyntaxOptionTree, MultiHighlightTree, FoldOptionTree, BlockTree, FoldingTree})
        connect(g, &QTableWidget::itemChanged, this, [this, g](QTableWidgetItem* item) {
            // Two tests keep the flow one-way. FFilling is set while the model fills the grid, so
            // those changes are not written back, and column 0 holds the labels, which are no
            // data.
            if (!FFilling && item->column() == 1) OnGridChanged(g, item->row());
        });
    // Choosing another name refills the grid beside the list. Emptying the list reports row -1,
    // which clears the grid.
    connect(BlockNames, &QListWidget::currentRowChanged, this, [this] { FillBlockTree(); });
    connect(FoldNames, &QListWidget::currentRowChanged, this, [this] { FillFoldTree(); });
    // One handler for the three memos; the pointer to member says which list of the definition a
    // memo belongs to. The whole text is split anew at each change. Without an open definition the
    // text is not stored, so typing cannot mark something modified that does not exist.
    auto memo = [this](QPlainTextEdit* m, QStringList TSynDefinition::*member) {
        connect(m, &QPlainTextEdit::textChanged, this, [this, m, member] {
            if (FFilling || !FDef.HasDefinition()) return;
            FDef.*member = memoLines(m);
            FDef.SetModified();
        });
    };
    memo(SampleMemo, &TSynDefinition::SampleMemo);
    memo(InfoMemo, &TSynDefinition::InfoMemo);
    memo(listExcludeMemo, &TSynDefinition::listExcludeMemo);
    // The lines are appended after the text that is there. This fires textChanged, so the memo's
    // handler above stores them and marks the definition modified; nothing more is needed here.
    connect(BtnInfoKeyAdd, &QPushButton::clicked, this, [this] {
        InfoMemo->appendPlainText(QStringLiteral("<b>Syntax:</b> \n<b>Author:</b> \n<b>Version:</b> \n<b>Date:</b> \n\n"
                                                 "<b>Info:</b>\n"));
    });
    // Stores the text without SetModified, so a change in these lines alone brings no question on
    // closing. FFilling still matters: it keeps a fill from the model from being stored back.
    auto line = [this](QLineEdit* e, QString TSynDefinition::*member) {
        connect(e, &QLineEdit::textChanged, this, [this, e, member] {
            if (!FFilling) FDef.*member = e->text();
        });
    };
    line(txtAuthor, &TSynDefinition::txtAuthor);
    line(txtDate, &TSynDefinition::txtDate);
    line(txtVersion, &TSynDefinition::txtVersion);
    line(txtDefaultExt, &TSynDefinition::txtDefaultExt);
    BuildOptionCommands();
}

void TSynForm::BuildDialogs() {
    // About box.
    AboutBox = new QDialog(this);
    AboutBox->setWindowTitle(Text(QStringLiteral("About"), QStringLiteral("001"), QStringLiteral("About")).trimmed());
    AboutBox->setFixedSize(481, 209);
    {
        auto* v = new QVBoxLayout(AboutBox);
        auto* panel = new QWidget;
        auto* h = new QHBoxLayout(panel);
        auto* pic = new QLabel;
        pic->setPixmap(SynLook::Picture(SynLook::picProgram, 32).pixmap(48, 48));
        h->addWidget(pic, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        auto* title = new QLabel(QStringLiteral("Qv Tessaly"));
        QFont tf = title->font();
        tf.setPointSize(tf.pointSize() + 8);
        title->setFont(tf);
        auto* version = new QLabel(QString::fromLatin1(QuillonVersionText));
        QFont vf = version->font();
        vf.setBold(true);
        version->setFont(vf);
        const QString highlight = palette().color(QPalette::Highlight).name();
        title->setStyleSheet(QStringLiteral("color: %1").arg(highlight));
        version->setStyleSheet(QStringLiteral("color: %1").arg(highlight));
        texts->addWidget(title);
        texts->addWidget(version);
        texts->addWidget(new QLabel(Text(kTessaly, QStringLiteral("20015"), QStringLiteral("The syntax-definition editor of Quillon."))));
        texts->addWidget(new QLabel(Text(kTessaly, QStringLiteral("20016"), QStringLiteral("Written for the Quillon project."))));
        texts->addStretch();
        h->addLayout(texts, 1);
        v->addWidget(panel, 1);
        auto* bar = new QDialogButtonBox(QDialogButtonBox::Ok);
        connect(bar, &QDialogButtonBox::accepted, AboutBox, &QDialog::accept);
        v->addWidget(bar);
    }
    // The item dialog of the user-menu and completion pages.
    UserMenuForm = new TUserMenuForm(this);
    UserMenuForm->Refuse = [this](const QString& Message) { ShowMessage(QStringLiteral("Tessaly"), Message); };
    // Runs when the item dialog wants its texts. The pictures are set ahead of the language test,
    // as their size follows the DPI and is needed without a language file too.
    UserMenuForm->OnShowTexts = [this] {
        UserMenuForm->SetPictures(FImageSize);
        if (!FEnv.Language) return;
        UserMenuForm->setWindowTitle(Text(kTessaly, QStringLiteral("312")));
        UserMenuForm->TntLabel2->setText(Text(kTessaly, QStringLiteral("309")));
        UserMenuForm->TntLabel3->setText(Text(kTessaly, QStringLiteral("311")));
        UserMenuForm->cbVariable->setText(Text(kTessaly, QStringLiteral("316")));
        UserMenuForm->TntBitBtn1->setText(Text(QStringLiteral("Buttons"), QStringLiteral("100"), QStringLiteral("OK")));
        UserMenuForm->TntBitBtn2->setText(Text(QStringLiteral("Buttons"), QStringLiteral("101"), QStringLiteral("Cancel")));
    };
    // The add-items dialog.
    AddForm = new QDialog(this);
    AddForm->setWindowTitle(QStringLiteral("Add"));
    {
        auto* g = new QGridLayout(AddForm);
        AddFormLabel = new QLabel(QStringLiteral("Enter new items"));
        g->addWidget(AddFormLabel, 0, 0, 1, 2);
        AddFormEdit = new QLineEdit;
        AddFormEdit->setObjectName(QStringLiteral("Edit"));
        // Lets eventFilter see Enter before the edit line and the dialog do; without it, adding by
        // Enter would not work.
        AddFormEdit->installEventFilter(this);
        g->addWidget(AddFormEdit, 1, 0);
        AddFormAdd = new QPushButton(QStringLiteral("Add"));
        AddFormAdd->setAutoDefault(false);
        g->addWidget(AddFormAdd, 1, 1);
        AddFormList = new QListWidget;
        AddFormList->setObjectName(QStringLiteral("List"));
        AddFormList->setSelectionMode(QAbstractItemView::ExtendedSelection);
        g->addWidget(AddFormList, 2, 0);
        AddFormDel = new QPushButton(QStringLiteral("Del"));
        g->addWidget(AddFormDel, 2, 1, Qt::AlignTop);
        auto* row = new QHBoxLayout;
        AddFormOk = new QPushButton(QStringLiteral("OK"));
        AddFormAbort = new QPushButton(QStringLiteral("Abort"));
        row->addStretch();
        row->addWidget(AddFormOk);
        row->addWidget(AddFormAbort);
        g->addLayout(row, 3, 0, 1, 2);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // press one of them. With this switched off for the four buttons, Enter in the list cannot
        // end the dialog by accident.
        AddFormDel->setAutoDefault(false);
        AddFormOk->setAutoDefault(false);
        AddFormAbort->setAutoDefault(false);
        connect(AddFormAdd, &QPushButton::clicked, this, [this] {
            // An empty line is ignored; a word already in the list is added again, as nothing here
            // looks for duplicates. The focus goes back to the edit line so that the next word can
            // be typed at once.
            if (AddFormEdit->text().isEmpty()) return;
            AddFormList->addItem(AddFormEdit->text());
            AddFormEdit->clear();
            AddFormEdit->setFocus();
        });
        connect(AddFormDel, &QPushButton::clicked, this, [this] {
            // Runs from the last row to the first, so that taking a row out does not shift those
            // still to be looked at. takeItem hands the item over to the caller, which is why it
            // is deleted here.
            for (int r = AddFormList->count() - 1; r >= 0; --r)
                if (AddFormList->item(r)->isSelected()) delete AddFormList->takeItem(r);
        });
        connect(AddFormOk, &QPushButton::clicked, AddForm, &QDialog::accept);
        connect(AddFormAbort, &QPushButton::clicked, AddForm, &QDialog::reject);
    }
    // The multi-line input dialog.
    MemoInputForm = new QDialog(this);
    MemoInputForm->setFixedSize(658, 322);
    {
        auto* v = new QVBoxLayout(MemoInputForm);
        MemoInputLabel = new QLabel(QStringLiteral("Input something?"));
        v->addWidget(MemoInputLabel);
        MemoInputMemo = new QPlainTextEdit;
        MemoInputMemo->setObjectName(QStringLiteral("MemoInputMemo"));
        v->addWidget(MemoInputMemo, 1);
        auto* row = new QHBoxLayout;
        MemoInputOk = new QPushButton(QStringLiteral("OK"));
        MemoInputCancel = new QPushButton(QStringLiteral("Cancel"));
        row->addStretch();
        row->addWidget(MemoInputOk);
        row->addWidget(MemoInputCancel);
        v->addLayout(row);
        connect(MemoInputOk, &QPushButton::clicked, MemoInputForm, &QDialog::accept);
        connect(MemoInputCancel, &QPushButton::clicked, MemoInputForm, &QDialog::reject);
    }
}

bool TSynForm::eventFilter(QObject* Watched, QEvent* Event) {
    // Enter in the add-items dialog's edit line adds the item; it neither beeps nor closes the dialog.
    if (Watched == AddFormEdit && (Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease)) {
        auto* k = static_cast<QKeyEvent*>(Event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // The press adds and the release is just swallowed, so one stroke adds one item. A key
            // held down clicks again on a line that is now empty, which the Add handler ignores.
            if (Event->type() == QEvent::KeyPress) AddFormAdd->click();
            return true;
        }
    }
    if (OptionPagesFilter(Watched, Event)) return true;
    return QMainWindow::eventFilter(Watched, Event);
}

void TSynForm::ShowAddForm(bool Modal) {
    // The show handler: texts each time, when a language file is loaded.
    if (FEnv.Language) {
        AddForm->setWindowTitle(Text(kTessaly, QStringLiteral("300")));
        AddFormLabel->setText(Text(kTessaly, QStringLiteral("310")));
        AddFormAdd->setText(Text(kTessaly, QStringLiteral("300"), QStringLiteral("Add")));
        AddFormDel->setText(Text(kTessaly, QStringLiteral("302"), QStringLiteral("Delete")));
        AddFormOk->setText(Text(QStringLiteral("Buttons"), QStringLiteral("100"), QStringLiteral("OK")));
        AddFormAbort->setText(Text(QStringLiteral("Buttons"), QStringLiteral("101"), QStringLiteral("Cancel")));
    }
    // exec returns when the dialog is closed, which lets AskWords read the result right after this
    // call; show returns at once.
    if (Modal) AddForm->exec();
    else AddForm->show();
    AddFormEdit->setFocus();
}

// ---- language ----

void TSynForm::SetLanguage() {
    // Without a language file, Qt's and the boxes' own English.
    Language::UseCompanionLanguage(FEnv.Language ? QFileInfo(FEnv.Language->FileName()).fileName() : QString(),
                                   [this](const QString& Section, const QString& Key) { return Text(Section, Key, QString()); });
    // Without a file the English captions given by the builders stay. Going on would blank many of
    // them, since a good part of the lookups below name no default.
    if (!FEnv.Language) return;
    const QString T = kTessaly;
    setWindowTitle(Text(T, QStringLiteral("000"), QStringLiteral("Qv Tessaly")));
    mFile->setTitle(Text(QStringLiteral("Menu"), QStringLiteral("m00")));
    // The main program's language file has no [Misc] 101; its New button text stands in.
    FileNewAction->setText(Text(QStringLiteral("Buttons"), QStringLiteral("161")));
    FileOpenAction->setText(Text(QStringLiteral("Menu"), QStringLiteral("0001")));
    FileMRU->setTitle(Text(QStringLiteral("Menu"), QStringLiteral("0002")));
    FileSaveAction->setText(Text(QStringLiteral("Menu"), QStringLiteral("0004")));
    FileSaveAsAction->setText(Text(QStringLiteral("Menu"), QStringLiteral("0005")));
    FileCloseAction->setText(Text(QStringLiteral("Menu"), QStringLiteral("0015")));
    mImport->setTitle(Text(T, QStringLiteral("002")));
    FileImportAction->setText(Text(T, QStringLiteral("003")));
    FileExitAction->setText(Text(QStringLiteral("Menu"), QStringLiteral("0011")));
    mHelp->setTitle(Text(QStringLiteral("Menu"), QStringLiteral("m07")));
    HelpContentAction->setText(Text(QStringLiteral("Menu"), QStringLiteral("7000")));
    HelpAboutAction->setText(Text(QStringLiteral("Menu"), QStringLiteral("7001")));
    // One key for each page button, in page order. They are listed and not computed because the
    // numbers have gaps: 053 and 058 are not among them.
    const char* pageKeys[9] = {"050", "051", "052", "054", "055", "056", "057", "059", "060"};
    for (int i = 0; i < 9; ++i) MenuButtons[i]->setText(Text(T, QLatin1String(pageKeys[i])));
    // The keys are three digits with leading zeros: tab 0 reads "070" and tab 3 reads "073".
    for (int i = 0; i < 4; ++i) ElPageControl2->setTabText(i, Text(T, QString::number(70 + i).rightJustified(3, u'0')));
    // The first column has its own heading in each grid, while the second shares key 306.
    auto titles = [&](QTableWidget* g, const char* first) {
        g->setHorizontalHeaderLabels({Text(T, QLatin1String(first)), Text(T, QStringLiteral("306"))});
    };
    titles(MultiHighlightTree, "080");
    titles(SyntaxOptionTree, "081");
    titles(BlockTree, "307");
    titles(FoldingTree, "308");
    titles(FoldOptionTree, "085");
    BlockNamesHeading->setText(Text(T, QStringLiteral("082")));
    FoldNamesHeading->setText(Text(T, QStringLiteral("083")));
    btnHintNew->setText(Text(QStringLiteral("Buttons"), QStringLiteral("161")));
    BtnHintsDelete->setText(Text(T, QStringLiteral("302")));
    btnHintsSort->setText(Text(T, QStringLiteral("303")));
    // One text with a place for the number serves the three buttons: "=> hint %1" becomes "=> hint
    // 2" for the second.
    const QString convert = Text(T, QStringLiteral("20019"), QStringLiteral("=> hint %1"));
    btnConvertToHint1->setText(convert.arg(1));
    btnConvertToHint2->setText(convert.arg(2));
    btnConvertToHint3->setText(convert.arg(3));
    // [Addons] 011 names another command in the main program's language file.
    ExtGroup->setTitle(Text(kTessaly, QStringLiteral("20005")));
    BtnInfoKeyAdd->setText(Text(T, QStringLiteral("304")));
    // Keyword, tag, class completion and tag completion pages; the tag completion group heading reads 089 too.
    const char* groupKeys[4] = {"086", "088", "091", "089"};
    const char* itemKeys[4] = {"087", "089", "092", "093"};
    for (int i = 0; i < 4; ++i) {
        GroupHeadings[i]->setText(Text(T, QLatin1String(groupKeys[i])));
        ItemHeadings[i]->setText(Text(T, QLatin1String(itemKeys[i])));
    }
    UserMenuLabel->setText(Text(T, QStringLiteral("090")));
    LabelId->setText(Text(T, QStringLiteral("094")));
    LabelDesc->setText(Text(T, QStringLiteral("102")));
    SampleLabel->setText(Text(T, QStringLiteral("095")));
    InfoGroup->setTitle(Text(T, QStringLiteral("096")));
    InfoKeyLabel->setText(Text(T, QStringLiteral("097")));
    AddonsGroup->setTitle(Text(T, QStringLiteral("098"), QStringLiteral("Add-ons information")));
    AuthorLabel->setText(Text(T, QStringLiteral("099"), QStringLiteral("Author")));
    DateLabel->setText(Text(T, QStringLiteral("100"), QStringLiteral("Date (yyyy-mm-dd)")));
    VersionLabel->setText(Text(T, QStringLiteral("101"), QStringLiteral("Version")));
    // Toolbar hints by family; the help buttons take the main program's help-button key.
    for (const TToolButtonRef& b : ToolButtons)
        b.Action->setToolTip(Text(b.Section, b.Key, b.Key == QLatin1String("102") ? QStringLiteral("Help") : QString()));
    MemoInputOk->setText(Text(QStringLiteral("Buttons"), QStringLiteral("100"), QStringLiteral("OK")));
    MemoInputCancel->setText(Text(QStringLiteral("Buttons"), QStringLiteral("101"), QStringLiteral("Cancel")));
}

// ---- state ----

void TSynForm::ShowPage(int Page) {
    // A number outside 0 to 8 changes nothing: the pages, the buttons and the model's ActivePage
    // stay in step.
    if (Page < 0 || Page > 8) return;
    ElPageControl1->setCurrentIndex(Page);
    if (QAbstractButton* b = FPageButtons->button(Page)) b->setChecked(true);
    FDef.ActivePage = Page;
    // Page 0 and pages 6 to 8 have no TSynListPage, so just the five list pages are told that they
    // were entered.
    if (Page >= 1 && Page <= 5) ListPages[Page]->Entered();
}

int TSynForm::CurrentPage() const { return ElPageControl1->currentIndex(); }

// Switches the controls for editing, not the definition itself. Callers that load switch it on
// first, and LoadInto switches it off again when the load fails. Save and Save As do not follow
// Enabled but HasDefinition, through the call at the end.
void TSynForm::EnableEditing(bool Enabled) {
    FEditing = Enabled;
    for (QTableWidget* g : {SyntaxOptionTree, MultiHighlightTree, BlockTree, FoldingTree, FoldOptionTree})
        g->setEnabled(Enabled);
    for (QToolBar* t : ListToolbars) t->setEnabled(Enabled);
    BtnInfoKeyAdd->setEnabled(Enabled);
    SampleMemo->setEnabled(Enabled);
    // The element type is written out because the list mixes combo box, edits and buttons, from
    // which the compiler cannot deduce one common pointer type.
    for (QWidget* w : std::initializer_list<QWidget*>{cboHintType, HintsEdit, HintsMemo, btnHintNew, BtnHintsDelete,
                                                      btnHintsSort, btnConvertToHint1, btnConvertToHint2,
                                                      btnConvertToHint3, btnExtAdd, btnExtDelete})
        w->setEnabled(Enabled);
    UpdateCommandStates();
}

void TSynForm::UpdateCommandStates() {
    // Save and Save As need a definition; the import needs its converter beside the program.
    FileSaveAction->setEnabled(FDef.HasDefinition());
    FileSaveAsAction->setEnabled(FDef.HasDefinition());
    // A converter that is missing counts as not executable too, so one test covers both cases.
    FileImportAction->setEnabled(QFileInfo(ConverterPath()).isExecutable());
}

void TSynForm::UpdateStatus() {
    // The model's state texts in the language file's words; a file name stays as it is.
    const auto said = [this](const QString& Pane) {
        // The model's texts are compared letter by letter, so a text reworded in the model without
        // a change here would stay English. Pane itself is the default, which covers a missing
        // key.
        if (Pane == QLatin1String("Modified")) return Text(QStringLiteral("Messages"), QStringLiteral("015"), Pane);
        if (Pane == QLatin1String("Saved!")) return Text(kTessaly, QStringLiteral("20017"), Pane);
        if (Pane == QLatin1String("*New")) return Text(kTessaly, QStringLiteral("20018"), Pane);
        if (Pane == QLatin1String("Press \"New\" or \"Open\" a file to edit!")) return Text(kTessaly, QStringLiteral("202"), Pane);
        return Pane;
    };
    RzStatusPane1->setText(said(FDef.StatusPane1));
    RzStatusPane2->setText(said(FDef.StatusPane2));
    // The timer may have been stopped, as closeEvent does; unsaved changes need it running again,
    // or no further crash copies would be written.
    if (FDef.FModified && FDef.HasDefinition() && !FCrashTimer->isActive()) FCrashTimer->start();
    // Saved, replaced or closed: the crash copy this run wrote holds nothing to restore any more, and a kill
    // now must not offer an older state at the next start.
    if (FOwnCrashCopy && !FDef.FModified) {
        RemoveCrashFiles();
        FOwnCrashCopy = false;
    }
    UpdateCommandStates();
}

void TSynForm::SetCaption(bool WithName) {
    const QString base = Text(kTessaly, QStringLiteral("000"), QStringLiteral("Qv Tessaly"));
    // Four characters are cut from the name, the length of ".syx": "cpp.syx" shows as "cpp" before
    // the program's name. The min keeps a name shorter than four characters from being cut beyond
    // its start. Without a path the title is the program's name alone.
    const QString name = QFileInfo(FDef.CurrentPath).fileName();
    // "<file> – <program>", as the other companions: the file first, so that it stays visible in a short title.
    setWindowTitle(WithName && !name.isEmpty()
                       ? name.chopped(std::min<qsizetype>(4, name.size())) + QString::fromUtf8(" \u2013 ") + base
                       : base);
}

// Brings the whole model into the controls and is called after the definition was loaded, made or
// cleared. An empty model empties the controls in the same way. What stands in the controls is
// overwritten, which loses nothing, since edits go to the model as they are made.
void TSynForm::FillFromModel() {
    {
        // Filling one control fires the handlers of others (a list emptied selects no row and empties its grid),
        // which fill in turn: each restores the flag it found.
        const QScopedValueRollback<bool> filling(FFilling, true);
        for (int r = 0; r < int(FDef.SyntaxOptionTree.size()); ++r) setCell(SyntaxOptionTree, r, FDef.SyntaxOptionTree[r].Value);
        for (int r = 0; r < int(FDef.MultiHighlightTree.size()); ++r) setCell(MultiHighlightTree, r, FDef.MultiHighlightTree[r].Value);
        for (int r = 0; r < int(FDef.FoldOptionTree.size()); ++r) setCell(FoldOptionTree, r, FDef.FoldOptionTree[r].Value);
        setMemoLines(listExcludeMemo, FDef.listExcludeMemo);
        BlockNames->clear();
        for (const TBlockObject& b : FDef.BlockNames) BlockNames->addItem(b.BlockName);
        FoldNames->clear();
        for (const TFoldObject& f : FDef.FoldNames) FoldNames->addItem(f.ItemText());
        lbFileExtensions->clear();
        lbFileExtensions->addItems(FDef.lbFileExtensions);
        txtDefaultExt->setText(FDef.txtDefaultExt);
        setMemoLines(InfoMemo, FDef.InfoMemo);
        HintsList->clear();
        HintsList->addItems(FDef.HintsList);
        cboHintType->setCurrentIndex(FDef.cboHintType);
        setMemoLines(SampleMemo, FDef.SampleMemo);
        txtAuthor->setText(FDef.txtAuthor);
        txtDate->setText(FDef.txtDate);
        txtVersion->setText(FDef.txtVersion);
    }
    // The first entry is chosen after the block above has filled the lists. The two fills below
    // are called in any case: with an empty list no row change would be reported, and the grid
    // would keep the values of the former definition.
    if (!FDef.BlockNames.empty()) BlockNames->setCurrentRow(0);
    if (!FDef.FoldNames.empty()) FoldNames->setCurrentRow(0);
    FillBlockTree();
    FillFoldTree();
    cboHintTypeChange(false);
    UpdateStatus();
}

void TSynForm::FillBlockTree() {
    const QScopedValueRollback<bool> filling(FFilling, true);
    const int i = BlockNames->currentRow();
    // No chosen row, or one that the model does not have, gives thirteen blank cells. Row -1
    // arrives here whenever the list is emptied.
    if (i < 0 || i >= int(FDef.BlockNames.size())) {
        for (int r = 0; r < 13; ++r) setCell(BlockTree, r, QString());
    } else {
        const TBlockObject& b = FDef.BlockNames[size_t(i)];
        // The values stand in the order of kBlockRows. A swap here would show a value beside the
        // wrong label and, after an edit, store it under the field of that row.
        const QString v[13] = {b.BlockName, yesNo(b.BlockOnLine), yesNo(b.BlockAsString), b.BlockStart, b.BlockEnd,
                               yesNo(b.FirstOnLine), b.OnlyAfter, yesNo(b.HighlightKeywords), yesNo(b.HighlightNumbers),
                               yesNo(b.HighlightSymbols), yesNo(b.HighlightBlocks), yesNo(b.HighlightStrings),
                               yesNo(b.HighlightChars)};
        for (int r = 0; r < 13; ++r) setCell(BlockTree, r, v[r]);
    }
}

void TSynForm::FillFoldTree() {
    const QScopedValueRollback<bool> filling(FFilling, true);
    const int i = FoldNames->currentRow();
    if (i < 0 || i >= int(FDef.FoldNames.size())) {
        for (int r = 0; r < 6; ++r) setCell(FoldingTree, r, QString());
    } else {
        const TFoldObject& f = FDef.FoldNames[size_t(i)];
        // In the order of kFoldRows, for the same reason as in FillBlockTree.
        const QString v[6] = {f.Fold_Id, f.Fold_Begin, f.Fold_End, f.Fold_Level, f.Fold_List_Item, f.Fold_Name};
        for (int r = 0; r < 6; ++r) setCell(FoldingTree, r, v[r]);
    }
}

// Takes one edited cell from a grid to the model, the opposite way of FillFromModel. The three
// option grids use the row as the index of the option; the block and fold grids need the chosen
// list entry as well. Without an entry it returns before SetModified, so nothing is marked.
void TSynForm::OnGridChanged(QTableWidget* Grid, int Row) {
    if (!FDef.HasDefinition()) return;
    const QString v = cell(Grid, Row);
    if (Grid == SyntaxOptionTree) FDef.SyntaxOptionTree[size_t(Row)].Value = v;
    else if (Grid == MultiHighlightTree) FDef.MultiHighlightTree[size_t(Row)].Value = v;
    else if (Grid == FoldOptionTree) FDef.FoldOptionTree[size_t(Row)].Value = v;
    else if (Grid == BlockTree) {
        const int i = BlockNames->currentRow();
        if (i < 0 || i >= int(FDef.BlockNames.size()) || Row < 0 || Row > 12) return;
        TBlockObject& b = FDef.BlockNames[size_t(i)];
        SynPages::SetBlockCell(b, Row, v);
        // Row 0 is the block's name, which the list on the left shows as well; it is renamed in
        // place so that the selection stays.
        if (Row == 0) BlockNames->item(i)->setText(v);
    } else if (Grid == FoldingTree) {
        const int i = FoldNames->currentRow();
        if (i < 0 || i >= int(FDef.FoldNames.size()) || Row < 0 || Row > 5) return;
        TFoldObject& f = FDef.FoldNames[size_t(i)];
        // Only the Id row rewrites the entry text.
        if (SynPages::SetFoldCell(f, Row, v)) FoldNames->item(i)->setText(f.ItemText());
    }
    FDef.SetModified();
}

// ---- loading and saving ----

QString TSynForm::SyxFilter() const { return Text(kTessaly, QStringLiteral("20010"), kSyxFilter); }

// Runs an action that may throw and turns its error into a message. True means that the action ran
// to its end, false that the user has been told. The narrow error types stand before Exception
// because the first matching handler wins.
bool TSynForm::Guard(const std::function<void()>& Action) {
    // The definition's file errors in the language file's words, the system's reason after them.
    const auto withReason = [](QString Text, const QString& Reason) {
        // The reason is put after the sentence with a blank between; an empty reason leaves the
        // sentence as it is, without a blank at its end.
        return Reason.isEmpty() ? Text : Text + u' ' + Reason;
    };
    try {
        Action();
        return true;
    } catch (const ESynUnreadable& e) {
        ShowMessage(windowTitle(), Text(kTessaly, QStringLiteral("20012"),
                                        QStringLiteral("The file \"%1\" cannot be read: it is no syntax definition."))
                                       .arg(e.Path()));
    } catch (const ESynOpenError& e) {
        ShowMessage(windowTitle(), withReason(Text(kTessaly, QStringLiteral("20013"), QStringLiteral("The file \"%1\" cannot be opened."))
                                                  .arg(e.Path()),
                                              e.Reason()));
    } catch (const ESynCreateError& e) {
        ShowMessage(windowTitle(), withReason(Text(kTessaly, QStringLiteral("20014"), QStringLiteral("The file \"%1\" cannot be written."))
                                                  .arg(e.Path()),
                                              e.Reason()));
    } catch (const Exception& e) {
        ShowMessage(windowTitle(), e.Message());
    } catch (const std::exception& e) {
        ShowMessage(windowTitle(), QString::fromLocal8Bit(e.what()));
    }
    // A failed action may have stopped halfway, so the status line and the commands are brought
    // back in step with the definition.
    UpdateStatus();
    return false;
}

// Loads a definition and brings the whole window to it. RestorePath is empty for a normal load;
// LoadCrashData passes the path the crash copy stands for. The caller asks about unsaved changes
// beforehand and sets the title afterwards, since neither is done here.
bool TSynForm::LoadInto(const QString& FileName, const QString& RestorePath) {
    TSynDefinition::TLoadResult r;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // r is filled just when the load succeeds; after an error it keeps its default values and is
    // not used.
    const bool ok = Guard([&] { r = FDef.LoadDefinition(FileName, RestorePath); });
    QApplication::restoreOverrideCursor();
    if (!ok) {
        // A failed load leaves no definition open.
        FDef.ClearDefinition();
        // The controls are emptied after the definition was cleared, so that they do not go on
        // showing the former one while Save is off.
        FillFromModel();
        EnableEditing(false);
        return false;
    }
    ShowPage(0);
    FillFromModel();
    if (r.Converted)
        Language::ShowMessageBox(this, Language::TBoxKind::Information, windowTitle(),
                                 Text(kTessaly, QStringLiteral("200")) + u'\n' + Text(kTessaly, QStringLiteral("201")),
                                 QMessageBox::Ok);
    // Comes after the failure exit, so a file that could not be loaded does not enter the recent
    // list. The name is the one the load reports, not the parameter.
    FMRU.AddFile(r.FileName);
    FMRU.SaveList();
    return true;
}

void TSynForm::OpenFile(const QString& FileName) {
    // A missing file is passed over without a word here; ProcessCommandLine checks the names
    // itself and reports the missing ones.
    if (!QFileInfo::exists(FileName)) return;
    // Has to come before the load. LoadInto switches editing off when it fails; in the reverse
    // order the controls would be left on with no definition behind them.
    EnableEditing(true);
    // A file named on the command line is named in the title as an opened one is.
    if (LoadInto(QFileInfo(FileName).absoluteFilePath(), QString())) SetCaption(true);
}

void TSynForm::ProcessCommandLine(const QStringList& Arguments) {
    // The first of the start steps, as the window now runs on English texts and the user should
    // know why. After it come a demanded restart, a crash copy left over, and last the files named
    // by the caller.
    if (!FEnv.SettingsProblem.isEmpty())
        ShowMessage(windowTitle(), UnreadableSettingsText(FEnv.DataFolder, FEnv.DataFolder + QStringLiteral("/Quillon.ini"),
                                                          FEnv.SettingsProblem));
    // A restart loads the crash copy without asking and ignores further arguments. The start of
    // the first argument decides, in upper or lower case.
    if (!Arguments.isEmpty() && Arguments.first().startsWith(QLatin1String("/RESTART"), Qt::CaseInsensitive)) {
        LoadCrashData();
        return;
    }
    // A crash copy left by a run that did not end (killed, or the machine went down) is offered at a plain start;
    // declined, it goes, so that it is not offered again.
    AdoptAbandonedCrashCopy();
    // Both files are needed: the text file names the definition and the .syx file holds it. One
    // without the other is not offered.
    if (QFileInfo::exists(CrashTextFile()) && QFileInfo::exists(CrashSyxFile())) {
        QString path;
        QFile f(CrashTextFile());
        // The first line is the path in the local encoding, and trimmed takes off its line end. It
        // is empty for a definition that was never saved; the question then speaks of "a new
        // definition".
        if (f.open(QIODevice::ReadOnly)) path = QString::fromLocal8Bit(f.readLine()).trimmed();
        f.close();
        const QString question =
            Text(kTessaly, QStringLiteral("44000"), QStringLiteral("The last session ended without saving its changes to \"%1\". Restore them?"))
                .arg(path.isEmpty() ? Text(kTessaly, QStringLiteral("44001"), QStringLiteral("a new definition")) : path);
        if (AskRestore(question)) {
            LoadCrashData();
            return;
        }
        RemoveCrashFiles();
    }
    // A name that leads to no file is said, not dropped: the user typed it or a program handed it over.
    QStringList missing;
    // Names that exist are opened one after the other into this one window. The others are
    // gathered with the system's own text for "no such file", so that several wrong names bring
    // one message and not a box for each.
    for (const QString& a : Arguments) {
        if (QFileInfo::exists(a)) OpenFile(a);
        else missing << Text(kTessaly, QStringLiteral("20013"), QStringLiteral("The file \"%1\" cannot be opened."))
                            .arg(QDir::toNativeSeparators(QFileInfo(a).absoluteFilePath())) +
                            u' ' + QString::fromLocal8Bit(std::strerror(ENOENT)) + u'.';
    }
    if (!missing.isEmpty()) ShowMessage(windowTitle(), missing.join(u'\n'));
}

// Asked before each command that replaces or closes the definition. True means that the command
// may go on: nothing was unsaved, the changes were saved, or the user gave them up. False means
// that it must stop: Cancel, a failed save, or a file changed by another writer that was not to be
// overwritten.
bool TSynForm::QuerySaveChanges() {
    if (!FDef.FModified) return true;
    const bool hasPath = !FDef.CurrentPath.isEmpty();
    const int answer = AskSave(Text(kTessaly, hasPath ? QStringLiteral("203") : QStringLiteral("204")));
    if (answer == QMessageBox::Cancel) return false;
    // An answer that is neither Cancel nor Yes is taken as No. The changes are not dropped here;
    // the command that asked does that by going on.
    if (answer != QMessageBox::Yes) return true;
    if (hasPath) {
        // False also covers the choice to reload: the window then shows the other writer's
        // version, and the command that asked must not replace it.
        if (!ConfirmSaveOver(FDef.CurrentPath)) return false;
        return Guard([this] { FDef.SaveDefinition(FDef.CurrentPath, false); });
    }
    // A Save As the user cancels keeps the changes: the command that asked does not go on.
    bool saved = false;
    // Guard's own result is not needed: after an error as after a cancelled dialog, saved is still
    // false.
    Guard([&] { saved = FileSaveAs(); });
    return saved;
}

void TSynForm::FileNew() {
    if (!QuerySaveChanges()) return;
    EnableEditing(true);
    // An empty path makes the first Save ask for a name; with the old path left in place it would
    // write over the former file.
    FDef.CurrentPath.clear();
    FDef.ClearDefinition();
    SetCaption(false);
    // Two empty documents, one for each file of a definition, stand for a definition that has no
    // files yet. They have to be made after ClearDefinition and before the controls are filled.
    FDef.FSynSyx = std::make_unique<TQvMemIniFile>(QString());
    FDef.FSynIni = std::make_unique<TQvMemIniFile>(QString());
    FillFromModel();
    ShowPage(0);
    FDef.SetModified();
    // The text is set after SetModified and straight into the model's field, which tells nobody;
    // that is why UpdateStatus is called by hand below.
    FDef.StatusPane1 = QStringLiteral("*New");
    UpdateStatus();
}

void TSynForm::FileOpen() {
    if (!QuerySaveChanges()) return;
    const QString path = AskOpenFile(QString(), FDef.UserFolder(), SyxFilter());
    if (path.isEmpty()) return;
    // Lets the closed dialog vanish from the screen before the load keeps the thread busy.
    QCoreApplication::processEvents();
    EnableEditing(true);
    FDef.ClearDefinition();
    if (!LoadInto(path, QString())) return;
    // The version information is looked up by the bare name: "cpp.syx" gives "cpp". The min covers
    // names shorter than the four characters to be cut.
    FDef.ReadVersionInfo(QFileInfo(path).fileName().chopped(std::min<qsizetype>(4, QFileInfo(path).fileName().size())));
    {
        // LoadInto filled the controls before ReadVersionInfo had run, so these three lines are
        // filled again. FFilling keeps the handlers from taking it for typing.
        const QScopedValueRollback<bool> filling(FFilling, true);
        txtAuthor->setText(FDef.txtAuthor);
        txtDate->setText(FDef.txtDate);
        txtVersion->setText(FDef.txtVersion);
    }
    SetCaption(true);
}

void TSynForm::RecentFileClick(const QString& Caption) {
    if (Caption == FMRU.ClearMenuString() && !Caption.contains(u' ')) {
        FMRU.ClearList();
        return;
    }
    // An entry reads as a number, a blank and the path. The first blank alone is the border, so "3
    // /home/a/my file.syx" gives "/home/a/my file.syx" with its own blank intact.
    const qsizetype blank = Caption.indexOf(u' ');
    if (blank < 0) {
        FMRU.ClearList();
        return;
    }
    const QString path = Caption.mid(blank + 1);
    // The file is looked for before the question about unsaved changes, so nobody is asked to save
    // for the sake of an entry that leads nowhere.
    if (!QFileInfo::exists(path) || !QuerySaveChanges()) return;
    QCoreApplication::processEvents();
    EnableEditing(true);
    FDef.ClearDefinition();
    if (LoadInto(path, QString())) SetCaption(true);
}

void TSynForm::FileSave() {
    if (!FDef.HasDefinition()) return;
    if (FDef.CurrentPath.isEmpty()) {
        Guard([this] { FileSaveAs(); });
        return;
    }
    if (!ConfirmSaveOver(FDef.CurrentPath)) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Guard catches the file errors, so the line that restores the cursor is reached after a
    // failed save as well.
    Guard([this] { FDef.SaveDefinition(FDef.CurrentPath, false); });
    QApplication::restoreOverrideCursor();
}

// True means that the caller may write to Path. A file that has not changed since this window read
// or wrote it needs no question. Each saving route except the crash copy comes through here first.
bool TSynForm::ConfirmSaveOver(const QString& Path) {
    if (!FDef.ChangedOnDisk(Path)) return true;
    const int answer = AskSaveOverChange(Language::SaveOverChangeText(TextLookup(), QDir::toNativeSeparators(Path)));
    if (answer == Language::socOverwrite) return true;
    if (answer == Language::socReload) {
        // The other writer's version; this window's changes go, as the answer says.
        FDef.FModified = false;
        FDef.ClearDefinition();
        EnableEditing(true);
        if (LoadInto(Path, QString())) SetCaption(true);
    }
    // Reached after a reload and after a cancelled question. After a reload, too, the caller must
    // not write, for the window now holds what the disk holds.
    return false;
}

Language::TTextLookup TSynForm::TextLookup() const {
    // The callable refers to this window and reads the language file at each call, so it must not
    // be kept longer than the window lives.
    return [this](const QString& Section, const QString& Key, const QString& Default) { return Text(Section, Key, Default); };
}

bool TSynForm::FileSaveAs() {
    if (!FDef.HasDefinition()) return false;
    // The proposal is the user folder with the present file name, even when the definition was
    // opened from elsewhere. A new definition has no name yet, so just the folder is proposed.
    const QString proposed = FDef.UserFolder() + u'/' + QFileInfo(FDef.CurrentPath).fileName();
    QString path = AskSaveFile(QString(), proposed, SyxFilter());
    if (path.isEmpty()) return false;
    // "cpp" becomes "cpp.syx", while "my.lang" keeps its ending, as it already has one. The dialog
    // adds the suffix itself; this covers an answer that comes without it.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".syx");
    // Saved as the file it was read from: that file may have been changed meanwhile (the dialog asked nothing).
    if (!ConfirmSaveOver(path)) return false;
    FDef.CurrentPath = path;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor in a destructor because SaveDefinition may throw and nothing is caught
    // here. A plain call after the save would be skipped then, leaving the wait cursor on for
    // good.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    FDef.SaveDefinition(path, false);
    // Reached just after a successful save, so the title does not name a file that could not be
    // written.
    SetCaption(true);
    return true;
}

void TSynForm::FileClose() {
    if (!QuerySaveChanges()) return;
    // The model is cleared first and the controls are filled from it after that, which empties
    // them; editing is switched off last.
    FDef.ClearDefinition();
    FillFromModel();
    SetCaption(false);
    EnableEditing(false);
}

// The converter stands beside the program. UpdateCommandStates tests this same path, so the menu
// entry is enabled just when the import has something to run.
QString TSynForm::ConverterPath() const { return FEnv.ProgramFolder + QStringLiteral("/ultraedit2QvQuillon"); }

// Has an outside converter write a .syx file next to the word file and then loads that file as an
// opened definition. CurrentPath serves as the thread through the steps: first the word file, then
// its .txt copy if one is needed, and last the .syx whose name is derived from it.
void TSynForm::FileImportWordfile() {
    if (!QuerySaveChanges()) return;
    QString word = AskOpenFile(QString(), FDef.UserFolder(), Text(kTessaly, QStringLiteral("20011"), kWordFilter));
    if (word.isEmpty()) return;
    EnableEditing(true);
    FDef.ClearDefinition();
    FillFromModel();
    SetCaption(false);
    FDef.CurrentPath = word;
    // The converter reads ".txt": a ".uew" file is copied to that name (never over an existing file) and stays.
    const QFileInfo wi(word);
    if (wi.suffix() == QLatin1String("uew")) {
        // "/w/php.uew" leads to "/w/php.txt". CurrentPath has to follow, as the name of the
        // converter's result is worked out from it further down.
        const QString txt = wi.path() + u'/' + wi.completeBaseName() + QStringLiteral(".txt");
        if (!QFileInfo::exists(txt)) QFile::copy(word, txt);
        word = txt;
        FDef.CurrentPath = txt;
        QThread::msleep(100);
    }
    const QString converter = ConverterPath();
    const QString name = QFileInfo(converter).fileName();
    // The shared way out for a failed import. CurrentPath and the controls were already changed
    // for the import, so the window is brought back to the state with no definition open.
    auto fail = [&](const QString& reason) {
        ShowMessage(windowTitle(), reason);
        FDef.ClearDefinition();
        FillFromModel();
        EnableEditing(false);
    };
    QProcess proc;
    // The converter is started in the word file's folder and is given the bare file name; the
    // result is looked for in that same folder.
    proc.setWorkingDirectory(QFileInfo(word).path());
    proc.setProgram(converter);
    proc.setArguments({QFileInfo(word).fileName()});
    // A local event loop keeps the window drawn while the converter runs. It is left in three
    // ways: the process ends, it fails to start, or the time limit runs out.
    QEventLoop loop;
    connect(&proc, &QProcess::finished, &loop, &QEventLoop::quit);
    // A process that does not start sends no finished signal, so this error has to end the loop
    // itself. After the other errors either finished or the limit does it.
    connect(&proc, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    bool timedOut = false;
    connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    proc.start();
    if (!proc.waitForStarted(10000)) {
        fail(Text(kTessaly, QStringLiteral("20001"), QStringLiteral("The converter %1 could not be started: %2"))
                 .arg(name, proc.errorString()));
        return;
    }
    limit.start(kConverterLimitMs);
    // A short run may be over already. Its finished signal would then have gone by, and the loop
    // would sit there until the five minutes were up.
    if (proc.state() != QProcess::NotRunning) loop.exec();
    if (timedOut) {
        // The killed process gets up to three seconds to end, since proc is destroyed when this
        // method returns and should not still be running then.
        proc.kill();
        proc.waitForFinished(3000);
        fail(Text(kTessaly, QStringLiteral("20004"), QStringLiteral("The converter %1 did not end within five minutes and was stopped."))
                 .arg(name));
        return;
    }
    // Two kinds of failure: the converter crashed, or it ended by itself with a code other than 0.
    if (proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0) {
        // What the converter wrote to its error output is shown as the reason. If it wrote
        // nothing, the code has to do, as in "exit code 2".
        const QString reason = QString::fromLocal8Bit(proc.readAllStandardError()).trimmed();
        fail(Text(kTessaly, QStringLiteral("20002"), QStringLiteral("The converter %1 failed: %2"))
                 .arg(name, reason.isEmpty() ? QStringLiteral("exit code %1").arg(proc.exitCode()) : reason));
        return;
    }
    const QFileInfo ci(FDef.CurrentPath);
    // "/w/php.txt" gives "/w/php.syx". Its existence is tested below because an exit code of 0
    // alone does not show that a definition was written.
    const QString syx = ci.path() + u'/' + ci.completeBaseName() + QStringLiteral(".syx");
    if (!QFileInfo::exists(syx)) {
        fail(Text(kTessaly, QStringLiteral("20003"), QStringLiteral("The converter %1 wrote no definition file: %2"))
                 .arg(name, syx));
        return;
    }
    FDef.CurrentPath = syx;
    if (LoadInto(syx, QString())) SetCaption(true);
}

// ---- crash copy ----

// The slot's crash files, in a folder of the temporary folder of their own (the main program empties the files of
// that folder when it closes).
QString TSynForm::CrashFileOf(int Slot, const char* Extension) const {
    // Slot 0 gives "SynEditCrashData.syx" and slot 2 gives "SynEditCrashData-2.syx". The save, the
    // restore, the adoption and the removal all get their names from here, so they cannot drift
    // apart.
    return FEnv.DataFolder + QStringLiteral("/temp/Tessaly/SynEditCrashData") +
           (Slot > 0 ? QStringLiteral("-%1").arg(Slot) : QString()) + u'.' + QLatin1String(Extension);
}
QString TSynForm::CrashTextFile() const { return CrashFileOf(FSlotNumber, "txt"); }
QString TSynForm::CrashSyxFile() const { return CrashFileOf(FSlotNumber, "syx"); }

// Gives the slot up before the window is destroyed. After this FSlot is null, which
// AdoptAbandonedCrashCopy tests; the slot number and the crash file names stay as they were.
void TSynForm::ReleaseInstanceSlot() { FSlot.reset(); }

void TSynForm::AdoptAbandonedCrashCopy() {
    // A window that does not hold its slot takes over nothing. One that finds a copy in its own
    // slot keeps to that, since adopting another would replace it.
    if (!FSlot || !FSlot->Held() || QFileInfo::exists(CrashTextFile())) return;
    // The copy of a Tessaly that ended without closing becomes this one's (one a start: a window edits one
    // definition; the next start offers the next copy). A copy whose Tessaly still runs is never touched.
    bool adopted = false;
    FSlot->ForEachAbandoned(
        [&](int Slot) { return !adopted && QFileInfo::exists(CrashFileOf(Slot, "txt")) && QFileInfo::exists(CrashFileOf(Slot, "syx")); },
        [&](int Slot) {
            QDir().mkpath(QFileInfo(CrashTextFile()).path());
            // The text file goes last. A copy is offered when both .txt and .syx exist, so a text
            // file in this slot means that the other two have had their turn.
            for (const char* ext : {"ini", "syx", "txt"}) {
                const QString own = CrashFileOf(FSlotNumber, ext);
                // QFile::rename does not replace an existing file, so a leftover under the own
                // name has to go first. This also keeps an old .ini from being joined to a copy
                // that has none.
                QFile::remove(own);
                if (QFileInfo::exists(CrashFileOf(Slot, ext))) QFile::rename(CrashFileOf(Slot, ext), own);
            }
            adopted = true;
        });
}

void TSynForm::SaveCrashData() {
    if (!FDef.HasDefinition()) return;
    // Written on the user-interface thread, so the copy never sees a half-made change. The documents then point
    // at the crash files, as after any crash save; the next Save names the real path again.
    QDir().mkpath(QFileInfo(CrashTextFile()).path());
    QFile f(CrashTextFile());
    // No message here: this runs from a timer while the user is working, and the next tick tries
    // again.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    f.write(FDef.CurrentPath.toLocal8Bit() + "\r\n");
    // What the definition's files held when this window read or wrote them: a save of the restored work asks
    // when another writer changed them since.
    if (!FDef.DiskPath().isEmpty())
        f.write(FDef.DiskPath().toLocal8Bit() + "\r\n" + ContentMarkText(FDef.DiskSyx()).toLatin1() + "\r\n" +
                ContentMarkText(FDef.DiskIni()).toLatin1() + "\r\n");
    f.close();
    try {
        FDef.SaveDefinition(CrashSyxFile(), true);
        // Set after the save has succeeded. From then on UpdateStatus removes the crash files as
        // soon as the definition is no longer modified.
        FOwnCrashCopy = true;
    } catch (const Exception&) {
        // A crash copy that cannot be written is tried again at the next tick.
    }
}

void TSynForm::LoadCrashData() {
    QString restore, diskPath;
    TFileContentMark diskSyx, diskIni;
    QFile f(CrashTextFile());
    if (f.open(QIODevice::ReadOnly)) {
        // Reads the lines in the order SaveCrashData wrote them. If the last three are absent,
        // readLine returns nothing, diskPath stays empty, and the marks are not used below.
        restore = QString::fromLocal8Bit(f.readLine()).trimmed();
        diskPath = QString::fromLocal8Bit(f.readLine()).trimmed();
        diskSyx = ContentMarkFromText(QString::fromLatin1(f.readLine()));
        diskIni = ContentMarkFromText(QString::fromLatin1(f.readLine()));
    }
    if (!QFileInfo::exists(CrashTextFile())) {
        ShowMessage(windowTitle(), Text(kTessaly, QStringLiteral("20013"), QStringLiteral("The file \"%1\" cannot be opened."))
                                       .arg(QDir::toNativeSeparators(CrashTextFile())));
        return;
    }
    EnableEditing(true);
    if (!LoadInto(CrashSyxFile(), restore)) return;
    // A definition that had no path keeps none, so that Save asks for one; the recovered changes are unsaved.
    if (restore.isEmpty()) FDef.CurrentPath.clear();
    // Puts back what this definition's files held when the lost session last read or wrote them.
    // Without it the next save would compare with the state after the crash and miss a change made
    // by another writer in between.
    if (!diskPath.isEmpty()) FDef.RememberDisk(diskPath, diskSyx, diskIni);
    // Comes after the load, because the restored work differs from the file on disk and closing
    // the window must ask about it.
    FDef.SetModified();
    FOwnCrashCopy = true;  // the restored copy stays until the work is saved or dropped
    SetCaption(true);  // the definition's own name, as after opening it
}

void TSynForm::RemoveCrashFiles() {
    QFile::remove(CrashTextFile());
    QFile::remove(CrashSyxFile());
    // The copy has a companion .ini under the same name: four characters, ".syx", are cut off and
    // ".ini" is put on. Removing a file that does not exist just returns false, so this may be
    // called with no copy there.
    QFile::remove(CrashSyxFile().chopped(4) + QStringLiteral(".ini"));
}

// ---- help ----

void TSynForm::ShowHelpTopic(const QString& Topic, int Context) {
    (void)Context;  // the context numbers belong to a help file, which this program does not have
    // Help is held back just when the system says that it is disconnected. With no network
    // backend, or an unclear state, it goes on and leaves the answer to the browser.
    if (QNetworkInformation::loadDefaultBackend()) {
        if (const QNetworkInformation* ni = QNetworkInformation::instance())
            if (ni->reachability() == QNetworkInformation::Reachability::Disconnected) return;
    }
    const QString url = HelpUrl(Topic);
    if (!url.isEmpty()) OpenUrl(url);
}

// Builds the address of a help page, or gives an empty string when the settings name no usable
// site. Callers take the empty string as "no help site"; the constructor uses it to decide whether
// the menu entry is shown.
QString TSynForm::HelpUrl(const QString& Topic) const {
    QString topic = Topic;
    // A topic may come with a leading "?", which is dropped; if nothing is left, the start page is
    // taken.
    if (topic.startsWith(u'?')) topic.remove(0, 1);
    if (topic.isEmpty()) topic = QStringLiteral("Quillon.html");
    // No help site is built in.
    QString host = FEnv.Settings ? FEnv.Settings->ReadString(QStringLiteral("Help"), QStringLiteral("OnlineHelpHost"), QString())
                                 : QString();
    host = host.trimmed();
    while (host.endsWith(u'/')) host.chop(1);
    // With no host in the settings this is just "/Help/Quillon.html". It has no scheme, so the
    // test below turns it down; no separate test for an empty host is needed before it.
    const QUrl url(host + QStringLiteral("/Help/") + topic);
    const QString scheme = url.scheme().toLower();
    // Allows web addresses only. A setting without a scheme, or with another one such as "file",
    // gives no address, so OpenUrl is not called with it.
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty()) return QString();
    return url.toString();
}

void TSynForm::HelpContent() {
    QString url = HelpUrl(QStringLiteral("Quillon.html?MultiHighlighterOptions.html"));
    // Without a help site, the manual's page of the companion programs shipped beside the program.
    if (url.isEmpty()) url = CompanionManualPage();
    if (!url.isEmpty()) OpenUrl(url);
}

QString TSynForm::CompanionManualPage() const {
    const QString folder = ManualFolderOf(FEnv.ProgramFolder);
    const QString page = folder + QStringLiteral("/companion-programs.htm");
    // The folder is tested as well as the page: with an empty folder the path would be
    // "/companion-programs.htm", at the root of the file system.
    return !folder.isEmpty() && QFileInfo(page).isFile() ? QUrl::fromLocalFile(page).toString() : QString();
}

// ---- closing ----

void TSynForm::closeEvent(QCloseEvent* Event) {
    // The question comes before anything is undone. After Cancel or a failed save the window stays
    // as it was, with its timer running and its crash copy in place.
    if (!QuerySaveChanges()) {
        Event->ignore();
        return;
    }
    // Left on for good: from here a change in a control while the window goes down is not taken
    // for typing and does not reach the model.
    FFilling = true;
    FMRU.SaveList();
    // The changes have been saved or given up by now, so the copy has nothing to offer at the next
    // start. No tick can write a new one before the timer is stopped, as both run on this thread.
    RemoveCrashFiles();
    FCrashTimer->stop();
    Event->accept();
}
