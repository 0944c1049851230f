// Taking a colour from any pixel of the screen. On X11 the picking window grabs the pointer and the keyboard with a
// picker cursor of its own (only this program's cursor changes), shows the pixel under the pointer on a timer and
// takes it on a left or right click; Escape, Stop and the window going away end without a colour, and the grab is
// released on every way out. Under Wayland no program may read the screen, so the desktop portal's colour pick
// is asked instead; with no portal the picker is not available.
#pragma once

#include "platform/Colors.h"

#include <QCursor>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWindow>

#include <functional>

class QTimer;

class TScreenColorPicker : public QObject {
    Q_OBJECT
public:
    explicit TScreenColorPicker(QObject* Parent = nullptr);
    ~TScreenColorPicker() override;

    // Whether this desktop lets a colour be picked: X11 always, Wayland when the desktop portal is there.
    static bool Available();
    // The colour of the screen pixel at a global position (clNone when no screen holds it).
    static TColor PixelAt(const QPoint& Global);
    // The eyedropper cursor, hot spot at its tip.
    static QCursor PickerCursor();

    // Starts picking for Window; false when it cannot (no grab, no portal).
    bool Start(QWindow* Window);
    // Ends picking without a colour (nothing happens when idle).
    void Stop();
    bool Picking() const { return FPicking; }

    // Every HoverInterval ms while picking on X11: the pixel under the pointer.
    std::function<void(TColor)> OnHover;
    // The pick: the colour taken.
    std::function<void(TColor)> OnPicked;
    // Picking ended without a colour.
    std::function<void()> OnCancelled;
    int HoverInterval = 500;
    // Tests take the desktop-portal road on any platform.
    static inline bool TestUsePortal = false;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private Q_SLOTS:
    void PortalResponse(uint Response, const QVariantMap& Results);

private:
    void Tick();
    void Release();
    void Finish(bool Picked, TColor Color);
    bool StartPortal();

    QPointer<QWindow> FWindow;
    QTimer* FTimer = nullptr;
    bool FPicking = false;
    bool FPortal = false;
    bool FCursorSet = false;
    QString FRequestPath;
};
