#include "RemoteDir.h"

#include "app/documents/MainFunctions.h"
#include "app/remote/engine/RemoteConnection.h"
#include "app/remote/engine/RemoteDates.h"
#include "common/QvUniUtils.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QThread>

#include <exception>
#include <thread>
#include <utility>

namespace {

IRemotePanel* ListPanel(TRemoteConnection& C) {
    for (IRemotePanel* p : C.Panels())
        if (p->HasList()) return p;
    return nullptr;
}
QString FolderBox(TRemoteConnection& C) {
    IRemotePanel* p = ListPanel(C);
    return p ? p->FolderText() : QString();
}
void LogLine(TRemoteConnection& C, const QString& Line) {
    for (IRemotePanel* p : C.Panels()) p->AddLog(Line);
}
QString ErrorText(const Exception& E) { return E.Message(); }

bool IsVms(TRemoteConnection& C) { return C.Ftp().SystemDescription().contains(QLatin1String("VMS")); }

void ReadSftp(TRemoteConnection& C, const QString& Path, int SizeUnit, QList<TRemoteRow>& Rows, bool& ReadError) {
    TScSFTPClient& s = C.Sftp();
    auto saved = s.OnDirectoryList;
    s.OnDirectoryList = [&](const TRemoteEntry& e) {
        if (e.Name != QLatin1String(".") && e.Name != QLatin1String("..")) Rows << SftpRow(e, SizeUnit);
    };
    ReadError = false;
    try {
        s.ReadDirectory(Path);
    } catch (...) {
        s.OnDirectoryList = saved;
        throw;
    }
    s.OnDirectoryList = saved;
}

// Runs Work (client calls only: no panel, no host, no log line) on a thread of its own while the window's loop goes on
// painting and taking the connection's log lines and date batches: a slow server's answer and the parsing of a
// large listing never hold the window. The user's input waits in the queue until Work is done, so no other
// command reaches the client meanwhile, and the keep-alive tick sends nothing. Work's exception reaches the caller.
void OffWindowThread(TRemoteConnection& C, const std::function<void()>& Work) { C.OffThread(Work); }

// Whether the FTP connection still stands: its NOOP off the window thread; the reconnect (which may ask the user)
// only after a failed one.
bool ConnectionStands(TRemoteConnection& C) {
    if (C.IsSftp() || C.Connecting() || !C.Ftp().Connected()) return C.CheckFTPConnection();
    try {
        OffWindowThread(C, [&C] { C.Ftp().Noop(); });
        return true;
    } catch (const Exception&) {
    }
    return C.CheckFTPConnection();
}

// The connection whose folder is being listed: a listing asked for meanwhile (a run's end handler posted while
// the server answers) finds the client in use and leaves the list as the running one fills it.
TRemoteConnection* ListingUnderWay = nullptr;

// The dates of the listed files come on a connection of their own while the list is already there: one question
// per file took seconds for a large folder, and the window took no key meanwhile.
void StartDates(TRemoteConnection& C, const QString& Folder, const QList<TRemoteEntry>& Entries) {
    QStringList names;
    for (const TRemoteEntry& e : Entries)
        if (e.Kind == TRemoteEntryKind::File && e.Name != QLatin1String(".") && e.Name != QLatin1String("..")) names << e.Name;
    if (names.isEmpty() || Folder.isEmpty()) return;
    TFtpClient& f = C.Ftp();
    TRemoteConnection* c = &C;
    C.Dates = std::make_unique<TRemoteDateReader>(
        f.Request(), f.AcceptedCertificates(), Folder, names, [](const QDateTime& Time) { return RemoteDateText(Time); },
        [c](const QHash<QString, QString>& Texts, bool Last, const QString& Error) {
            for (IRemotePanel* p : c->Panels()) p->SetRowDates(Texts, Last);
            if (!Error.isEmpty()) LogLine(*c, QStringLiteral("ERROR - MDTM: ") + Error);
            if (c->OnDatesShown) c->OnDatesShown(int(Texts.size()), Last);
        });
}

}  // namespace

QString FTPGetCurrentDir(TRemoteConnection& C) {
    // The clients belong to a worker meanwhile: the folder shown is the answer.
    if (C.WorkerBusy.load()) return FolderBox(C);
    if (C.IsSftp()) {
        const QString box = FolderBox(C);
        try {
            return C.Sftp().RealPath(box.isEmpty() ? QStringLiteral("/") : box);
        } catch (const Exception&) {
            return box;
        }
    }
    auto pwd = [&] {
        QString d = C.Ftp().RetrieveCurrentDir();
        return IsVms(C) ? VmsPathToUnix(d) : d;
    };
    try {
        if (C.CheckFTPConnection()) return pwd();
    } catch (const Exception&) {
    }
    try {
        C.FTPReconnect();
        return pwd();
    } catch (const Exception& e) {
        C.Host().RemoteMessage(e.ClassName() + QStringLiteral(" : ") + e.Message());
    }
    return QString();
}

QString ChangeFTPDir(TRemoteConnection& C, const QString& Folder, bool Verbose, int SizeUnit) {
    // A listing asked for while a worker uses the clients (a timer's, a posted one) leaves the list as it is: the
    // worker's end lists the folder again.
    if (ListingUnderWay == &C || C.WorkerBusy.load()) return FolderBox(C);
    // A newer listing ends the date questions of the one before.
    C.Dates.reset();
    struct TUnderWay {
        TRemoteConnection* Was;
        explicit TUnderWay(TRemoteConnection& C) : Was(std::exchange(ListingUnderWay, &C)) {}
        ~TUnderWay() { ListingUnderWay = Was; }
    } underWay(C);
    if (!ConnectionStands(C)) return QString();
    IRemoteHost& host = C.Host();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString loading = host.Text(QStringLiteral("FTP"), QStringLiteral("203"), QStringLiteral("Loading dir..."));
    host.RemoteStatus(loading);
    for (IRemotePanel* p : C.Panels()) p->SetProgress(loading);
    struct TClosing {
        TRemoteConnection& C;
        ~TClosing() {
            for (IRemotePanel* p : C.Panels()) {
                p->SortList();
                p->UpdateLog();
            }
            const QString done = C.Host().Text(QStringLiteral("FTP"), QStringLiteral("202"), QStringLiteral("Done"));
            C.Host().RemoteStatus(done);
            for (IRemotePanel* p : C.Panels()) p->SetProgress(done);
            QApplication::restoreOverrideCursor();
        }
    } closing{C};
    const QString root = C.RootPath();
    auto setFolder = [&](const QString& F) {
        for (IRemotePanel* p : C.Panels()) p->SetFolder(F);
    };
    auto setRows = [&](const QList<TRemoteRow>& Rows) {
        for (IRemotePanel* p : C.Panels()) p->SetRows(Rows);
    };

    if (C.IsSftp()) {
        TScSFTPClient& s = C.Sftp();
        QString path;
        try {
            if (Folder == QLatin1String("..")) {
                path = RemoteParentPath(FolderBox(C));
            } else {
                const QString asked = !root.isEmpty() && !Folder.contains(root) ? root + Folder : Folder;
                OffWindowThread(C, [&] { path = s.RealPath(asked); });
            }
        } catch (const Exception& e) {
            host.RemoteError(ErrorText(e));
            return FolderBox(C);
        }
        setRows({});
        LogLine(C, QStringLiteral("ChangeDir (") + path + u')');
        QList<TRemoteRow> rows;
        TRemoteRow up;
        up.Name = QStringLiteral("..");
        up.Image = kRemoteImageFolder;
        rows << up;
        const QString open = path.isEmpty() ? QStringLiteral("/") : path;
        LogLine(C, QStringLiteral("ReadDir (") + path + u')');
        bool readError = false;
        try {
            OffWindowThread(C, [&] { ReadSftp(C, open, SizeUnit, rows, readError); });
        } catch (const Exception& e) {
            // A folder that cannot be opened: the error, then the folder of the folder box again.
            if (rows.size() == 1) {
                host.RemoteError(ErrorText(e) + QStringLiteral(": ") + path);
                path = FolderBox(C);
                rows.resize(1);
                try {
                    OffWindowThread(C, [&] { ReadSftp(C, path.isEmpty() ? QStringLiteral("/") : path, SizeUnit, rows, readError); });
                } catch (const Exception&) {
                    readError = true;
                }
            } else {
                readError = true;
            }
        }
        LogLine(C, readError ? QStringLiteral("ERROR - ReadDir") : QStringLiteral("DONE - ReadDir"));
        QString shown = path;
        try {
            OffWindowThread(C, [&] { shown = s.RealPath(path.isEmpty() ? QStringLiteral("/") : path); });
        } catch (const Exception&) {
        }
        setFolder(shown);
        setRows(rows);
    } else {
        TFtpClient& f = C.Ftp();
        const bool vms = IsVms(C);
        const QString box = FolderBox(C);
        // The way up stops at the start folder.
        if (!Verbose && Folder == QLatin1String("..") && !root.isEmpty() && root != QLatin1String("/") && box.size() <= root.size())
            return box;
        // The server's answers off the window thread: the folder change and PWD, then the listing and its rows.
        QString current;
        bool currentKnown = false;
        try {
            OffWindowThread(C, [&] {
                if (Verbose) {
                    if (Folder == QLatin1String("..")) f.ChangeDirUp();
                    else f.ChangeDir(Folder);
                } else if (Folder == QLatin1String("..")) {
                    f.ChangeDirUp();
                } else {
                    QString target = !root.isEmpty() && Folder.size() < root.size() ? root + Folder : Folder;
                    if (vms) {
                        if (target.startsWith(u'/')) target = root + target;
                        target = UnixPathToVms(target);
                    }
                    try {
                        f.ChangeDir(target);
                    } catch (const Exception&) {
                        if (root.isEmpty() || root == QLatin1String("/")) throw;
                        QString again = root + Folder;
                        f.ChangeDir(vms ? UnixPathToVms(again) : again);
                    }
                }
                try {
                    const QString d = f.RetrieveCurrentDir();
                    current = vms ? VmsPathToUnix(d) : d;
                    currentKnown = true;
                } catch (const Exception&) {
                    // asked again below, with the reconnect that may need the window
                }
            });
        } catch (const Exception& e) {
            if (Verbose) throw;
            host.RemoteError(ErrorText(e));
            return FolderBox(C);
        }
        try {
            if (!currentKnown) current = FTPGetCurrentDir(C);
            setFolder(current);
        } catch (const Exception&) {
            if (Verbose) throw;
        }
        setRows({});
        std::function<QDateTime(const QString&)> date;
        // A VMS server's names take its own path form: asked here, one by one.
        if (C.ListDateTime() && vms)
            date = [&f](const QString& Name) {
                try {
                    return f.FileDate(Name);
                } catch (const Exception&) {
                    return QDateTime();
                }
            };
        QList<TRemoteEntry> entries;
        QList<TRemoteRow> rows;
        try {
            OffWindowThread(C, [&] {
                entries = f.List();
                rows = FtpListingRows(entries, SizeUnit, date);
            });
        } catch (const Exception& e) {
            host.RemoteError(host.Text(QStringLiteral("Messages"), QStringLiteral("8500"), QStringLiteral("Error listing folder:")) +
                             u' ' + Folder + QStringLiteral("\r\n\r\n") + ErrorText(e));
            C.FTPDisconnect();
            return FolderBox(C);
        }
        setRows(rows);
        if (C.ListDateTime() && !vms) StartDates(C, f.CurrentDir(), entries);
        // The folder just asked for (a second PWD answered the same).
        C.FOldPublishPath = currentKnown ? current : FTPGetCurrentDir(C);
        return FolderBox(C);
    }
    C.FOldPublishPath = FTPGetCurrentDir(C);
    return FolderBox(C);
}

QStringList GetFTPTreeList(TRemoteConnection& C, const QString& Path) {
    QStringList folders, files;
    try {
        GetSFTPDir(C, Path, folders, files);
    } catch (const Exception&) {
        QThread::msleep(500);
        try {
            GetSFTPDir(C, Path, folders, files);
        } catch (const Exception& e) {
            C.Host().RemoteError(ErrorText(e));
        }
    }
    return folders;
}

void GetSFTPDir(TRemoteConnection& C, const QString& Path, QStringList& Folders, QStringList& Files) {
    Folders.clear();
    Files.clear();
    // The entries are taken from the reader's result, not from the client's entry event, so a worker's reading
    // never reaches the lists on screen.
    for (const TRemoteEntry& e : C.Sftp().ReadDirectory(Path)) {
        if (e.Name == QLatin1String(".") || e.Name == QLatin1String("..")) continue;
        const bool dir = e.Permissions.startsWith(u'd') || (e.Kind == TRemoteEntryKind::Dir && !e.IsLink);
        (dir ? Folders : Files) << e.Name;
    }
}

bool GetFTPFileData(TRemoteConnection& C, TFTPFileData& Data, IRemotePanel* Panel) {
    // Only one list has the focus at a time, so the order of the panels does not matter.
    for (IRemotePanel* p : C.Panels()) {
        TRemoteRow r;
        if (Panel) {
            if (p != Panel || !p->HasList()) continue;
            bool found = false;
            for (const TRemoteRow& s : p->SelectedRows())
                if (s.Name != QLatin1String("..")) {
                    r = s;
                    found = true;
                    break;
                }
            if (!found) return false;
        } else if (!p->HasList() || !p->FocusedEntry(r)) {
            continue;
        }
        Data.Name = r.Name;
        Data.Type = r.Type;
        Data.Size = r.Size;
        Data.Date = r.Date;
        Data.Permissions = r.Permissions;
        Data.Location = p->FolderText();
        Data.Site = C.IsSftp() ? C.Ssh().HostName : C.Ftp().Request().Host;
        return true;
    }
    return false;
}
