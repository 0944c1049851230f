// The window side of remote transfers: the transfer dialog and its progress calls, the overwrite question, the
// starters with their one wait, and the end handlers of the document transfers.
#include "MainForm.h"
#include "MainFormHelper.h"
#include "DataFolder.h"
#include "Trace.h"

#include "app/dialogs/InputBox.h"
#include "app/documents/Documents.h"
#include "app/remote/ConnectDialogs.h"
#include "app/remote/TransferDialogs.h"
#include "app/startpage/AddonsU.h"
#include "app/remote/engine/RemoteConnection.h"
#include "app/remote/engine/RemoteDelete.h"
#include "common/MemIni.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>

#include <utility>

namespace {

// What the document transfer threads ask of the window.
class TShellTransferHost : public ISingleTransferHost {
public:
    explicit TShellTransferHost(TMainFormHelper* Helper) : FHelper(Helper) {}
    QWidget* Window() const { return qobject_cast<QWidget*>(FHelper->parent()); }
    bool AskPassword(const QString& Title, const QString& Prompt, QString& Value) override {
        return ::ShowInputBox(Title, Prompt, Value, true, false, Window());
    }
    bool AcceptHostKey(const TRemoteHostKey& Key, bool Changed, bool& Store) override {
        return AskHostKeyAccepted(Key, Changed, Store, Window());
    }
    bool AskPrompts(const QString& Name, const QString& Instruction, const QList<TRemotePrompt>& Prompts,
                    QStringList& Answers) override {
        return AskPromptAnswers(Name, Instruction, Prompts, Answers, Window());
    }
    QString TrustedFingerprint(const QString& Profile) override {
        if (!SettingsIni || !SettingsIni->ReadBool(Profile, QStringLiteral("TrustCertificate"), false)) return QString();
        return SettingsIni->ReadString(Profile, QStringLiteral("CertificateFingerprint"), QString());
    }
    void Message(const QString& Text) override { FHelper->Prompt(QString(), Text, pbOK, TPromptType::Information); }
    void Status(const QString& Text) override { FHelper->ShowTransferMessage(Text); }
    void Progress(qint64 Start, qint64 Stop, qint64 Position) override { FHelper->SetTransferPos(Start, Stop, Position); }
    void Bytes(qint64 Done, qint64 Total, qint64 PerSecond) override { FHelper->ShowTransferBytes(QString(), Done, Total, PerSecond); }
    void FileStarted(const QString& RemotePath, bool Download) override {
        FHelper->ShowTransferFile(RemotePath, Download ? rtmDownload : rtmUpload);
    }
    void FileDone(const QString& LocalPath) override {
        if (auto* form = qobject_cast<TMainForm*>(FHelper->parent()); form && form->Documents())
            form->Documents()->SetMemoDateTime(LocalPath);
    }
    void Log(const QString& Line) override {
        if (FHelper->HasRemote())
            for (IRemotePanel* p : FHelper->Remote().Panels()) p->AddLog(Line);
    }
    QString Text(const QString& Section, const QString& Key, const QString& Default) override {
        return FHelper->ReadString(Section, Key, Default);
    }

private:
    TMainFormHelper* FHelper;
};

}  // namespace

TTransferDialog* TMainFormHelper::TransferDialog() {
    auto* form = qobject_cast<TMainForm*>(parent());
    if (::ProgramClosing || (form && form->ProgramClosing())) return nullptr;
    if (!FTransferDialog) FTransferDialog = new TTransferDialog(qobject_cast<QWidget*>(parent()));
    return FTransferDialog;
}

void TMainFormHelper::SetTransferPos(qint64 Start, qint64 Stop, qint64 Position) {
    // A late progress call of a run that has ended changes nothing.
    if (FTransferDialog && FTransferDialog->isVisible()) {
        FTransferDialog->SetPosition(int(qBound(qint64(0), Start, qint64(INT_MAX))), int(qBound(qint64(0), Stop, qint64(INT_MAX))),
                                     int(qBound(qint64(0), Position, qint64(INT_MAX) - 1)));
        return;
    }
    // The add-on manager's own dialog while it downloads: the bytes of the current file as given.
    auto* form = qobject_cast<TMainForm*>(parent());
    if (!form || !form->FAddons || !form->FAddons->isVisible()) return;
    if (TTransferDialog* d = form->FAddons->TransDlg(); d && d->isVisible()) {
        d->ProgressBar1->setRange(int(qBound(qint64(0), Start, qint64(INT_MAX))), int(qBound(qint64(0), Stop, qint64(INT_MAX))));
        d->ProgressBar1->setValue(int(qBound(qint64(0), Position, qint64(INT_MAX))));
    }
}

void TMainFormHelper::ShowTransferBytes(const QString& File, qint64 Done, qint64 Total, qint64 PerSecond) {
    TTransferDialog* d = FTransferDialog;
    if (!d || !d->isVisible()) return;
    if (!File.isEmpty()) d->lblFile->setText(File);
    d->SetBytes(Done, Total, PerSecond, ReadString(QStringLiteral("FTP"), QStringLiteral("21012"), QStringLiteral("of")));
    // For the tests that watch the bar move.
    if (TraceMode > 0)
        WriteDebugTrace(QStringLiteral("TransferDialog bytes - ") + d->lblBytes->text() + QStringLiteral(" | File=") + d->lblFile->text());
}

void TMainFormHelper::ShowTransferFile(const QString& FileName, TRemoteTransferMode Mode) {
    if (FTransferDialog && FTransferDialog->isVisible()) FTransferDialog->lblFile->setText(FileName);
    if (!HasRemote() || !Remote().IsSftp()) return;
    QString mode = Mode == rtmDownload ? ReadString(QStringLiteral("FTP"), QStringLiteral("13027"), QStringLiteral("Downloading"))
                   : Mode == rtmUpload ? ReadString(QStringLiteral("FTP"), QStringLiteral("13028"), QStringLiteral("Uploading"))
                   : Mode == rtmDelete ? ReadString(QStringLiteral("FTP"), QStringLiteral("13029"), QStringLiteral("Deleting"))
                                       : ReadString(QStringLiteral("FTP"), QStringLiteral("13030"), QStringLiteral("Synchronize"));
    if (mode.endsWith(u'.')) mode.chop(3);
    const QString line = u'>' + mode + QStringLiteral(" (") + FileName + u')';
    for (IRemotePanel* p : Remote().Panels()) p->AddLog(line);
}

void TMainFormHelper::ShowTransferMessage(const QString& Text) {
    if (FTransferDialog && FTransferDialog->isVisible()) FTransferDialog->lblMessage->setText(Text);
}

TOverwriteType TMainFormHelper::OverwritePrompt(const QString& FileName) {
    TOverwritePrompt dlg(qobject_cast<QWidget*>(parent()));
    dlg.FileName = FileName;
    // Hidden for the question; hiding ends no wait (the starters wait in a loop of their own).
    QPointer<TTransferDialog> hidden = FTransferDialog && FTransferDialog->isVisible() ? FTransferDialog.data() : nullptr;
    if (hidden) hidden->hide();
    const TTransferState was = FTransferState;
    if (was == TTransferState::Running) FTransferState = TTransferState::Asking;
    TOverwriteType answer = owNone;
    if (OnRunOverwritePrompt) answer = OnRunOverwritePrompt(dlg);
    else if (dlg.exec() == QDialog::Accepted) answer = dlg.Answer;
    if (FTransferState == TTransferState::Asking) FTransferState = was;
    if (hidden && FTransferLoop) hidden->show();
    return answer;
}

bool TMainFormHelper::RunTransferWait(const QString& Caption) {
    TTransferDialog* d = TransferDialog();
    if (!d || FTransferLoop) return false;
    d->setWindowTitle(Caption);
    d->lblMessage->setText(Caption);
    d->lblFile->clear();
    d->lblBytes->clear();
    d->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    FTransferLoop = &loop;
    FTransferResult = 0;
    QPointer<TTransferDialog> guard(d);
    auto c = QObject::connect(d, &QDialog::finished, &loop, [this, &loop](int Result) {
        FTransferResult = Result;
        loop.quit();
    });
    d->show();
    if (FTransferState == TTransferState::Idle) FTransferState = TTransferState::Running;
    loop.exec();
    QObject::disconnect(c);
    FTransferLoop = nullptr;
    if (guard && guard->isVisible()) guard->hide();
    // The abort command runs only when the user pressed Abort (or closed the dialog), never after a completed run.
    const bool aborted = FTransferResult != TTransferDialog::kCompleted;
    if (aborted) {
        FTransferState = TTransferState::Aborting;
        if (HasRemote()) {
            Remote().FAbortFTP = true;
            if (Remote().FTransferDataFTP) Remote().Abort();
        }
    }
    return aborted;
}

void TMainFormHelper::EndTransferWait() {
    if (FTransferDialog && FTransferLoop) FTransferDialog->done(TTransferDialog::kCompleted);
}

void TMainFormHelper::StopTransfers() {
    FSingleGetThread.reset();
    FSinglePutThread.reset();
    FFileManagerThread.reset();
    if (FTransferLoop) FTransferLoop->quit();
}

void TMainFormHelper::FinishUploads() {
    // Quitting at once after a save of a remote document found the upload still under way, or ended with its end
    // handler yet to run: the document still counted as unsaved, so the quit asked to save what had just been
    // saved, and the teardown then cut the running upload off.
    auto pending = [this] { return (FSinglePutThread && FSinglePutThread->Running()) || FPutEndsPending > 0; };
    if (!pending()) return;
    QElapsedTimer t;
    t.start();
    // The events are waited for, not polled: the tick wakes the wait to look again.
    QTimer tick;
    tick.start(50);
    while (pending() && t.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void TMainFormHelper::StartSingleThread(bool Download, const QStringList& Lines, const QString& Caption) {
    if (!FTransferHost) FTransferHost = std::make_unique<TShellTransferHost>(this);
    TRemoteConnection& r = Remote();
    // A run never starts aborted by the one before it.
    r.FAbortFTP = false;
    FOverwrite = owNone;
    auto& slot = Download ? FSingleGetThread : FSinglePutThread;
    if (slot && slot->Running()) return;
    slot = std::make_unique<TSingleTransferThread>(Download ? TSingleTransferThread::TKind::Get : TSingleTransferThread::TKind::Put,
                                                   *FTransferHost, GetUserDataFolder(), r.FAbortFTP);
    // The shared connection's profile connects as the shared connection did: a quick connection has no stored
    // profile, and a login typed for it is not asked again.
    if (r.Connected() && !r.Connecting() && !r.ProfileName().isEmpty()) 
        slot->SetRequest(r.ProfileName(), r.Request(), r.ResumeMax(), r.AcceptedHostKey());
    slot->Start(Lines, [this, Download](const QStringList& Done, const QStringList& Errors) {
        // The run's end: the wait closes as completed, then the end handler.
        EndTransferWait();
        FTransferState = TTransferState::Idle;
        if (!Download) ++FPutEndsPending;
        QTimer::singleShot(0, this, [this, Download, Done, Errors] {
            if (Download) {
                SingleGetThreadsDone(Done, Errors);
                return;
            }
            --FPutEndsPending;
            SinglePutThreadsDone(Done, Errors);
        });
    });
    RunTransferWait(Caption.isEmpty() ? ReadString(QStringLiteral("FTP"), QStringLiteral("13026"), QStringLiteral("Transferring files..."))
                                      : Caption);
}

void TMainFormHelper::UploadSingleFile(const QString& Src, const QString& Dest) {
    if (Src.isEmpty() || Dest.isEmpty()) return;
    RemoteFiles = {Dest + u'?' + Src};
    // Abort reaches the thread through the abort flag; the shared connection has no transfer of its own to stop.
    StartSingleThread(false, RemoteFiles, ReadString(QStringLiteral("FTP"), QStringLiteral("231"), QStringLiteral("Copying...")));
}

void TMainFormHelper::DownloadRemoteFiles() {
    if (RemoteFiles.isEmpty()) return;
    StartSingleThread(true, RemoteFiles);
}

void TMainFormHelper::UploadRemoteFiles() {
    if (RemoteFiles.isEmpty()) return;
    // The site manager uploads the lines of the site it has open; the others go to the upload thread.
    const QString site = OnSiteProfile ? OnSiteProfile() : QString();
    QStringList mine = RemoteFiles, theirs;
    if (!site.isEmpty() && OnSaveRemoteFiles) {
        mine.clear();
        for (const QString& l : RemoteFiles)
            (l.section(u'|', 0, 0) == site && l.contains(u'|') ? theirs : mine) << l;
        if (!theirs.isEmpty()) OnSaveRemoteFiles(theirs);
        RemoteFiles = mine;
    }
    if (!mine.isEmpty()) StartSingleThread(false, mine);
}

void OpenDownloadedDocuments(TMainFormHelper* H, const QStringList& Lines, const QStringList& Errors);
void MarkUploadedDocuments(TMainFormHelper* H, const QStringList& Lines, const QStringList& Errors);

void TMainFormHelper::SingleGetThreadsDone(const QStringList& Lines, const QStringList& Errors) {
    RemoteFiles = Lines;
    if (OnSingleGetThreadsDone) OnSingleGetThreadsDone(Lines, Errors);
    else OpenDownloadedDocuments(this, Lines, Errors);
}

void TMainFormHelper::SinglePutThreadsDone(const QStringList& Lines, const QStringList& Errors) {
    RemoteFiles = Lines;
    if (OnSinglePutThreadsDone) OnSinglePutThreadsDone(Lines, Errors);
    else MarkUploadedDocuments(this, Lines, Errors);
}

void TMainFormHelper::PublishFTPDownload(bool Move) {
    FOverwrite = owNone;
    if (!HasRemote() || !CheckFTPConnection() || !OnStartFileManagerThread || FTransferLoop) return;
    TRemoteConnection& r = Remote();
    r.FAbortFTP = false;
    r.FTransferDataFTP = true;
    if (r.IsSftp())
        for (IRemotePanel* p : r.Panels()) p->AddLog(QStringLiteral("Attempting to download selected"));
    FTransferState = TTransferState::Running;
    FFileManagerThread = OnStartFileManagerThread(true, Move, [this] { GetThreadsDone(); });
    if (FFileManagerThread && FTransferState == TTransferState::Running)
        RunTransferWait(ReadString(QStringLiteral("FTP"), QStringLiteral("13026"), QStringLiteral("Transferring files...")));
}

void TMainFormHelper::PublishFTPUpload(bool Move) {
    FOverwrite = owNone;
    if (!HasRemote() || !CheckFTPConnection() || !OnStartFileManagerThread || FTransferLoop) return;
    TRemoteConnection& r = Remote();
    r.FAbortFTP = false;
    r.FTransferDataFTP = true;
    FTransferState = TTransferState::Running;
    FFileManagerThread = OnStartFileManagerThread(false, Move, [this] { PutThreadsDone(); });
    if (FFileManagerThread && FTransferState == TTransferState::Running)
        RunTransferWait(ReadString(QStringLiteral("FTP"), QStringLiteral("13026"), QStringLiteral("Transferring files...")));
}

namespace {

// The folder of the first remote list: the one re-listed after a run.
QString ListedFolder(TRemoteConnection& C) {
    for (IRemotePanel* p : C.Panels())
        if (p->HasList()) return p->FolderText();
    return QString();
}

}  // namespace

void TMainFormHelper::RelistAfterRun(const QString& Folder) {
    const bool stopped = std::exchange(FRunStopped, false);
    // The shared clients belong to a run started in the meantime (its own end lists the folder again): the window
    // never uses them beside a worker.
    if (!HasRemote() || !Remote().Connected() || Remote().WorkerBusy || FTransferLoop || FTransferState != TTransferState::Idle ||
        (FDeleteThread && FDeleteThread->Running()))
        return;
    ChangeFTPDir(Folder.isEmpty() ? ListedFolder(Remote()) : Folder);
    if (stopped) TellRunStopped();
}

void TMainFormHelper::TellRunStopped() {
    if (!HasRemote()) return;
    const QString text = ReadString(QStringLiteral("FTP"), QStringLiteral("43000"), QStringLiteral("Stopped"));
    for (IRemotePanel* p : Remote().Panels()) {
        p->AddLog(text);
        p->SetProgress(text);
    }
    Remote().Host().RemoteStatus(text);
}

void TMainFormHelper::GetThreadsDone() {
    if (HasRemote()) {
        Remote().FAbortFTP = false;
        Remote().FTransferDataFTP = false;
    }
    FTransferState = TTransferState::Idle;
    EndTransferWait();
    FOverwrite = owNone;
    if (OnFileManagerRefresh) OnFileManagerRefresh();
    // The thread's own end: it is released once its handler has returned (only that one: a run started right
    // after this one ended keeps its worker).
    QTimer::singleShot(0, this, [this, ended = std::weak_ptr<void>(FFileManagerThread)] {
        if (const auto t = ended.lock(); t && t == FFileManagerThread) FFileManagerThread.reset();
    });
    QTimer::singleShot(500, this, [this] { RelistAfterRun(); });
}

void TMainFormHelper::PutThreadsDone() {
    if (HasRemote()) {
        Remote().FAbortFTP = false;
        Remote().FTransferDataFTP = false;
    }
    FTransferState = TTransferState::Idle;
    EndTransferWait();
    QTimer::singleShot(0, this, [this, ended = std::weak_ptr<void>(FFileManagerThread)] {
        if (const auto t = ended.lock(); t && t == FFileManagerThread) FFileManagerThread.reset();
    });
    QTimer::singleShot(500, this, [this] { RelistAfterRun(); });
}
