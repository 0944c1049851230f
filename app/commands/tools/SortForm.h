// The advanced sort dialog: up to four column keys with their own order, numeric, case and duplicate options,
// named setups kept in "Data/AdvancedSort.ini", and the column picker that takes a key's range from a sample
// line. The dialog is modeless and works on whatever editor its owner hands the options to.
#pragma once

#include "ToolDialogs.h"
#include "QvMemoControl/store/TypesNR.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TCustomIniFile;
class TMemIniFileW;

// One column of a sample line: its range (from 1, inclusive) and its text.
struct TSampleColumn {
    int Start = 0, End = 0;
    QString Text;
};
// The sample line split at runs of two blanks, or else at tabs; the separators after a split are skipped. The
// list ends at the line's end (a line ending in separators gives no empty last column).
QList<TSampleColumn> SplitSampleColumns(const QString& Line);

class TSortForm : public QDialog {
public:
    TSortForm(const TToolText& Text, const QString& SetupsFile, QWidget* Parent = nullptr);
    ~TSortForm() override;

    struct TKey {
        QGroupBox* Group = nullptr;
        QCheckBox* Enable = nullptr;
        QLineEdit* ColumnStart = nullptr;
        QLineEdit* ColumnEnd = nullptr;
        QToolButton* GetColumn = nullptr;
        QGroupBox* Order = nullptr;
        QRadioButton* Ascending = nullptr;
        QRadioButton* Descending = nullptr;
        QCheckBox* IgnoreCase = nullptr;
        QCheckBox* Numeric = nullptr;
        QCheckBox* RemoveKeyDuplicates = nullptr;
        QCheckBox* OnlyKeepKeyDuplicates = nullptr;
    };
    TKey Keys[4];
    QCheckBox* cbRemoveDuplicates = nullptr;
    QComboBox* cboSaved = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnSort = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;

    // The options of this dialog's controls; empty bounds and bounds beginning with "-" become 1 and 8192.
    void FillOptions(TAdvancedSortOptions& Options) const;
    // Where the dialog appears: with [Customize] SaveDlgPos its stored place, else nLeft/nTop when both are
    // known (greater than -2147483647), else centred on its owner.
    void SetPos(int nLeft, int nTop, TCustomIniFile& Settings);
    int FFormLeft = -2147483647, FFormTop = -2147483647;

    // The Sort button; Help; the setup-name question (false on Cancel); a message; the column picker of a key
    // (false on Cancel, Start and End in and out).
    std::function<void()> OnSort;
    std::function<void()> OnHelp;
    std::function<bool(QString& Name)> OnAskName;
    std::function<void(const QString& Text)> OnMessage;
    std::function<bool(QString& Start, QString& End)> OnGetColumns;
    // The dialog closes at this place (it deletes itself afterwards).
    std::function<void(int Left, int Top)> OnClosed;

    // The saved-settings row.
    void AddClick();
    void SaveClick();
    void DeleteClick();
    void SavedSelect(int Index);
    void EnableClick(int n);
    void RemoveKeyDupClick(int n);
    void OnlyKeepDupClick(int n);

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void done(int Result) override;

private:
    void SaveSetup(const QString& Name);
    void LoadSetup(const QString& Name);
    void ApplyRules();
    void UpdateSavedButtons();
    bool WriteSetups();
    TToolText FText;
    std::unique_ptr<TMemIniFileW> FSavedIni;
    bool FClosed = false;
};

// The column picker: the columns of a sample line with their ranges, one of which the user checks.
class TGetColumnsForm : public QDialog {
public:
    TGetColumnsForm(const TToolText& Text, const QString& SampleLine, const QString& StartX, const QString& EndX,
                    QWidget* Parent = nullptr);
    QTreeWidget* ListView1 = nullptr;
    QWidget* Panel1 = nullptr;
    QScrollArea* scScrollBox1 = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QString FStartX, FEndX;

private:
    void ItemChanged(QTreeWidgetItem* Item);
    bool FFilling = false;
};

// The sample line of the column picker: the selection's first line, or the first non-empty line below it.
class TQvMemo;
QString SortSampleLine(TQvMemo* Memo);
