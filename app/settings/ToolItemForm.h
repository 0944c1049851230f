// The editor of one user tool: title, submenu, type, program, start folder, parameters with placeholders, the
// script event slot, how the tool runs, what happens to modified documents and how its output is parsed, with
// presets and a preview of the argument list. It writes nothing itself: the Tools page fills it, shows it and
// reads it back on OK.
#pragma once

#include "app/tools/ToolItems.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class TMemIniFileW;

class TToolItemForm : public QDialog {
public:
    explicit TToolItemForm(QWidget* Parent);

    // What the form takes from the program (each may stay unset).
    std::function<QString(const QString& Section, const QString& Key, const QString& Default)> ReadText;
    TMemIniFileW* Settings = nullptr;  // [Tools] preset addresses
    std::function<QStringList(const QStringList& Arguments, const QString& Folder)> PreviewArguments;
    std::function<QString(const QString& Filter, int FilterIndex, const QString& DefaultExt)> OpenFileName;
    std::function<bool(QString& Folder)> SelectFolder;
    QString ProgramFolder;  // the running program's folder; the application's when empty

    // The texts of the language file; runs once the reader is set (the constructor sets the English ones).
    void SetLanguage();
    // Fills the controls from a tool, and reads them into one (the id, shortcut, icon and toolbar fields stay).
    void SetItem(const TToolItem& Item);
    void GetItem(TToolItem& Item) const;

    void cboTypeChange();
    void cbRunClick();
    void UpdateParamPreview();
    void txtTitleChange();
    void btnBrowseClick();
    void ParamBrowseClick();
    void cboPresetsSelect(int Index);
    // The parameter pop-up's entries insert at the caret; the help links set the whole text.
    void InsertPlaceholder(const QString& Text);

    int FilterIndex = 1;

    QComboBox* cboPresets;
    QLineEdit* txtTitle;
    QLineEdit* txtSubMenu;
    QComboBox* cboType;
    QLineEdit* txtProgram;
    QPushButton* btnBrowse;
    QLineEdit* txtDir;
    QToolButton* btnDir;
    QLineEdit* txtParam;
    QToolButton* btnParam;
    QComboBox* cboScriptAction;
    QCheckBox* cbRun;
    QCheckBox* cbRunBackground;
    QCheckBox* cbReload;
    QCheckBox* cbRunOutputNew;
    QCheckBox* cbRunOutputUTF8;
    QLabel* lblOutputWindow;
    QComboBox* cboOutputWindow;
    QLabel* lblCommandParam;
    QGroupBox* grpOpenFiles;
    QRadioButton *rbSave, *rbSaveCurrent, *rbIgnore, *rbWarn;
    QGroupBox* grpParse;
    QLineEdit* txtParseString;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QPushButton* btnHelp;
    QMenu* mParam;
    QMenu* mHelpParam;
    QMenu* mDir;

    // The preset captions (the blank entry first).
    QStringList PresetCaptions() const;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    QString Lang(const char* Section, const char* Key, const QString& Default) const;
    QString Setting(const char* Key, const QString& Default) const;
    QString Open(const QString& Filter, const QString& DefaultExt);
    void SetEnabledEdit(QWidget* W, bool On);
    QList<QAction*> FParamActions, FHelpActions, FDirActions;
};
