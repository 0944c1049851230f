// The remote files panel: the folder of the shared remote connection as a five-column list with its path box,
// toolbar, profile and favourites menus, context menu and protocol log. It owns no connection: the window
// hands it its operations (Hooks) and the connection fills it through IRemotePanel.
#pragma once
#include "app/remote/engine/RemoteConnection.h"
#include "app/sites/ftp/RemoteListView.h"

#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;
class QMimeData;
class QLineEdit;
class QListWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

struct TFTPFormHooks {
    std::function<void(const QString& Profile)> Connect;  // "" : the profile list first
    std::function<void()> Disconnect, Options, ShowLog, Delete, Attributes, NewFolderFM;
    std::function<QString(const QString& Folder)> ChangeDir;
    std::function<bool()> CheckConnection;
    std::function<bool()> IsSftp;
    std::function<TRemoteConnection*()> Connection;
    std::function<void(bool NewDocument)> Upload;
    std::function<void(const QString& Name)> LoadFile;
    std::function<bool(QString& Value)> AskFolderName;
    std::function<QString(const QString& Section, const QString& Key, const QString& Default)> Text;
    std::function<QIcon(int Image)> Image;
    std::function<void(const QString& Text)> ErrorBox;
    std::function<QString()> DataFolder, ProfileName;
    // Drops on the list from outside it (a document tab): whether it takes the data, and the drop itself.
    std::function<bool(const QMimeData* Data)> AcceptsDrop;
    std::function<void(const QMimeData* Data)> Dropped;
};

class TFTPForm : public QWidget, public TRemoteListView {
public:
    explicit TFTPForm(TFTPFormHooks Hooks, QWidget* Parent = nullptr);
    ~TFTPForm() override;

    // IRemotePanel: what TRemoteListView leaves to the panel
    void SetButtonsEnabled(bool On) override;
    void SetSecure(bool Secure) override;
    void SetServerLabel(const QString& Text) override;
    void OpenStartFolder(const QString& Folder) override;

    // The data of rows dragged out of the list; a drop of it on an editor or a tab group acts as a double click.
    static const char* const kRowsMime;
    bool ListAcceptsDrop(const QMimeData* Data) const { return H.AcceptsDrop && H.AcceptsDrop(Data); }
    void ListDropped(const QMimeData* Data) {
        if (H.Dropped) H.Dropped(Data);
    }

    void SetCustomize();
    void SetLanguage();
    void FillProfileMenu();
    void FillRemoteFavoritesMenu();
    void FTPListViewColumnClick(int Column) { ListColumnClick(Column); }
    void FTPListViewDblClick();
    void tbFTPNewClick();
    void tbFTPRootClick();
    void tbFTPBackClick();
    void FTPEditEnter();
    void cmRefreshClick();
    void cmRenameClick() { EditCurrentCaption(); }

    QLineEdit* FTPEdit = nullptr;
    QTreeWidget* FTPListView = nullptr;
    QToolBar* TntToolBar1 = nullptr;
    QToolButton *tbFTPConnect = nullptr, *tbFTPBack = nullptr;
    QAction *tbFTPDisconnect = nullptr, *tbFTPOptions = nullptr, *tbFTPLog = nullptr, *tbFTPNew = nullptr,
            *tbFTPDelete = nullptr, *tbFTPRoot = nullptr;
    QMenu *pmFTPConnect = nullptr, *ElContextMenu = nullptr, *ElFTPFavoritesMenu = nullptr;
    QAction *cmAttributes = nullptr, *cmNewFile = nullptr, *cmNew = nullptr, *cmEdit = nullptr, *cmUploadCurrent = nullptr,
            *cmRefresh = nullptr, *cmRename = nullptr, *cmDelete = nullptr, *mFavFTPAdd = nullptr,
            *mFavFTPConfigure = nullptr, *FavSeparator = nullptr;

private:
    void Guard(const std::function<void()>& Action);
    void FTPListViewEdited(QTreeWidgetItem* Item);
    QString Txt(const char* Section, const char* Key, const char* Default) const;

    TFTPFormHooks H;
};
