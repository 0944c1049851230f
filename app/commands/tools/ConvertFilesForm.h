// The convert files dialog: a checked list of files (or the open project's files), source and target encodings,
// byte-order mark, line breaks and ".bak" copies; Run converts on a worker thread while the progress bar follows,
// Undo puts the last run's backups back. Files that could not be read, could not be converted without changing
// their text, or could not be written are listed after the run.
#pragma once

#include "FileEncodingConverter.h"

#include <QDialog>
#include <QIcon>
#include <QStringList>

#include <atomic>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QThread;
class QToolButton;

// The open project's conversion presets and files, as the projects subsystem keeps them.
struct TConvertProjectSettings {
    QStringList FFileList;
    bool FConvertBackup = true;
    bool FConvertEncodeBOM = true;
    int FConvertFromEncodeIndex = 0;
    int FConvertToEncodeIndex = 1;
    int FConvertNewlineIndex = 0;
};

class TConvertFilesForm : public QDialog {
public:
    using TReadText = std::function<QString(const QString& Section, const QString& Key, const QString& Default)>;
    explicit TConvertFilesForm(const TReadText& ReadText = {}, QWidget* Parent = nullptr);
    ~TConvertFilesForm() override;

    // The open project of the projects panel; null when there is no panel or no project is open.
    std::function<TConvertProjectSettings*()> OnProject;
    // The program's open dialog for several files; unset: a plain file dialog.
    std::function<QStringList()> OnChooseFiles;
    // A plain message box; unset: one is shown over the dialog.
    std::function<void(const QString& Text)> OnMessage;
    std::function<void()> OnHelp;

    // The projects subsystem's preset: Project files checked (with its rule) and the project's choices.
    void SetForProjectConvertion();
    // Appends files to the list, checked (as the Files button does with the chosen ones).
    void AddFiles(const QStringList& Files);
    void SetFilesIcon(const QIcon& Icon);
    // True while a run is going on.
    bool Running() const { return FWorker != nullptr; }

    void btnFilesClick();
    void btnRunClick();
    void btnUndoClick();
    void btnCloseClick();
    void cbProjectClick();

    QStringList FUndoList;   // files the last run backed up, in run order
    QStringList FErrorList;  // files the last run could not read
    QStringList FNotConvertible, FWriteErrors;
    bool FProjectConvert = false;

    QListWidget* lbFiles = nullptr;
    QPushButton* btnRun = nullptr;
    QPushButton* btnUndo = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnHelp = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QGroupBox* TntGroupBox1 = nullptr;
    QComboBox* cboEncodingsFrom = nullptr;
    QComboBox* cboEncodingsTo = nullptr;
    QCheckBox* cbBOM = nullptr;
    QComboBox* cboNewline = nullptr;
    QGroupBox* TntGroupBox2 = nullptr;
    QLabel* TntLabel3 = nullptr;
    QToolButton* btnFiles = nullptr;
    QCheckBox* cbBackup = nullptr;
    QCheckBox* cbProject = nullptr;

    void done(int Result) override;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    QString Text(const char* Section, const char* Key, const char* Default) const;
    TConvertProjectSettings* Project() const;
    TFileConvertOptions Options() const;
    void SetBusy(bool Busy);
    void UpdateRunButton();
    void RunProgress(int Index);
    void RunFinished();
    void StopWorker();

    TReadText FReadText;
    TFileConvertBatch FBatch;
    QThread* FWorker = nullptr;
    std::atomic<bool> FAbort{false};
    int FRunCount = 0;  // entries of the running list-mode run
};
