// The clip insertion sequence and the program's variable source.
#include "ClipInsert.h"
#include "ClipVariableInputForm.h"

#include "QvMemoControl/control/QvMemo.h"
#include "app/dialogs/InputBox.h"

#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QLabel>

// Returns true once the text has been handed to one of the three editor calls. The variables are
// resolved first, so their prompts can appear even when Memo is null; the null check after that
// keeps the editor from being touched.
bool InsertClipText(TQvMemo* Memo, const QString& Name, const QString& StoredText, IClipVariableSource& Source) {
    const ClipVars::TClipInsertion r = ClipVars::PrepareClipInsertion(StoredText, Source);
    if (r.Cancel || !Memo) return false;
    // A text with tab stops goes to ExpandClip, which gets the clip's name and the stop count but
    // no SelPos. The other two paths pass SelPos plus a flag that it counts: 5 gives (5, true), a
    // negative value gives false.
    if (r.Tabs > 0)
        Memo->ExpandClip(Name, r.Text, r.Tabs);
    // The caret goes where the selection went ("[[sel]]"); without that mark it stays after the inserted text.
    else if (Memo->MultiEditMode())
        Memo->MultiEditSmartPasteText(r.Text, false, true, r.SelPos, r.SelPos >= 0);
    else
        Memo->SmartPasteText(r.Text, false, true, r.SelPos, r.SelPos >= 0);
    return true;
}

// Memo and Parent are borrowed, so both must outlive this object. Memo may be null; the editor
// getters then return empty strings.
TMemoClipVariableSource::TMemoClipVariableSource(TQvMemo* Memo, TClipText Text, QWidget* Parent)
    : FMemo(Memo), FText(std::move(Text)), FParent(Parent) {}

// An empty reader yields the built-in default, so the prompts have text without a language file.
QString TMemoClipVariableSource::Text(const QString& S, const QString& K, const QString& D) const {
    return FText ? FText(S, K, D) : D;
}

bool TMemoClipVariableSource::InputBox(const QString& Caption, const QString& Prompt, QString& Value) {
    return ShowInputBox(Caption, Prompt, Value, false, false, FParent);
}

// Preselects Value's row: with items a, b, c the value "b" gives row 1, an unknown value gives
// indexOf -1 and so row 0, and an empty list gives -1. Value is written only when the box is
// accepted.
bool TMemoClipVariableSource::PickFromList(const QString& Caption, const QString& Prompt, const QStringList& Items,
                                           QString& Value) {
    TInputQ box(FParent);
    box.setWindowTitle(Caption);
    box.Prompt->setText(Prompt);
    box.SetChoices(Items, Items.isEmpty() ? -1 : std::max(0, int(Items.indexOf(Value))));
    if (InputBoxShown) InputBoxShown(box);
    if (box.exec() != QDialog::Accepted) return false;
    Value = box.ComboBox1->currentText();
    return true;
}

// Passes itself as the source, so the pickers opened from a grid row come back to the Pick methods
// of this object.
bool TMemoClipVariableSource::PromptGrid(QList<TClipGridRow>& Rows, const TClipVariables& Variables) {
    return ShowClipVariableGrid(FText, *this, Rows, Variables, FParent);
}

QString TMemoClipVariableSource::ClipboardText() {
    const QClipboard* c = QGuiApplication::clipboard();
    return c ? c->text() : QString();
}

QString TMemoClipVariableSource::SelectedText() const { return FMemo ? FMemo->Selection() : QString(); }
QString TMemoClipVariableSource::CaretLineText() const { return FMemo ? FMemo->LineText(FMemo->CurY()) : QString(); }
QString TMemoClipVariableSource::DocumentPath() const { return FMemo ? FMemo->FilePath() : QString(); }

// An empty Start opens the dialog on white. The result is upper-case "#RRGGBB"; Cancel gives an
// invalid colour and so an empty string, which the grid takes as "keep the old value".
QString TMemoClipVariableSource::PickColor(const QString& Start) {
    const QColor c = QColorDialog::getColor(QColor(Start.isEmpty() ? QStringLiteral("#FFFFFF") : Start), FParent);
    return c.isValid() ? c.name().toUpper() : QString();
}

// Only the family name is returned; a size or style chosen in the dialog is dropped. Cancel gives
// an empty string.
QString TMemoClipVariableSource::PickFont(const QString& Start) {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, QFont(Start), FParent);
    return ok ? f.family() : QString();
}

// Path is both the starting point and the result, and stays untouched on Cancel. The grid relies
// on that, because it writes the path back without looking at the return value.
bool TMemoClipVariableSource::PickFile(QString& Path) {
    const QString p = QFileDialog::getOpenFileName(FParent, QString(), Path, QStringLiteral("All Files (*)"));
    if (p.isEmpty()) return false;
    Path = p;
    return true;
}

bool TMemoClipVariableSource::PickFolder(QString& Folder) {
    const QString p = QFileDialog::getExistingDirectory(FParent, QString(), Folder);
    if (p.isEmpty()) return false;
    Folder = p;
    return true;
}
