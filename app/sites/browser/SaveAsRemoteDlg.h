// The remote folder browser: a modal window with a connection of its own (FTP, FTPS or SFTP) made from a
// connection profile, listing one server folder at a time. Save mode hands back a typed name, open mode the
// selected file names ("a;b;"), folder mode a selected folder; the caller reads the folder shown, the names, the
// profile and the still-open client, and releases the browser.
#pragma once
#include "app/remote/engine/RemoteListing.h"
#include "platform/remote/FtpClient.h"
#include "platform/remote/RemoteRequest.h"
#include "platform/remote/SshClient.h"
#include "platform/ThreadPost.h"

#include <QDialog>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <functional>
#include <memory>

class IRemoteHost;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// Size text of the browser: whole numbers with a blank as thousands separator, " byte", " kB" or " MB" by Unit.
QString BrowserSizeText(qint64 Bytes, int Unit);

class TSaveAsRemoteForm : public QDialog {
public:
    // Host: the shared connection's questions (host key, keyboard-interactive answers, stored certificate trust,
    // error boxes, texts); DataFolder: the user data folder (profiles, key store).
    TSaveAsRemoteForm(IRemoteHost& Host, const QString& DataFolder, QWidget* Parent = nullptr);
    ~TSaveAsRemoteForm() override;

    bool FOpenFilesMode = false;
    bool FSelectDir = false;
    QString FFTPProfileName, FRemoteAddress;
    bool FSFTPConnect = false;
    int SizeUnit = 1;  // FileCommander/FTPFileSizeUnit
    // The sort state (every show resets it to Name ascending).
    int SortColumn = 0;
    bool SortAscending = true;

    QLineEdit* FTPEdit;
    QTreeWidget* FTPListView;
    QLineEdit* txtFileName;
    QToolButton *tbNewFolder, *tbBack;
    QPushButton *btnSave, *btnOpen, *btnCancel;
    QTimer* Timer1;

    TFtpClient IdFTP1;
    TScFileStorage ScFileStorage;
    TScSSHClient ScSSHClient;
    TScSFTPClient ScSFTPClient;

    // Picks a profile (the connection profiles dialog unless set; tests answer it): false cancels.
    std::function<bool(QString& Profile, TRemoteRequest& Request, QString& RemoteFolder, QString& SshKeyName)> ChooseProfile;
    // The new-folder name box (unset: the input box); false cancels.
    std::function<bool(QString& Name)> AskFolderName;

    // The password question of a profile that stores none (unset: the password input box); false cancels.
    std::function<bool(const QString& Caption, const QString& Prompt, QString& Value)> AskPassword;

    // Connects with a profile's request and lists its start folder (or "/"); false after a reported failure, a
    // cancelled password question or Abort. The connect runs off the window thread while the connecting
    // dialog (the host's RunConnecting) shows the server and its Abort.
    bool ConnectProfile(const QString& Profile, const TRemoteRequest& Request, const QString& RemoteFolder,
                        const QString& SshKeyName = QString());
    bool Connect();
    void ListFolder(const QString& Path);
    void OpenEntry(QTreeWidgetItem* Item);
    void BackClick() { ListFolder(QStringLiteral("..")); }
    void NewFolderClick();
    void SortBy(int Column);
    void Disconnect();

protected:
    void showEvent(QShowEvent* Event) override;

private:
    struct TConnectState {
        std::mutex M;
        std::condition_variable Cv;
        bool Terminate = false;
        std::atomic<bool> Stop{false};
    };
    // Runs Work on a thread while the connecting dialog shows; true when the user aborted (the clients were
    // told to stop and Work has ended).
    bool RunConnect(const QString& Target, const std::function<void()>& Work);
    // A question of the connect thread, asked on the window thread (Fallback once aborted).
    template <typename T> T OnWindow(std::function<T()> Ask, T Fallback);
    std::shared_ptr<TConnectState> FConnecting;
    TThreadPost* FPost = nullptr;
    void AddRow(const TRemoteRow& Row);
    void ApplySort();
    void SelectionChanged();
    void NameChanged();
    void UpdateTitle();
    QString Txt(const char* Section, const char* Key, const char* Default) const;
    IRemoteHost& FHost;
    QString FDataFolder;
};
