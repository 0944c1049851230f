// The preview of a collapsed block: a frameless tool window below the fold's head that shows the first hidden
// lines (or a diagnostic message) and never takes the focus from its editor.
#pragma once

#include "platform/Colors.h"

#include <QStringList>
#include <QWidget>

class TQvFoldHintWindow : public QWidget {
public:
    explicit TQvFoldHintWindow(QWidget* owner);

    QWidget* FOwner = nullptr;
    TColor ColorBk = 0xFFFFFF;
    TColor ColorText = 0x000000;
    TColor ColorBorder;
    QStringList list;    // the lines shown, top to bottom
    bool Active = false;
    int Line = -1;       // the line whose block or message is shown

    // The vertical step of one line as painted: the height of "Tg" plus 3.
    int LineStep() const;
    // The height that shows every entry of list unclipped.
    int HeightFor(int lines) const { return lines * LineStep() + 6; }

protected:
    void paintEvent(QPaintEvent* e) override;
};
