// The multi-expression dialog: an ordered, ticked list of find/replace pairs run one after another over a scope,
// its expression editor, and the file Data/SearchExpressions.ini that keeps the list between runs.
//
// Texts are kept in stored form: every line break of a find or replace text is one U+000C. The text boxes give
// LF breaks; a run gets CR LF.
#pragma once

#include "ExpressionDialogsHost.h"
#include "app/search/engine/TypesNR.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class QGroupBox;
class TMemIniFile;

// One row of the list.
struct TExpressionRow {
    QString Find, Replace, Options;   // stored form; Options: the option letters
    bool Checked = false;
    bool operator==(const TExpressionRow&) const = default;
};

namespace MultiExpressions {
// Every line break (CR LF, LF or a lone CR) as U+000C, and back as CR LF (a run) or LF (a text box).
QString StoredBreaks(const QString& Text);
QString RunBreaks(const QString& Stored);
QString BoxBreaks(const QString& Stored);
// The letters of the ticked options, in the fixed order "^", "W", "$", U+00A8, "<".
QString OptionLetters(bool CaseSensitive, bool WholeWords, bool RegEx, bool PreserveCase, bool SkipTags);
// The run's item of a row: CR LF breaks, options from the letters wherever they stand.
TExpressionListItem ExpressionItem(const TExpressionRow& Row);
// Rows of the sections whose names begin with "Exp" (exact case), in file order.
QList<TExpressionRow> ReadRows(TCustomIniFile& Ini);
// Rows as sections Exp0, Exp1, ... (the caller empties the file first).
void WriteRows(TCustomIniFile& Ini, const QList<TExpressionRow>& Rows);
// A recent list: entries each followed by U+000C; split at U+000C only, empty pieces skipped.
QStringList SplitRecent(const QString& Value);
QString JoinRecent(const QStringList& Entries);
// The expression file read or written: UTF-8 (a mark written, read with or without it), values exactly.
std::unique_ptr<TMemIniFile> OpenExpressionFile(const QString& Path);
}  // namespace MultiExpressions

// The editor of one expression: two multi-line boxes and the five options.
class TSearchExpressionForm : public QDialog {
public:
    TSearchExpressionForm(const TSearchDialogLook& Look, QWidget* Parent = nullptr);
    // Fills the boxes and ticks from a row; reads them back into a row (its tick untouched).
    void SetRow(const TExpressionRow& Row);
    void GetRow(TExpressionRow& Row) const;

    QPlainTextEdit *MemoFind, *MemoReplace;
    QCheckBox *cbCase, *cbWholeWords, *cbRegEx, *cbPreserveCase, *cbSkipTags;
    QPushButton *btnOK, *btnCancel;
};

class TMultiExpressionsSearchForm : public QDialog {
public:
    explicit TMultiExpressionsSearchForm(IExpressionDialogsHost& Host, QWidget* Parent = nullptr);
    ~TMultiExpressionsSearchForm() override;

    // ---- what the opener reads after OK
    QList<TExpressionRow> Rows() const;
    bool Current() const;
    bool AllOpen() const;
    bool Project() const;
    bool Folder() const;
    bool IncludeSubFolders() const;
    QString FolderText() const;
    QString FileTypesText() const;

    // ---- the commands (buttons and menu items)
    void btnNewClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnUpClick();
    void btnDownClick();
    void SelectAll(bool Checked);
    void btnImportClick();
    void btnExportClick();
    void btnReplaceClick();
    void btnCancelClick();
    // Adds a row (the list's own New, also for tests).
    void AddRow(const TExpressionRow& Row);
    void SetRows(const QList<TExpressionRow>& Rows);
    QString ExportName() const { return FExportName; }

    QTreeWidget* ListView;
    QPushButton *btnNew, *btnEdit, *btnDelete, *btnUp, *btnDown, *btnImport, *btnExport, *btnReplace, *btnCancel;
    QRadioButton *rbCurrent, *rbAllOpen, *rbProject, *rbFolder;
    QComboBox *cboFolder, *cboTypes;
    QPushButton* btnBrowse;
    QCheckBox* cbIncludeSubFolders;
    QLabel *lblFolder, *lblTypes;
    QMenu* PopupMenu;
    QAction *mNew, *mEdit, *mDelete, *mSelectAll, *mDeselectAll, *mImport, *mExport;

protected:
    void closeEvent(QCloseEvent* Event) override;
    void done(int Result) override;

private:
    void SetLanguage();
    void UpdateButtons();
    void UpdateScope();
    bool EditRow(TExpressionRow& Row);
    void SetItem(QTreeWidgetItem* Item, const TExpressionRow& Row);
    TExpressionRow RowOf(const QTreeWidgetItem* Item) const;
    void Move(int Delta);
    static void PutOnTop(QComboBox* Box);
    // Writes the list, folder and types to the file and the recent lists to the settings; false (and a message
    // naming the file) when the file could not be written.
    bool Save();

    IExpressionDialogsHost& FHost;
    TSearchDialogLook FLook;
    std::unique_ptr<TMemIniFile> FExpIni;
    QString FExportName;
    bool FSaved = false;
};
