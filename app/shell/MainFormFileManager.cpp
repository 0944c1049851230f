// The File Commander page's window side: the file manager's maker with the operations it is handed, what turning
// to the page does, and its options saved when the window closes.
#include "MainForm.h"
#include "MainFormHelper.h"
#include "MainFormSync.h"
#include "DataFolder.h"
#include "ShellUtils.h"
#include "Trace.h"

#include "app/dialogs/Prompt.h"
#include "app/documents/Documents.h"
#include "app/remote/RemoteDir.h"
#include "app/remote/engine/RemoteConnection.h"
#include "app/remote/engine/RemoteDelete.h"
#include "app/remote/engine/RemoteFolderTransfer.h"
#include "app/remote/engine/RemoteListing.h"
#include "app/remote/TransferDialogs.h"
#include "app/sites/filemanager/FMFormUnit.h"
#include "common/MemIni.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QFileInfo>
#include <QSet>
#include <QDirIterator>
#include <QPointer>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidgetItemIterator>
#include <QListView>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

namespace {

// The file manager as the panes of a folder transfer.
class TFMTransferPanes : public IFileTransferPanes {
public:
    // The pointer is not owned. The panes object can outlive the form, because the transfer's
    // callbacks keep it.
    explicit TFMTransferPanes(TFMForm* Form) : F(Form) {}
    // Makes one line for each selected row: the name, then "=1" for a folder or a link to a folder
    // and "=0" for the rest, so the folder docs gives "docs=1" and a.txt gives "a.txt=0". The ".."
    // row is a way up, not an entry, and is left out.
    QStringList SelectedRemoteLines() const override {
        QStringList l;
        if (!F) return l;
        for (const TRemoteRow& row : F->SelectedRows())
            if (row.Name != QLatin1String(".."))
                l << row.Name + (row.Image == kRemoteImageFolder || row.Image == kRemoteImageFolderLink ? QStringLiteral("=1") : QStringLiteral("=0"));
        return l;
    }
    QString RemoteFolder() const override { return F ? F->FolderText() : QString(); }
    QString LocalFolder() const override { return F ? F->LeftPane->Folder() : QString(); }
    QStringList SelectedLocalPaths() const override { return F ? F->LeftPane->SelectedPaths() : QStringList(); }
    void SetPathAsUploaded(const QString& Path) override {
        if (F) F->SetPathAsUploaded(Path);
    }

private:
    // Turns null by itself when the form is destroyed. That is why each method tests it first and
    // answers with nothing instead of reaching into a closed page.
    QPointer<TFMForm> F;
};

// The selected local paths whose every file is among Arrived (a file itself, or a folder tree).
QStringList SourcesFullyUploaded(const QStringList& Selected, const QStringList& Arrived) {
    // Lookups are made by absolute path, so the entries of Arrived have to be absolute too. The
    // set keeps them quick for large folder trees.
    const QSet<QString> arrived(Arrived.begin(), Arrived.end());
    QStringList r;
    for (const QString& path : Selected) {
        const QFileInfo fi(path);
        // isFile() follows links, so isSymLink() is needed to catch links to folders and links
        // whose target is gone. Those are judged as single entries, and the tree behind a link is
        // not walked here.
        if (fi.isFile() || fi.isSymLink()) {
            if (arrived.contains(fi.absoluteFilePath())) r << path;
            continue;
        }
        // A path that no longer exists is neither file nor folder and is left out of the result.
        if (!fi.isDir()) continue;
        bool all = true;
        // Hidden and system files are walked as well, so one of them that did not arrive keeps its
        // folder out of the result. With x and y in a folder and only x arrived, the walk stops at
        // y and the folder is not returned. A folder without files keeps the starting value true
        // and is returned.
        QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (all && it.hasNext()) all = arrived.contains(QFileInfo(it.next()).absoluteFilePath());
        if (all) r << path;
    }
    return r;
}

// The file manager's transfer worker: the remote list's selection into the left folder, or the left list's
// selection into the remote folder; failures are listed once the wait has ended.
std::function<std::shared_ptr<void>(bool, bool, std::function<void()>)> FolderTransferStarter(TMainFormHelper* h) {
    // The returned function looks the form up on each run, so it can be stored once and still
    // finds the page that exists at that time.
    return [h](bool Download, bool Move, std::function<void()> Done) -> std::shared_ptr<void> {
        auto* fm = dynamic_cast<TFMForm*>(h->FMForm());
        // Done is called even when nothing can start, so a caller that counts on it hears the end
        // on this path too. The null result says that there is no worker to hold.
        if (!fm || !h->HasRemote()) {
            Done();
            return nullptr;
        }
        TRemoteConnection& r = h->Remote();
        // Shared, because the upload callback below keeps the panes for as long as the worker
        // keeps the callback.
        auto panes = std::make_shared<TFMTransferPanes>(fm);
        QList<TTransferEntry> entries;
        QStringList paths;
        // Only one of the two lists is filled, by direction: entries for a download, paths for an
        // upload. The test for an empty selection below can therefore look at both without asking
        // for the direction.
        if (Download) {
            // Links to folders are taken as files (their targets are not walked).
            for (const TRemoteRow& row : fm->SelectedRows())
                if (row.Name != QLatin1String("..")) entries << TTransferEntry{row.Name, row.Image == kRemoteImageFolder};
        } else {
            paths = panes->SelectedLocalPaths();
        }
        if (entries.isEmpty() && paths.isEmpty()) {
            Done();
            return nullptr;
        }
        // The worker is given the connection's own abort flag, the same one the end handler reads
        // to find out whether the run was stopped.
        auto t = std::make_shared<TFolderTransferThread>(r, r.FAbortFTP);
        t->SetRecords(GetUserDataFolder(), r.ProfileName());
        // A finished local file may be open in an editor, so its path is passed on to the
        // documents. Nothing happens when the helper's parent is not the main form or has no
        // documents yet.
        t->OnFileDone = [h](const QString& Local) {
            if (auto* form = qobject_cast<TMainForm*>(h->parent()); form && form->Documents()) form->Documents()->SetMemoDateTime(Local);
        };
        t->OnPathUploaded = [panes](const QString& Path) { panes->SetPathAsUploaded(Path); };
        t->OnBytes = [h](const QString& File, qint64 Done, qint64 Total, qint64 PerSecond) { h->ShowTransferBytes(File, Done, Total, PerSecond); };
        auto ask = [h](const QString& Name) { return h->OverwritePrompt(Name); };
        // An empty file name means that only the position moved: the name shown stays and just the
        // progress bar is set.
        auto progress = [h, Download](const QString& File, int Stop, int Position) {
            if (!File.isEmpty()) h->ShowTransferFile(File, Download ? rtmDownload : rtmUpload);
            h->SetTransferPos(0, Stop, Position);
        };
        // StartDownload takes the move flag itself, StartUpload does not. For an upload the local
        // sources are therefore dealt with after the run, in the end handler.
        const bool moveUp = Move && !Download;
        // The end handler is handed to the worker, so a shared pointer caught in it would make the
        // worker keep itself alive. The weak one is locked only when the handler runs.
        std::weak_ptr<TFolderTransferThread> weak = t;
        // The form goes in as a QPointer because the page may be closed while the transfer runs.
        // The paths are copied, so a selection changed during the run does not alter what a move
        // may delete.
        auto done = [h, Done, moveUp, paths, weak, fm = QPointer<TFMForm>(fm)](const QStringList& Arrived, const QStringList& Errors) {
            // For the tests: the run's files stand whole and its records are written (the files of a selection
            // come in the list's order, folders first, so no single file tells that the others are there).
            if (TraceMode > 0)
                WriteDebugTrace(QStringLiteral("FileManager transfer ended - Arrived=%1 | Errors=%2").arg(Arrived.size()).arg(Errors.size()));
            // (read before Done, which ends the run's stop)
            const bool stopped = h->HasRemote() && h->Remote().FAbortFTP.load();
            Done();
            // A user's stop ends saying so, as the Sites panel does (the relisting after the run says it again).
            if (stopped) {
                // The flag is set along with the message, so that the relisting which follows the
                // run can still tell that it was stopped after the abort flag has been reset.
                h->TellRunStopped();
                h->FRunStopped = true;
            }
            // A move to the server offers to delete only what arrived whole: a file, or a folder all of whose
            // files arrived (a skipped or failed one keeps it).
            QStringList gone;
            // Without a worker to lock, or for anything but a move to the server, the list stays
            // empty and no local file is offered for deletion.
            if (moveUp)
                if (const auto w = weak.lock()) gone = SourcesFullyUploaded(paths, w->ArrivedSources());
            // Each failure also stands in the transfer log of the remote lists.
            if (h->HasRemote())
                for (const QString& e : Errors)
                    for (IRemotePanel* p : h->Remote().Panels()) p->AddLog(QStringLiteral("ERROR - ") + e);
            // Put off to the event loop, so that no box opens inside the worker's end handler
            // while the wait for the run is still being left. With the helper as context, the call
            // is dropped if the helper is destroyed first.
            QTimer::singleShot(0, h, [h, Errors, gone, fm] {
                if (!Errors.isEmpty())
                    h->Prompt(QString(), h->ReadString(QStringLiteral("Messages"), QStringLiteral("21100"),
                                                       QStringLiteral("These could not be transferred:")) + u'\n' + Errors.join(u'\n'),
                              pbOK, TPromptType::Error);
                // The form is tested again here, since it can have gone between the end of the run
                // and this call.
                if (fm && !gone.isEmpty()) fm->FMLocalDelete(fm->LeftPane, gone, false);
            });
        };
        // The three callbacks are handed over at the start, so the On... handlers above have to be
        // set before this line for the first file to reach them.
        if (Download) t->StartDownload(entries, panes->RemoteFolder(), panes->LocalFolder(), Move, ask, progress, done);
        else t->StartUpload(paths, panes->RemoteFolder(), ask, progress, done);
        // The caller's pointer is what keeps the worker alive, as only a weak one is kept here.
        // Its type is hidden as void, so the caller can hold it but not call it.
        return t;
    };
}

}  // namespace

namespace {

// Gives null for a null helper and for a form of another type, so each caller tests the result and
// does nothing without the page.
TFMForm* ExistingFM(const TMainFormHelper* H) {
    return H ? dynamic_cast<TFMForm*>(H->Form(QStringLiteral("ElTabFTP"))) : nullptr;
}

// With tracing on: where the file manager's buttons, rows and folders sit in the window, for the tests that click
// them; written once the page has settled after a change.
class TFMPanelTrace : public TSettledTrace {
public:
    // Item views scroll and draw in their viewports, which are widgets of their own. Watching only
    // the form would not cover them, so they are named one by one.
    explicit TFMPanelTrace(TFMForm* Form) : TSettledTrace(Form, 300, true), F(Form) {
        for (QWidget* w : {static_cast<QWidget*>(Form), F->LeftPane->DetailView->viewport(), F->LeftPane->IconView->viewport(),
                           F->RightPane->DetailView->viewport(), F->PublishListView->viewport(), F->TreeView1->viewport(),
                           static_cast<QWidget*>(F->RightFilePage)})
            Watch(w);
    }

private:
    void Write() override {
        // A hidden page has no useful positions on the screen, so nothing is written and the last
        // block stays as the one to compare with.
        if (TraceMode <= 0 || !F->isVisible()) return;
        QStringList lines;
        // Both folder names go in with one call of arg(). With two calls, a "%3" inside the left
        // folder's name would be taken for the place of the right one.
        lines << QStringLiteral("FMPanel page %1 | Left=%2 | Right=%3 | View=%4")
                     .arg(F->RightPage())
                     .arg(F->LeftPane->Folder(), F->RightPane->Folder())
                     .arg(F->LeftPane->ViewStyle());
        // widgetForAction() can give null, and a button that does not fit the bar is not visible.
        // Both are skipped, so the trace names only buttons that can be clicked.
        for (QAction* a : F->CenterToolBar->actions())
            if (QWidget* b = F->CenterToolBar->widgetForAction(a); b && b->isVisible())
                lines << QStringLiteral("FMPanel button ") + a->objectName() + TraceRect(b, b->rect());
        for (QToolButton* b : {F->LeftPane->RzToolButtonUp, F->LeftPane->RzToolButtonView, F->tbPublishFTPUp})
            if (b->isVisible()) lines << QStringLiteral("FMPanel button ") + b->objectName() + TraceRect(b, b->rect());
        for (TFMLocalPane* p : {F->LeftPane, F->RightPane}) {
            if (!p->isVisible()) continue;
            const QString side = p == F->LeftPane ? QStringLiteral("left") : QStringLiteral("right");
            // A pane has two views on one model. The one in use has to be picked here, because the
            // row rectangles below are asked from it.
            QAbstractItemView* v = p->Detailed() ? static_cast<QAbstractItemView*>(p->DetailView) : p->IconView;
            lines << QStringLiteral("FMPanel %1 list").arg(side) + TraceRect(v->viewport(), v->viewport()->rect());
            if (p->Detailed()) {
                QHeaderView* h = p->DetailView->header();
                // The section position already counts the sideways scrolling, so the rectangle
                // fits what is seen now. A hidden column has no place to click and gets no line.
                for (int c = 0; c < 4; ++c)
                    if (!h->isSectionHidden(c))
                        lines << QStringLiteral("FMPanel %1 column %2").arg(side).arg(c) +
                                     TraceRect(h->viewport(), QRect(h->sectionViewportPosition(c), 0, h->sectionSize(c), h->height()));
            }
            // visualRect() answers in viewport coordinates, and rows scrolled out of view lie
            // outside the viewport's rectangle. A row that is partly visible still counts.
            for (int r = 0; r < p->Model->rowCount(); ++r) {
                const QModelIndex i = p->Model->index(r, 0);
                const QRect rect = v->visualRect(i);
                if (rect.isValid() && v->viewport()->rect().intersects(rect))
                    lines << QStringLiteral("FMPanel %1 row ").arg(side) + i.data().toString() + TraceRect(v->viewport(), rect);
            }
        }
        // The remote list and tree are traced only with page 1 in front, the page that is chosen
        // when there is a connection.
        if (F->RightPage() == 1) {
            lines << QStringLiteral("FMPanel path ") + F->PublishPanel->text() + TraceRect(F->PublishPanel, F->PublishPanel->rect());
            for (int i = 0; i < F->PublishListView->topLevelItemCount(); ++i) {
                QTreeWidgetItem* it = F->PublishListView->topLevelItem(i);
                const QRect r = F->PublishListView->visualItemRect(it);
                if (r.isValid()) lines << QStringLiteral("FMPanel remote row ") + it->text(0) + TraceRect(F->PublishListView->viewport(), r);
            }
            // The iterator also visits nodes inside closed branches. Those have no valid rectangle
            // and drop out at the test below, as do nodes without a text.
            for (QTreeWidgetItemIterator it(F->TreeView1); *it; ++it) {
                const QRect r = F->TreeView1->visualItemRect(*it);
                if (r.isValid() && !(*it)->text(0).isEmpty())
                    lines << QStringLiteral("FMPanel tree ") + TFMForm::RemoteNodePath(*it) + TraceRect(F->TreeView1->viewport(), r);
            }
        }
        const QString text = lines.join(u'\n');
        // The block is compared as a whole, so an event that moved nothing adds no lines to the
        // trace. One changed rectangle writes the full block again.
        if (text == FLast) return;
        FLast = text;
        // Written line by line: the end line tells a reader of the file that the block is whole.
        WriteDebugTrace(QStringLiteral("FMPanel begin"));
        for (const QString& l : lines) WriteDebugTrace(l);
        WriteDebugTrace(QStringLiteral("FMPanel end"));
    }
    TFMForm* F;
    QString FLast;
};

}  // namespace

void TMainFormHelper::ResizePublishPage() {
    // Does nothing as long as there is no file manager page to resize.
    if (TFMForm* fm = ExistingFM(this)) fm->ResizePublishPage();
}

void TMainFormHelper::SetPathAsUploaded(const QString& Path) {
    if (TFMForm* fm = ExistingFM(this)) fm->SetPathAsUploaded(Path);
}

void TMainForm::SetupFileManager() {
    // Only registers the maker: the page is built when the maker is run with its host widget.
    // Everything inside has to hold for that later moment, which is why closing of the program is
    // tested first and answered with null.
    FHelper->PageCreators.insert(QStringLiteral("ElTabFTP"), [this](QWidget* Host) -> QWidget* {
        if (ProgramClosing()) return nullptr;
        TMainFormHelper* h = FHelper;
        // The hooks are filled before the form exists, so those that need the form look it up when
        // they are called instead of catching a pointer here.
        TFMFormHooks k;
        // The page counts as shown when the main page control stands at index 3. Before that
        // control exists the answer is false.
        k.PageShown = [this] { return ElMainPageControl && ElMainPageControl->currentIndex() == 3; };
        k.Connect = [h] { h->btnPublishConnectClick(); };
        k.Disconnect = [h] { h->FTPDisconnect(); };
        k.Profiles = [h] { h->FTPAddressDlg(); };
        k.ShowLog = [h] { h->tbPublishLogClick(); };
        k.ChangeDir = [h](const QString& Folder) { return h->ChangeFTPDir(Folder); };
        // Hooks that read the connection ask HasRemote() first and answer false, null or empty
        // without one, so the form can call them at any time.
        k.CheckConnection = [h] { return h->HasRemote() && h->CheckFTPConnection(); };
        k.Connected = [h] { return h->FTPConnected(); };
        k.Connection = [h]() -> TRemoteConnection* { return h->HasRemote() ? &h->Remote() : nullptr; };
        k.CurrentDir = [h] { return h->HasRemote() ? FTPGetCurrentDir(h->Remote()) : QString(); };
        k.RootPath = [h] { return h->HasRemote() ? h->Remote().RootPath() : QString(); };
        k.SubFolders = [h](const QString& Path) {
            QStringList names;
            if (!h->HasRemote()) return names;
            TRemoteConnection& r = h->Remote();
            // A worker is using this same connection, so the tree gets no names for now instead of
            // a second request in the middle of the run.
            if (r.WorkerBusy.load()) return names;
            // SFTP lists by path and needs no change of folder, unlike the FTP way below.
            if (r.IsSftp()) return GetFTPTreeList(r, Path);
            // FTP: the client lists the folder from inside it.
            if (!r.CheckFTPConnection()) throw Exception(h->ReadString(QStringLiteral("Messages"), QStringLiteral("022"),
                                                                    QStringLiteral("Could not connect to FTP server.")));
            // The folder is changed only when the server stands elsewhere, which saves a command.
            // The client stays in Path afterwards, since nothing here changes back. Only entries
            // of the kind Dir are returned, so links are not among the names.
            if (!Path.isEmpty() && r.Ftp().RetrieveCurrentDir() != Path) r.Ftp().ChangeDir(Path);
            for (const TRemoteEntry& e : r.Ftp().List())
                if (e.Kind == TRemoteEntryKind::Dir) names << e.Name;
            return names;
        };
        k.LoadRemoteFile = [h](const QString& Name) { h->FTPLoadFile(Name); };
        k.OpenLocalFile = [this](const QString& Path) {
            if (!FDocuments) return;
            FDocuments->LoadFile(Path, 50001, false, false, true, -1, -1, false, false, false, QString(), false, true,
                                 QString(), nullptr, false);
            // Turns to page 1 after the load, so the user leaves the file manager and sees the
            // opened document.
            if (ElMainPageControl) ElMainPageControl->setCurrentIndex(1);
        };
        k.ActiveShellFile = [h](const QString& Path) { h->ActiveShellFileName = Path; };
        // True means that the caller may go on: either no macro is being recorded or the recording
        // was stopped. A false answer from StopMacroRecording() is passed on.
        k.StopMacro = [this] { return !FMacroRecording || StopMacroRecording(); };
        k.Text = [h](const QString& S, const QString& K, const QString& D) { return h->ReadString(S, K, D); };
        k.Image = [this](int i) { return ToolbarImage(i); };
        k.ErrorBox = [h](const QString& Text) { h->Prompt(QString(), Text, pbOK, TPromptType::Error); };
        k.InputBox = [this](const QString& Caption, const QString& Prompt, QString& Value) {
            return ShowInputBox(Caption, Prompt, Value, false);
        };
        k.Confirm = [h](const QString& Caption, const QString& Question) {
            // Only a clear Yes counts. Any other way of leaving the box is taken as a No.
            return h->Prompt(Caption, Question, pbYes | pbNo, TPromptType::Confirmation) == mrYes;
        };
        k.DataFolder = [] { return GetUserDataFolder(); };
        k.ProfileName = [h] { return h->HasRemote() ? h->Remote().ProfileName() : QString(); };
        // Asked from the application at each call, so a font changed later is picked up.
        k.GuiFont = [] { return QApplication::font(); };
        k.Overwrite = [h](const QString& Name) { return h->OverwritePrompt(Name); };
        k.DeleteRemote = [h] { h->FMFTPDelete(false); };
        k.NewRemoteFolder = [h] { h->FMFTPNew(); };
        // The pane's own selection: its popup menu or toolbar has taken the focus from the list by now.
        k.RemoteAttributes = [h] { h->ShowRemotePermissions(dynamic_cast<TFMForm*>(h->FMForm())); };
        k.CopyRemoteTo = [h](const QString& Name, const QString& Dest) { return h->FTPCopyTo(Name, Dest); };
        k.TempFolder = [h] { return h->GetTempDir(); };
        // The form is looked up at the time of the call, because it is not yet built when this
        // hook is stored.
        k.Sync = [h](const QStringList& Selection) { FileManagerSync(h, dynamic_cast<TFMForm*>(h->FMForm()), Selection); };
        k.Download = [h](bool Move) { h->PublishFTPDownload(Move); };
        k.Upload = [h] { h->PublishFTPUpload(); };
        k.ArchivePassword = [](QString& Password) { return ArchivePasswordCallback(Password); };
        k.UploadMove = [h] { h->PublishFTPUpload(true); };
        // The hooks are moved into the form, so k must not be used after this line.
        auto* form = new TFMForm(std::move(k), SettingsIni.get(), Host);
        // The pointer is not kept: the trace object is given the form and works from its events
        // alone.
        new TFMPanelTrace(form);
        // A starter that is already set stays in place, so building the page again, or a starter
        // set beforehand, is not overwritten.
        if (!h->OnStartFileManagerThread) h->OnStartFileManagerThread = FolderTransferStarter(h);
        TRemoteConnection& r = h->Remote();
        r.AddPanel(form);
        // The panel pointer is worked out now, while the form is whole. When destroyed() is sent,
        // the derived part is already gone and a cast from the QObject would no longer find it.
        // Without this step the connection would keep a dangling panel.
        connect(form, &QObject::destroyed, h, [h, p = static_cast<IRemotePanel*>(form)] {
            if (h->HasRemote()) h->Remote().RemovePanel(p);
        });
        // A connection made before the page existed: its folder is listed now.
        if (r.Connected()) {
            // Buttons, label and page are set before the folder is listed, so the listing arrives
            // on a page that already shows the connected state.
            form->SetButtonsEnabled(true);
            form->SetServerLabel(r.ProfileName());
            form->SetRightPage(1);
            // The folder another panel listed last; none listed yet (this panel shown for the connection just
            // made): the folder the connection opened at, not the login's own.
            if (!r.FOldPublishPath.isEmpty()) form->SetFolder(r.FOldPublishPath);
            else if (!r.StartFolder().isEmpty()) form->SetFolder(r.StartFolder());
            // Takes the folder from the form, so if neither path above was known, the form's own
            // text decides what is listed.
            h->ChangeFTPDir(form->FolderText());
        }
        return form;
    });
}

void TMainForm::FileManagerPageShown() {
    auto* fm = dynamic_cast<TFMForm*>(FHelper ? FHelper->FMForm() : nullptr);
    if (!fm) return;
    // Page 1 goes with a connection and page 0 without one. It is chosen before the resizing, so
    // the sizes are worked out for the page in front.
    fm->SetRightPage(FHelper->FTPConnected() ? 1 : 0);
    fm->ResizePublishPage();
    fm->SetActiveFileMngPane(true);
}

void TMainForm::SaveFileManagerOptions() {
    // Without a page there are no options to save, and what was stored earlier stays.
    if (TFMForm* fm = ExistingFM(FHelper)) fm->SaveOptions();
}

// ---- deleting remote entries

void TMainFormHelper::FTPDeleteSelected(bool Silent) {
    // If the side panel does not exist or is no remote panel, the cast gives null, and the shared
    // delete below returns at once.
    PublishDeleteSelected(dynamic_cast<IRemotePanel*>(Form(QStringLiteral("SidePanelFTP"))), Silent);
}

void TMainFormHelper::FMFTPDelete(bool Silent) {
    TFMForm* fm = ExistingFM(this);
    if (!fm) return;
    // The active pane is set before the question and the run, both of which let other events in.
    fm->SetActiveFileMngPane(false);
    PublishDeleteSelected(fm, Silent);
}

void TMainFormHelper::PublishDeleteSelected(IRemotePanel* Panel, bool Silent) {
    // The wait below keeps handling events, so the user could ask for a second delete while the
    // first one runs. These tests turn it away, as they do during a transfer.
    if (!Panel || !HasRemote() || FTransferLoop || (FDeleteThread && FDeleteThread->Running())) return;
    QList<TDeleteEntry> entries;
    // Each entry carries two marks, folder and link. A plain folder gives true and false, a link
    // to a folder true and true, a link to a file false and true. The worker can so tell a link
    // from the tree it points to. The rows "." and ".." would reach outside the selection and are
    // dropped.
    for (const TRemoteRow& r : Panel->SelectedRows())
        if (r.Name != QLatin1String("..") && r.Name != QLatin1String("."))
            entries << TDeleteEntry{r.Name, r.Image == kRemoteImageFolder || r.Image == kRemoteImageFolderLink,
                                    r.Image == kRemoteImageFolderLink || r.Image == kRemoteImageFileLink};
    // The connection is checked only when there is something to delete, and before the user is
    // asked, so nobody confirms a delete that cannot start.
    if (entries.isEmpty() || !CheckFTPConnection()) return;
    TRemoteConnection& r = Remote();
    if (!Silent) {
        const QString caption = ReadString(QStringLiteral("Hints"), QStringLiteral("028"), QStringLiteral("Delete"));
        const QString text = r.IsSftp() ? ReadString(QStringLiteral("Messages"), QStringLiteral("047"), QStringLiteral("Delete the selected files and folders on the server?"))
                                        : ReadString(QStringLiteral("Messages"), QStringLiteral("035"), QStringLiteral("Delete the selected files and folders on the server?"));
        // OnDeleteQuestion, when set, answers in place of the box. Either way everything but mrYes
        // ends here, before any state has been changed.
        const int answer = OnDeleteQuestion ? OnDeleteQuestion(caption, text) : Prompt(caption, text, pbYes | pbNo, TPromptType::Confirmation);
        if (answer != mrYes) return;
    }
    // Read now, because the panel may show another folder by the time of the relisting.
    const QString folder = Panel->FolderText();
    // A stop left over from an earlier run would end this one at once, so the flag is cleared
    // before the worker sees it.
    r.FAbortFTP = false;
    FOverwrite = owNone;
    FDeleteThread = std::make_shared<TRemoteDeleteThread>(r, r.FAbortFTP);
    // The end callback writes to these two locals by reference. That holds only because the method
    // does not return before ended is true, so a new early return after the start would break it.
    QStringList errors;
    bool ended = false;
    FTransferState = TTransferState::Running;
    FDeleteThread->Start(
        entries, folder,
        [this](const QString& File, int Start, int Stop, int Position) {
            if (!File.isEmpty()) ShowTransferFile(File, rtmDelete);
            SetTransferPos(Start, Stop, Position);
        },
        [this, &errors, &ended](const QStringList& Errors) {
            errors = Errors;
            ended = true;
            EndTransferWait();
        });
    // The worker may have reported its end already during Start(). Waiting then would be for an
    // end that has come and gone, so the wait is skipped.
    if (!ended) RunTransferWait(ReadString(QStringLiteral("FTP"), QStringLiteral("232"), QStringLiteral("Deleting...")));
    // Abort stops the worker after its current file: the run ends before anything goes on.
    while (!ended) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    // Reached only after the worker's end. State and flag go back to rest here, so the next run
    // does not begin as stopped.
    FTransferState = TTransferState::Idle;
    r.FAbortFTP = false;
    // Let go from the event loop instead of here, so the worker object is not destroyed while its
    // own end handling may still be finishing. Until then the test at the top relies on Running().
    QTimer::singleShot(0, this, [this] { FDeleteThread.reset(); });
    if (!errors.isEmpty())
        Prompt(QString(), ReadString(QStringLiteral("Messages"), QStringLiteral("21005"), QStringLiteral("These could not be deleted:")) +
                              u'\n' + errors.join(u'\n'),
               pbOK, TPromptType::Error);
    // The relisting comes half a second later, with or without errors, since part of the selection
    // can be gone even after a failure or a stop.
    QTimer::singleShot(500, this, [this, folder] { RelistAfterRun(folder); });
}
