// The editor's scroll bars: the style's bar with its thumb drawn darker than the track, in the palette's colours.
#pragma once

#include <QScrollBar>

// Fusion, the style every window style of the program builds on, draws a light thumb in a darker groove: on a
// document a little wider than the window the large light thumb at the left looked like track and the dark rest at
// the right like a thumb at the right end. The thumb is drawn the way the desktop the editor was designed around
// draws it: darker than its track, both mixed from the palette's button colours, so that every theme keeps it.
class TQvScrollBar : public QScrollBar {
public:
    TQvScrollBar(Qt::Orientation Orientation, QWidget* Parent) : QScrollBar(Orientation, Parent) {}
    // The track's colour (the palette's button face, as the strip and corner beside the bars) and the thumb's.
    QColor TrackColor() const;
    QColor ThumbColor() const;
    // The value as the bar last reported a change of it: a caret move that leaves the view's left column where it
    // was compares with it instead of calling into the library to set the same value again.
    int KnownValue() const noexcept { return FKnownValue; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void sliderChange(SliderChange change) override;

private:
    int FKnownValue = 0;
};
