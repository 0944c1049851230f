// Virtual desktops through the freedesktop window-manager hints, with xcb on Qt's X connection.
#include "X11Desktops.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// The connection belongs to Qt: it is borrowed for each call and must not be closed here.
xcb_connection_t* XConnection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    const auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t RootWindow(xcb_connection_t* C) {
    const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(C)).data;
    return s ? s->root : 0;
}

// Asks the server on each call, and creates the atom if it does not exist yet. The reply is
// allocated by xcb and freed here; free accepts the null of a failed request.
xcb_atom_t DesktopAtom(xcb_connection_t* C, const char* Name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, uint16_t(std::strlen(Name)), Name), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    std::free(r);
    return a;
}

// The 32-bit values of a window property; false when it is missing.
bool ReadCardinals(xcb_connection_t* C, xcb_window_t W, const char* Name, xcb_atom_t Type, QList<std::uint32_t>& Out) {
    Out.clear();
    const xcb_atom_t atom = DesktopAtom(C, Name);
    if (atom == XCB_ATOM_NONE) return false;
    // The length counts 32-bit units, so at most 4096 values are read. A property of another type
    // comes back without values, so success can go with an empty list; callers that need a value
    // test for that.
    xcb_get_property_reply_t* r = xcb_get_property_reply(C, xcb_get_property(C, 0, W, atom, Type, 0, 4096), nullptr);
    if (!r) return false;
    // For a missing property the server replies with type none and format 0.
    const bool ok = r->format == 32 && r->type != XCB_ATOM_NONE;
    if (ok) {
        const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
        // The length is in bytes: three window ids give 12 / 4 = 3.
        const int n = xcb_get_property_value_length(r) / 4;
        for (int i = 0; i < n; ++i) Out.append(v[i]);
    }
    std::free(r);
    return ok;
}

bool ReadCardinal(xcb_connection_t* C, xcb_window_t W, const char* Name, std::uint32_t& Value) {
    QList<std::uint32_t> v;
    if (!ReadCardinals(C, W, Name, XCB_ATOM_CARDINAL, v) || v.isEmpty()) return false;
    Value = v.first();
    return true;
}

// A window manager announces itself through a check window that names itself.
bool WindowManagerRunning(xcb_connection_t* C) {
    QList<std::uint32_t> v;
    if (!ReadCardinals(C, RootWindow(C), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, v) || v.isEmpty()) return false;
    QList<std::uint32_t> self;
    // The second read guards against a property left on the root by a window manager that has
    // ended: its check window is gone or no longer names itself.
    return ReadCardinals(C, v.first(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, self) && !self.isEmpty() && self.first() == v.first();
}

// Window is the one the request is about, while the event itself goes to the root window, where
// the window manager listens through the substructure masks. What D0 and D1 mean depends on the
// message.
void SendRootMessage(xcb_connection_t* C, xcb_window_t Window, const char* Name, std::uint32_t D0, std::uint32_t D1) {
    xcb_client_message_event_t e;
    // The data words that are not set below must go out as zero.
    std::memset(&e, 0, sizeof e);
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = Window;
    e.type = DesktopAtom(C, Name);
    e.data.data32[0] = D0;
    e.data.data32[1] = D1;
    xcb_send_event(C, 0, RootWindow(C), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&e));
    // Without the flush the request could stay in xcb's output buffer while the caller waits for
    // its effect.
    xcb_flush(C);
}

// The window manager answers requests asynchronously: wait until the state shows, at most two seconds.
bool WaitUntil(const std::function<bool()>& Seen) {
    // Blocks the calling thread, with 10 ms between looks. The last look after the loop catches a
    // change that came during the final sleep.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 2000) {
        if (Seen()) return true;
        QThread::msleep(10);
    }
    return Seen();
}

// Sets Code on each path and returns a connection only with kOk. The window manager is checked
// anew on each call, since it can start or end while the program runs.
xcb_connection_t* Ready(std::int32_t& Code) {
    xcb_connection_t* c = XConnection();
    if (!c) {
        Code = X11Desktops::kNotImplemented;
        return nullptr;
    }
    if (!WindowManagerRunning(c)) {
        Code = X11Desktops::kNoWindowManager;
        return nullptr;
    }
    Code = X11Desktops::kOk;
    return c;
}

}  // namespace

namespace X11Desktops {

bool Available() {
    std::int32_t code = kOk;
    return Ready(code) != nullptr;
}

std::int32_t DesktopCount(int& Count) {
    std::int32_t code = kOk;
    xcb_connection_t* c = Ready(code);
    if (!c) return code;
    std::uint32_t v = 0;
    // Count is written only on success; on a failure the caller's value stays.
    if (!ReadCardinal(c, RootWindow(c), "_NET_NUMBER_OF_DESKTOPS", v)) return kFail;
    Count = int(v);
    return kOk;
}

std::int32_t CurrentDesktop(int& Index) {
    std::int32_t code = kOk;
    xcb_connection_t* c = Ready(code);
    if (!c) return code;
    std::uint32_t v = 0;
    if (!ReadCardinal(c, RootWindow(c), "_NET_CURRENT_DESKTOP", v)) return kFail;
    Index = int(v);
    return kOk;
}

std::int32_t SwitchToDesktop(int Index) {
    int count = 0;
    if (const std::int32_t code = DesktopCount(count); code != kOk) return code;
    if (Index < 0 || Index >= count) return kInvalidArg;
    // Not tested for null again, because DesktopCount above has just succeeded on the same
    // connection.
    xcb_connection_t* c = XConnection();
    SendRootMessage(c, RootWindow(c), "_NET_CURRENT_DESKTOP", std::uint32_t(Index), XCB_CURRENT_TIME);
    // If the desktop is already the current one, the first look succeeds and there is no wait.
    return WaitUntil([&] {
               int now = -1;
               return CurrentDesktop(now) == kOk && now == Index;
           })
               ? kOk
               : kFail;
}

std::int32_t SetDesktopCount(int Count) {
    int count = 0;
    if (const std::int32_t code = DesktopCount(count); code != kOk) return code;
    if (Count < 1) return kInvalidArg;
    xcb_connection_t* c = XConnection();
    SendRootMessage(c, RootWindow(c), "_NET_NUMBER_OF_DESKTOPS", std::uint32_t(Count), 0);
    // The window manager is free to ignore the request or to settle on another number; the wait
    // then runs its full time and the answer is kFail.
    return WaitUntil([&] {
               int now = 0;
               return DesktopCount(now) == kOk && now == Count;
           })
               ? kOk
               : kFail;
}

std::int32_t WindowDesktop(std::uint64_t Window, std::uint32_t& Desktop) {
    std::int32_t code = kOk;
    xcb_connection_t* c = Ready(code);
    if (!c) return code;
    if (Window == 0) return kInvalidArg;
    // X window ids have 32 bits, hence the cast. A window without the property, such as one that
    // is not managed, gives kFail. The value for all desktops is passed on unchanged.
    return ReadCardinal(c, xcb_window_t(Window), "_NET_WM_DESKTOP", Desktop) ? kOk : kFail;
}

std::int32_t MoveWindowToDesktop(std::uint64_t Window, std::uint32_t Desktop) {
    int count = 0;
    if (const std::int32_t code = DesktopCount(count); code != kOk) return code;
    // kAllDesktops is let through first, as it is larger than any real count. With four desktops,
    // 0 to 3 and 0xFFFFFFFF are accepted.
    if (Window == 0 || (Desktop != kAllDesktops && Desktop >= std::uint32_t(count))) return kInvalidArg;
    xcb_connection_t* c = XConnection();
    // Source indication 2: a pager-like request, which window managers honour without focus rules.
    SendRootMessage(c, xcb_window_t(Window), "_NET_WM_DESKTOP", Desktop, 2);
    return WaitUntil([&] {
               std::uint32_t now = 0;
               return WindowDesktop(Window, now) == kOk && now == Desktop;
           })
               ? kOk
               : kFail;
}

std::int32_t ClientWindows(QList<std::uint64_t>& Windows) {
    // Cleared before the checks, so the list is empty after a failure and not left with old
    // windows.
    Windows.clear();
    std::int32_t code = kOk;
    xcb_connection_t* c = Ready(code);
    if (!c) return code;
    QList<std::uint32_t> v;
    if (!ReadCardinals(c, RootWindow(c), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW, v)) return kFail;
    for (std::uint32_t w : v) Windows.append(w);
    return kOk;
}

std::int32_t DemandAttention(std::uint64_t Window) {
    std::int32_t code = kOk;
    xcb_connection_t* c = Ready(code);
    if (!c) return code;
    if (Window == 0) return kInvalidArg;
    // Built here and not by SendRootMessage, because this message also needs its fourth data word.
    // The third stays zero, which means no second state to change.
    xcb_client_message_event_t e;
    std::memset(&e, 0, sizeof e);
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = xcb_window_t(Window);
    e.type = DesktopAtom(c, "_NET_WM_STATE");
    e.data.data32[0] = 1;  // add
    e.data.data32[1] = DesktopAtom(c, "_NET_WM_STATE_DEMANDS_ATTENTION");
    // The source indication again, in the place this message has for it.
    e.data.data32[3] = 2;
    xcb_send_event(c, 0, RootWindow(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c);
    // Success means that the request was sent; nothing waits here to see whether it was followed.
    return kOk;
}

std::int32_t ActivateWindow(std::uint64_t Window) {
    std::int32_t code = kOk;
    xcb_connection_t* c = Ready(code);
    if (!c) return code;
    if (Window == 0) return kInvalidArg;
    // Here the source indication (2) is the first data word and the time the second, unlike in the
    // move request. As with DemandAttention, the effect is not awaited.
    SendRootMessage(c, xcb_window_t(Window), "_NET_ACTIVE_WINDOW", 2, XCB_CURRENT_TIME);
    return kOk;
}

}  // namespace X11Desktops
