// Geometry of the editor control: the text area, visible rows and columns, font metrics and the scroll bars.
#include "QvMemo.h"

#include <QFontDatabase>
#include <QScrollBar>

QRect TQvCustomMemo::EditorRect(bool, int) const
{
    const int left = FGutterWidth + FMargin;
    const int top = FRuler && FRuler->Visible ? FRuler->Height : 0;
    int right = width();
    if (FSbVert && FSbVert->isVisible()) right -= FSbVert->width();
    if (FShowDocumentMap) right -= FDocumentMapInfo.Width;
    int bottom = height();
    if (FSbHorz && FSbHorz->isVisible()) bottom -= FSbHorz->height();
    return QRect(QPoint(left, top), QPoint(std::max(left, right - 1), std::max(top, bottom - 1)));
}

int TQvCustomMemo::VisiblePosCount() const
{
    return FCellSize.W > 0 ? EditorRect(true, -1).width() / FCellSize.W : 0;
}

int TQvCustomMemo::VisibleRowMax() const
{
    return FCellSize.H > 0 ? (EditorRect(true, -1).height() + FCellSize.H - 1) / FCellSize.H : 0;
}

int TQvCustomMemo::LastVisibleLine() const
{
    return GetLineFromRow(std::max(0, VisibleRowMax() - 1), true);
}

void TQvCustomMemo::ResizeScrollBars(bool bRedraw)
{
    if (FClosing || !FLetRefresh || !FHasLoaded) return;
    const int rows = std::max(1, VisibleRowMax());
    FSbVert->setRange(0, std::max(0, GetVisibleLineCount() - rows));
    FSbVert->setPageStep(rows);
    FSbVert->setValue(FTopLine);
    if (FScrollBars == ssVertical || FScrollBars == ssBoth) FSbVert->setVisible(GetVisibleLineCount() > rows);
    if (bRedraw) Invalidate();
}

void TQvCustomMemo::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const int bar = 17;
    FSbVert->setGeometry(width() - bar, 0, bar, height() - (FSbHorz->isVisible() ? bar : 0));
    FSbHorz->setGeometry(0, height() - bar, width() - (FSbVert->isVisible() ? bar : 0), bar);
    ResizeScrollBars(false);
}
