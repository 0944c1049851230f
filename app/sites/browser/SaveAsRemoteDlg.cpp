/*
 * Lets the user browse a remote server over SFTP or FTP and either type a name to save under or
 * pick files or a folder to open. Showing the dialog starts a one-shot timer; its timeout obtains
 * a profile, logs in on a worker while the window can still abort, and then lists the start
 * folder. FSFTPConnect, set during that connect, decides which client later listing and folder
 * creation use. FTPEdit doubles as the state of the browser: after a successful listing it holds
 * the current folder with a trailing "/", so names can be appended to it directly. The mode flags
 * have to be set before the dialog is shown, because showEvent and the selection handlers read
 * them.
 */
#include "SaveAsRemoteDlg.h"

#include "app/dialogs/InputBox.h"
#include "app/remote/FtpConnect.h"
#include "app/remote/engine/HandOver.h"
#include "app/remote/engine/RemoteConnection.h"

#include <QApplication>
#include <QThread>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <atomic>
#include <cmath>

// Unit is the largest unit allowed: 2 permits MB, 1 stops at kB, other values give bytes. A size
// below the unit's threshold falls through to the next smaller one. Values are rounded to whole
// numbers: 1536 with Unit 2 is under 1048576, so it becomes 1.5 and reads "2 kB"; 1048576 with
// Unit 1 reads "1 024 kB".
QString BrowserSizeText(qint64 Bytes, int Unit) {
    auto num = [](double v) {
        QString d = QString::number(static_cast<qlonglong>(std::llround(v)));
        // Blanks go in from the right, so an insertion never moves the positions still to be
        // visited: 1234567 is split at 4, then at 1, giving "1 234 567". The digit test keeps a
        // blank from following a minus sign.
        for (qsizetype i = d.size() - 3; i > 0 && d[i - 1].isDigit(); i -= 3) d.insert(i, u' ');
        return d;
    };
    if (Unit == 2 && Bytes >= 1048576) return num(Bytes / 1048576.0) + QStringLiteral(" MB");
    if ((Unit == 1 || Unit == 2) && Bytes >= 1024) return num(Bytes / 1024.0) + QStringLiteral(" kB");
    return num(static_cast<double>(Bytes)) + QStringLiteral(" byte");
}

namespace {
// Holds the row's image number on the item, which is how the handlers tell folders from files
// without relying on translated type texts.
constexpr int kImageRole = Qt::UserRole + 1;

// A list row that keeps its remote data and a pointer to the dialog. Form must be set before the
// item is sorted, since the compare reads the current sort column and direction through it.
class TBrowserItem : public QTreeWidgetItem {
public:
    TSaveAsRemoteForm* Form = nullptr;
    TRemoteRow Row;
    bool operator<(const QTreeWidgetItem& Other) const override {
        // The cast holds because AddRow, which fills the list, creates only items of this type.
        const auto& o = static_cast<const TBrowserItem&>(Other);
        // The view sorts ascending only; the direction lives in the compare, so folders stay on top.
        return RemoteRowCompare(Row, o.Row, Form->SortColumn, Form->SortAscending) < 0;
    }
};
}  // namespace

// Builds the widgets, the client chain and the signal connections, but contacts no server. Button
// captions, column headers and the selection mode wait for showEvent, as some of them depend on
// the mode.
TSaveAsRemoteForm::TSaveAsRemoteForm(IRemoteHost& Host, const QString& DataFolder, QWidget* Parent)
    : QDialog(Parent), FHost(Host), FDataFolder(DataFolder) {
    setObjectName(QStringLiteral("SaveAsRemoteForm"));
    resize(620, 440);
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    FTPEdit = new QLineEdit(QStringLiteral("/"), this);
    FTPEdit->setReadOnly(true);
    tbBack = new QToolButton(this);
    tbBack->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    tbNewFolder = new QToolButton(this);
    tbNewFolder->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    top->addWidget(FTPEdit, 1);
    top->addWidget(tbBack);
    top->addWidget(tbNewFolder);
    lay->addLayout(top);
    FTPListView = new QTreeWidget(this);
    FTPListView->setRootIsDecorated(false);
    FTPListView->setColumnCount(3);
    FTPListView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    FTPListView->header()->setStretchLastSection(false);
    FTPListView->header()->resizeSection(1, 100);
    FTPListView->header()->resizeSection(2, 150);
    FTPListView->header()->setSectionsClickable(true);
    FTPListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    lay->addWidget(FTPListView, 1);
    auto* bottom = new QHBoxLayout;
    txtFileName = new QLineEdit(this);
    txtFileName->setPlaceholderText(Txt("FTP", "13200", "Filename"));
    btnSave = new QPushButton(this);
    btnSave->setEnabled(false);
    btnOpen = new QPushButton(this);
    btnCancel = new QPushButton(this);
    bottom->addWidget(txtFileName, 1);
    bottom->addWidget(btnSave);
    bottom->addWidget(btnOpen);
    bottom->addWidget(btnCancel);
    lay->addLayout(bottom);
    // Named, so that the dialog trace places them.
    for (auto [w, n] : {std::pair<QWidget*, const char*>{FTPEdit, "FTPEdit"}, {tbBack, "tbBack"}, {tbNewFolder, "tbNewFolder"},
                        {FTPListView, "FTPListView"}, {txtFileName, "txtFileName"}, {btnSave, "btnSave"},
                        {btnOpen, "btnOpen"}, {btnCancel, "btnCancel"}})
        w->setObjectName(QLatin1String(n));
    FPost = new TThreadPost(this);
    Timer1 = new QTimer(this);
    // One shot per start: the delay lets the dialog appear before the profile question and the
    // login begin.
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);

    ScFileStorage.Path = FDataFolder + QStringLiteral("/Data/Cert");
    // The clients are linked by pointers to members of this dialog: SFTP runs over the SSH client,
    // which takes its keys from the file storage.
    ScSSHClient.KeyStorage = &ScFileStorage;
    ScSFTPClient.SSHClient = &ScSSHClient;
    // The connect runs on a thread of its own (RunConnect): its questions go to the window thread and end
    // unanswered when the user aborts.
    ScSSHClient.OnServerKeyValidate = [this](const TRemoteHostKey& Key) {
        const QString name = TScFileStorage::HostKeyName(ScSSHClient.HostName, FFTPProfileName);
        const int standing = TRemoteConnection::HostKeyStanding(ScFileStorage, name, ScSSHClient.HostName, ScSSHClient.Port, Key);
        // A standing of 1 is accepted without a question. Any other value asks the user, and a
        // negative one is passed on as a flag so that the question can differ.
        if (standing == 1) return true;
        // Key and name are copied into the question, so it does not depend on the worker's stack.
        // The fallback false refuses the key when no answer comes.
        return OnWindow<bool>([this, Key, standing, name] {
            const THostKeyAnswer a = FHost.AskHostKey(Key, standing < 0);
            // Only AcceptAndStore writes the key to the storage; an acceptance without storing
            // holds for this validation alone.
            if (a == THostKeyAnswer::AcceptAndStore) ScFileStorage.StoreHostKey(name, Key);
            return a != THostKeyAnswer::Refuse;
        }, false);
    };
    ScSSHClient.OnAuthenticationPrompt = [this](const QString& N, const QString& I, const QList<TRemotePrompt>& P,
                                                QStringList& A) {
        // Prompts that the known password can answer never reach the user.
        if (TRemoteConnection::AnswersWithoutAsking(P, ScSSHClient.Password, A)) return true;
        // Success flag and answers travel back as one value, so the window thread does not write
        // into the worker's list A.
        struct TOut {
            bool Ok = false;
            QStringList A;
        };
        const TOut o = OnWindow<TOut>([this, N, I, P] {
            TOut t;
            t.Ok = FHost.AskPrompts(N, I, P, t.A);
            return t;
        }, TOut{});
        A = o.A;
        return o.Ok;
    };

    connect(Timer1, &QTimer::timeout, this, [this] {
        // A cancelled or failed connect closes the dialog, since there is nothing to browse.
        if (!Connect()) reject();
    });
    // Save and Open both simply accept; the result is whatever stands in txtFileName.
    connect(btnSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnOpen, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(tbBack, &QToolButton::clicked, this, [this] { BackClick(); });
    connect(tbNewFolder, &QToolButton::clicked, this, [this] { NewFolderClick(); });
    connect(FTPListView, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* It) { OpenEntry(It); });
    connect(FTPListView, &QTreeWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
    connect(FTPListView->header(), &QHeaderView::sectionClicked, this, [this](int C) { SortBy(C); });
    connect(txtFileName, &QLineEdit::textChanged, this, [this] { NameChanged(); });
}

TSaveAsRemoteForm::~TSaveAsRemoteForm() { Disconnect(); }

QString TSaveAsRemoteForm::Txt(const char* Section, const char* Key, const char* Default) const {
    return FHost.Text(QLatin1String(Section), QLatin1String(Key), QLatin1String(Default));
}

// Runs on every show, so captions, buttons and sort order are set anew for the current mode.
void TSaveAsRemoteForm::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    FTPListView->setSelectionMode(FOpenFilesMode ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    btnOpen->setVisible(FOpenFilesMode);
    btnSave->setVisible(!FOpenFilesMode);
    btnOpen->setDefault(FOpenFilesMode);
    btnSave->setDefault(!FOpenFilesMode);
    btnOpen->setEnabled(true);
    btnSave->setEnabled(!txtFileName->text().isEmpty());
    SortColumn = 0;
    SortAscending = true;
    setWindowTitle(FOpenFilesMode ? Txt("Buttons", "145", "Open") : Txt("Buttons", "120", "Save"));
    FTPListView->setHeaderLabels({Txt("FTP", "623", "Name"), Txt("FTP", "13208", "Size"), Txt("FTP", "13209", "Type")});
    btnOpen->setText(Txt("Buttons", "145", "Open"));
    btnSave->setText(Txt("Buttons", "120", "Save"));
    btnCancel->setText(Txt("Buttons", "101", "Cancel"));
    tbBack->setToolTip(Txt("FTP", "13201", "Back"));
    tbNewFolder->setToolTip(Txt("FTP", "13210", "Create new folder"));
    // ConnectProfile sets the profile name, so showing the dialog again with a profile already
    // chosen does not start another connect.
    if (FFTPProfileName.isEmpty()) Timer1->start();
}

// Closes whichever clients are open and does nothing for the others, so it can be called at any
// stage, as the destructor and an aborted connect do. SFTP goes first because it runs over the SSH
// connection.
void TSaveAsRemoteForm::Disconnect() {
    if (ScSFTPClient.Active()) ScSFTPClient.Disconnect();
    if (ScSSHClient.Connected()) ScSSHClient.Disconnect();
    if (IdFTP1.Connected()) IdFTP1.Disconnect();
}

// Takes the profile from the ChooseProfile hook when one is set, otherwise from the connect
// dialog. False means cancelled or not connected, and the timer handler then rejects the dialog.
bool TSaveAsRemoteForm::Connect() {
    QString profile, folder, key;
    TRemoteRequest r;
    if (ChooseProfile) {
        if (!ChooseProfile(profile, r, folder, key)) return false;
    } else {
        TFTPConnect dlg(this);
        if (dlg.exec() != QDialog::Accepted) return false;
        profile = dlg.FTPProfile;
        r = dlg.Request;
        folder = dlg.FTPRemote;
        key = dlg.FSSHCertFile;
    }
    return ConnectProfile(profile, r, folder, key);
}

template <typename T>
T TSaveAsRemoteForm::OnWindow(std::function<T()> Ask, T Fallback) {
    // On the window's own thread, or with no connect running, the question is asked directly. From
    // the worker it is handed over through FPost, because widgets may only be used on the window
    // thread; Fallback is the answer if the wait ends without one.
    if (QThread::currentThread() == thread() || !FConnecting) return Ask();
    return RemoteHandOver::Ask<T>(*FPost, FConnecting, std::move(Ask), std::move(Fallback));
}

// Runs Work beside the window and returns true when the user aborted. Errors of the login itself
// are not reported here; Work has to keep them for its caller.
bool TSaveAsRemoteForm::RunConnect(const QString& Target, const std::function<void()>& Work) {
    auto state = std::make_shared<TConnectState>();
    // Set before the worker starts, because Work reads its Stop flag and OnWindow uses it to
    // decide whether to hand a question over.
    FConnecting = state;
    const bool aborted = RunConnectBesideWindow(FHost, Target, Work, [this, state] {
        {
            // Terminate changes under the mutex, so a thread about to wait for an answer cannot
            // miss the notification and hang.
            std::lock_guard l(state->M);
            state->Terminate = true;
            state->Cv.notify_all();
        }
        // Stop ends a worker that has not begun its login; the Abort calls reach one already
        // inside a network call. All three clients are aborted, as this function does not know
        // which one Work uses.
        state->Stop = true;
        ScSSHClient.Abort();
        ScSFTPClient.Abort();
        IdFTP1.Abort();
    });
    // From here on OnWindow asks directly again.
    FConnecting.reset();
    return aborted;
}

// Completes the login data, connects on the worker and lists the start folder. False covers a
// declined password, a missing private key, a login error and an abort. Once logged in it returns
// true even if the listing fails, because ListFolder reports that itself.
bool TSaveAsRemoteForm::ConnectProfile(const QString& Profile, const TRemoteRequest& Request, const QString& RemoteFolder,
                                       const QString& SshKeyName) {
    // Stored before connecting, since the host key check builds its storage name from the profile
    // name.
    FFTPProfileName = Profile;
    // "localhost" is the loopback address, as every connect of a profile takes it.
    FRemoteAddress = Request.Host == QLatin1String("localhost") ? QStringLiteral("127.0.0.1") : Request.Host;
    // A copy, so that a typed password, the key file path and a replaced host apply to this
    // connect only.
    TRemoteRequest r = Request;
    // A profile without a stored password: asked for, as the site panel asks, instead of a login refused.
    const bool passwordLogin = r.Kind != TRemoteKind::Sftp || r.SshLogin == 1;
    if (r.Password.isEmpty() && passwordLogin && !r.User.isEmpty() && r.User.compare(QLatin1String("anonymous"), Qt::CaseInsensitive) != 0) {
        const QString caption = Txt("FTP", "209", "Enter a password");
        const QString prompt = FHost.Text(QStringLiteral("FTP"), QStringLiteral("43006"), QStringLiteral("Password of %1 at %2:")).arg(r.User, r.Host);
        QString value;
        const bool given = AskPassword ? AskPassword(caption, prompt, value) : ::ShowInputBox(caption, prompt, value, true, false, this);
        if (!given) return false;
        r.Password = value;
    }
    const QString target = r.User + u'@' + r.Host + u':' + QString::number(r.Port);
    QString error, start;
    FSFTPConnect = r.Kind == TRemoteKind::Sftp;
    std::function<void()> work;
    if (FSFTPConnect) {
        // With SshLogin 0 the key name is resolved to a file first, so a missing key ends the
        // connect before any network traffic.
        if (r.SshLogin == 0) {
            r.SshPrivateKeyFile = ScFileStorage.PrivateKeyFile(SshKeyName);
            if (r.SshPrivateKeyFile.isEmpty()) {
                FHost.RemoteError(QStringLiteral("Private key can not be empty"));
                return false;
            }
        }
        // Must come before Connect: the host key and prompt callbacks read host, port and password
        // from the client.
        ScSSHClient.Apply(r);
        // The worker writes error and start through references to these locals; the window thread
        // reads them after RunConnect has returned.
        work = [&] {
            try {
                if (FConnecting->Stop.load()) return;
                ScSSHClient.Connect();
                ScSFTPClient.Initialize();
            } catch (const Exception& e) {
                error = e.Message();
                return;
            }
            // "." stands for the folder the server puts the user in; RealPath turns it into an
            // absolute path.
            start = RemoteFolder.isEmpty() ? QStringLiteral(".") : RemoteFolder;
            try {
                start = ScSFTPClient.RealPath(start);
                // A trial read whose result is dropped: a start folder that is gone or unreadable
                // leads to "/" instead of failing a login that worked.
                ScSFTPClient.ReadDirectory(start);
            } catch (const Exception&) {
                start = QStringLiteral("/");
            }
        };
    } else {
        // This machine's own name is replaced by the loopback address. The target text was built
        // earlier and keeps the name the user knows.
        if (r.Host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0) r.Host = QStringLiteral("127.0.0.1");
        // An untrusted certificate passes only with the trust stored for the profile by the shared connection.
        const QString trusted = FHost.TrustedFingerprint(Profile);
        IdFTP1.OnVerifyCertificate = [trusted](const TRemoteCertInfo& Info) {
            // Without the empty test, a profile with no stored trust would match a certificate
            // that came without a fingerprint.
            return !Info.Sha256Fingerprint.isEmpty() && Info.Sha256Fingerprint == trusted;
        };
        work = [&] {
            try {
                if (FConnecting->Stop.load()) return;
                IdFTP1.Connect(r);
            } catch (const Exception& e) {
                error = e.Message();
                return;
            }
            start = RemoteFolder;
            // With no folder in the profile, browsing starts where the server placed the login.
            if (start.isEmpty()) {
                try {
                    start = IdFTP1.RetrieveCurrentDir();
                } catch (const Exception&) {
                    start = QStringLiteral("/");
                }
            }
            try {
                IdFTP1.ChangeDir(start);
            } catch (const Exception&) {
                start = QStringLiteral("/");
            }
        };
    }
    // Abort is tested before error, so a failure caused by the user's own abort is not shown as
    // one. The login may have finished just before, hence the Disconnect.
    if (RunConnect(target, work)) {
        Disconnect();
        return false;
    }
    if (!error.isEmpty()) {
        FHost.RemoteError(error);
        return false;
    }
    ListFolder(start);
    return true;
}

// The list takes ownership of the item and deletes it on clear. Only the two folder images get the
// folder icon; other values, -1 included, show as files.
void TSaveAsRemoteForm::AddRow(const TRemoteRow& Row) {
    auto* it = new TBrowserItem;
    it->Form = this;
    it->Row = Row;
    it->setText(0, Row.Name);
    it->setText(1, Row.Size);
    it->setText(2, Row.Type);
    it->setData(0, kImageRole, Row.Image);
    const bool folder = Row.Image == kRemoteImageFolder || Row.Image == kRemoteImageFolderLink;
    it->setIcon(0, style()->standardIcon(folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
    FTPListView->addTopLevelItem(it);
}

// Replaces the list with the contents of Path, which may be absolute, end in "/" or be "..". SFTP
// resolves full paths itself, while FTP moves the server's current folder and asks for the result.
// Exceptions from the client are reported here and do not reach the caller.
void TSaveAsRemoteForm::ListFolder(const QString& Path) {
    QString p = Path;
    const QString folderText = Txt("FTP", "13202", "Folder"), linkText = Txt("FTP", "13203", "Folder link"),
                  fileLinkText = Txt("FTP", "13204", "File link");
    if (FSFTPConnect) {
        // The parent is left to the server to resolve: from "/home/anna/" the path becomes
        // "/home/anna//..", which RealPath reduces to "/home".
        if (p == QLatin1String("..")) p = FTPEdit->text() + QStringLiteral("/..");
        // "/pub/" becomes "/pub", while the size test keeps the root "/" from becoming empty.
        if (p.size() > 1 && p.endsWith(u'/')) p.chop(1);
        FTPListView->clear();
        try {
            const QString abs = ScSFTPClient.RealPath(p);
            const QList<TRemoteEntry> entries = ScSFTPClient.ReadDirectory(abs);
            // The root gets no ".." row, as there is nothing above it.
            if (abs != QLatin1String("/")) AddRow({QStringLiteral(".."), QString(), QString(), QString(), QString(), kRemoteImageFolder});
            for (const TRemoteEntry& e : entries) {
                // A permission text beginning with "d" also marks a folder, even when Kind does
                // not say so.
                const bool dir = e.Kind == TRemoteEntryKind::Dir || e.Permissions.startsWith(u'd');
                if (dir)
                    AddRow({e.Name, QString(), folderText, QString(), QString(), kRemoteImageFolder});
                else
                    AddRow({e.Name, BrowserSizeText(e.Size, SizeUnit), QString(), QString(), QString(), kRemoteImageFileLink});
            }
            // Keeps the trailing "/" that OpenEntry, NewFolderClick and UpdateTitle build on.
            FTPEdit->setText(abs.endsWith(u'/') ? abs : abs + u'/');
        } catch (const Exception& e) {
            QMessageBox::information(this, windowTitle(), e.ClassName() + QStringLiteral(", ") + e.Message());
        }
        UpdateTitle();
        ApplySort();
        return;
    }
    if (p.size() > 1 && p.endsWith(u'/')) p.chop(1);
    if (p.isEmpty()) p = QStringLiteral("/");
    try {
        if (p == QLatin1String(".."))
            IdFTP1.ChangeDirUp();
        else
            IdFTP1.ChangeDir(p);
        // Cleared only after the folder change succeeded, so a refused folder leaves the old rows
        // in place.
        FTPListView->clear();
        QList<TRemoteEntry> entries;
        try {
            entries = IdFTP1.List();
        } catch (const Exception& e) {
            FHost.RemoteError(Txt("FTP", "13212", "The folder could not be listed:") + u' ' + Path + QStringLiteral("\n\n") + e.Message());
            return;
        }
        QList<TRemoteRow> folders, files;
        for (const TRemoteEntry& e : entries) {
            // The server's own "." and ".." are dropped, because a single ".." row is added below;
            // otherwise it would appear twice.
            if (e.Name == QLatin1String(".") || e.Name == QLatin1String("..")) continue;
            switch (e.Kind) {
            case TRemoteEntryKind::Dir: folders << TRemoteRow{e.Name, QString(), folderText, {}, {}, kRemoteImageFolder}; break;
            case TRemoteEntryKind::DirLink: folders << TRemoteRow{e.Name, QString(), linkText, {}, {}, kRemoteImageFolderLink}; break;
            case TRemoteEntryKind::FileLink: files << TRemoteRow{e.Name, QStringLiteral("0"), fileLinkText, {}, {}, kRemoteImageFileLink}; break;
            default: files << TRemoteRow{e.Name, BrowserSizeText(e.Size, SizeUnit), QString(), {}, {}, -1}; break;
            }
        }
        AddRow({QStringLiteral(".."), QString(), QString(), QString(), QString(), kRemoteImageFolder});
        for (const TRemoteRow& r : folders) AddRow(r);
        for (const TRemoteRow& r : files) AddRow(r);
        // The server is asked for the folder it is now in, since after ".." the requested text
        // says nothing about the real path. "/pub" is stored as "/pub/".
        QString cur = IdFTP1.RetrieveCurrentDir();
        if (!cur.endsWith(u'/')) cur += u'/';
        FTPEdit->setText(cur);
        UpdateTitle();
    } catch (const Exception& e) {
        FHost.RemoteError(e.Message());
    }
    ApplySort();
}

// Enters a folder or, when opening files, accepts the dialog with the chosen file. In save mode
// and when selecting a folder, a double click on a file does nothing.
void TSaveAsRemoteForm::OpenEntry(QTreeWidgetItem* Item) {
    if (!Item) return;
    if (!FTPEdit->text().endsWith(u'/')) FTPEdit->setText(FTPEdit->text() + u'/');
    const QString type = static_cast<TBrowserItem*>(Item)->Row.Type;
    const int image = Item->data(0, kImageRole).toInt();
    // Tested before the image, because the ".." row carries the folder image too and would
    // otherwise be appended to the path as a name.
    if (Item->text(0) == QLatin1String(".."))
        ListFolder(QStringLiteral(".."));
    else if (image == kRemoteImageFolder || image == kRemoteImageFolderLink)
        ListFolder(FTPEdit->text() + Item->text(0));
    else if (FOpenFilesMode && !FSelectDir) {
        // A file opens as Open would: the selection (the double-clicked file among it) is in the name box.
        if (!Item->isSelected()) {
            FTPListView->clearSelection();
            // Selecting the item fires SelectionChanged, which fills txtFileName before the test
            // below reads it.
            Item->setSelected(true);
        }
        if (!txtFileName->text().isEmpty()) accept();
    }
    Q_UNUSED(type);
}

void TSaveAsRemoteForm::NewFolderClick() {
    QString name;
    const bool ok = AskFolderName ? AskFolderName(name)
                                  : ShowInputBox(Txt("FTP", "13210", "Create new folder"), Txt("FTP", "13211", "Folder name"), name,
                                                 false, false, this);
    // A name of blanks alone counts as cancelled.
    if (!ok || name.trimmed().isEmpty()) return;
    try {
        // SFTP needs the full path, while FTP creates the folder in the server's current folder,
        // which the last ListFolder set.
        if (FSFTPConnect)
            ScSFTPClient.MakeDirectory(FTPEdit->text() + name);
        else
            IdFTP1.MakeDir(name);
    } catch (const Exception& e) {
        QMessageBox::information(this, windowTitle(), e.ClassName() + QStringLiteral(" : ") + e.Message());
        return;
    }
    // Reads the folder again so that the new entry appears in its sorted place.
    ListFolder(FTPEdit->text());
}

// A click on the current column flips the direction; another column keeps it. From Name ascending,
// a click on Size gives Size ascending, and a second click gives Size descending.
void TSaveAsRemoteForm::SortBy(int Column) {
    if (Column == SortColumn)
        SortAscending = !SortAscending;
    else
        SortColumn = Column;
    ApplySort();
}

void TSaveAsRemoteForm::ApplySort() {
    FTPListView->header()->setSortIndicatorShown(true);
    FTPListView->sortItems(SortColumn, Qt::AscendingOrder);
    // Has to follow sortItems, which sets the indicator to the ascending order it was given; the
    // arrow would otherwise never show a descending sort.
    FTPListView->header()->setSortIndicator(SortColumn, SortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// Copies the selection into the name box when opening. In save mode it returns at once, so
// browsing does not overwrite a typed name.
void TSaveAsRemoteForm::SelectionChanged() {
    if (!FOpenFilesMode) return;
    QString names;
    QStringList files;
    for (QTreeWidgetItem* it : FTPListView->selectedItems()) {
        const int image = it->data(0, kImageRole).toInt();
        const bool folder = image == kRemoteImageFolder || image == kRemoteImageFolderLink;
        // When a folder is wanted, files are ignored and the last folder in the selection supplies
        // the name; otherwise folders are ignored.
        if (FSelectDir) {
            if (folder) names = it->text(0);
        } else if (!folder) {
            files << it->text(0);
        }
    }
    // Several names stand apart by ";" (what the callers split at); one file reads as its name alone.
    txtFileName->setText(FSelectDir ? names : files.join(u';'));
}

// Only the button of the current mode follows the text, as the other one is hidden.
void TSaveAsRemoteForm::NameChanged() {
    UpdateTitle();
    const bool any = !txtFileName->text().isEmpty();
    if (FOpenFilesMode)
        btnOpen->setEnabled(any);
    else
        btnSave->setEnabled(any);
}

void TSaveAsRemoteForm::UpdateTitle() {
    // Until a profile is chosen, the plain caption from showEvent stays. Afterwards the title
    // joins profile, folder and name, for example "Site: /pub/index.html".
    if (FFTPProfileName.isEmpty()) return;
    setWindowTitle(FFTPProfileName + QStringLiteral(": ") + FTPEdit->text() + txtFileName->text());
}
