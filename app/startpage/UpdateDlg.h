// The update dialog: checks the version file on the update server, shows what changed, downloads
// the matching installer into the data folder's "updates", verifies it and hands it to the main window.
// Created once at start-up; a window of its own (own taskbar entry, no owner window) that lives for the run.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "app/startpage/UpdateCheck.h"

#include <functional>
#include <memory>

class QCheckBox;
class QListWidget;
class QProgressBar;
class QPushButton;
class TDownloadURLThread;
class TMemIniFileW;

// What the dialog needs of the program.
struct TUpdateHost {
    std::function<QString(const QString& Section, const QString& Key)> Text;  // language text, empty when missing
    TMemIniFileW* Settings = nullptr;
    std::function<void()> SaveSettings;  // writes the settings file
    std::function<bool()> ProgramClosing;
    // TMainForm::InstallUpdate(sn, sb) and TMainForm::RunInstallAndExit.
    std::function<void(const QString& Notice, const QString& Label)> InstallUpdate;
    std::function<void()> RunInstallAndExit;
    std::function<void(const QString& Line)> Trace;  // the trace log (with tracing on), which the tests wait on
    QWidget* MainWindow = nullptr;  // the dialog is centred on it
    QString DataFolder;
    bool Installed = false;
    int Build = 0;
};

class TUpdateForm : public QWidget {
public:
    explicit TUpdateForm(TUpdateHost Host);
    ~TUpdateForm() override;

    // Automatic check: nothing while closing or visible; with AutoUpdateCheck or AutoUpdateCheckBeta it sets
    // FDisplayOnUpdate and checks.
    void CheckAndDisplayUpdate();
    // Starts a check; returns at once.
    void CheckForUpdate();
    // Shows the dialog (texts, check boxes, centred on the main window), not modally.
    void ShowForm();

    QString DownloadedFile() const { return FDownloadedFile; }
    // Whether the downloaded installer exists and passes the verification.
    UpdateCheck::TVerify VerifyDownloadedFile() const;
    // The download worker's progress, when the dialog is visible.
    void SetTransferPos(qint64 Start, qint64 Stop, qint64 Pos);
    bool CheckRunning() const { return FURLThread && FChecking; }
    bool DownloadRunning() const { return FURLThread && !FChecking; }
    const UpdateCheck::TUpdateResult& LastResult() const { return FLast; }

    // Creates the folder when missing, then deletes every file in it (files only; failures ignored).
    static void DeleteAllFiles(const QString& Folder);

    // Settings keys ([Customize]).
    QString UpdateServer() const;

    QListWidget* TntListBox1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QCheckBox *cbMajorUpdates = nullptr, *cbMinorUpdates = nullptr, *cbBetaUpdates = nullptr;
    QPushButton *btnUpdate = nullptr, *btnBeta = nullptr, *btnInstall = nullptr, *btnInstallBeta = nullptr,
                *btnClose = nullptr;

protected:
    void closeEvent(class QCloseEvent* Event) override;
    // Escape is the Close button, as in any dialog.
    void keyPressEvent(class QKeyEvent* Event) override;

private:
    QString T(const char* Section, const char* Key, const QString& Default = QString()) const;
    void SetLanguage();
    void ShowMessageLines(const QString& Text, bool AtTop = false);
    TDownloadURLThread* NewThread(int ConnectMs, int ReadMs);
    void EvaluateAnswer(TDownloadURLThread* Thread);
    void Download(bool Beta);
    void DownloadDone(TDownloadURLThread* Thread);
    void InstallClick();
    void CloseClick();
    void WriteCheckBoxes();
    bool Closing() const { return FHost.ProgramClosing && FHost.ProgramClosing(); }

    TUpdateHost FHost;
    TDownloadURLThread* FURLThread = nullptr;
    bool FChecking = false;
    bool FDisplayOnUpdate = false;
    QString FDownloadedFile;
    QString FDownloadedPath;  // its path below the downloads address, for its signature
    bool FIncrementalUpdate = false;
    bool FMajorUpdate = false;
    bool FDownloadBeta = false;
    std::shared_ptr<QByteArray> FStream;
    UpdateCheck::TVersionFile FVersion;
    UpdateCheck::TUpdateResult FLast;
};
