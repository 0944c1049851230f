#include "XdoInput.h"

#include <QElapsedTimer>
#include <QSet>
#include <QThread>

#include <cstdlib>
#include <mutex>

// Xlib last: its macros (None, Bool, Status, KeyPress...) would break any header after it.
#include <X11/Xlib.h>
#include <unistd.h>
#include <wchar.h>
extern "C" {
#include <xdo.h>
}

namespace e2e::xdo {
namespace {

// The names xdotool takes as the start of a chained command: after one, the rest is no longer this command's.
bool IsCommand(const QString& Word) {
    static const QSet<QString> commands = {
        QStringLiteral("behave"), QStringLiteral("behave_screen_edge"), QStringLiteral("click"), QStringLiteral("exec"),
        QStringLiteral("get_desktop"), QStringLiteral("get_desktop_for_window"), QStringLiteral("get_desktop_viewport"),
        QStringLiteral("get_num_desktops"), QStringLiteral("getactivewindow"), QStringLiteral("getmouselocation"),
        QStringLiteral("getwindowfocus"), QStringLiteral("getwindowgeometry"), QStringLiteral("getwindowname"),
        QStringLiteral("getwindowpid"), QStringLiteral("key"), QStringLiteral("keydown"), QStringLiteral("keyup"),
        QStringLiteral("mousedown"), QStringLiteral("mousemove"), QStringLiteral("mousemove_relative"),
        QStringLiteral("mouseup"), QStringLiteral("search"), QStringLiteral("selectwindow"),
        QStringLiteral("set_desktop"), QStringLiteral("set_desktop_for_window"), QStringLiteral("set_desktop_viewport"),
        QStringLiteral("set_num_desktops"), QStringLiteral("set_window"), QStringLiteral("sleep"),
        QStringLiteral("type"), QStringLiteral("windowactivate"), QStringLiteral("windowfocus"),
        QStringLiteral("windowkill"), QStringLiteral("windowmap"), QStringLiteral("windowminimize"),
        QStringLiteral("windowmove"), QStringLiteral("windowraise"), QStringLiteral("windowreparent"),
        QStringLiteral("windowsize"), QStringLiteral("windowunmap")};
    return commands.contains(Word);
}

bool IsAscii(const QString& Text) {
    for (QChar c : Text)
        if (c.unicode() >= 0x80) return false;
    return true;
}

// A number as xdotool reads it (strtol and atoi take a leading part and ignore the rest); only a whole number is
// taken here.
std::optional<long> Number(const QString& Text, int Base) {
    bool ok = false;
    const long v = Text.toLong(&ok, Base);
    return ok ? std::optional<long>(v) : std::nullopt;
}

// X errors end the xdotool program (Xlib's default handler); here they are counted and fail the command.
int GXErrors = 0;
int CountXError(Display*, XErrorEvent*) {
    ++GXErrors;
    return 0;
}

}  // namespace

std::optional<TInput> ParseInput(const QStringList& Arguments) {
    if (Arguments.isEmpty()) return std::nullopt;
    const QString& command = Arguments[0];
    TInput in;
    if (command == QLatin1String("key")) in.Kind = TInput::Key;
    else if (command == QLatin1String("type")) in.Kind = TInput::Type;
    else if (command == QLatin1String("windowfocus")) in.Kind = TInput::Focus;
    else if (command == QLatin1String("mousemove")) in.Kind = TInput::Move;
    else if (command == QLatin1String("click")) in.Kind = TInput::Click;
    else return std::nullopt;
    const bool keys = in.Kind == TInput::Key || in.Kind == TInput::Type;
    qsizetype i = 1;
    // Options stop at the first word that is not one (getopt's "+").
    for (; i < Arguments.size() && Arguments[i].startsWith(u'-'); ++i) {
        const QString& a = Arguments[i];
        if (a == QLatin1String("--clearmodifiers") && in.Kind != TInput::Focus) in.ClearModifiers = true;
        else if (a == QLatin1String("--sync") && (in.Kind == TInput::Focus || in.Kind == TInput::Move)) in.Sync = true;
        else if (a == QLatin1String("--delay") && keys && i + 1 < Arguments.size()) {
            const std::optional<long> ms = Number(Arguments[++i], 10);
            if (!ms || *ms < 0) return std::nullopt;
            in.DelayUs = unsigned(*ms) * 1000;
        } else if (a == QLatin1String("--window") && in.Kind == TInput::Move && i + 1 < Arguments.size()) {
            const std::optional<long> w = Number(Arguments[++i], 0);
            if (!w || *w <= 0) return std::nullopt;
            in.Window = (unsigned long)*w;
        } else
            return std::nullopt;
    }
    in.Items = Arguments.mid(i);
    for (const QString& item : in.Items)
        // Texts beyond ASCII depend on the program's locale for their decoding; key names are ASCII.
        if (!IsAscii(item)) return std::nullopt;
    switch (in.Kind) {
    case TInput::Key:
        if (in.Items.isEmpty()) return std::nullopt;
        for (const QString& item : in.Items)
            if (IsCommand(item) || item.isEmpty()) return std::nullopt;
        break;
    case TInput::Type:
        if (in.Items.isEmpty()) return std::nullopt;  // (type takes every word that follows, commands too)
        break;
    case TInput::Focus: {
        if (in.Items.size() != 1) return std::nullopt;
        const std::optional<long> w = Number(in.Items[0], 0);
        if (!w || *w <= 0) return std::nullopt;
        in.Window = (unsigned long)*w;
        break;
    }
    case TInput::Move: {
        if (in.Items.size() != 2) return std::nullopt;
        const std::optional<long> x = Number(in.Items[0], 10), y = Number(in.Items[1], 10);
        if (!x || !y) return std::nullopt;
        in.X = int(*x);
        in.Y = int(*y);
        break;
    }
    case TInput::Click: {
        if (in.Items.size() != 1) return std::nullopt;
        const std::optional<long> b = Number(in.Items[0], 10);
        if (!b || *b < 1 || *b > 255) return std::nullopt;
        in.Button = int(*b);
        break;
    }
    }
    return in;
}

std::optional<QString> Input(const QString& DisplayName, const QStringList& Arguments, int TimeoutMs) {
    const std::optional<TInput> in = ParseInput(Arguments);
    if (!in) return std::nullopt;
    // (Xlib's error handler is the process's: one command at a time)
    static std::mutex lock;
    const std::lock_guard<std::mutex> hold(lock);
    static const bool handled = [] {
        XSetErrorHandler(CountXError);
        return true;
    }();
    (void)handled;
    GXErrors = 0;
    xdo_t* x = xdo_new(DisplayName.toLocal8Bit().constData());
    if (!x) return QString();
    QElapsedTimer clock;
    clock.start();
    // The waits of --sync poll as xdotool does (every 30 ms); the process would have been ended at TimeoutMs.
    bool late = false;
    const auto waitUntil = [&](const auto& Done) {
        while (!Done() && GXErrors == 0) {
            if (clock.elapsed() >= TimeoutMs) {
                late = true;
                return;
            }
            QThread::usleep(30000);
        }
    };
    charcodemap_t* mods = nullptr;
    int modCount = 0;
    const auto clearModifiers = [&] {
        if (!in->ClearModifiers) return;
        xdo_get_active_modifiers(x, &mods, &modCount);
        xdo_clear_active_modifiers(x, CURRENTWINDOW, mods, modCount);
    };
    const auto restoreModifiers = [&] {
        if (!in->ClearModifiers) return;
        xdo_set_active_modifiers(x, CURRENTWINDOW, mods, modCount);
        std::free(mods);
    };
    int failed = 0;
    switch (in->Kind) {
    case TInput::Key:
    case TInput::Type: {
        const auto send = in->Kind == TInput::Key ? xdo_send_keysequence_window : xdo_enter_text_window;
        clearModifiers();
        for (const QString& item : in->Items)
            failed += send(x, CURRENTWINDOW, item.toLatin1().constData(), in->DelayUs) != 0;
        restoreModifiers();
        break;
    }
    case TInput::Focus:
        failed = xdo_focus_window(x, Window(in->Window)) != 0;
        if (!failed && in->Sync)
            waitUntil([&] {
                Window focus = 0;
                return xdo_get_focused_window(x, &focus) == 0 && focus == Window(in->Window);
            });
        break;
    case TInput::Move: {
        int mx = 0, my = 0, screen = 0;
        xdo_get_mouse_location(x, &mx, &my, &screen);
        if (mx == in->X && my == in->Y && screen == 0 && in->Window == 0) break;  // already there
        clearModifiers();
        const int moved = in->Window ? xdo_move_mouse_relative_to_window(x, Window(in->Window), in->X, in->Y)
                                     : xdo_move_mouse(x, in->X, in->Y, 0);
        // (xdotool reports a failed move only on stderr and ends with success)
        if (moved == 0 && in->Sync)
            waitUntil([&] {
                int nx = 0, ny = 0, ns = 0;
                xdo_get_mouse_location(x, &nx, &ny, &ns);
                return nx != mx || ny != my;
            });
        restoreModifiers();
        break;
    }
    case TInput::Click:
        clearModifiers();
        failed = xdo_click_window(x, CURRENTWINDOW, in->Button) != 0;
        restoreModifiers();
        break;
    }
    // Closing the display waits for the server's answers, so any error of the requests above is counted by now.
    xdo_free(x);
    if (failed || late || GXErrors != 0) return QString();
    return QStringLiteral("");
}

}  // namespace e2e::xdo
