// The transfer dialog every remote worker reports to (message line, file line, "n of m files", Abort), the
// overwrite question with its five answers and the save-location question of a remote document.
#pragma once
#include "app/remote/engine/RemoteTransfer.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

class TTransferDialog : public QDialog {
public:
    // The results of a run: Abort pressed by the user, or the run ended by itself.
    enum { kAbort = 3, kCompleted = 4 };
    explicit TTransferDialog(QWidget* Parent = nullptr);
    QProgressBar* ProgressBar1;
    QLabel *lblMessage, *lblFile, *lblBytes;
    QPushButton* TntBitBtn1;
    bool Abort = false;
    // Position + 1 is shown (the number of the file being transferred); a position past Stop grows the bar.
    void SetPosition(int Start, int Stop, int Position);
    // The bytes of the file under way: the bar by its share, "<done> of <total> (<rate>/s)" (Of: the language's
    // word); an unknown total (-1) keeps the bar moving back and forth.
    void SetBytes(qint64 Done, qint64 Total, qint64 PerSecond, const QString& Of);
    // Forgets the last run's bytes and count (a run's start).
    void ClearProgress();

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void ShowBytesLine();
    QString FBytesText, FFilesText;
    int FFileCount = 0;
};

class TOverwritePrompt : public QDialog {
public:
    explicit TOverwritePrompt(QWidget* Parent = nullptr);
    QRadioButton *rbYes, *rbYesAll, *rbYesOlder, *rbNo, *rbNever;
    QLabel *TntLabel1, *TntLabel3;
    QPushButton *TntBitBtn1, *TntBitBtn4;
    TOverwriteType Answer = owNone;
    QString FileName;

protected:
    void showEvent(QShowEvent* Event) override;
};

// Where a remote document is saved: its result is 100 (the local file), 101 (the server) or 102 (both) after OK,
// QDialog::Rejected after Cancel.
class TSaveUploadDialog : public QDialog {
public:
    explicit TSaveUploadDialog(QWidget* Parent = nullptr);
    QLabel* TntLabel1;
    QRadioButton *rbLocal, *rbRemote, *rbBoth;
    QPushButton *btnOk, *btnCancel;
    // 101 selects the server, 102 both, anything else the local file.
    void SetPath(int Location);
    int Location() const;
};
