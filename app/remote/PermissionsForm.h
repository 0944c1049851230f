// The attributes and permissions of one remote entry: its listing data and nine boxes with the octal number
// beside them. OK changes the entry's mode on the server (SITE CHMOD over FTP, the attributes over SFTP).
#pragma once
#include "app/remote/RemoteDir.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TRemoteConnection;

// The nine permission bits of a listing text ("drwxr-sr-x": its last nine characters; "s" and "t" in an execute
// place count as execute set, "S" and "T" as not). Special gets the set-user, set-group and sticky bits those
// letters show. A text shorter than ten characters gives 0.
int PermissionTextMode(const QString& Text, int* Special = nullptr);

class TPermissionsForm : public QDialog {
public:
    // Relist: the folder shown again after a change; Error: a failed change with the server's message.
    TPermissionsForm(TRemoteConnection* Connection, const TFTPFileData& Data,
                     std::function<void(const QString& Folder)> Relist, std::function<void(const QString& Text)> Error,
                     QWidget* Parent = nullptr);

    // The mode the boxes show (octal bits, without the special ones).
    int CheckedMode() const;
    // A box's decimal value (400 ... 1) added to or taken from the number.
    void UpdateNumeric(int Value, bool Checked);
    void txtNumericChange();
    // Applies the change and closes with OK.
    void btnOkClick();

    QLabel *lblName, *lblSite, *lblLocation, *lblType, *lblSize, *lblDate, *lblNumeric;
    QLineEdit* txtNumeric;
    QGroupBox *gbOwner, *gbGroup, *gbWorld;
    QCheckBox *cbOwnerRead, *cbOwnerWrite, *cbOwnerExecute, *cbGroupRead, *cbGroupWrite, *cbGroupExecute,
        *cbWorldRead, *cbWorldWrite, *cbWorldExecute;
    QPushButton *btnOk, *btnCancel;
    bool FChanging = false;

private:
    TRemoteConnection* FConnection;
    TFTPFileData FData;
    std::function<void(const QString&)> FRelist, FError;
    int FShownMode = 0, FSpecial = 0;
};
