/*
 * Lets the user pick the colour of a screen pixel in one of two ways. Under X11, Start grabs mouse
 * and keyboard for a window, a timer reports the colour under the pointer through OnHover, and the
 * event filter turns a click into the result. Under Wayland, the desktop portal does the picking
 * over D-Bus and answers with a signal, so no hover colours come. Both ways end in Finish, which
 * undoes the set-up and then calls OnPicked or OnCancelled.
 */
#include "platform/ScreenColorPicker.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusObjectPath>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
const char* const kPortalService = "org.freedesktop.portal.Desktop";
const char* const kPortalPath = "/org/freedesktop/portal/desktop";

bool IsWayland()
{
    return TScreenColorPicker::TestUsePortal || QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
// TestUsePortal turns this off as it turns IsWayland on, so the two never hold together.
bool IsX11() { return !TScreenColorPicker::TestUsePortal && QGuiApplication::platformName() == QLatin1String("xcb"); }

bool PortalPresent()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface() &&
           bus.interface()->isServiceRegistered(QString::fromLatin1(kPortalService)).value();
}
}  // namespace

TScreenColorPicker::TScreenColorPicker(QObject* Parent) : QObject(Parent), FTimer(new QTimer(this))
{
    connect(FTimer, &QTimer::timeout, this, [this] { Tick(); });
}

TScreenColorPicker::~TScreenColorPicker()
{
    // The grab and the cursor must never outlive the picker.
    Release();
}

bool TScreenColorPicker::Available()
{
    if (IsX11()) return true;
    if (IsWayland()) return PortalPresent();
    return false;
}

TColor TScreenColorPicker::PixelAt(const QPoint& Global)
{
    QScreen* screen = QGuiApplication::screenAt(Global);
    if (!screen) return clNone;
    const QRect g = screen->geometry();
    // grabWindow counts from the screen's own corner: with a screen starting at x 1920, global x
    // 2000 becomes 80.
    const QImage img = screen->grabWindow(0, Global.x() - g.x(), Global.y() - g.y(), 1, 1).toImage();
    if (img.isNull() || img.width() < 1 || img.height() < 1) return clNone;
    // On a scaled screen one logical pixel can come back as several; the top left one stands for
    // it.
    const QRgb p = img.pixel(0, 0);
    return Colors::Rgb(qRed(p), qGreen(p), qBlue(p));
}

QCursor TScreenColorPicker::PickerCursor()
{
    // An eyedropper drawn once: the tip at the lower left, the bulb at the upper right.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The wide white stroke under the narrower black one leaves a light edge, so the cursor shows
    // on dark and light ground alike.
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(1.5, 30.5), QPointF(19, 13));
    p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(1.5, 30.5), QPointF(19, 13));
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(23, 9), 6.5, 6.5);
    p.drawRect(QRectF(14, 12, 6, 6));
    p.end();
    // The hot spot is the pixel whose centre, (1.5, 30.5), is where the tip is drawn; move both
    // together.
    return QCursor(pm, 1, 30);
}

bool TScreenColorPicker::Start(QWindow* Window)
{
    // A running pick goes on unchanged, and the new Window is ignored.
    if (FPicking) return true;
    if (IsWayland()) return StartPortal();
    if (!Window || !IsX11()) return false;
    FWindow = Window;
    QGuiApplication::setOverrideCursor(PickerCursor());
    FCursorSet = true;
    // Without the grab, clicks outside the window would never arrive. FPicking is still false
    // here, so a failed start calls no handler.
    if (!Window->setMouseGrabEnabled(true)) {
        Release();
        return false;
    }
    Window->setKeyboardGrabEnabled(true);
    Window->installEventFilter(this);
    FPicking = true;
    FTimer->start(HoverInterval);
    return true;
}

void TScreenColorPicker::Stop()
{
    // Stopping a running pick counts as a cancel and calls OnCancelled; without one nothing
    // happens.
    if (FPicking) Finish(false, clNone);
}

void TScreenColorPicker::Release()
{
    // May run twice for one pick, as it does on a click, so each step must tolerate being already
    // undone. The filter goes before the grabs, so events caused by letting them go do not come
    // back into eventFilter.
    FTimer->stop();
    if (FWindow) {
        FWindow->removeEventFilter(this);
        FWindow->setKeyboardGrabEnabled(false);
        FWindow->setMouseGrabEnabled(false);
    }
    FWindow = nullptr;
    // Override cursors form a stack; the flag keeps a second call from popping a cursor that
    // someone else pushed.
    if (FCursorSet) {
        QGuiApplication::restoreOverrideCursor();
        FCursorSet = false;
    }
}

void TScreenColorPicker::Finish(bool Picked, TColor Color)
{
    // All state is reset before a handler runs, so a handler may call Start again at once.
    Release();
    FPicking = false;
    FPortal = false;
    if (!FRequestPath.isEmpty()) {
        QDBusConnection::sessionBus().disconnect(QString::fromLatin1(kPortalService), FRequestPath,
                                                 QStringLiteral("org.freedesktop.portal.Request"),
                                                 QStringLiteral("Response"), this,
                                                 SLOT(PortalResponse(uint, QVariantMap)));
        FRequestPath.clear();
    }
    if (Picked) {
        if (OnPicked) OnPicked(Color);
    } else if (OnCancelled) {
        OnCancelled();
    }
}

void TScreenColorPicker::Tick()
{
    if (!FPicking || FPortal) return;
    if (FWindow) FWindow->setMouseGrabEnabled(true);  // take the grab back if something took it
    const TColor c = PixelAt(QCursor::pos());
    // clNone means the pixel could not be read, for instance off every screen; the last hover
    // colour then stands.
    if (c != clNone && OnHover) OnHover(c);
}

bool TScreenColorPicker::eventFilter(QObject* Watched, QEvent* Event)
{
    if (!FPicking || Watched != FWindow) return QObject::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(Event);
        if (m->button() == Qt::LeftButton || m->button() == Qt::RightButton) {
            const QPoint at = m->globalPosition().toPoint();
            Release();  // the grab first, so the screen read sees no grab artefact
            // Finish releases too, but only after its argument is evaluated, which would be too
            // late for the screen read.
            Finish(true, PixelAt(at));
        }
        // Other buttons are swallowed as well and leave the pick running, so no press operates the
        // window meanwhile.
        return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    case QEvent::KeyPress:
        // Escape ends the pick and goes on to the window (a dialog takes it as Cancel).
        if (static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) Finish(false, clNone);
        return false;
    // A window that goes away can no longer take the click, so the pick ends as cancelled.
    case QEvent::Hide:
    case QEvent::Close:
        Finish(false, clNone);
        return false;
    default:
        return false;
    }
}

bool TScreenColorPicker::StartPortal()
{
    if (!PortalPresent()) return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString token = QStringLiteral("quillon%1").arg(QRandomGenerator::global()->generate());
    // The request object's path is known before the call, so the answer cannot come before we listen.
    QString sender = bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    FRequestPath = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    bus.connect(QString::fromLatin1(kPortalService), FRequestPath, QStringLiteral("org.freedesktop.portal.Request"),
                QStringLiteral("Response"), this, SLOT(PortalResponse(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
                                                       QStringLiteral("org.freedesktop.portal.Screenshot"),
                                                       QStringLiteral("PickColor"));
    call << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
    FPicking = true;
    FPortal = true;
    // This reply only tells whether the request was accepted and under which path; the colour
    // comes later, through PortalResponse.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        QDBusPendingReply<QDBusObjectPath> reply = *w;
        w->deleteLater();
        // Stop may have ended the pick while the call was still under way.
        if (!FPortal) return;
        if (reply.isError()) {
            Finish(false, clNone);
            return;
        }
        const QString path = reply.value().path();
        if (path != FRequestPath) {  // an older portal picks its own path
            QDBusConnection bus = QDBusConnection::sessionBus();
            bus.disconnect(QString::fromLatin1(kPortalService), FRequestPath,
                           QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"), this,
                           SLOT(PortalResponse(uint, QVariantMap)));
            FRequestPath = path;
            bus.connect(QString::fromLatin1(kPortalService), FRequestPath,
                        QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"), this,
                        SLOT(PortalResponse(uint, QVariantMap)));
        }
    });
    return true;
}

void TScreenColorPicker::PortalResponse(uint Response, const QVariantMap& Results)
{
    if (!FPortal) return;
    const QVariant v = Results.value(QStringLiteral("color"));
    // A non-zero response means no colour was chosen. A missing "color" entry gives an invalid
    // variant, which fails the conversion and also ends as a cancel.
    if (Response != 0 || !v.canConvert<QDBusArgument>()) {
        Finish(false, clNone);
        return;
    }
    double r = 0, g = 0, b = 0;
    const QDBusArgument arg = v.value<QDBusArgument>();
    arg.beginStructure();
    arg >> r >> g >> b;
    arg.endStructure();
    // The portal sends channels as fractions from 0 to 1: 0.5 gives 127.5, rounded to 128, and 1.2
    // is clamped to 1 and gives 255.
    const auto ch = [](double x) { return int(std::lround(std::clamp(x, 0.0, 1.0) * 255.0)); };
    Finish(true, Colors::Rgb(ch(r), ch(g), ch(b)));
}
