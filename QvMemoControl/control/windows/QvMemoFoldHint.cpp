// The fold preview of the editor control: filling, placing and showing the preview window, and hiding it.
#include "QvFoldHintWindow.h"
#include "QvMemoControl/control/QvMemo.h"

#include "QvMemoControl/syntax/QvMemoColorRoutines.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"

#include <QFontMetrics>
#include <QRegularExpression>

TQvFoldHintWindow* TQvCustomMemo::FoldHintForm()
{
    // Made on first use rather than with every editor (dialogs never show it); a child, so it goes with us.
    if (!FFoldHintForm) FFoldHintForm = new TQvFoldHintWindow(this);
    return FFoldHintForm;
}

void TQvCustomMemo::ShowFoldHint(int line, const QString& text)
{
    if (FClosing) return;
    TQvFoldHintWindow* w = FoldHintForm();
    QStringList lines;
    int wanted = 0;
    w->setFont(FFont);
    const QFontMetrics fm(FFont);
    if (!text.isEmpty()) {
        lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        for (const QString& s : lines) wanted = std::max(wanted, fm.horizontalAdvance(s));
        wanted += 20;
    } else {
        if (!AllowFoldHint() || w->isVisible()) return;
        const TQvMemoStrings& st = Store();
        const bool closed = (st.RowFlag(line, abNodeHead) && st.RowFlag(line, abNodeClosed)) ||
                            (st.RowFlag(line, abSelNodeHead) && st.RowFlag(line, abSelNodeClosed)) ||
                            (st.RowFlag(line, abRgn_Begin) && st.RowFlag(line, abRgn_Closed));
        if (!closed) return;
        for (int i = line + 1; i <= line + 9 && IsLineHidden(i); ++i)
            lines << st.GetVisual(i, false, false, false, true, true);
        if (IsLineHidden(line + 10)) lines << QStringLiteral(" ...");
    }
    w->list = lines;
    w->Line = line;
    const QRect area = EditorRect(true, -1);
    const int h = std::max(1, FCellSize.H);
    const int row = GetRowFromLine(line);
    const int y = row * h + 6 + (text.isEmpty() ? 2 * h : h);
    const int width = wanted > 0 ? wanted : this->width() / 4 * 3;
    w->resize(width, w->HeightFor(int(lines.size())));
    w->move(mapToGlobal(QPoint(area.left() + 1, y)));
    const TQvCustomMemoStyles* syn = SyntaxStyles();
    // A definition without a colour scheme has both colours at 0: the editor's own then, never black on black.
    const bool own = syn && syn->BkColor != syn->TextColor;
    const TColor bk = own ? syn->BkColor : FBkColor;
    const TColor fg = own ? syn->TextColor : TColor(clWindowText);
    w->ColorBk = BlendColorsPercent(bk, fg, 90);
    w->ColorText = fg;
    w->ColorBorder = BlendColorsPercent(bk, fg, 80);
    w->show();
    w->update();
    if (!hasFocus() && isVisible() && isActiveWindow()) setFocus();
}

void TQvCustomMemo::HideFoldHint()
{
    if (!FFoldHintForm) return;
    if (!FFoldHintForm->isVisible()) return;
    FFoldHintForm->hide();
    FFoldHintForm->list.clear();
    if (!hasFocus() && isVisible() && isActiveWindow()) setFocus();
}
