// The colour popup over a colour literal: a swatch and the colour in other notations (web hex, decimal, rgb(),
// hsv(), hsl() and its name). An underlined notation is clickable and rewrites the literal in the editor; the
// swatch opens the host's colour dialog. Keys typed while it shows go on to the editor; a key release closes it.
#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class TQvCustomMemo;

class TColorHintForm : public QWidget {
    Q_OBJECT
public:
    // Owner and parent: the editor. A child widget like the image preview, so that it is placed where the mouse
    // rests on every desktop and never takes the focus.
    explicit TColorHintForm(TQvCustomMemo* owner);

    QWidget* Shape2 = nullptr;   // the swatch
    QLabel* lblWeb = nullptr;
    QLabel* lblDec = nullptr;
    QLabel* lblRGB = nullptr;
    QLabel* lblHSV = nullptr;
    QLabel* lblHSL = nullptr;
    QLabel* lblHTMLName = nullptr;
    QLabel* Image1 = nullptr;    // shown while the mouse is over the swatch

    // The frame's and the labels' colours (the style's when a custom style is active), then the layout for the
    // label texts set.
    void FormShow();
    void SetSwatchColor(const QColor& c);
    QColor SwatchColor() const { return FSwatch; }
    QColor TextColor() const { return FText; }
    QColor HighlightTextColor() const { return FHighlightText; }
    // A label is clickable exactly when its font is underlined.
    static bool IsClickable(const QLabel* l);
    static void SetClickable(QLabel* l, bool value);
    // What a click on a label does: the literal rewritten in that notation when the label is clickable.
    void LabelClicked(QLabel* l);
    QList<QLabel*> NotationLabels() const { return {lblWeb, lblRGB, lblHSV, lblHSL, lblHTMLName}; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void leaveEvent(QEvent* e) override;
    // The popup's mouse events stay with it: an ignored press would reach the editor below and start a
    // selection whose release never comes.
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    void Arrange();
    TQvCustomMemo* FOwner;
    QColor FHighlightText, FText, FFrameFill, FFramePen, FSwatch = Qt::white;
    bool FSwatchHot = false;
};
