// The highlighted-expressions dialog: the program's one list of expressions (settings [AdvFind]
// HighlightExpressions) with each one's options in the option store (Data/HighlightedExpressions.ini), and the
// active set of the editor it was opened for (the ticked entries).
//
// The dialog works on copies: option edits, renames and deletions change only its own entries until OK, which
// writes both stores; Cancel leaves every store and editor as it was. The opener hands copies of the ticked
// records to its editor.
#pragma once

#include "ExpressionDialogsHost.h"
#include "QvMemoControl/control/QvMemoHelpers.h"

#include <QDialog>
#include <QToolButton>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class TMemIniFile;
class TQvCustomMemo;

// A colour button of the dialogs: a swatch of the colour, a drop-down of the sixteen standard colours and
// "Other..." (the colour dialog).
class TColorDropButton : public QToolButton {
public:
    TColorDropButton(const QString& Caption, const QString& OtherText, QWidget* Parent = nullptr);
    TColor Color() const { return FColor; }
    // Shows Value; raises no change.
    void SetColor(TColor Value);
    // A colour chosen by the user.
    std::function<void(TColor)> OnChange;
    // The standard colours of the drop-down, in its order.
    static const std::vector<TColor>& StandardColors();
    // Tests answer the colour dialog: true with the colour chosen.
    static inline bool (*TestColorDialog)(TColor& Color) = nullptr;
    void ChooseColor(TColor Value);

private:
    void ChooseOther();
    TColor FColor = 0;
};

struct THighlightEntry {
    QString Text;
    THighlightExpressionOption Option;
    bool Checked = false;
};

namespace HighlightExpressions {
// The texts of the settings value, split at "#|#" (an empty value gives none).
QStringList SplitList(const QString& Value);
// A record read from the option store's section Text, with the defaults.
THighlightExpressionOption ReadOption(TCustomIniFile& Store, const QString& Text);
void WriteOption(TCustomIniFile& Store, const QString& Text, const THighlightExpressionOption& Option);
// Why a text cannot be kept as an entry: 0 when it can; 1 when the stores cannot give it back (empty, "#|#", a
// line break, a blank at either end); 2 when another entry differs from it only in letter case.
int Refusal(const QString& Text, const QStringList& Others);
}  // namespace HighlightExpressions

class THighlightExpressionOptions : public QDialog {
public:
    // Store: the option store, held by the per-file state store for the whole run.
    THighlightExpressionOptions(IExpressionDialogsHost& Host, TMemIniFile& Store, QWidget* Parent = nullptr);

    // Seeding by the opener: the entry of Text (exact) is ticked; appended with Option when absent.
    void Seed(const QString& Text, const THighlightExpressionOption& Option);
    const std::vector<THighlightEntry>& Entries() const { return FEntries; }
    // The ticked entries in list order.
    std::vector<THighlightEntry> CheckedEntries() const;
    int Selected() const;
    void Select(int Index);

    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnOKClick();

    QListWidget* ListBox;
    QCheckBox *cbMatchCase, *cbWholeWord, *cbRegEx;
    TColorDropButton *btnTextColor, *btnBackgroundColor;
    QLabel* Preview;
    QPushButton *btnAdd, *btnEdit, *btnDelete, *btnOK, *btnCancel;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void AppendEntry(const THighlightEntry& Entry);
    void ShowEntry();
    void ShowPreview(TColor Text, TColor Background);
    void OptionEdited(QObject* Source);
    bool Acceptable(const QString& Text, int Except);

    IExpressionDialogsHost& FHost;
    TMemIniFile& FStore;
    TSearchDialogLook FLook;
    std::vector<THighlightEntry> FEntries;   // parallel to the list box's rows
    QStringList FErased;                     // sections to erase at OK
    bool FShowing = false;
};

// The highlighted-expressions command of the main window and of the separate document window, for Memo: seeds
// the dialog from the editor's active set, shows it, and after OK gives the editor copies of the ticked
// entries and repaints it. Answers whether OK was pressed.
bool RunHighlightExpressions(IExpressionDialogsHost& Host, TMemIniFile& Store, TQvCustomMemo& Memo, QWidget* Parent);
