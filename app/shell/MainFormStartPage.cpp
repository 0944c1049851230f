// The Home tab's start page: its maker with what it reads and runs of the main window, and the refresh each time
// the Home page becomes the active main page.
#include "MainForm.h"
#include "MainFormHelper.h"

#include "DataFolder.h"

#include "app/dialogs/DocListForm.h"
#include "app/documents/DocumentCommands.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/documents/TabGroups.h"
#include "app/startpage/AddonsU.h"
#include "app/startpage/MailComposeDlg.h"
#include "app/startpage/QvWebFormUnit.h"
#include "app/startpage/RecentDlg.h"
#include "app/startpage/Sessions.h"
#include "Toolbars.h"
#include "Trace.h"
#include "app/startpage/StartPageRanking.h"
#include "app/web/QvPreviewFormUnit.h"
#include "common/QvUnicodeStrings.h"
#include "common/MemIni.h"
#include "QvMemoControl/syntax/QvSyntax.h"
#include "common/QvMRUList.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QComboBox>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Copies the list, so a caller can remove entries while walking the result. A null list gives an
// empty result, which lets callers pass the window's pointers without a test of their own.
QStringList ListOf(TQvMRUList* L) {
    QStringList out;
    if (!L) return out;
    TElWideStringList& s = L->Strings();
    out.reserve(int(s.Count()) + 16);
    for (std::int64_t i = 0; i < s.Count(); ++i) out << s.Get(i);
    return out;
}

// A change to a recent list is written at once.
void RemoveFromList(TQvMRUList* L, const QString& Path) {
    // The window's list pointers go in unchecked from the callbacks, so a list that does not exist
    // makes the removal a no-op here, as in ClearList.
    if (!L) return;
    L->RemovePath(Path);
    L->SaveListIfChanged();
}

void ClearList(TQvMRUList* L) {
    if (!L) return;
    L->ClearList();
    L->SaveListIfChanged();
}

// The start page and the recent-files window read and change the same recent-files lists (List(true): the opened
// files, List(false): the closed ones) and open an entry through the same openers.
template <class THost>
void SetRecentFileCalls(THost& H, const std::function<TQvMRUList*(bool Opened)>& List) {
    // A template, since the two host structures share these member names but not a type. List is
    // kept as a function and asked again at each call, so the callbacks follow the window's
    // current list pointer instead of holding one from setup time.
    H.RecentFiles = [List](bool Opened) { return ListOf(List(Opened)); };
    H.RemoveRecentFile = [List](bool Opened, const QString& Path) { RemoveFromList(List(Opened), Path); };
    H.ClearRecentFiles = [List](bool Opened) { ClearList(List(Opened)); };
}

template <class THost>
void SetEntryOpeners(THost& H, TMainForm* F) {
    // The window's handler is tested when an entry is opened, not here, so it may be assigned
    // after the host was filled. While it is unassigned, opening does nothing.
    H.OpenScript = [F](const QString& Path) {
        if (F->OnOpenScriptFile) F->OnOpenScriptFile(Path, 50001);
    };
    // Only the remote opener: an entry is never a local path.
    H.OpenRemote = [F](const QString& Entry) {
        // The opener takes a list of files, so the entry is first turned into its line form and
        // then passed as a list of one.
        if (F->OnOpenRemoteFiles) F->OnOpenRemoteFiles({StartPageRanking::RemoteEntryLine(Entry)});
    };
    H.OpenSession = [F](const QString& Name, TMemIniFileW* Sessions) { F->OpenSession(Name, Sessions); };
}

// A file of a recent list opened in the editor; a failure is reported and leaves the other marked files to open.
void LoadRecentFile(TMainForm& F, TDocuments* Docs, const QString& Path) {
    if (!Docs) return;
    // One call loads one path, so an exception stopped here ends this file alone and the caller's
    // loop goes on. Exceptions not derived from std::exception still pass through to the caller.
    try {
        Docs->LoadFile(Path, 50001, false, false, true, -1, -1, false, false, false, QString(), false, true, QString(), nullptr,
                       false);
    } catch (const std::exception& e) {
        // The message has the translated sentence, the path on the next line, then a blank line
        // and the exception's text. The English sentence is the fallback when the language file
        // has no such entry.
        F.ShowMessage(F.LanguageText(QStringLiteral("Messages"), QStringLiteral("011"), QStringLiteral("Could not open the file!")) +
                      QStringLiteral("\r\n") + Path + QStringLiteral("\r\n\r\n") + QString::fromUtf8(e.what()));
    }
}

}  // namespace

namespace {

// With tracing on, every filling of a list writes its rows (the end-to-end tests wait for an entry to show).
void TraceListRows(QListWidget* List, const QString& Prefix) {
    // Tracing is tested once, when the hook is set up: switching it on later does not add the hook
    // to a list that already exists.
    if (TraceMode <= 0 || !List) return;
    // The whole list is written after each insert signal, so rows a and b added one at a time give
    // "Prefix: a" and then "Prefix: a | b". A test should wait for a line holding its entry, not
    // for the first line. The list is also the connection's context, so the hook ends with it.
    QObject::connect(List->model(), &QAbstractItemModel::rowsInserted, List, [List, Prefix] {
        QStringList rows;
        for (int i = 0; i < List->count(); ++i) rows << List->item(i)->text();
        WriteDebugTrace(Prefix + QStringLiteral(": ") + rows.join(QStringLiteral(" | ")));
    });
}

}  // namespace

// Null when there is no helper or when the form it returns is not a start page, so callers test
// the result before each use.
TQvWebForm* TMainForm::StartPage() const {
    return FHelper ? dynamic_cast<TQvWebForm*>(FHelper->Form(QStringLiteral("ElTabHome"))) : nullptr;
}

// Registers a maker for the page instead of building it, then sets up the toolbar buttons and the
// add-on command at once. Those two need the toolbar and the documents to exist already, as each
// skips its part when they are missing. Without a helper none of this happens.
void TMainForm::SetupStartPage() {
    if (!FHelper) return;
    FHelper->PageCreators.insert(QStringLiteral("ElTabHome"), [this](QWidget* Host) -> QWidget* {
        // No form is built once the program is closing, since its callbacks would reach into a
        // window that is being taken down.
        if (ProgramClosing()) return nullptr;
        TWebFormHost h;
        h.Closing = [this] { return ProgramClosing(); };
        h.ThemeChanging = [this] { return FIsThemeChanging; };
        // The Home page is the main page control's first page, index 0; moving it means changing
        // this test.
        h.HomeShowing = [this] { return ElMainPageControl && ElMainPageControl->currentIndex() == 0; };
        // Settings and the data folder are read once, when the page is made, unlike the callbacks
        // that look things up at each call. The settings object must therefore outlive the page
        // and not be replaced under it.
        h.Settings = SettingsIni.get();
        h.DataFolder = GetUserDataFolder();
        h.Text = [this](const QString& S, const QString& K, const QString& D) { return LanguageText(S, K, D); };
        // The language the helper loaded (the window's own language file object stays empty).
        h.HasLanguageMenu = [this] { return FHelper && FHelper->LanguageHasSection(QStringLiteral("Menu")); };
        // True selects the opened files, false the closed ones. The recent-files window is given
        // the same choice, so an entry removed in one place is gone from the list the other reads.
        SetRecentFileCalls(h, [this](bool Opened) { return Opened ? FMRU.get() : FMRUClosed.get(); });
        h.RecentProjects = [this] { return ListOf(FMRUProject.get()); };
        h.RemoveRecentProject = [this](const QString& Path) { RemoveFromList(FMRUProject.get(), Path); };
        h.ClearRecentProjects = [this] { ClearList(FMRUProject.get()); };
        h.SyntaxCaption = [this](const QString& Syntax) {
            // The caption is the Name value in the section called after the syntax. A section
            // without a Name, or no syntax file at all, shows the syntax's own identifier.
            return SyntaxIni ? SyntaxIni->ReadString(Syntax, QStringLiteral("Name"), Syntax) : Syntax;
        };
        h.SyntaxFromCaption = [this](const QString& Caption) {
            // The way back from caption to syntax. Without documents the caption is returned
            // unchanged, which matches the fallback above, where caption and identifier are the
            // same.
            return FDocuments ? FDocuments->Syntax().SyntaxFromCaption(Caption) : Caption;
        };
        h.ToolbarImage = [this](int Index) {
            const QIcon icon = ToolbarImage(Index);
            // An image list without the open-folder picture keeps the closed one for an expanded group.
            return icon.isNull() && Index == 85 ? ToolbarImage(84) : icon;
        };
        h.FileImage = [this](const QString& Path) {
            // For a remote entry just the part after the last slash is looked up, so
            // host/docs/a.txt gets the icon for a.txt. A local path goes in whole.
            return FileTypeIcon(StartPageRanking::IsRemoteEntry(Path) ? Path.section(u'/', -1) : Path, FFileTypeImageSize);
        };
        // Brackets the opening of several files: call it with On true before the first and false
        // after the last. An On call without its partner leaves the page control in its update
        // state and both flags set.
        h.Bulk = [this](bool On, bool Hex) {
            if (!FDocuments) return;
            TPageControl* pc = FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView());
            if (On) {
                FUpdateAllDocuments = FDocuments->FUpdateAllDocuments = true;
                if (pc) pc->BeginUpdate();
                // The open mode stays set for the whole batch, so every file loaded until the
                // closing call is affected.
                if (Hex) FDocuments->FOpenAs = oaHex;
                return;
            }
            // Reset whether or not the batch was hexadecimal, so the mode cannot leak into files
            // opened later.
            FDocuments->FOpenAs = oaNone;
            FUpdateAllDocuments = FDocuments->FUpdateAllDocuments = false;
            if (pc) pc->EndUpdate();
            // The flags are cleared and the page control released first; the change of page is
            // then handled once for the whole batch.
            FDocuments->PageControlChanged(nullptr, nullptr, false);
        };
        h.LoadFile = [this](const QString& Path) { LoadRecentFile(*this, FDocuments.get(), Path); };
        SetEntryOpeners(h, this);
        h.OpenProject = [this](const QString& Path) { return LoadProjectFile(Path); };
        // A new document shows at once: the Home page gives way to the editor.
        h.NewDocument = [this] {
            // Without the document commands no document is made, so the Home page also stays in
            // front.
            if (!FDocCommands) return;
            FDocCommands->FileNewClick();
            ShowEditorPage();
        };
        h.NewFromTree = [this](const QString& Syntax, const QString& Entry) {
            if (!FDocCommands) return;
            FDocCommands->NewFromTree(Syntax, Entry);
            ShowEditorPage();
        };
        h.ShowHelp = [this](const QString& Topic, int Context) {
            // An assigned handler replaces the built-in help; the window's own ShowHelp is the
            // fallback.
            if (OnShowHelp) OnShowHelp(Topic, Context);
            else ShowHelp(Topic, Context);
        };
        h.HelpKeys = [this] { HelpKeysClick(); };
        h.HelpContents = [this] { ShowHelp(QString(), 0); };
        h.BugReport = [this] { mHelpBugReportClick(); };
        h.CheckForUpdates = [this] { mHelpCheckUpdateClick(); };
        h.OpenLink = [this](const QString& Url) {
            if (OnOpenLinkWindow) OnOpenLinkWindow(Url);
            else TQvPreviewForm::OpenWindow(Url, QSize(800, 600));
        };
        h.SendMail = [this](const QString& Subject, const QString& Body, const QString& Recipient) {
            SendMailMessage(SettingsIni.get(), [this](const QString& S, const QString& K) { return LanguageText(S, K, QString()); },
                            Subject, Body, Recipient, QString(), this, QStringLiteral("xdg-email"), [this] { TellNoMailProgram(); });
        };
        // The deployment's support address, the one the Help menu's bug report uses; none is built in.
        h.SupportAddress = [] {
            // Surrounding blanks are cut, so a value of blanks counts as no address, the same as a
            // missing key or missing settings.
            return SettingsIni ? SettingsIni->ReadString(QStringLiteral("BugReport"), QStringLiteral("SupportAddress"), QString()).trimmed()
                               : QString();
        };
        h.BuildText = QStringLiteral("VER%1").arg(BuildNumber);
        h.MirrorRecentlyClosed = [this](bool Checked) {
            // This call makes the recent-files window if it does not exist yet. It gives null once
            // the program is closing and none was made before.
            if (TRecentFilesForm* r = RecentFilesForm()) {
                r->cbRecentlyClosed->setChecked(Checked);
                // setChecked does not emit clicked, so the handler has to be called by hand. The
                // recent-files window mirrors its box to the start page in the same way, and both
                // directions pass false.
                r->cbRecentlyClosedClick(false);
            }
        };
        // The host is moved into the form, so h must not be read after this line.
        auto* form = new TQvWebForm(std::move(h), Host);
        TraceListRows(form->lbRecentSessions, QStringLiteral("Start page sessions"));
        TracePlace(form->cbRecentlyClosed, QStringLiteral("Start page"));
        if (TraceMode > 0)
            connect(form->cbRecentlyClosed, &QCheckBox::clicked, form, [](bool Checked) {
                // Listens to clicked, not toggled: a state mirrored from the recent-files window
                // through setChecked writes no line.
                WriteDebugTrace(QStringLiteral("Start page - Recently closed: %1").arg(Checked ? 1 : 0));
            });
        if (TraceMode > 0)
            // Keys typed at the page go to the focused filter box: the tests wait for it before typing.
            connect(qApp, &QApplication::focusChanged, form, [form](QWidget*, QWidget* Now) {
                // Now is null when focus leaves the application, hence the test. The form is the
                // connection's context, so this hook on the application object ends with the page.
                for (QLineEdit* box : {form->txtFileSearch, form->txtProjectSearch, form->txtSessionSearch})
                    if (Now && Now == box) WriteDebugTrace(QStringLiteral("Start page focus: ") + box->objectName());
            });
        if (FHelper) FHelper->AddLanguageForm(form, [form] { form->SetLanguage(); });
        return form;
    });
    SetupRecentFilesButtons();
    SetupAddonsManager();
    OnShowHelpToolbar = [this](bool Visible) {
        // The page is looked up at each call, because it may not have been made yet when this
        // handler is assigned.
        if (TQvWebForm* w = StartPage()) w->ShowHelpToolbar(Visible);
    };
}

void TMainForm::HomePageShown() {
    if (!FHelper || ProgramClosing()) return;
    auto* w = dynamic_cast<TQvWebForm*>(FHelper->WebForm());
    if (!w) return;
    w->HomePageInit();
    w->PageChangeTimer->start();
    // At once as well: keys typed right after the page came belong in the filter box.
    w->FocusFilter();
}

// Also reached from the recent-files window through its SessionsChanged callback, so a session
// changed there shows on the start page. Without a page there is nothing to update.
void TMainForm::StartPageSessionsChanged() {
    if (TQvWebForm* w = StartPage()) w->UpdateSessions();
}

// ---- the recent-files window under the Open, favourites and sessions buttons

TRecentFilesForm* TMainForm::RecentFilesForm() {
    // Made on first use and kept for later calls. Once closing has begun no new window is made, so
    // the result can be null and callers must test it.
    if (!FRecentFilesForm && !ProgramClosing()) {
        TRecentHost h;
        h.Settings = SettingsIni.get();
        h.DataFolder = GetUserDataFolder();
        h.Text = [this](const QString& S, const QString& K, const QString& D) { return LanguageText(S, K, D); };
        SetRecentFileCalls(h, [this](bool Opened) { return Opened ? FMRU.get() : FMRUClosed.get(); });
        h.ToolbarImage = [this](int Index) { return ToolbarImage(Index); };
        h.FileImage = [this](const QString& Path) { return FileTypeIcon(StartPageRanking::ShownName(Path), FFileTypeImageSize); };
        h.Bulk = [this](bool On) {
            if (!FDocuments) return;
            TPageControl* pc = FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView());
            // Set before the page control is tested, so the closing call clears the flags even
            // when the active view has no page control.
            FUpdateAllDocuments = FDocuments->FUpdateAllDocuments = On;
            if (!pc) return;
            if (On) {
                pc->BeginUpdate();
                return;
            }
            pc->EndUpdate();
            FDocuments->PageControlChanged(nullptr, nullptr, false);
        };
        h.LoadFile = [this](const QString& Path) {
            if (!FDocuments) return;
            LoadRecentFile(*this, FDocuments.get(), Path);
            // Runs after a failed load too, since LoadRecentFile reports the error instead of
            // passing it on.
            ShowEditorPage();
        };
        SetEntryOpeners(h, this);
        h.ActiveDocument = [this](QString& FilePath, QString& ServerPath) {
            TQvDocumentMemo* m = FDocuments ? FDocuments->GetMemoControl() : nullptr;
            // With no active document the result is false and both output strings keep what the
            // caller had in them.
            if (!m) return false;
            FilePath = m->FilePath();
            ServerPath = m->ServerPath();
            return true;
        };
        h.SaveSession = [this]() -> QString {
            TSaveSession dlg(Sessions::SessionsFileName(GetUserDataFolder()), SessionTexts(), FRecentFilesForm);
            // The documents are tested after the dialog has closed, right before they are used. An
            // empty result means that nothing was saved.
            if (ExecDialog(dlg) != QDialog::Accepted || !FDocuments) return QString();
            // Only the groups shown go into the session.
            QString lists[6];
            // Group 0 is taken without a test and groups 1 to 5 only while visible. With groups 0
            // and 2 shown, lists[0] and lists[2] are filled and the other four stay empty, yet all
            // six are passed so that each keeps its position.
            for (int g = 0; g < 6; ++g)
                if (g == 0 || FDocuments->IsDocumentViewVisible(g)) FDocuments->GetAllOpenFilesInTabGroup(g, lists[g]);
            const std::array<int, 3> counts = Sessions::CountTabGroups([this](int G) { return FDocuments->IsDocumentViewVisible(G); });
            dlg.SaveToFile(QString(), lists[0], lists[1], lists[2], lists[3], lists[4], lists[5], unsigned(counts[0]),
                           unsigned(counts[1]), unsigned(counts[2]));
            return dlg.cboSessions->currentText().trimmed();
        };
        h.MirrorRecentlyClosed = [this](bool Checked) {
            if (TQvWebForm* w = StartPage()) {
                w->cbRecentlyClosed->setChecked(Checked);
                w->cbRecentlyClosedClick(false);
            }
        };
        h.SessionsChanged = [this] { StartPageSessionsChanged(); };
        h.ShowError = [this](const QString& Text) { ShowMessage(Text); };
        h.MainSize = [this] { return size(); };
        // The member is assigned after the constructor returns, so SaveSession, which uses it as
        // its dialog's parent, must not be called from within that constructor.
        FRecentFilesForm = new TRecentFilesForm(std::move(h), this);
        TracePlace(FRecentFilesForm->btnSaveSession, QStringLiteral("Recent files"));
        TracePlace(FRecentFilesForm->btnAddToFavorites, QStringLiteral("Recent files"));
        if (TraceMode > 0) {
            // Connected after the window's own handler: the line says the add has finished (or found nothing to do).
            TRecentFilesForm* f = FRecentFilesForm;
            connect(f->btnAddToFavorites, &QPushButton::clicked, f, [f] {
                WriteDebugTrace(QStringLiteral("Recent files - Add to favorites done | Favorites=%1").arg(f->Favorites().size()));
            });
        }
        TraceListRows(FRecentFilesForm->RecentList, QStringLiteral("Recent files rows"));
        if (TraceMode > 0) {
            // After the window's own handler: the filter as applied and the row a click or Return would open (the
            // list keeps rows that do not match, ranked below the matches).
            TRecentFilesForm* f = FRecentFilesForm;
            connect(f->txtFileSearch, &QLineEdit::textChanged, f, [f](const QString& Text) {
                const QListWidgetItem* first = f->RecentList->count() > 0 ? f->RecentList->item(0) : nullptr;
                WriteDebugTrace(QStringLiteral("Recent files filter: %1 | First=%2").arg(Text, first ? first->text() : QString()));
            });
        }
    }
    return FRecentFilesForm;
}

void TMainForm::ShowRecentFilesWindow(int Mode, QWidget* Button) {
    TRecentFilesForm* f = RecentFilesForm();
    if (!f || !Button) return;
    // One free pixel row lies between button and window: a button 30 high ends at row 29, and the
    // window starts at row 31.
    const QPoint at = Button->mapToGlobal(QPoint(0, Button->height() + 1));
    // The last column inside the button, so a width of 40 gives column 39. Popup gets both edges
    // together with the layout direction.
    const int right = Button->mapToGlobal(QPoint(Button->width() - 1, 0)).x();
    // Mode is cast without a range check, so callers must pass a value of TMode, as the toolbar
    // buttons do.
    f->Popup(TRecentFilesForm::TMode(Mode), at, layoutDirection() == Qt::RightToLeft, right);
}

void TMainForm::SetupRecentFilesButtons() {
    if (!ToolBar) return;
    // A button's drop-down stands for the window: the menu only draws the arrow.
    auto dropDown = [this](QToolButton* B, int Mode) {
        auto* menu = new QMenu(B);
        B->setMenu(menu);
        connect(menu, &QMenu::aboutToShow, this, [this, B, menu, Mode] {
            // The menu is not on screen yet when aboutToShow fires, so closing it has to wait for
            // the next turn of the event loop. It is closed before the window opens, so the two
            // popups do not compete for mouse and keyboard.
            QTimer::singleShot(0, this, [this, B, menu, Mode] {
                menu->close();
                ShowRecentFilesWindow(Mode, B);
            });
        });
    };
    QToolButton* open = ToolBar->findChild<QToolButton*>(QStringLiteral("TBOpen"));
    if (open) {
        // Splits the button: its main part keeps its own click action, and the arrow part brings
        // up the window.
        open->setPopupMode(QToolButton::MenuButtonPopup);
        dropDown(open, int(TRecentFilesForm::TMode::Recent));
    }
    // Stays null when the toolbar has no save button; the new buttons then go to the end.
    QAction* before = nullptr;
    if (QToolButton* save = ToolBar->findChild<QToolButton*>(QStringLiteral("TBSave")))
        for (QAction* a : ToolBar->actions())
            if (ToolBar->widgetForAction(a) == save) before = a;
    const struct {
        const char* Name;
        TRecentFilesForm::TMode Mode;
        const char* Theme;
    } buttons[] = {{"tbFavoriteFiles", TRecentFilesForm::TMode::Favorites, "bookmarks|bookmark-new"},
                   {"tbSessions", TRecentFilesForm::TMode::Sessions, "document-open-recent"}};
    for (const auto& b : buttons) {
        // A button already present under this name is left as it is, so a second run adds no
        // duplicate.
        if (ToolBar->findChild<QToolButton*>(QLatin1String(b.Name))) continue;
        auto* button = new QToolButton(ToolBar);
        button->setObjectName(QLatin1String(b.Name));
        button->setAutoRaise(true);
        // A click must not take the keyboard focus from the control being worked in.
        button->setFocusPolicy(Qt::NoFocus);
        // These buttons have no click action of their own, so a press anywhere on them brings up
        // the window.
        button->setPopupMode(QToolButton::InstantPopup);
        button->setIcon(ThemeIcons::Named(QLatin1String(b.Theme)));
        dropDown(button, int(b.Mode));
        // Both buttons go in front of the same action, which keeps the table's order: favourites,
        // sessions, save.
        if (before) ToolBar->insertWidget(before, button);
        else ToolBar->addWidget(button);
    }
}

// ---- the add-on manager

void TMainForm::OpenAddonsManager(int InitPage) {
    // FAddons is set while the manager is open, so a second request, from a menu or a syntax, is
    // dropped instead of stacking another dialog. InitPage of such a request is lost.
    if (ProgramClosing() || FAddons) return;
    TAddonHost h;
    h.Settings = SettingsIni.get();
    h.DataFolder = GetUserDataFolder();
    h.Text = [this](const QString& S, const QString& K, const QString& D) { return LanguageText(S, K, D); };
    h.StandardExtensions = [](const QString& File) {
        // A separate reader loads the definition, so the documents' own syntax object is not
        // changed by the question.
        TQvSyntax reader;
        reader.LoadStyleFromFile(nullptr, File, QFileInfo(File).completeBaseName());
        // The definition names them without their dots.
        QStringList out;
        // Empty parts are dropped and a dot is added where there is none: "cpp||.h" becomes
        // ".cpp|.h".
        for (const QString& e : reader.StandardFileExtensions().split(u'|', Qt::SkipEmptyParts))
            out << (e.startsWith(u'.') ? e : u'.' + e);
        return out.join(u'|');
    };
    h.SyntaxListChanged = [this] {
        // Both places that offer syntaxes are refilled, the syntax menu and the list for new
        // documents; leaving one out would let them differ.
        if (FDocuments) FDocuments->Syntax().FillSyntaxMenu();
        PopulateNewList();
    };
    h.ReloadLanguage = [this](bool Force) {
        if (FHelper) FHelper->SetLanguage(Force);
    };
    h.SaveSettings = [] {
        try {
            if (SettingsIni) SettingsIni->UpdateFile();
        } catch (...) {
            // A settings file that cannot be written keeps the change in memory.
        }
    };
    h.Warning = [this](const QString& Text) {
        if (FHelper) FHelper->Prompt(QString(), Text, pbOK, TPromptType::Warning);
    };
    h.Confirm = [this](const QString& Text) {
        // Without a helper nobody can be asked, and the answer counts as no.
        return FHelper && FHelper->Prompt(QString(), Text, pbYes | pbNo, TPromptType::Confirmation) == mrYes;
    };
    h.ChooseArchive = [this](const QString& Folder) {
        // The file dialog belongs to the open manager, so it comes up above that modal window; the
        // main window is the parent when there is none. Cancelling gives an empty string.
        return QFileDialog::getOpenFileName(FAddons ? static_cast<QWidget*>(FAddons) : this, QString(), Folder,
                                            QStringLiteral("Extension files (*.zip)"));
    };
    h.Today = [] { return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat); };
    h.OpenUrl = [this](const QString& Url) { OpenWithDesktop(Url); };
    h.ExecDialog = [this](QDialog& D) { return ExecDialog(D); };
    h.SetTransferPos = [this](qint64 Start, qint64 Stop, qint64 Position) {
        if (FHelper) FHelper->SetTransferPos(Start, Stop, Position);
    };
    h.Information = [this](const QString& Text) {
        if (FHelper) FHelper->Prompt(QString(), Text, pbOK, TPromptType::Information);
    };
    TAddonForm form(std::move(h), this);
    // The form lives on the stack, so this pointer must be cleared on every way out of the method.
    FAddons = &form;
    form.SetDefaultPage(InitPage);
    try {
        ExecDialog(form);
    } catch (...) {
        // Without this an exception would leave a pointer to a destroyed form, and the test at the
        // top would refuse every later opening.
        FAddons = nullptr;
        throw;
    }
    FAddons = nullptr;
    // The manager may have changed the dictionaries, so the menu is filled again before the tick
    // is set below.
    FillDictionaryMenu();
    // The spelling button's text names the current choice. Each checkable entry is ticked exactly
    // when its text equals it, which also unticks the others; an empty button text leaves the menu
    // untouched.
    if (auto* spell = ToolBar ? ToolBar->findChild<QToolButton*>(QStringLiteral("tbSpellCheck")) : nullptr;
        spell && !spell->text().isEmpty() && ElPopupMenuSpell)
        for (QAction* a : ElPopupMenuSpell->actions())
            if (a->isCheckable()) a->setChecked(a->text() == spell->text());
}

void TMainForm::SetupAddonsManager() {
    OnOpenAddonsPage = [this](int Page) { OpenAddonsManager(Page); };
    // The command may come before the menu table names it; the table then binds its entry to this one.
    TQvAction* a = FindAction(QStringLiteral("OpenAddonsAction"));
    if (!a && FActionList)
        a = FActionList->Add(QStringLiteral("OpenAddonsAction"), QStringLiteral("Environment"), QStringLiteral("Add-ons..."), QKeySequence(), {});
    if (a) {
        // Set for an action that was found as well as for a new one, so both end up with the same
        // category, handler and enabled state.
        a->Category = QStringLiteral("Environment");
        a->OnExecute = [this] { OpenAddonsManager(0); };
        a->setEnabled(true);
    }
    // Opens page 1, where the menu command opens page 0. It is connected only if the documents
    // exist by now, so this setup has to run after they are created.
    if (FDocuments) FDocuments->Syntax().OnAddonsRequested = [this] { OpenAddonsManager(1); };
}
