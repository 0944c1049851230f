// The attributes dialog of a local file or folder. Linux has no archive, system, temporary or offline flags and
// no settable creation time: read-only is the owner's write bit, hidden is a name beginning with "." (shown,
// not changeable), the other flags are shown disabled, the created time is shown read-only. Modified and
// accessed times can be set. OK writes only what the user changed, also to everything below a folder when
// "Include subfolders" is checked.
#pragma once
#include <QDateTime>
#include <QDialog>
#include <functional>

class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class TAttributesForm : public QDialog {
public:
    explicit TAttributesForm(QWidget* Parent = nullptr);
    QString Pathname;
    QLabel *lblName, *lblTheName;
    QCheckBox *cbArchive, *cbReadOnly, *cbHidden, *cbSystem, *cbTemp, *cbOffline, *cbIncludeSub;
    QCheckBox *cbCreated, *cbWrite, *cbAccess;
    QLineEdit* txtCreated;
    QDateTimeEdit *txtWrite, *txtAccess;
    QPushButton *TntBitBtn1, *TntBitBtn2;
    // Reads the item into the controls (showing does it too).
    void FormShow();
    // Applies the changes; the paths that could not be changed.
    QStringList Apply();
    std::function<void(const QString& Text)> OnError;

    // Read-only as saving counts it: the owner may not write.
    static bool IsReadOnly(const QString& Path);
    static bool SetReadOnly(const QString& Path, bool On);

protected:
    void showEvent(QShowEvent* Event) override;

private:
    bool FReadOnlyShown = false, FShown = false;
    QDateTime FWriteShown, FAccessShown;
};
