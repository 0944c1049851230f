// The editor's hint window: a frameless tool tip beside the code for the parameter hint (the current parameter in
// bold, the other forms below in grey) and the help-insight hint (header, body and code bands). It never takes the
// focus; a click on it hands the focus back to its editor. One per editor, only hidden and shown.
#pragma once

#include "platform/Colors.h"

#include <QStringList>
#include <QWidget>

class TQvHintWindow : public QWidget {
public:
    explicit TQvHintWindow(QWidget* owner);

    // Layout modes of Active: 0 the first line bold, 1 part1 bold, 2 part2 bold (the current parameter),
    // 3 part3 bold, 10 header, body and code bands; any other value draws the three pieces plainly.
    int FCodeStart = -1;   // index in list of the first line drawn in the code colours (mode 10); -1 none
    bool FTextHint = false;   // running text: mode 10 rows without the 4-pixel gap
    TColor FColorHeaderBk = 0x808080, FColorHeaderText = 0;
    TColor FColorBodyBk = 0xFFFFFF, FColorBodyText = 0;
    TColor FColorCodeBk = 0xFFFFFF, FColorCodeText = 0;
    int FHeaderNr = 1;     // header lines at the top of list (mode 10)
    int maxIndex = 0;      // index in list of the longest line (the parameter hint sets it)
    QString part1, part2, part3;
    QStringList list;
    int Active = 0;

    // The height of one text line as the window measures it: the height of "T,g_`".
    int TextHeight() const;
    // The pixel width of s in the window's font, bold or not.
    int TextWidth(const QString& s, bool bold = false) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QWidget* FOwner;
};
