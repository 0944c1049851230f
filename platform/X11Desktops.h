// Virtual desktops through the freedesktop window-manager hints on X11 (_NET_NUMBER_OF_DESKTOPS,
// _NET_CURRENT_DESKTOP, _NET_WM_DESKTOP, ...), on the X connection of the running Qt application. Without the X11
// platform or without a window manager that announces itself, nothing here works: every call answers its failure
// with an error code.
#pragma once

#include <QList>
#include <cstdint>

namespace X11Desktops {

// Result codes in the desktop systems' form: 0 success, negative failure.
enum : std::int32_t {
    kOk = 0,
    kNotImplemented = std::int32_t(0x80004001),
    kFail = std::int32_t(0x80004005),
    kInvalidArg = std::int32_t(0x80070057),
    kNoWindowManager = std::int32_t(0x8007139F),  // the service is not in a state to answer
};
// The desktop value of a window shown on every desktop.
constexpr std::uint32_t kAllDesktops = 0xFFFFFFFFu;

// The X11 platform and a window manager that announces the hints.
bool Available();
// Each answers a result code; values land in the out parameters.
std::int32_t DesktopCount(int& Count);
std::int32_t CurrentDesktop(int& Index);
// Asks the window manager to switch, and waits (a short while) until the switch is seen.
std::int32_t SwitchToDesktop(int Index);
// Asks for Count desktops (more to create, fewer to remove the last ones) and waits until it is seen.
std::int32_t SetDesktopCount(int Count);
// The desktop of a window (kAllDesktops when it shows on all).
std::int32_t WindowDesktop(std::uint64_t Window, std::uint32_t& Desktop);
// Moves a window to a desktop (kAllDesktops pins it) and waits until it is seen.
std::int32_t MoveWindowToDesktop(std::uint64_t Window, std::uint32_t Desktop);
// The windows the window manager manages.
std::int32_t ClientWindows(QList<std::uint64_t>& Windows);
// Asks for the user's attention to a window; activates a window.
std::int32_t DemandAttention(std::uint64_t Window);
std::int32_t ActivateWindow(std::uint64_t Window);

}  // namespace X11Desktops
