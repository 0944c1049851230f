// Control and focus messages of the editor control: enabling, colour and font changes, hints, mouse leave, focus.
#include "QvMemo.h"

#include "QvMemoControl/QvMemoStyles.h"

#include <QFocusEvent>
#include <QHelpEvent>
#include <QToolTip>

bool TQvCustomMemo::IsWordDelimiter(QChar c) const
{
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0xA0) || c == QChar(0xB7)) return true;
    if (FCachedDelimiters.contains(c) || FUserDelimiters.contains(c)) return true;
    if (const TQvCustomMemoStyles* st = SyntaxStyles())
        return c == QLatin1Char('\'') || st->Symbols.contains(c);
    return false;
}

// The word at a text position: the run around column x up to blanks on both sides.
QString TQvCustomMemo::HintWordAtXY(int x, int y) const
{
    const QString s = LineText(y);
    const int L = int(s.size());
    if (x < 0 || L < x) return QString();
    int end = x;
    for (int i = x + 1; i <= L && !IsSpaceChar(s[i - 1]); ++i) end = i;
    int start = x + 1;
    for (int i = x; i >= 1 && !IsSpaceChar(s[i - 1]); --i) start = i;
    return end < start ? QString() : s.mid(start - 1, end - start + 1);
}

// The token holding the character right of column x, between word delimiters.
QString TQvCustomMemo::HintTokenAtXY(int x, int y) const
{
    if (y < 0 || y >= LineCount()) return QString();
    const QString s = LineText(y);
    const int L = int(s.size());
    if (x < 0 || x + 1 > L) return QString();
    int i = x + 1;
    while (i > 0 && !IsWordDelimiter(s[i - 1])) --i;
    int j = x + 1;
    while (j <= L && !IsWordDelimiter(s[j - 1])) ++j;
    return j - 1 > i ? s.mid(i, j - 1 - i).trimmed() : QString();
}

int TQvCustomMemo::HintShow(const QPoint& pos, QString& hintText)
{
    hintText.clear();
    FLastHintPos = PixelToTextPos(pos.x(), pos.y());
    const int x = FLastHintPos.x, y = FLastHintPos.Y;
    bool show = true;
    // The word handler first; the token handler only when the word gave no hint.
    const auto ask = [&](const TMemoHintEvent& handler, const QString& value) {
        if (!handler || value.isEmpty()) return false;
        QString hint = value;
        show = true;   // a refused word hint leaves the token hint free
        handler(this, x, y, value, hint, show);
        if (!show) return false;
        hintText = hint;
        return true;
    };
    if (ask(OnHintForWord, OnHintForWord ? HintWordAtXY(x, y) : QString())) return 0;
    if (ask(OnHintForToken, OnHintForToken ? HintTokenAtXY(x, y) : QString())) return 0;
    return show ? 0 : 1;
}

bool TQvCustomMemo::MouseOverDocumentMap(const QPoint& p) const
{
    return p.x() > EditorRect(false, -1).right() + FGutterWidth + 5 && p.x() < EditorRect(true, -1).right() - 5 &&
           p.y() >= 0 && p.y() <= height();
}

void TQvCustomMemo::MouseLeave()
{
    if (!FDocumentMapPreviewForm || !FDocumentMapPreviewForm->isVisible()) return;
    if (MouseOverDocumentMap(mapFromGlobal(QCursor::pos()))) return;
    try {
        FDocumentMapPreviewForm->hide();
    } catch (...) {
    }
}

bool TQvCustomMemo::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::ToolTip: {
        auto* he = static_cast<QHelpEvent*>(e);
        QString hint;
        const int result = HintShow(he->pos(), hint);
        if (result == 0 && !hint.isEmpty())
            QToolTip::showText(he->globalPos(), hint, this);
        else
            QToolTip::hideText();
        return true;
    }
    case QEvent::Leave:
        MouseLeave();
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void TQvCustomMemo::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (FClosing) return;
    switch (e->type()) {
    case QEvent::EnabledChange:
        if (isEnabled()) {
            if (focusPolicy() != Qt::NoFocus) {
                MakeCaret();
                FCaretVisible = false;
                FCaretX = FCaretY = 0xFFFF;   // forces the next placement
            }
        } else if (FHasCaret) {
            DestroyCaret();
        }
        break;
    case QEvent::PaletteChange:
        Invalidate();
        break;
    default:
        break;   // font, style and window changes: the control paints with its own fonts and colours
    }
}

void TQvCustomMemo::focusInEvent(QFocusEvent* e)
{
    if (!isVisible() || FClosing) {
        QWidget::focusInEvent(e);
        return;
    }
    SuspendThread(false);   // the analysis runs while the editor has the focus
    if (FHasCaret) DestroyCaret();
    if (FSplitMemo) {
        // The shared store may have changed through the other pane.
        FLetRefresh = true;
        LinesChanged(true, false, false);
    }
    if (OnFocused) {
        const QString before = FSpellLanguage;
        OnFocused(parentWidget(), this, FSpellLanguage);
        if (!before.isEmpty() && before != FSpellLanguage) {
            CheckForNodes(0);
            Invalidate();
        }
    }
    QWidget::focusInEvent(e);
    MakeCaret();
    FUndoList->SetMasterMemo(this);
    FActiveSplitView = true;
    if (FSplitMemo) FSplitMemo->FActiveSplitView = false;
}

void TQvCustomMemo::focusOutEvent(QFocusEvent* e)
{
    if (FClosing) {
        QWidget::focusOutEvent(e);
        return;
    }
    SuspendThread(true);   // the analysis pauses while the editor has no focus
    QWidget::focusOutEvent(e);
    QToolTip::hideText();
    if (FHasCaret) DestroyCaret();
}
