// The synchronise dialog: options (direction, selected entries only, sub-folders, deletion of extra entries,
// the exclude list kept per profile), the progress of a scan or run, and the checkable report of planned actions
// that the user reviews before Run. It owns the run's worker and answers its calls (ISyncHost). It cannot be
// closed while the worker runs: Abort first, then Close.
#pragma once
#include "app/remote/engine/Synchronize.h"

#include <QDialog>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TRemoteConnection;

// A site's side of a synchronisation (the site manager fills it).
struct TSiteSyncOptions {
    QString SiteProfile, LocalPath, RemotePath;
    bool IncludeHidden = true;
};

class TSyncReportDialog : public QDialog, public ISyncHost {
public:
    explicit TSyncReportDialog(QWidget* Parent = nullptr);
    ~TSyncReportDialog() override;

    // Set by the opener before the dialog is shown.
    bool FSyncSites = false;
    TSiteSyncOptions FSyncOptions;        // FSyncSites: the site's side
    TRemoteConnection* FShared = nullptr; // the file manager: the shared connection, its folders below
    QString FLocalRoot, FRemoteRoot;
    QStringList FFileList;                // the opener's selection (local paths)
    QString FDataFolder;
    // Hooks of the program: an open document's time stamp after a transfer, the questions of an own connection,
    // the toolbar image list's pictures.
    std::function<void(const QString& LocalPath)> OnFileDone;
    std::function<bool(const QString& Title, const QString& Prompt, QString& Value)> OnAskPassword;
    std::function<bool(const TRemoteHostKey& Key, bool Changed, bool& Store)> OnAcceptHostKey;
    std::function<bool(const QString&, const QString&, const QList<TRemotePrompt>&, QStringList&)> OnAskPrompts;
    std::function<QString(const QString& Profile)> OnTrustedFingerprint;
    std::function<QIcon(int Image)> OnImage;
    // After a run (both the file manager and a site): the opener refreshes its lists.
    std::function<void()> OnRunEnded;

    // The profile the settings belong to.
    QString ProfileName() const;

    // The operations the run and the tests use.
    void StartFTPSynchronize();
    void StopFTPSynchronize();
    void SyncThreadsDone(const TSyncOutcome& Outcome);
    void ShowSyncTransferFile(const QString& Action, const QString& File);
    void ShowSyncReport(const QList<TSyncAction>& Actions, const QStringList& ScanErrors);
    QList<TSyncAction> GetActionItemList() const;
    QTreeWidgetItem* GetActionItem(int Index) const;
    int GetSyncActionCount() const;
    void CloseDialog();
    bool Busy() const;
    TSynchronizeThread* Thread() const { return FThread.get(); }
    void LoadSyncSettings();
    void SaveSyncSettings();

    // ISyncHost
    void SyncProgress(int What, const QString& File) override;
    void SyncBytes(const QString& File, qint64 Done, qint64 Total, qint64 PerSecond) override;
    void SyncStep(int Number, int Count) override;
    void SyncReport(const QList<TSyncAction>& Actions, const QStringList& ScanErrors) override;
    QList<TSyncAction> SyncActions() override { return GetActionItemList(); }
    void SyncFileDone(const QString& LocalPath) override;
    bool AskPassword(const QString& Title, const QString& Prompt, QString& Value) override;
    bool AcceptHostKey(const TRemoteHostKey& Key, bool Changed, bool& Store) override;
    bool AskPrompts(const QString& Name, const QString& Instruction, const QList<TRemotePrompt>& Prompts,
                    QStringList& Answers) override;
    QString TrustedFingerprint(const QString& Profile) override;
    QString Text(const QString& Section, const QString& Key, const QString& Default) override;

    QStackedWidget* ElPageControl1;
    QGroupBox *scGroupBox1, *scGroupBox2;
    QLabel *scLabel1, *lblAction, *lblMessage;
    QComboBox* scComboBox1;
    QCheckBox *cbSelected, *cbSub, *cbDelExtra;
    QLineEdit* txtExclude;
    QListWidget* lboExclude;
    QToolButton *btnExcludeAdd, *btnExcludeDel, *btnExcludeFiles, *btnExcludeFolder;
    QProgressBar* ProgressBar1;
    QTreeWidget* ListView1;
    QLabel* lblEnd;  // below the report when a run ended on it: the verdict and the counts
    QPushButton *btnScan, *btnAbort;

    // The relative form of a chosen file or folder for the exclude list ("" when it lies elsewhere).
    static QString ExcludeEntry(const QString& Root, const QString& Path);

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void reject() override;

private:
    void SetLanguage();
    void SetPage(int Page);
    void btnScanClick();
    void btnAbortClick();
    void ExcludeChanged();
    QString LocalRoot() const;
    QString Tx(const char* Section, const char* Key, const char* Default) const;

    std::unique_ptr<TSynchronizeThread> FThread;
    std::atomic<bool> FOwnAbort{false};
    QList<TSyncAction> FActions;   // the report, by index (items carry theirs)
    bool FEnded = false, FHadScanErrors = false;
    // The worker's progress as it was last told, shown a few times a second: told for every file and every
    // block and shown at once, each repainted the bar there and then, and the window's loop never rested during
    // a run of many small files.
    struct TToldProgress {
        bool Busy = true;
        int Value = 0;
        QString Action, Message;
        QString Files;  // "12 of 1000 files" of the run's checked actions, beside the file's bytes
    } FTold;
    QTimer FProgressTimer;
    void ShowToldProgress();
};
