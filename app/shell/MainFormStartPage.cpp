// The Home tab's start page: its maker with what it reads and runs of the main window, and the refresh each time
// the Home page becomes the active main page.
#include "MainForm.h"
#include "MainFormHelper.h"

#include "DataFolder.h"

#include "app/dialogs/DocListForm.h"
#include "app/documents/DocumentCommands.h"
#include "app/documents/Documents.h"
#include "app/documents/TabGroups.h"
#include "app/startpage/MailComposeDlg.h"
#include "app/startpage/QvWebFormUnit.h"
#include "app/startpage/StartPageRanking.h"
#include "app/web/QvPreviewFormUnit.h"
#include "common/QvUnicodeStrings.h"
#include "common/MemIni.h"
#include "common/QvMRUList.h"

#include <QTabWidget>

namespace {

QStringList ListOf(TQvMRUList* L) {
    QStringList out;
    if (!L) return out;
    TElWideStringList& s = L->Strings();
    out.reserve(int(s.Count()) + 16);
    for (std::int64_t i = 0; i < s.Count(); ++i) out << s.Get(i);
    return out;
}

}  // namespace

TQvWebForm* TMainForm::StartPage() const {
    return FHelper ? dynamic_cast<TQvWebForm*>(FHelper->Form(QStringLiteral("ElTabHome"))) : nullptr;
}

void TMainForm::SetupStartPage() {
    if (!FHelper) return;
    FHelper->PageCreators.insert(QStringLiteral("ElTabHome"), [this](QWidget* Host) -> QWidget* {
        if (ProgramClosing()) return nullptr;
        TWebFormHost h;
        h.Closing = [this] { return ProgramClosing(); };
        h.ThemeChanging = [this] { return FIsThemeChanging; };
        h.HomeShowing = [this] { return ElMainPageControl && ElMainPageControl->currentIndex() == 0; };
        h.Settings = SettingsIni.get();
        h.DataFolder = GetUserDataFolder();
        h.Text = [this](const QString& S, const QString& K, const QString& D) { return LanguageText(S, K, D); };
        h.HasLanguageMenu = [this] { return FLanguageFile && FLanguageFile->SectionExists(QStringLiteral("Menu")); };
        h.RecentFiles = [this](bool Opened) { return ListOf(Opened ? FMRU.get() : FMRUClosed.get()); };
        h.RemoveRecentFile = [this](bool Opened, const QString& Path) {
            if (TQvMRUList* l = Opened ? FMRU.get() : FMRUClosed.get()) {
                l->RemovePath(Path);
                l->SaveListIfChanged();
            }
        };
        h.ClearRecentFiles = [this](bool Opened) {
            if (TQvMRUList* l = Opened ? FMRU.get() : FMRUClosed.get()) {
                l->ClearList();
                l->SaveListIfChanged();
            }
        };
        h.RecentProjects = [this] { return ListOf(FMRUProject.get()); };
        h.RemoveRecentProject = [this](const QString& Path) {
            if (FMRUProject) {
                FMRUProject->RemovePath(Path);
                FMRUProject->SaveListIfChanged();
            }
        };
        h.ClearRecentProjects = [this] {
            if (FMRUProject) {
                FMRUProject->ClearList();
                FMRUProject->SaveListIfChanged();
            }
        };
        h.SyntaxCaption = [this](const QString& Syntax) {
            return SyntaxIni ? SyntaxIni->ReadString(Syntax, QStringLiteral("Name"), Syntax) : Syntax;
        };
        h.SyntaxFromCaption = [this](const QString& Caption) {
            return FDocuments ? FDocuments->Syntax().SyntaxFromCaption(Caption) : Caption;
        };
        h.ToolbarImage = [this](int Index) {
            if (!FToolbarImageList.Images) return QIcon();
            const QIcon icon = FToolbarImageList.Images->Icon(Index);
            // An image list without the open-folder picture keeps the closed one for an expanded group.
            return icon.isNull() && Index == 85 ? FToolbarImageList.Images->Icon(84) : icon;
        };
        h.FileImage = [this](const QString& Path) {
            return FileTypeIcon(StartPageRanking::IsRemoteEntry(Path) ? Path.section(u'/', -1) : Path, FFileTypeImageSize);
        };
        h.Bulk = [this](bool On, bool Hex) {
            if (!FDocuments) return;
            TPageControl* pc = FDocuments->GetPageControlFromIndex(FDocuments->ActiveDocumentView());
            if (On) {
                FUpdateAllDocuments = FDocuments->FUpdateAllDocuments = true;
                if (pc) pc->BeginUpdate();
                if (Hex) FDocuments->FOpenAs = oaHex;
                return;
            }
            FDocuments->FOpenAs = oaNone;
            FUpdateAllDocuments = FDocuments->FUpdateAllDocuments = false;
            if (pc) pc->EndUpdate();
            FDocuments->PageControlChanged(nullptr, nullptr, false);
        };
        h.LoadFile = [this](const QString& Path) {
            if (!FDocuments) return;
            try {
                FDocuments->LoadFile(Path, 50001, false, false, true, -1, -1, false, false, false, QString(), false, true,
                                     QString(), nullptr, false);
            } catch (const std::exception& e) {
                // The loader reports what it can; a failure here leaves the other marked files to open.
                ShowMessage(LanguageText(QStringLiteral("Messages"), QStringLiteral("011"), QStringLiteral("Could not open the file!")) +
                            QStringLiteral("\r\n") + Path + QStringLiteral("\r\n\r\n") + QString::fromUtf8(e.what()));
            }
        };
        h.OpenScript = [this](const QString& Path) {
            if (OnOpenScriptFile) OnOpenScriptFile(Path, 50001);
        };
        h.OpenRemote = [this](const QString& Entry) {
            // Only the remote opener: an entry is never a local path.
            if (OnOpenRemoteFiles) OnOpenRemoteFiles({StartPageRanking::RemoteEntryLine(Entry)});
        };
        h.OpenProject = [this](const QString& Path) { return LoadProjectFile(Path); };
        h.OpenSession = [this](const QString& Name, TMemIniFileW* Sessions) { OpenSession(Name, Sessions); };
        // A new document shows at once: the Home page gives way to the editor.
        h.NewDocument = [this] {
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
                            Subject, Body, Recipient, QString(), this);
        };
        // The deployment's support address, the one the Help menu's bug report uses; none is built in.
        h.SupportAddress = [] {
            return SettingsIni ? SettingsIni->ReadString(QStringLiteral("BugReport"), QStringLiteral("SupportAddress"), QString()).trimmed()
                               : QString();
        };
        h.BuildText = QStringLiteral("VER%1").arg(BuildNumber);
        auto* form = new TQvWebForm(std::move(h), Host);
        if (FHelper) FHelper->AddLanguageForm(form, [form] { form->SetLanguage(); });
        return form;
    });
    OnShowHelpToolbar = [this](bool Visible) {
        if (TQvWebForm* w = StartPage()) w->ShowHelpToolbar(Visible);
    };
}

void TMainForm::HomePageShown() {
    if (!FHelper || ProgramClosing()) return;
    auto* w = dynamic_cast<TQvWebForm*>(FHelper->WebForm());
    if (!w) return;
    w->HomePageInit();
    w->PageChangeTimer->start();
}

void TMainForm::StartPageSessionsChanged() {
    if (TQvWebForm* w = StartPage()) w->UpdateSessions();
}
