// Remote documents: opening files of a server as documents (by remote entry through the download thread, or
// from the shared connection's current folder) and saving or uploading them back through the upload thread.
#include "MainForm.h"
#include "MainFormHelper.h"
#include "DataFolder.h"
#include "Trace.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/documents/MainFunctions.h"
#include "app/documents/TabGroups.h"
#include "app/documents/DocumentCommands.h"
#include "app/dialogs/Prompt.h"
#include "app/remote/TransferDialogs.h"
#include "app/remote/engine/RemoteConnection.h"
#include "app/sites/browser/SaveAsRemoteDlg.h"
#include <QLineEdit>
#include "common/MemIni.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <utility>

namespace {

// A name from a server or a list as one plain file name: no folder parts, never "." or "..".
QString SafeName(QString Name) {
    Name.replace(u'/', u'_').replace(u'\\', u'_');
    if (Name.isEmpty() || Name == QLatin1String(".") || Name == QLatin1String("..")) Name = QStringLiteral("_");
    return Name;
}

// A copy of the kind "ftptempNNN" + n + extension in the temporary folder that does not exist yet.
QString TempCopy(const QString& Dir, const QString& Kind, const QString& Name) {
    const QString safe = SafeName(Name);
    const qsizetype dot = safe.lastIndexOf(u'.');
    const QString ext = dot > 0 ? safe.mid(dot) : QString();
    QDir().mkpath(Dir);
    for (;;) {
        const QString p = Dir + u'/' + Kind + QString::number(QRandomGenerator::global()->bounded(1000, 1000000)) + ext;
        if (!QFileInfo::exists(p)) return p;
    }
}

// The folder of the first remote list (the file manager's remote pane once it exists, else the panel).
QString ListFolder(TMainFormHelper* H) {
    if (!H->HasRemote()) return QString();
    for (IRemotePanel* p : H->Remote().Panels())
        if (p->HasList()) return p->FolderText();
    return QString();
}

}  // namespace

void TMainFormHelper::GetRemotePath(QString& Path) {
    if (!HasRemote()) return;
    for (IRemotePanel* p : Remote().Panels())
        if (p->HasList()) {
            Path = p->FolderText() + u'/';
            return;
        }
}

void TMainFormHelper::OpenRemoteFiles(const QStringList& RemoteList) {
    auto* form = qobject_cast<TMainForm*>(parent());
    if (!form || form->ProgramClosing() || !form->Documents()) return;
    TDocuments* docs = form->Documents();
    RemoteFiles.clear();
    for (const QString& item : RemoteList) {
        const qsizetype eq = item.indexOf(u'=');
        if (eq < 0) continue;
        const QString name = item.left(eq), entry = item.mid(eq + 1);
        int page = -1, group = -1;
        docs->FindDocMemo(entry, page, group, true, true);
        if (page >= 0 && group >= 0) {
            form->ShowEditorPage();
            docs->SetActiveDocumentView(group);
            if (TPageControl* pc = docs->GetPageControlFromIndex(group)) pc->setCurrentIndex(page);
            if (TQvDocumentMemo* m = docs->GetMemoControl()) m->setFocus();
            continue;
        }
        QString file = name.section(u'\\', -1).section(u':', -1);
        file.remove(file.indexOf(u'*'), file.contains(u'*') ? 1 : 0);
        RemoteFiles << entry + u'?' + TempCopy(GetTempDir(), QStringLiteral("ftptemp456"), file);
    }
    if (!RemoteFiles.isEmpty()) DownloadRemoteFiles();
}

void TMainFormHelper::FTPLoadFile(const QString& FileName) {
    auto* form = qobject_cast<TMainForm*>(parent());
    if (!form || !form->Documents() || !HasRemote()) return;
    TDocuments* docs = form->Documents();
    const QString name = FileName.trimmed();
    const QString entry = Remote().ProfileName() + u'|' + ListFolder(this) + u'/' + name;
    int page = -1, group = -1;
    docs->FindDocMemo(entry, page, group, true, true);
    if (page >= 0 && group >= 0) {
        docs->SetActiveDocumentView(group);
        form->ShowEditorPage();
        if (TPageControl* pc = docs->GetPageControlFromIndex(group)) pc->setCurrentIndex(page);
        if (TQvDocumentMemo* m = docs->GetMemoControl()) m->setFocus();
        return;
    }
    // The download thread's run, as for a remote entry: the transfer dialog with the bytes and Abort; an aborted
    // file opens nothing and leaves no local copy. The run starts once the caller has asked for all its rows.
    // (The name only names the local copy: a "=" in it would end the name part of the item early.)
    const QString item = QString(name).replace(u'=', u'_') + u'=' + entry;
    if (FPendingLoads.contains(item)) return;
    FPendingLoads << item;
    if (FPendingLoads.size() > 1) return;
    QTimer::singleShot(0, this, [this] {
        const QStringList items = std::exchange(FPendingLoads, {});
        if (!items.isEmpty()) OpenRemoteFiles(items);
    });
}

bool TMainFormHelper::FTPCopyTo(const QString& SrcName, const QString& Dest) {
    if (!HasRemote()) return false;
    TRemoteConnection& r = Remote();
    const QString name = SrcName.trimmed(), folder = ListFolder(this).trimmed();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (IRemotePanel* p : r.Panels()) p->SetProgress(ReadString(QStringLiteral("FTP"), QStringLiteral("13032"), QStringLiteral("Loading file...")));
    QString first;
    bool ok = false;
    // The two clients try the full path and the bare name in opposite orders.
    auto attempt = [&](const std::function<void()>& F) {
        try {
            F();
            return true;
        } catch (const Exception& e) {
            if (first.isEmpty()) first = e.ClassName() + QStringLiteral(" : ") + e.Message();
            return false;
        }
    };
    if (r.IsSftp()) {
        if (r.Sftp().Active()) {
            ok = attempt([&] { r.Sftp().DownloadFile(folder + u'/' + name, Dest, 0); });
            if (!ok) ok = attempt([&] { r.Sftp().DownloadFile(name, Dest, 0); });
        }
    } else if (CheckFTPConnection()) {
        r.Ftp().SetBinary(true);
        ok = attempt([&] { r.Ftp().Get(name, Dest, false); });
        // The second try follows at once: no sleeping on the window's thread.
        if (!ok) ok = attempt([&] { r.Ftp().Get(folder + u'/' + name, Dest, false); });
    }
    for (IRemotePanel* p : r.Panels()) p->SetProgress(ReadString(QStringLiteral("FTP"), QStringLiteral("202"), QStringLiteral("Done")));
    QApplication::restoreOverrideCursor();
    if (!ok && !first.isEmpty()) Prompt(QString(), first, pbOK, TPromptType::Error);
    if (!ok) QFile::remove(Dest);
    return ok;
}

// The downloaded copies of a run opened as remote documents (or the active one reloaded); the failures listed.
void OpenDownloadedDocuments(TMainFormHelper* H, const QStringList& Lines, const QStringList& Errors) {
    auto* form = qobject_cast<TMainForm*>(H->parent());
    const bool reload = H->FReloadRemoteFile;
    H->FReloadRemoteFile = false;
    if (form && form->Documents()) {
        TDocuments* docs = form->Documents();
        for (const QString& line : Lines) {
            if (!line.startsWith(u'+') || !line.contains(u'?')) continue;
            const QString entry = line.mid(1).section(u'?', 0, 0), copy = line.section(u'?', 1);
            if (reload) {
                int page = -1, group = -1;
                if (TQvDocumentMemo* m = docs->FindDocMemo(entry, page, group, true, true)) {
                    if (copy == m->FilePath()) {
                        m->ReloadFile(false);
                    } else {
                        m->SetTempFilePath(copy);
                        m->ReloadFile(true);
                    }
                    m->SetModified(false);
                    m->SetModifiedAndSaved(false);
                    if (form) {
                        form->RefreshDocumentFields(m);
                        form->RepaintDocumentTabs();
                    }
                }
                continue;
            }
            const bool inTemp = copy.startsWith(H->GetTempDir());
            docs->LoadFile(copy, 50001, false, true, true, -1, -1, false, false, false, entry, false, true,
                           inTemp ? RemoteFileName(entry) : QString(), nullptr, false);
        }
        docs->PageControlChanged(nullptr, nullptr, false);
    }
    H->RemoteFiles.clear();
    if (!Errors.isEmpty())
        H->Prompt(QString(), H->ReadString(QStringLiteral("Messages"), QStringLiteral("13023"), QStringLiteral("These files could not be downloaded:")) +
                                 QStringLiteral("\n\n") + Errors.join(u'\n'), pbOK, TPromptType::Error);
}

// The uploaded documents marked saved (unless it was an Upload); the failures listed; the folder shown again.
void MarkUploadedDocuments(TMainFormHelper* H, const QStringList& Lines, const QStringList& Errors) {
    auto* form = qobject_cast<TMainForm*>(H->parent());
    // The run's kind is read at its end (the end handler comes after the starter returned).
    const bool uploadOnly = H->FUploadOnly;
    H->FUploadOnly = false;
    H->FFTPSave = false;
    // A document sent to the remote folder becomes the remote document of its entry once that arrived.
    const QPointer<TQvDocumentMemo> sent = H->FSentMemo;
    const QString sentEntry = H->FSentEntry, sentCopy = H->FSentCopy;
    H->FSentMemo = nullptr;
    H->FSentEntry.clear();
    H->FSentCopy.clear();
    if (!sentEntry.isEmpty()) {
        if (sent && Lines.contains(sentEntry)) {
            sent->SetServerPath(sentEntry);
            if (form) {
                form->RefreshDocumentFields(sent);
                form->RepaintDocumentTabs();
            }
        }
        // The copy was only the upload's (never the document's own file).
        if (!sentCopy.isEmpty() && (!sent || QFileInfo(sent->FilePath()) != QFileInfo(sentCopy))) QFile::remove(sentCopy);
    }
    if (form && form->Documents() && !uploadOnly) {
        const int setting = SettingsIni ? SettingsIni->ReadInteger(QStringLiteral("Save"), QStringLiteral("SaveLocationID"), 101) : 101;
        for (const QString& line : Lines) {
            if (line.contains(u'?')) continue;
            int page = -1, group = -1;
            TQvDocumentMemo* m = form->Documents()->FindDocMemo(line, page, group, true, true);
            if (m && (m->LocalRemoteID() == 101 || setting == 101)) {
                m->SetLoadedFromServer(true);
                m->Saved(false);
                if (TraceMode > 0) WriteDebugTrace(QStringLiteral("MarkUploadedDocuments() - Saved: ") + line);
            }
        }
    }
    H->RemoteFiles.clear();
    if (!Errors.isEmpty())
        H->Prompt(QString(), H->ReadString(QStringLiteral("Messages"), QStringLiteral("13024"),
                                           QStringLiteral("These files could not be uploaded. A copy already on the server was "
                                                          "left unchanged:")) +
                                 QStringLiteral("\n\n") + Errors.join(u'\n'), pbOK, TPromptType::Error);
    // After a failure the list is not read again: a connection that went with the upload would add a second
    // message about the same failure.
    if (Errors.isEmpty() && H->FTPConnected()) H->ChangeFTPDir(ListFolder(H));
}

bool TMainFormHelper::AddFileForUpload(TQvDocumentMemo* Memo) {
    if (!Memo || Memo->ServerPath().isEmpty()) return false;
    QString name = QFileInfo(Memo->FilePath()).fileName().section(u':', -1);
    name.remove(name.indexOf(u'*'), name.contains(u'*') ? 1 : 0);
    name = SafeName(name);
    QDir().mkpath(GetTempDir());
    QString copy = GetTempDir() + u'/' + name;
    // Two queued copies never share a file.
    for (const QString& l : RemoteFiles)
        if (l.section(u'?', 1) == copy) copy = TempCopy(GetTempDir(), QStringLiteral("ftpup"), name);
    if (!Memo->SaveToFile(copy, false, false, true, true)) return false;
    RemoteFiles << Memo->ServerPath() + u'?' + copy;
    return true;
}

void TMainFormHelper::FTPSaveActionExecute() {
    auto* form = qobject_cast<TMainForm*>(parent());
    FUploadOnly = false;
    TQvDocumentMemo* m = form && form->Documents() ? form->Documents()->GetMemoControl() : nullptr;
    if (!m) return;
    // Without a remote entry Save As (Remote) asks for one.
    if (m->ServerPath().isEmpty()) {
        FTPSaveAsActionExecute(false);
        return;
    }
    FFTPSave = true;
    RemoteFiles.clear();
    if (AddFileForUpload(m)) {
        m->SetLoadedFromServer(true);
        UploadRemoteFiles();
    } else {
        FFTPSave = false;
    }
}

namespace {

// The browser's rows are traced after each listing (its path changes then), so that the end-to-end tests click them.
void TraceBrowserRows(TSaveAsRemoteForm& F) {
    if (TraceMode <= 0) return;
    QObject::connect(F.FTPEdit, &QLineEdit::textChanged, &F, [&F] { TraceTreeRows(F.FTPListView, QStringLiteral("RemoteBrowser"), false, 300); });
}

}  // namespace

bool TMainFormHelper::RunRemoteBrowser(bool OpenMode, const QString& Name, QString& Folder, QString& Names, QString& Profile) {
    auto* form = qobject_cast<TMainForm*>(parent());
    Remote();  // the shared connection's questions answer the browser's too
    TSaveAsRemoteForm f(*FRemoteHost, GetUserDataFolder(), form);
    f.FOpenFilesMode = OpenMode;
    f.SizeUnit = SettingsIni ? SettingsIni->ReadInteger(QStringLiteral("FileCommander"), QStringLiteral("FTPFileSizeUnit"), 1) : 1;
    f.txtFileName->setText(Name);
    TraceBrowserRows(f);
    const bool ok = OnRunRemoteBrowser ? OnRunRemoteBrowser(f) : f.exec() == QDialog::Accepted;
    Folder = f.FTPEdit->text();
    if (!Folder.endsWith(u'/')) Folder += u'/';
    Names = f.txtFileName->text();
    Profile = f.FFTPProfileName;
    // The transfers run on connections of the transfer threads; the browser's own one ends here.
    f.Disconnect();
    return ok && !Profile.isEmpty() && !Names.trimmed().isEmpty();
}

bool TMainFormHelper::RunFolderBrowser(QString& Profile, QString& Folder, QString& Address) {
    auto* form = qobject_cast<TMainForm*>(parent());
    Remote();  // the shared connection's questions answer the browser's too
    TSaveAsRemoteForm f(*FRemoteHost, GetUserDataFolder(), form);
    f.FOpenFilesMode = true;
    f.FSelectDir = true;
    f.SizeUnit = SettingsIni ? SettingsIni->ReadInteger(QStringLiteral("FileCommander"), QStringLiteral("FTPFileSizeUnit"), 1) : 1;
    TraceBrowserRows(f);
    const bool ok = OnRunRemoteBrowser ? OnRunRemoteBrowser(f) : f.exec() == QDialog::Accepted;
    Folder = f.FTPEdit->text();
    if (!Folder.endsWith(u'/')) Folder += u'/';
    const QString name = f.txtFileName->text().trimmed();
    if (!f.FTPListView->selectedItems().isEmpty() && !name.isEmpty() && name != QLatin1String(".."))
        Folder += name.section(u';', 0, 0);
    Profile = f.FFTPProfileName;
    Address = f.FRemoteAddress;
    f.Disconnect();
    return ok && !Profile.isEmpty();
}

void TMainFormHelper::OpenFromServerActionExecute() {
    QString folder, names, profile;
    if (!RunRemoteBrowser(true, QString(), folder, names, profile)) return;
    QStringList list;
    for (const QString& n : names.split(u';', Qt::SkipEmptyParts)) list << n + u'=' + profile + u'|' + folder + n;
    if (!list.isEmpty()) OpenRemoteFiles(list);
}

void TMainFormHelper::FTPSaveAsActionExecute(bool UploadOnly) {
    auto* form = qobject_cast<TMainForm*>(parent());
    TQvDocumentMemo* m = form && form->Documents() ? form->Documents()->GetMemoControl() : nullptr;
    if (!m) return;
    QString current = m->ServerPath().isEmpty() ? QFileInfo(m->FilePath()).fileName() : RemoteFileName(m->ServerPath());
    current = current.section(u'/', -1);
    QString folder, names, profile;
    if (!RunRemoteBrowser(false, current, folder, names, profile)) return;
    const QString name = SafeName(names.trimmed());
    const QString entry = profile + u'|' + folder + name;
    RemoteFiles.clear();
    FFTPSave = false;
    if (UploadOnly) {
        // Upload As: the document keeps its entry, its name and its modified mark.
        const QString old = m->ServerPath();
        m->SetServerPath(entry);
        const bool queued = AddFileForUpload(m);
        m->SetServerPath(old);
        FUploadOnly = queued;
        if (queued) UploadRemoteFiles();
        return;
    }
    FUploadOnly = false;
    m->SetServerPath(entry);
    // Only the file-name part of the local path changes (the folder is the temporary or the document's own).
    const QFileInfo local(m->FilePath());
    if (!m->FilePath().isEmpty() && local.fileName() != name) m->SetFilePath(local.absolutePath() + u'/' + name);
    FFTPSave = true;
    if (AddFileForUpload(m)) {
        m->SetLoadedFromServer(true);
        if (form) {
            form->RefreshDocumentFields(m);
            form->RepaintDocumentTabs();
        }
        UploadRemoteFiles();
    } else {
        FFTPSave = false;
    }
}

void TMainFormHelper::FTPUploadActionExecute() {
    auto* form = qobject_cast<TMainForm*>(parent());
    TQvDocumentMemo* m = form && form->Documents() ? form->Documents()->GetMemoControl() : nullptr;
    if (!m || m->ServerPath().isEmpty()) return;
    FUploadOnly = true;
    FFTPSave = false;
    RemoteFiles.clear();
    if (AddFileForUpload(m)) UploadRemoteFiles();
    else FUploadOnly = false;
}

bool TMainFormHelper::SaveAllFilesRemote() {
    auto* form = qobject_cast<TMainForm*>(parent());
    if (!form || !form->Documents()) return false;
    TDocuments* docs = form->Documents();
    if (!FTPConnected()) {
        const int a = Prompt(ReadString(QStringLiteral("Messages"), QStringLiteral("32001"), QStringLiteral("Not connected!")),
                             ReadString(QStringLiteral("Messages"), QStringLiteral("32000"),
                                        QStringLiteral("You are not connected to an FTP server! Do you wish to connect first?")),
                             pbYes | pbNo, TPromptType::Confirmation);
        if (a != mrNo) btnPublishConnectClick();
        return false;
    }
    // The location of the whole run; Cancel saves nothing and changes no document.
    int location = 0;
    {
        TSaveUploadDialog dlg(form);
        dlg.SetPath(FSaveUploadResult);
        location = OnRunSaveUpload ? OnRunSaveUpload(dlg) : dlg.exec();
    }
    if (location < 100 || location > 102) return false;
    FSaveUploadResult = location;
    const QString profile = Remote().ProfileName(), folder = ListFolder(this);
    // The modified documents in tab order, each with the entry it would be uploaded to: its own, else one in the
    // current remote folder.
    struct TItem {
        QPointer<TQvDocumentMemo> Memo;
        QString Entry;
    };
    QList<TItem> items;
    for (int g = 0; g < 6; ++g) {
        TPageControl* pc = docs->GetPageControlFromIndex(g);
        for (int p = 0; pc && p < pc->PageCount(); ++p) {
            TQvDocumentMemo* m = docs->GetMemoControlFromTab(pc->Page(p));
            if (!m || !m->isEnabled() || !m->Modified()) continue;
            QString entry = m->ServerPath();
            if (entry.isEmpty()) {
                QString name = QFileInfo(m->FilePath()).fileName().section(u':', -1);
                name.remove(name.indexOf(u'*'), name.contains(u'*') ? 1 : 0);
                entry = profile + u'|' + folder + u'/' + SafeName(name);
            }
            items.push_back({m, entry});
        }
    }
    TDocumentCommands* commands = form->DocumentCommands();
    FUploadOnly = false;
    RemoteFiles.clear();
    QStringList clashes;
    bool result = true;
    for (const TItem& it : items) {
        TQvDocumentMemo* m = it.Memo;
        if (!m) continue;
        m->SetLocalRemoteID(location);
        FFTPSave = true;
        if (location == 100) {
            // The local file only: the document is a local one from now on (a copy's bare name asks for a file).
            m->SetServerPath(QString());
            m->SetLoadedFromServer(false);
            if (!commands || !commands->SaveFile(m)) result = false;
            FFTPSave = false;
            continue;
        }
        if (location == 102 && (!commands || !commands->SaveFile(m))) {
            // The local save failed (or its file dialog was cancelled): nothing goes to the server for it.
            result = false;
            FFTPSave = false;
            continue;
        }
        // Two documents that would land on one remote file: neither is uploaded.
        if (std::count_if(items.begin(), items.end(), [&](const TItem& o) { return o.Memo && o.Entry == it.Entry; }) > 1) {
            clashes << RemoteEntryText(it.Entry) + QStringLiteral(": ") + m->FilePath();
            result = false;
            FFTPSave = false;
            continue;
        }
        const QString was = m->ServerPath();
        if (was.isEmpty()) m->SetServerPath(it.Entry);
        if (AddFileForUpload(m)) m->SetLoadedFromServer(true);
        else if (was.isEmpty()) m->SetServerPath(QString());
        // Marked saved by the end of the upload run, not here.
        if (location == 101) result = false;
        FFTPSave = false;
    }
    if (!clashes.isEmpty())
        Prompt(QString(), ReadString(QStringLiteral("Messages"), QStringLiteral("13024"),
                                     QStringLiteral("These files could not be uploaded. A copy already on the server was "
                                                    "left unchanged:")) +
                              QStringLiteral("\n\n") + clashes.join(u'\n'), pbOK, TPromptType::Error);
    form->RepaintDocumentTabs();
    if (!RemoteFiles.isEmpty()) {
        FFTPSave = true;
        UploadRemoteFiles();
    }
    return result;
}

bool TMainFormHelper::ReloadRemoteDocument(TQvDocumentMemo* Memo) {
    if (!Memo || Memo->ServerPath().isEmpty()) return false;
    // The tab's copy in the temporary folder is made again where it was; any other place gets a fresh name there.
    QString copy = Memo->FilePath();
    if (!copy.startsWith(GetTempDir() + u'/') || copy.contains(QLatin1String("/../")))
        copy = TempCopy(GetTempDir(), QStringLiteral("ftptemp456"), QFileInfo(copy).fileName());
    QDir().mkpath(QFileInfo(copy).absolutePath());
    RemoteFiles = {Memo->ServerPath() + u'?' + copy};
    FReloadRemoteFile = true;
    DownloadRemoteFiles();
    return true;
}

bool TMainFormHelper::SaveRemoteDocument(TQvMemo* Memo, bool QueueOnly, bool& Result) {
    auto* doc = dynamic_cast<TQvDocumentMemo*>(Memo);
    auto* form = qobject_cast<TMainForm*>(parent());
    if (!doc || !form || doc->ServerPath().isEmpty()) return false;
    int location = SettingsIni ? SettingsIni->ReadInteger(QStringLiteral("Save"), QStringLiteral("SaveLocationID"), 101) : 101;
    if (location < 100 || location > 102) {
        const int own = doc->LocalRemoteID();
        if (own >= 100 && own <= 102) {
            location = own;
        } else {
            TSaveUploadDialog dlg(form);
            dlg.SetPath(FSaveUploadResult);
            location = OnRunSaveUpload ? OnRunSaveUpload(dlg) : dlg.exec();
            if (location < 100 || location > 102) {
                Result = false;  // Cancel: nothing saved
                return true;
            }
        }
    }
    doc->SetLocalRemoteID(location);
    FSaveUploadResult = location;
    if (location == 100) {
        // The local file only: the document is a local one from now on.
        doc->SetServerPath(QString());
        doc->SetLoadedFromServer(false);
        return false;
    }
    if (location == 101 && !doc->LoadedFromServer()) return false;
    if (location == 102) {
        TDocumentCommands* c = form->DocumentCommands();
        if (!c || !c->SaveFile(doc)) {
            Result = false;
            return true;
        }
    }
    FUploadOnly = false;
    FFTPSave = true;
    if (!QueueOnly || !FQueuedRemoteSaves) RemoteFiles.clear();
    if (QueueOnly) FQueuedRemoteSaves = true;
    if (!AddFileForUpload(doc)) {
        Result = false;
        if (!QueueOnly) FFTPSave = false;
        return true;
    }
    doc->SetLoadedFromServer(true);
    if (!QueueOnly) UploadRemoteFiles();
    Result = true;
    return true;
}

void TMainFormHelper::FlushQueuedRemoteSaves() {
    if (!FQueuedRemoteSaves) return;
    FQueuedRemoteSaves = false;
    if (RemoteFiles.isEmpty()) FFTPSave = false;
    else UploadRemoteFiles();
}
