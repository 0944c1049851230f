// The translucent box the editor lays over its document map to mark the visible part of the text. It never takes
// the focus; mouse input on it is handed to the editor in the editor's coordinates, so dragging the box drags the
// map's page.
#pragma once

#include "platform/Colors.h"

#include <QEvent>
#include <QWidget>

class TQvMemoMapHandleForm : public QWidget {
    Q_OBJECT
public:
    // Owner and parent: the editor. Hidden until the map shows it.
    explicit TQvMemoMapHandleForm(QWidget* owner);

    TColor BackgroundColor() const noexcept { return FBackgroundColor; }
    void SetBackgroundColor(TColor value);
    TColor BorderColor() const noexcept { return FBorderColor; }
    void SetBorderColor(TColor value);
    // Where layered alpha is missing, the face is keyed out entirely and only the frame shows.
    bool RunningWine() const noexcept { return FRunningWine; }
    void SetRunningWine(bool value);
    static constexpr int AlphaValue = 80;   // of 255

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    // Sends the event on to the editor as Type, at the same screen point.
    void PassToOwner(QMouseEvent* e, QEvent::Type type);
    TColor FBackgroundColor = clWhite, FBorderColor = clBlue;
    TColor FFormColor = clWhite;   // the face colour in force
    bool FRunningWine = false;
};
