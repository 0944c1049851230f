// The find bar's keys: the bar's own keys seen before its controls (Esc, F3, Alt), and the keys of the find and
// replace boxes with their clipboard conversions, the marks as one character, Enter and the focus moves.
#include "SearchForm.h"

#include "PendingShared.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace SearchFormKeys {

bool IsPaste(const QKeyEvent* k)
{
    const auto m = k->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    return (k->key() == Qt::Key_V && m == Qt::ControlModifier) || (k->key() == Qt::Key_Insert && m == Qt::ShiftModifier);
}

bool IsCopy(const QKeyEvent* k)
{
    const auto m = k->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    return m == Qt::ControlModifier && (k->key() == Qt::Key_C || k->key() == Qt::Key_Insert);
}

bool IsCut(const QKeyEvent* k)
{
    const auto m = k->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    return (k->key() == Qt::Key_X && m == Qt::ControlModifier) || (k->key() == Qt::Key_Delete && m == Qt::ShiftModifier);
}

bool IsEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

bool IsHexChar(QChar c)
{
    return c == u' ' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// Line breaks of a Linux clipboard are mostly LF alone: every kind counts as one CR LF.
QString NormalizedBreaks(QString Text)
{
    Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return Text.replace(u'\n', QStringLiteral("\r\n"));
}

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
    // The dropped-down lists: Delete removes the highlighted entry; Esc and Enter close the list as usual.
    for (QComboBox* box : {cboFind, cboReplace}) {
        if (Watched != box->view()) continue;
        if (type == QEvent::KeyPress && key->key() == Qt::Key_Delete) {
            DeleteDroppedItem(box);
            return true;
        }
        return false;
    }
    FKeyTarget = Watched;
    if (type == QEvent::KeyPress) {
        if (FormKeyDown(key)) return true;
        for (auto [box, replace] : {std::pair{cboFind, false}, std::pair{cboReplace, true}}) {
            if (!BoxHasKey(Watched, box)) continue;
            if (replace ? cboReplaceKeyDown(key) : cboFindKeyDown(key)) return true;
            if (!key->text().isEmpty() && (replace ? cboReplaceKeyPress(key) : cboFindKeyPress(key))) return true;
            // A line edit lets Up and Down go to its combo box, which browses its list.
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

bool TSearchForm::PasteKey(QComboBox* Box, bool bReplace)
{
    // A multi-line text is converted and inserted in place; the clipboard itself is left alone.
    const QString clip = QApplication::clipboard()->text();
    if (!clip.contains(u'\n') && !clip.contains(u'\r')) return false;
    const QString text = NormalizedBreaks(clip);
    const QString shown = !bReplace && cbRegEx->isChecked() ? PendingShared::TextToEscapes(text) : PendingShared::TextToMarks(text);
    Box->lineEdit()->insert(shown);
    if (bReplace)
        cboReplaceChange();
    else
        cboFindChange();
    Box->setFocus();
    return true;
}

void TSearchForm::CopyKey(QComboBox* Box, bool bCut)
{
    QLineEdit* e = Box->lineEdit();
    const QString shown = e->hasSelectedText() ? e->selectedText() : e->text();
    const QString text = cbRegEx->isChecked() ? PendingShared::EscapesToText(shown) : PendingShared::MarksToText(shown);
    QApplication::clipboard()->setText(text);
    if (bCut && e->hasSelectedText()) e->del();
}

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
    // 1. - 3.
    if (IsPaste(Key)) return PasteKey(Box, bReplace);
    if (IsCopy(Key)) {
        CopyKey(Box, false);
        return true;
    }
    if (IsCut(Key)) {
        CopyKey(Box, true);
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
    // 6. - 7.
    if (Key->key() == Qt::Key_Backspace && mods == Qt::NoModifier) return PendingShared::MarkBackspace(e);
    if (Key->key() == Qt::Key_Delete && mods == Qt::NoModifier) {
        if (Box->view()->isVisible()) DeleteDroppedItem(Box);
        return PendingShared::MarkDelete(e);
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
    // 10.
    if ((Key->key() == Qt::Key_Up || Key->key() == Qt::Key_Down) && !(mods & Qt::ShiftModifier)) AddToComboMRU(Box, bReplace);
    return false;
}

bool TSearchForm::cboFindKeyDown(QKeyEvent* Key) { return BoxKeyDown(cboFind, Key, false); }

bool TSearchForm::cboReplaceKeyDown(QKeyEvent* Key) { return BoxKeyDown(cboReplace, Key, true); }

bool TSearchForm::BoxKeyUp(QComboBox* Box, QKeyEvent* Key, bool bReplace)
{
    if (!bReplace && Key->key() >= Qt::Key_F1 && Key->key() <= Qt::Key_F24) return false;
    FClipText.clear();
    if (Key->key() == Qt::Key_Left || Key->key() == Qt::Key_Right)
        PendingShared::MarkStep(Box->lineEdit(), Key->key() == Qt::Key_Left);
    FindChange(!bReplace);
    return IsEnter(Key);
}

bool TSearchForm::cboFindKeyUp(QKeyEvent* Key) { return BoxKeyUp(cboFind, Key, false); }

bool TSearchForm::cboReplaceKeyUp(QKeyEvent* Key) { return BoxKeyUp(cboReplace, Key, true); }

bool TSearchForm::cboFindKeyPress(QKeyEvent* Key)
{
    if (Key->text() == QStringLiteral("\r")) return true;
    // The hex toggle takes hexadecimal digits and blanks only.
    if (FHexMode && HexToggleDown() && Key->key() != Qt::Key_Backspace) {
        for (QChar c : Key->text())
            if (!IsHexChar(c) && c.isPrint()) return true;
    }
    return false;
}

bool TSearchForm::cboReplaceKeyPress(QKeyEvent* Key) { return Key->text() == QStringLiteral("\r"); }
