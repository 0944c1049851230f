// The document map's preview window: the lines around a map line at a readable size, shown beside the map
// without taking the focus.
#pragma once

#include "QvMemoControl/control/QvMemo.h"

class TQvDocumentMapPreviewWindow : public QWidget {
public:
    explicit TQvDocumentMapPreviewWindow(TQvCustomMemo* owner);
    TColor FBorderColor = 0xC0C0C0;   // clSilver
    int FCurrentLine = 0;             // the map line the preview centres on
    TQvCustomMemo* FOwner;

protected:
    void paintEvent(QPaintEvent*) override;
    // The mouse over the preview hides it.
    void mouseMoveEvent(QMouseEvent*) override;
};
