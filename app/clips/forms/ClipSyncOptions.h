// The options of clip folder synchronisation: the sync folder, the manual and the automatic permissions, which
// libraries take part and how often the folder is checked.
#pragma once

#include "ClipTexts.h"
#include "app/clips/ClipSync.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TClipSyncOptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit TClipSyncOptionsForm(const TClipText& Text, QWidget* Parent = nullptr);

    QLineEdit* txtFolder;
    QPushButton* btnFolder;
    QLabel* lblFolderOff;  // shown while the folder is empty or missing: synchronisation then stays off
    QCheckBox *cbManualAdd, *cbManualEdit, *cbManualDelete, *cbManualSave;
    QRadioButton *rbSyncAll, *rbSyncClips, *rbSyncAbbreviations;
    QSpinBox* SpinEditChange;
    QCheckBox *cbAllowAdd, *cbAllowEdit, *cbAllowDelete, *cbAllowSaving;
    QPushButton *btnOK, *btnCancel;

    void Fill(const Clips::TClipSyncOptions& Options);
    void Store(Clips::TClipSyncOptions& Options) const;
    // The folder picker; the test answers it.
    std::function<bool(QString& Folder)> OnSelectFolder;

private:
    void UpdateFolderHint();
};
