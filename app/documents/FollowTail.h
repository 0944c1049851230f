// Following the tail of log files, the program's side: the keyword list file Data/TailKeywords.ini, its reader
// for the editors and the keyword options dialog.
#pragma once

#include "QvMemoControl/syntax/QvLogKeywords.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

struct TTailKeyword {
    QString Keyword;
    TMonitorLogFileOption Option;
};

// <data folder>/Data/TailKeywords.ini
QString TailKeywordsPath(const QString& DataFolder);
// The keywords in file order; sections with an empty name are skipped. A missing file gives none.
std::vector<TTailKeyword> ReadTailKeywords(const QString& Path);
// Replaces the file's contents (UTF-16 LE with its mark); a later keyword equal to an earlier one keeps its
// values. False when the file could not be written.
bool WriteTailKeywords(const QString& Path, const std::vector<TTailKeyword>& Keywords);
// The editors' OnGetFollowTailOptions: the list emptied and filled from the file.
void MemoGetFollowTailOptions(const QString& Path, TMonitorLogFileOptionList& Options);

// The keyword options dialog: a list of keywords with their colours and styles; OK writes the file.
class TMonitorLogFileOptions : public QDialog {
    Q_OBJECT
public:
    // Text: language text of Section/Key, else Default. EditorBackground: the preview's background for a
    // transparent keyword.
    TMonitorLogFileOptions(const QString& IniPath, TColor EditorBackground,
                           std::function<QString(const char*, const char*, const QString&)> Text = {},
                           QWidget* Parent = nullptr);

    QLineEdit* RzEdit1 = nullptr;
    QPushButton* btnAdd = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* ColorText = nullptr;
    QPushButton* ColorBk = nullptr;
    QCheckBox *cbBold = nullptr, *cbItalic = nullptr, *cbUnderline = nullptr, *cbTransparent = nullptr;
    QCheckBox *cbIgnoreCase = nullptr, *cbRegEx = nullptr;
    QLabel* RzPanel1 = nullptr;
    QPushButton *btnOk = nullptr, *btnCancel = nullptr;

    // The keywords as the list holds them.
    const std::vector<TTailKeyword>& Keywords() const { return FKeywords; }
    // The colour buttons' choices (the colour dialog calls them; tests too).
    void SetTextColor(TColor Color);
    void SetBackColor(TColor Color);
    TColor TextColor() const { return FText; }
    TColor BackColor() const { return FBk; }
    // The picker behind the colour buttons; unset: the colour dialog.
    std::function<bool(TColor& Color)> OnPickColor;

    void btnAddClick();
    void btnDeleteClick();
    void btnClearClick();
    void ListBox1Click();
    void btnOkClick();

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CopyToSelected();
    void ShowPreview();
    TTailKeyword* Selected();

    QString FPath;
    TColor FEditorBk;
    TColor FText = 0xFFFFFF, FBk = 0x800000;
    std::vector<TTailKeyword> FKeywords;
    bool FShowing = false;
};
