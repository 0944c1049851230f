// The profile list: shows the connection profiles, makes, edits, copies and deletes them (in the profile editor),
// saves the profile file on every close, and fills the connection request of the chosen profile on Connect.
#pragma once

#include <QDialog>
#include <QList>
#include <functional>

#include "app/remote/engine/RemoteProfiles.h"
#include "platform/remote/RemoteRequest.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;
class QToolButton;
class TFTPEntry;

class TFTPConnect : public QDialog {
    Q_OBJECT
public:
    explicit TFTPConnect(QWidget* Parent = nullptr);
    ~TFTPConnect() override;

    // The icons of the toolbar image list (108 dialog, 110 secure, 111 plain FTP); unset: none.
    std::function<QIcon(int)> ToolbarIcon;
    // The system's proxy for a protocol (GetSystemProxy of the documents' helpers); unset: none.
    std::function<void(const QString& Protocol, QString& Host, int& Port)> SystemProxy;
    // Runs each editor before it is shown (tests answer it); unset: shown modally.
    std::function<int(TFTPEntry& Editor)> RunEditor;
    // Asks for a new name after a refused one (tests answer it); unset: the message box.
    std::function<void(const QString& Message)> ShowMessage;

    QList<TEntry> Entrys;
    QString FStartEntry;
    // The profile selected when the list opens (none or unknown: the first), without connecting it.
    QString FSelectEntry;

    // The connection request (after Connect).
    QString FTPProfile, FTPAddress, FTPUser, FTPPassword, FTPRemote, FTPLocal, FSSHCertFile, FSSLCertFile, FSSLKeyFile,
        FSSLPassword;
    int FSSHPassword = 1, FRetries = 0, FDelay = 30, FPort = 21, FResumes = 2, FAlive = 0, FServer = 0;
    bool FPassive = false, FFastTrack = false, FIPv6 = false, FDataChannel = false, FCmdChannel = false,
         FListDateTime = false;
    int ProxyType = 0;
    QString ProxyHost, ProxyUser, ProxyPass;
    int ProxyPort = 0;
    bool UseSystemProxySettings = false;
    // The same as the remote clients take it.
    TRemoteRequest Request;

    QLabel* TntLabel1;
    QListWidget* ListBoxProfiles;
    QPushButton *btnConnect, *btnNew, *btnEdit, *btnCopy, *btnDelete, *btnCancel;
    QToolButton* scButton1;
    QTimer* Timer1;

    void ListBoxProfilesClick();
    void btnNewClick();
    void btnEditClick();
    void btnCopyClick();
    void btnDeleteClick();
    void btnConnectClick();
    void Timer1Timer();
    void FillEditor(TFTPEntry& Editor, int Index);
    void ReadEditor(TFTPEntry& Editor, TEntry& Entry);
    void SetLanguage();
    // Saves the list (also run by every close); false after a message when the file could not be written.
    bool SaveList();
    // Whether the last save failed (the message was shown).
    bool SaveFailed() const { return FSaveFailed; }

protected:
    void showEvent(QShowEvent* Event) override;
    void done(int Result) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    // Runs the editor until it is cancelled or holds an acceptable name; false for cancel.
    bool EditUntilNamed(TFTPEntry& Editor);
    void AddItem(const TEntry& Entry, int Row = -1);
    QString DataFolder() const;
    bool FLoaded = false;
    bool FSaveFailed = false;
};
