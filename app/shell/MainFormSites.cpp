// The site manager panel's window side: its maker, the answers to the site worker's questions through the
// shared connection's dialogs, and its end when the window closes.
#include "MainForm.h"
#include "platform/ThemeIcons.h"
#include "MainFormHelper.h"
#include "MainFormSync.h"
#include "DataFolder.h"
#include "TimerPool.h"
#include "Trace.h"

#include "app/dialogs/OpenSaveDialog.h"
#include "app/documents/DocumentCommands.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/documents/MainFunctions.h"
#include "app/dialogs/Prompt.h"
#include "common/OptionText.h"
#include "common/MemIni.h"
#include "lsp/XLSPClient.h"
#include "app/remote/engine/RemoteConnection.h"
#include "app/settings/OptionDialog.h"
#include "app/sites/forms/SitesForm.h"
#include "app/web/QvPreviewFormUnit.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDockWidget>
#include <QProcess>
#include <QEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QToolButton>
#include <QUrl>
#include <QFileInfo>
#include <QTreeWidget>

namespace MainFormSites {

// With the trace on, what a tree holds after each job (for the trace reader: the end-to-end run checks by these
// lines; where the panel's buttons stand comes from TracePlace).
void TraceTree(const QTreeWidget* Tree) {
    // Leaves before the walk, so a run without the trace does not pay for collecting the names.
    if (TraceMode <= 0) return;
    QStringList items;
    // A std::function because the lambda has to call itself. Depth becomes the number of > signs:
    // a top item www with an expanded folder img that holds a.png gives www|>img|>>a.png.
    const std::function<void(const QTreeWidgetItem*, int)> walk = [&](const QTreeWidgetItem* N, int Depth) {
        for (int i = 0; i < N->childCount(); ++i) {
            items << QString(Depth, u'>') + N->child(i)->text(0);
            // A collapsed folder is named but not entered. Top items are the exception: the loop
            // below lists their children whether they are expanded or not.
            if (N->child(i)->isExpanded()) walk(N->child(i), Depth + 1);
        }
    };
    for (int i = 0; i < Tree->topLevelItemCount(); ++i) {
        items << Tree->topLevelItem(i)->text(0);
        walk(Tree->topLevelItem(i), 1);
    }
    // Both values go in with one arg call, so a file name that contains %1 or %2 is not taken for
    // a place to fill.
    WriteDebugTrace(QStringLiteral("Sites tree %1 | Items=%2").arg(Tree->objectName(), items.join(u'|')));
}

}  // namespace MainFormSites

// Only registers the maker under the panel's name. The form and its hooks come into being when the
// maker is called, so whatever it reads, FHelper included, is read at that time.
void TMainForm::SetupSitesPanel() {
    PanelCreators.insert(QStringLiteral("SidePanelSites"), [this](QDockWidget* Host) -> QWidget* {
        // No panel is made once the program is closing.
        if (ProgramClosing()) return nullptr;
        // The hooks copy this pointer and stay bound to the helper that exists when the panel is
        // made.
        TMainFormHelper* h = FHelper;
        TSitesFormHooks k;
        k.Text = [h](const QString& S, const QString& K, const QString& D) { return h->ReadString(S, K, D); };
        // The server buttons' indexes name images our toolbar list holds other pictures at: the remote and the
        // test server take the icon theme's server pictures (the button's check tells which one is current).
        k.Image = [this](int i) {
            if (i == 155 || i == 181) return ThemeIcons::Named(QStringLiteral("network-server|folder-remote"));
            if (i == 157 || i == 182) return ThemeIcons::Named(QStringLiteral("applications-development|computer"));
            return ToolbarImage(i);
        };
        k.DataFolder = [] { return GetUserDataFolder(); };
        k.SyncStore = [] { return SiteSyncStoreOfRecords(); };
        k.Message = [h](const QString& Text) { h->Prompt(QString(), Text, pbOK, TPromptType::Information); };
        k.Inform = [h](const QString& Caption, const QString& Text) { h->Prompt(Caption, Text, pbOK, TPromptType::Information); };
        // Value goes both ways: it fills the box at first and is replaced only on OK. After a
        // cancel the answer is false and Value is as it was.
        k.AskPassword = [this](const QString& Caption, const QString& Prompt, QString& Value) {
            QInputDialog dlg(this);
            dlg.setObjectName(QStringLiteral("SitePassword"));
            dlg.setWindowTitle(Caption);
            dlg.setLabelText(Prompt);
            dlg.setTextEchoMode(QLineEdit::Password);
            dlg.setTextValue(Value);
            // Wide enough for its title beside the window manager's buttons, which cut a narrow box's title.
            // (In the window's own pixels: the manager draws the title at its size whatever the screen's dots per
            // inch. The box's layout sets its least size from its contents, so the edit carries the width.)
            const int title = dlg.fontMetrics().horizontalAdvance(Caption) + 160;
            // The edit is at least 340 pixels wide. A caption of 400 pixels gives title 560 and a
            // width of 540; one of 100 gives 240, so 340 is used.
            if (auto* edit = dlg.findChild<QLineEdit*>()) edit->setMinimumWidth(std::max(340, title - 20));
            if (dlg.exec() != QDialog::Accepted) return false;
            Value = dlg.textValue();
            return true;
        };
        // Asks the shared connection only when there is one already; otherwise the answer is a
        // null string.
        k.KnownPassword = [h](const QString& Profile, const QString& User) {
            return h->HasRemote() ? h->Remote().LoggedInPassword(Profile, User) : QString();
        };
        k.LastSite = [] { return SettingsIni ? SettingsIni->ReadString(QStringLiteral("Sites"), QStringLiteral("LastSite"), QString()) : QString(); };
        k.KeepLastSite = [](const QString& Name) {
            if (SettingsIni) SettingsIni->WriteString(QStringLiteral("Sites"), QStringLiteral("LastSite"), Name);
        };
        k.AskHostKey = [h](const TRemoteHostKey& Key, bool Changed) { return h->Remote().Host().AskHostKey(Key, Changed); };
        k.AskPrompts = [h](const QString& Name, const QString& Instruction, const QList<TRemotePrompt>& Prompts,
                           QStringList& Answers) {
            return h->Remote().Host().AskPrompts(Name, Instruction, Prompts, Answers);
        };
        // Three outcomes: a stored fingerprint that matches passes without a question, a refusal
        // ends with false and stores nothing, and an accepted certificate is stored for the
        // profile, so that the same one passes silently next time.
        k.AskCertificate = [h](const QString& Profile, const TRemoteCertInfo& Info) {
            IRemoteHost& r = h->Remote().Host();
            const QString trusted = r.TrustedFingerprint(Profile);
            // The case of the hexadecimal digits does not count. An empty stored value means
            // nothing was accepted for this profile yet and must lead to the question.
            if (!trusted.isEmpty() && trusted.compare(Info.Sha256Fingerprint, Qt::CaseInsensitive) == 0) return true;
            if (!r.AskCertificate(Info)) return false;
            r.StoreTrust(Profile, Info.Sha256Fingerprint);
            return true;
        };
        // Hands back the button's own code, since the caller must tell four answers apart; Confirm
        // below reduces its two to a bool.
        k.AskOverwrite = [h](const QString& Caption, const QString& Text) {
            return h->Prompt(Caption, Text, pbYes | pbNo | pbNoToAll | pbYesToAll, TPromptType::Confirmation);
        };
        // The hooks are moved into the form's constructor, before there is a pointer to the form.
        // This shared box is filled after construction and seen by the lambdas that hold it; its
        // QPointer turns null when the form is deleted.
        auto made = std::make_shared<QPointer<TSitesForm>>();
        k.SetCaption = [Host, made](const QString& Caption) {
            if (Host) Host->setWindowTitle(Caption);
            if (TraceMode > 0) {
                WriteDebugTrace(QStringLiteral("Sites caption: ") + Caption);
                // The box is still empty if a caption is set during the form's construction.
                if (*made) MainFormSites::TraceTree((*made)->LocalTreeView);
            }
        };
        k.StatusShown = [](const QString& Text) {
            if (TraceMode > 0) WriteDebugTrace(QStringLiteral("Sites status: ") + Text);
        };
        k.EnableLSPTimer = [this] {
            if (TimerPool()) TimerPool()->SetEnabled(TTimerPool::LSPSites, true);
        };
        k.CloseLSPServer = [h](const QString& Name, bool Exit) { h->CloseLSPServer(Name, Exit); };
        k.SiteFilesChanged = [h] { h->AddSiteToDocumentSymbols(); };
        // Tells a key that is present but empty from one that is absent, which BrowserKey alone
        // cannot do: it gives an empty text for both.
        k.BrowserKeyExists = [](const QString& Key) {
            return SettingsIni && SettingsIni->ValueExists(QStringLiteral("Customize"), Key);
        };
        k.BrowserKey = [](const QString& Key) {
            return SettingsIni ? SettingsIni->ReadString(QStringLiteral("Customize"), Key, QString()) : QString();
        };
        k.ExpandPath = [](const QString& Path) { return ExpandEditorPath(Path, QCoreApplication::applicationDirPath()); };
        k.MarkdownExtensions = [this] { return FMarkdownExtensions; };
        k.MarkdownStyleSheet = [] { return GetUserDataFolder() + QStringLiteral("/Data/markdown.css"); };
        // The browser gets the file or address as one argument; no shell sees it.
        k.StartProgram = [](const QString& Program, const QString& Argument) {
            return QProcess::startDetached(Program, {Argument});
        };
        k.BrowserOptions = [this] { OptionsRequestClick(&TOptionDialog::FConfigureBrowsers); };
        k.PreviewWindow = [](const QString& Address) {
            // A path of an existing file becomes a file address; anything else is passed on
            // unchanged as an address already.
            TQvPreviewForm::OpenWindow(QFileInfo(Address).isFile() ? QUrl::fromLocalFile(Address).toString() : Address);
        };
        k.Mappings = [this] {
            QStringList ls;
            GetMappings(ls);
            return ls;
        };
        k.Confirm = [h](const QString& Caption, const QString& Text) {
            // Every answer other than Yes counts as a refusal.
            return h->Prompt(Caption, Text, pbYes | pbNo, TPromptType::Confirmation) == mrYes;
        };
        k.OpenLocalFile = [this](const QString& Path) {
            if (!Documents()) return;
            Documents()->LoadFile(Path, 50001, false, false, true, -1, -1, false, false, false, QString(), false, true,
                                  QString(), nullptr, false);
            // Called once the load has returned, so the refresh sees the page of the new document.
            Documents()->PageControlChanged(nullptr, nullptr, false);
        };
        k.OpenRemoteDocument = [this](const QString& Temp, const QString& ServerPath) {
            if (!Documents()) return;
            // The text comes from the local copy Temp, while the document is also given its path
            // on the server and the file name taken from that path.
            Documents()->LoadFile(Temp, 50001, false, true, true, -1, -1, false, false, false, ServerPath, false, true,
                                  RemoteFileName(ServerPath), nullptr, false);
            Documents()->PageControlChanged(nullptr, nullptr, false);
        };
        k.SyncSite = [this, h](const QString& Profile, const QString& LocalPath, const QString& RemotePath, bool IncludeHidden,
                               const QStringList& Selection) {
            SiteSync(h, this, Profile, LocalPath, RemotePath, IncludeHidden, Selection);
        };
        // Builds a new set of hooks at each call, for the site dialog. Its messages are shown as
        // errors, those of the panel as information.
        k.SiteDialog = [this, h] {
            TNewSiteHooks d;
            d.Text = [h](const QString& S, const QString& K, const QString& D) { return h->ReadString(S, K, D); };
            d.Message = [h](const QString& Text) { h->Prompt(QString(), Text, pbOK, TPromptType::Error); };
            d.SelectFolder = [h](QString& Folder) { return h->SelectFolder(Folder); };
            d.BrowseRemote = [h](QString& Profile, QString& Folder, QString& Address) {
                return h->RunFolderBrowser(Profile, Folder, Address);
            };
            d.ChooseLogFile = [this](QString& Name) {
                TOpenSaveDialog& dlg = OpenSaveDialog();
                // Init comes before the name and the filter, so that it cannot undo them.
                dlg.Init();
                dlg.FileName = Name;
                dlg.Filter = QStringLiteral("All Files (*.*)|*.*");
                // Name is changed only when a file was chosen; a cancel or an empty name leaves it
                // alone.
                if (!dlg.ExecuteOpen(this, false, false, false) || dlg.FileName.isEmpty()) return false;
                Name = dlg.FileName;
                return true;
            };
            d.LSPRunning = [h](const QString& Name) {
                const QvLsp::TLSPClient* c = h->LSPGetServer(Name);
                // A server waiting for its restart counts as running: Stop calls the restart off.
                return (c && c->IsRunning()) || h->LSPRestartPending(Name);
            };
            // The order matters: the consent and the options have to be in place before the server
            // is started, as the start relies on both.
            d.StartLSPServer = [h](const TLSPServerOptions& o) {
                // The dialog's Start is the user's word for this program; its options serve the start even
                // before OK hands them to the site.
                QString program = TMainFormHelper::ExpandLSPFolder(o.LSPServerPath);
                // A bare name is looked up on the search path, so clangd may become
                // /usr/bin/clangd; a name with a slash is kept, and so is one that is not found.
                // The result serves only the consent: the start below gets the path as it was
                // entered.
                if (!program.contains(u'/')) {
                    const QString found = QStandardPaths::findExecutable(program);
                    if (!found.isEmpty()) program = found;
                }
                h->SetLSPServerTrusted(program, o.LSPArguments, true);
                // A copy, because o belongs to the caller and may be gone while the server still
                // runs.
                h->FSiteDialogServers.push_back(std::make_shared<TLSPServerOptions>(o));
                h->StartLSPServer(o.LSPServerName, o.LSPServerPath, o.LSPArguments, o.LSPServerInitDir,
                                  JoinDelimitedText(o.LSPEnvironment), nullptr, o.LSPHost, o.LSPPort, o.LSPSocketServer,
                                  o.LSPSocketClient);
            };
            d.CloseLSPServer = [h](const QString& Name) { h->CloseLSPServer(Name, false); };
            d.RenameLSPServer = [h](const QString& Old, const QString& New) { h->RenameLSPServer(Old, New); };
            d.UpdateSiteLSPOptions = [h] { h->UpdateSiteLSPOptions(); };
            d.LSPRestartAllServers = [h] { h->LSPRestartAllServers(); };
            return d;
        };
        // k is moved from here, so every hook has to be set above this line.
        auto* form = new TSitesForm(std::move(k), Host);
        form->setObjectName(QStringLiteral("SitesForm"));
        *made = form;
        // Saved documents inside the open site's local root are uploaded when the site asks for it.
        if (FDocCommands)
            FDocCommands->OnFilesSaved = [made, before = FDocCommands->OnFilesSaved](const QStringList& Files) {
                // The capture took the earlier handler before this one replaced it, so handlers
                // form a chain and the earlier one runs first. Dropping this call would cut off
                // whoever was registered before the panel was made.
                if (before) before(Files);
                // This handler can outlive the panel; the box is null by then and only the earlier
                // handler does any work.
                if (*made) (*made)->SaveFiles(Files);
            };
        if (TraceMode > 0) {
            const QList<QWidget*> placed{form->stSites, form->stUpload, form->stLocal, form->stRemote, form->stTest,
                                         form->btnStop, form->ElPageControl1, form->stSync};
            for (QWidget* w : placed)
                TracePlace(w, QStringLiteral("Sites widget"));
            // Traced at the moment of opening, so the lines show the entries as the menu stands
            // then.
            for (QMenu* m : {form->popMenuSites, form->popMenuLocal, form->popMenuRemote, form->popMenuTest})
                connect(m, &QMenu::aboutToShow, form, [m] { TraceMenuEntries(m, m->objectName()); });
            // This handler is set only with the trace on. It writes all three trees after a job,
            // whichever of them the job changed.
            form->OnJobEnd = [form](TTransferType, const TSiteJobList&, const QString&) {
                for (const QTreeWidget* t : {form->LocalTreeView, form->RemoteTreeView, form->TestTreeView})
                    MainFormSites::TraceTree(t);
            };
        }
        return form;
    });
}

void TMainFormHelper::CloseSite(bool Exit) {
    // The cast gives null when there is no sites form, and then there is no site to close.
    if (auto* f = dynamic_cast<TSitesForm*>(SitesForm())) f->CloseSite(Exit);
}

// Null means that no site is open, which differs from an open site with an empty list. The pointer
// leads into the form's own list, not to a copy, so it must not be kept beyond the form's life.
const std::vector<std::shared_ptr<TLSPServerOptions>>* TMainFormHelper::SiteLSPServerList() const {
    auto* f = dynamic_cast<TSitesForm*>(SitesForm());
    return f && !f->SiteName().isEmpty() ? &f->LSPServerList() : nullptr;
}

void TMainFormHelper::DeleteInMemo() {
    auto* form = qobject_cast<TMainForm*>(parent());
    TQvDocumentMemo* m = form && form->Documents() ? form->Documents()->GetMemoControl() : nullptr;
    // With no editor or a read-only one nothing happens, and the focus stays where it is.
    if (!m || m->ReadOnly()) return;
    m->DeleteSelection(true, true, false, false);
    // Gives the keyboard back to the editor, so typing goes on there when the command came from
    // elsewhere.
    m->setFocus();
}
