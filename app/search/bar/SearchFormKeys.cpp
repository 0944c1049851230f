// The find bar's keys: the bar's own keys seen before its controls (Esc, F3, Alt), and the keys of the find and
// replace boxes with their clipboard conversions, the marks as one character, Enter and the focus moves.
#include "SearchForm.h"

#include "app/search/fields/SearchTextForms.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace SearchFormKeys {

bool IsEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

}  // namespace SearchFormKeys

using namespace SearchFormKeys;

bool TSearchForm::BoxHasKey(QObject* Watched, QComboBox* Box) const
{
    return Watched == Box || Watched == Box->lineEdit();
}

bool TSearchForm::eventFilter(QObject* Watched, QEvent* Event)
{
    const QEvent::Type type = Event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return QWidget::eventFilter(Watched, Event);
    auto* key = static_cast<QKeyEvent*>(Event);
    // A dropped-down list handles its own keys (Esc and Enter close it, Delete removes the highlighted entry).
    for (QComboBox* box : {cboFind, cboReplace}) {
        const QObject* list = box->view();
        for (const QObject* o = Watched; o; o = o->parent())
            if (o == list || o == list->parent()) return false;
    }
    FKeyTarget = Watched;
    if (type == QEvent::KeyPress) {
        if (FormKeyDown(key)) return true;
        for (auto [box, replace] : {std::pair{cboFind, false}, std::pair{cboReplace, true}}) {
            if (!BoxHasKey(Watched, box)) continue;
            if (replace ? cboReplaceKeyDown(key) : cboFindKeyDown(key)) return true;
            if (!key->text().isEmpty() && (replace ? cboReplaceKeyPress(key) : cboFindKeyPress(key))) return true;
            // The field's own keys (clipboard, marks, history, hex filter) come next.
            return false;
        }
        return false;
    }
    FormKeyUp();
    for (auto [box, replace] : {std::pair{cboFind, false}, std::pair{cboReplace, true}})
        if (Watched == box->lineEdit()) return replace ? cboReplaceKeyUp(key) : cboFindKeyUp(key);
    return false;
}

// ---------------------------------------------------------------------------------------------- the whole bar

bool TSearchForm::FormKeyDown(QKeyEvent* Key)
{
    const bool inBox = BoxHasKey(FKeyTarget, cboFind) || BoxHasKey(FKeyTarget, cboReplace);
    if (Key->key() == Qt::Key_Escape && FHost.Docked() && !inBox) {
        FHost.HideSearchPanel();
        return true;
    }
    if (Key->key() == Qt::Key_F3) {
        btnFindNextClick();
        return true;
    }
    const auto mods = Key->modifiers();
    if ((mods & Qt::AltModifier) && !(mods & Qt::ControlModifier)) {
        if (!FocusedObject) FocusedObject = qobject_cast<QWidget*>(FKeyTarget);
        const bool keypadDigit = (mods & Qt::KeypadModifier) && Key->key() >= Qt::Key_0 && Key->key() <= Qt::Key_9;
        // Alt combinations belong to the main window's menus, not to the box; digits typed with Alt enter a character.
        if (inBox && Key->key() != Qt::Key_Alt && !keypadDigit) btnClose->setFocus();
    }
    return false;
}

void TSearchForm::FormKeyUp() { FocusedObject = nullptr; }

// ---------------------------------------------------------------------------------------------- the boxes

void TSearchForm::EnterQuestion(bool bReplace)
{
    const int scope = Scope();
    if (scope != scDocuments && scope != scProject && scope != scFolder) {
        if (bReplace)
            btnReplaceClick();
        else
            btnFindNextClick();
        return;
    }
    const char* const keys[2][3] = {{"119", "120", "121"}, {"122", "123", "124"}};
    const auto& k = keys[bReplace ? 1 : 0];
    const QString text = T("Messages", k[0]) + QStringLiteral("\n\n[") + cboScope->currentText() + QStringLiteral("]\n\n") +
                         T("Messages", k[1]) + u'\n' + T("Messages", k[2]) + u'\n';
    const int answer = FHost.Prompt(QString(), text, pbYes | pbNo | pbCancel, TPromptType::Confirmation);
    if (answer == mrYes) {
        if (bReplace)
            btnReplaceAllClick();
        else
            btnFindAllClick();
    } else if (answer == mrNo) {
        SetScope(scGlobal);
        cboScopeChange();
        if (bReplace)
            btnReplaceClick();
        else
            btnFindNextClick();
    }
}

bool TSearchForm::BoxKeyDown(QComboBox* Box, QKeyEvent* Key, bool bReplace)
{
    FClipText.clear();
    QLineEdit* e = Box->lineEdit();
    const auto mods = Key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    // 1. - 3., 6., 7. and 10.: the clipboard keys, the marks and the history keys are the field's (TSearchFieldKeys),
    // but for a multi-line paste into the find box while the expression toggle is down, which shows the escapes.
    const bool paste = (Key->key() == Qt::Key_V && mods == Qt::ControlModifier) ||
                       (Key->key() == Qt::Key_Insert && mods == Qt::ShiftModifier);
    QString display;
    if (paste && !bReplace && cbRegEx->isChecked() && MultiLinePasteToDisplay(ReadClipboardText(), display)) {
        e->insert(MarksToEscapes(display));
        cboFindChange();
        Box->setFocus();
        return true;
    }
    // 4.
    if (IsEnter(Key)) {
        if (Box->view()->isVisible())
            Box->hidePopup();
        else
            EnterQuestion(bReplace);
        return true;
    }
    // 5.
    if (Key->key() == Qt::Key_A && mods == Qt::ControlModifier) {
        e->selectAll();
        return true;
    }
    // 8.
    if (mods == Qt::ShiftModifier && Key->key() == (bReplace ? Qt::Key_Up : Qt::Key_Down)) {
        if (FFindOnly) return false;
        (bReplace ? cboFind : cboReplace)->setFocus();
        return true;
    }
    // 9.
    if (Key->key() == Qt::Key_Escape) {
        if (cboFind->view()->isVisible())
            cboFind->hidePopup();
        else if (cboReplace->view()->isVisible())
            cboReplace->hidePopup();
        else
            btnCloseClick();
        return true;
    }
    return false;
}

bool TSearchForm::cboFindKeyDown(QKeyEvent* Key) { return BoxKeyDown(cboFind, Key, false); }

bool TSearchForm::cboReplaceKeyDown(QKeyEvent* Key) { return BoxKeyDown(cboReplace, Key, true); }

bool TSearchForm::BoxKeyUp(QComboBox* Box, QKeyEvent* Key, bool bReplace)
{
    if (!bReplace && Key->key() >= Qt::Key_F1 && Key->key() <= Qt::Key_F24) return false;
    FClipText.clear();
    // Enter is swallowed and ends here: a find step it ran goes on at the next Enter.
    if (IsEnter(Key)) return true;
    FindChange(!bReplace);
    return false;
}

bool TSearchForm::cboFindKeyUp(QKeyEvent* Key) { return BoxKeyUp(cboFind, Key, false); }

bool TSearchForm::cboReplaceKeyUp(QKeyEvent* Key) { return BoxKeyUp(cboReplace, Key, true); }

bool TSearchForm::cboFindKeyPress(QKeyEvent* Key) { return Key->text() == QStringLiteral("\r"); }

bool TSearchForm::cboReplaceKeyPress(QKeyEvent* Key) { return Key->text() == QStringLiteral("\r"); }
