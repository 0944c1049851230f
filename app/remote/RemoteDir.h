// Changing the shared connection's remote folder: it refills every remote list of the connection's panels from
// an FTP or SFTP listing, and the folder readers the workers and the folder tree use.
#pragma once
#include <QString>
#include <QStringList>

class TRemoteConnection;
class IRemotePanel;

// Changes the remote folder (".." up, "/" the start folder) and refills the panels' lists; the folder now shown.
// Verbose (the end of a connect): FTP folder errors reach the caller.
QString ChangeFTPDir(TRemoteConnection& C, const QString& Folder, bool Verbose, int SizeUnit);
// The current remote folder, absolute.
QString FTPGetCurrentDir(TRemoteConnection& C);
// Names of the sub-folders of a path (SFTP); one retry after 500 ms, then an error box.
QStringList GetFTPTreeList(TRemoteConnection& C, const QString& Path);
// Names of the sub-folders and of the other entries of a path (SFTP); an opening error reaches the caller.
void GetSFTPDir(TRemoteConnection& C, const QString& Path, QStringList& Folders, QStringList& Files);

// The selected entry of the remote list that has the focus (never ".."): name, the connection's host, the
// list's folder and the row's texts. Without such an entry the fields stay as they are and the answer is false.
struct TFTPFileData {
    QString Name, Site, Location, Type, Size, Date, Permissions;
};
// The selected entry of the focused remote list; with Panel, that panel's first selected entry whether its list
// has the focus or not (a command of its own popup menu or toolbar). False without one.
bool GetFTPFileData(TRemoteConnection& C, TFTPFileData& Data, IRemotePanel* Panel = nullptr);
