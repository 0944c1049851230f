// Virtual desktops over the window-manager hints.
#include "VirtualDesktopManager.h"

#include "platform/Exception.h"
#include "platform/X11Desktops.h"

// Keeps a list of desktop objects that mirrors the window manager's desktops and turns each
// request into calls on the X11 hints. A desktop object holds little more than its position and
// hands its work back to the manager. Overloads taking an Id or an index look the object up in the
// list and end in the overload taking a pointer. Nearly every hint result passes through
// CheckResult, which keeps the last error and raises OnError. The list changes only through
// Refresh, CreateDesktop, RemoveDesktop and clean-up, so desktops changed elsewhere show up after
// Refresh.
QV_DECLARE_EXCEPTION(EAssertionFailed, Exception)

TVirtualDesktopManager* GlobalVirtualDesktopManager = nullptr;

int TNonRefInterfacedObject::AddRef() { return ++fRefCount; }

// Drops one reference. The memory goes here only if Free has already marked the object; otherwise
// a count of zero just leaves the object with its owner. A call without a matching AddRef throws
// before the count is touched.
int TNonRefInterfacedObject::Release() {
    if (fRefCount.load() <= 0) throw EAssertionFailed(QStringLiteral("Reference count must be greater than zero."));
    // The new count is kept in a local because the object may be deleted before the return.
    const int n = --fRefCount;
    if (n == 0 && fDestroyed.load()) {
        CleanUp();
        delete this;
    }
    return n;
}

// Null is accepted. With references outstanding this only sets the mark, and the Release that
// brings the count to zero then deletes the object.
void TNonRefInterfacedObject::Free(TNonRefInterfacedObject* Object) {
    if (!Object) return;
    Object->fDestroyed = true;
    if (Object->fRefCount.load() == 0) {
        // CleanUp is virtual and has to run before delete, while the derived part of the object
        // still exists.
        Object->CleanUp();
        delete Object;
    }
}

// The manager pointer is borrowed, not counted, so a desktop kept alive by a reference must not be
// asked about its index or windows once the manager is gone.
TVirtualDesktop::TVirtualDesktop(TVirtualDesktopManager* Manager, int Position) : fManager(Manager), fPosition(Position) {
    if (!Manager) throw EAssertionFailed(QStringLiteral("Manager must be assigned!"));
    if (Position < 0) throw EAssertionFailed(QStringLiteral("Desktop interface must be assigned!"));
}

QUuid TVirtualDesktop::Id() const { return TVirtualDesktopManager::IdForPosition(fPosition); }
QString TVirtualDesktop::IdAsString() const { return Id().toString(QUuid::WithBraces).toUpper(); }
// Looked up afresh on each call, because the place in the list is not stored; -1 when no listed
// desktop has this Id.
int TVirtualDesktop::Index() const { return fManager->GetDesktopIndexById(Id()); }
// The second test matters when both lookups fail: -1 == -1 would otherwise count as current.
bool TVirtualDesktop::IsCurrent() const { return fManager->CurrentDesktopIndex() == Index() && Index() >= 0; }
bool TVirtualDesktop::SwitchHere() { return fManager->SwitchToDesktop(this); }
bool TVirtualDesktop::Remove() { return fManager->RemoveDesktop(this); }
bool TVirtualDesktop::Remove(TVirtualDesktop* Fallback) { return fManager->RemoveDesktop(this, Fallback); }
bool TVirtualDesktop::RemoveFallbackIndex(int FallbackIndex) { return fManager->RemoveDesktop(Index(), FallbackIndex); }
bool TVirtualDesktop::RemoveFallbackId(const QUuid& FallbackId) { return fManager->RemoveDesktop(Id(), FallbackId); }
bool TVirtualDesktop::IsWindowVisible(TWindowHandle Wnd) { return fManager->IsWindowVisibleAtDesktop(Wnd, this); }

// The list is filled only when the first query succeeds. No OnError handler can be set yet, so a
// failure here shows only in LastError and Enabled.
TVirtualDesktopManager::TVirtualDesktopManager() {
    AcquireInterfaces();
    if (fEnabled) Refresh();
}

TVirtualDesktopManager::~TVirtualDesktopManager() { ClearDesktops(); }

// Runs when Free or Release deletes the manager; the destructor then finds an empty list. The
// destructor's own call covers a plain delete.
void TVirtualDesktopManager::CleanUp() { ClearDesktops(); }

// A version 5 UUID is computed from its namespace and name alone, so position 0 ("desktop-0")
// gives the same Id in every run. Changing the namespace or the name pattern changes every Id.
QUuid TVirtualDesktopManager::IdForPosition(int Position) {
    static const QUuid space(QStringLiteral("{6b1c2f1e-9d7a-4e33-a0c5-3f0d6b8a2e41}"));
    return QUuid::createUuidV5(space, QStringLiteral("desktop-%1").arg(Position));
}

// Stores successes too, so LastError describes the latest checked call and not the latest failure.
// Only negative results reach OnError.
bool TVirtualDesktopManager::CheckResult(HRESULT Result) {
    fLastError = Result;
    if (Result < 0 && OnError) OnError(this, Result);
    return Result >= 0;
}

// The guard at the start of the public operations. It returns true when the caller must give up,
// and sets LastError without raising OnError.
bool TVirtualDesktopManager::Disabled() {
    if (fEnabled) return false;
    fLastError = X11Desktops::kNoWindowManager;
    return true;
}

// Uses a desktop count query as the probe and throws the count away. The list is left as it was,
// so Refresh has to follow to fill it.
void TVirtualDesktopManager::AcquireInterfaces() {
    int count = 0;
    fEnabled = CheckResult(X11Desktops::DesktopCount(count));
}

void TVirtualDesktopManager::ClearDesktops() {
    // Free, not delete: a desktop that someone still references outlives its place in the list.
    for (int i = int(fDesktops.size()) - 1; i >= 0; --i) TNonRefInterfacedObject::Free(fDesktops[i]);
    fDesktops.clear();
}

// Replaces every desktop object, so pointers obtained earlier are no longer accepted by the
// manager. The list is emptied before the query and stays empty if that fails.
void TVirtualDesktopManager::Refresh() {
    ClearDesktops();
    if (!fEnabled) return;
    int count = 0;
    if (!CheckResult(X11Desktops::DesktopCount(count))) return;
    for (int i = 0; i < count; ++i) fDesktops.append(new TVirtualDesktop(this, i));
}

// Null for an index out of range lets the overloads chain lookups without checks: an unknown Id
// gives -1, then null, which the pointer overloads reject as an invalid argument.
TVirtualDesktop* TVirtualDesktopManager::Desktops(int Index) const {
    return Index >= 0 && Index < fDesktops.size() ? fDesktops[Index] : nullptr;
}

int TVirtualDesktopManager::GetDesktopIndexById(const QUuid& Id) const {
    for (int i = 0; i < fDesktops.size(); ++i)
        if (fDesktops[i]->Id() == Id) return i;
    return -1;
}

int TVirtualDesktopManager::CurrentDesktopIndex() {
    if (Disabled()) return -1;
    int position = -1;
    if (!CheckResult(X11Desktops::CurrentDesktop(position))) return -1;
    // Goes from position to Id to index, and gives -1 for a position the list lacks, such as
    // position 2 when only 0 and 1 are listed.
    return GetDesktopIndexById(IdForPosition(position));
}

TVirtualDesktop* TVirtualDesktopManager::CurrentDesktop() { return Desktops(CurrentDesktopIndex()); }

QUuid TVirtualDesktopManager::CurrentDesktopId() {
    const TVirtualDesktop* d = CurrentDesktop();
    return d ? d->Id() : QUuid();
}

bool TVirtualDesktopManager::CreateDesktop() {
    if (Disabled()) return false;
    int count = 0;
    // Counts from the window manager, not the list, which may lag behind. With 2 listed and 4
    // existing, 5 are requested and positions 2, 3 and 4 are appended.
    if (!CheckResult(X11Desktops::DesktopCount(count))) return false;
    if (!CheckResult(X11Desktops::SetDesktopCount(count + 1))) return false;
    // The list holds what the window manager has: the new desktop is its last.
    while (fDesktops.size() < count + 1) fDesktops.append(new TVirtualDesktop(this, int(fDesktops.size())));
    // Raised once per call, for the last desktop, even if several were appended to catch up.
    if (OnDesktopCreated) OnDesktopCreated(this, fDesktops.last());
    return true;
}

// Count() is read after the creation, so it includes the new desktop. If the switch fails the
// result is false, but the desktop stays.
bool TVirtualDesktopManager::CreateDesktopAndSwitch() { return CreateDesktop() && SwitchToDesktop(Count() - 1); }

bool TVirtualDesktopManager::SwitchToDesktop(TVirtualDesktop* Desktop) {
    if (Disabled()) return false;
    // The list search compares pointers without following them, so a desktop no longer listed is
    // turned away before it is used.
    if (!Desktop || !fDesktops.contains(Desktop)) return CheckResult(X11Desktops::kInvalidArg);
    // Read before the switch, since afterwards it would give the new desktop. It can be null when
    // the current position is not listed.
    TVirtualDesktop* old = CurrentDesktop();
    if (!CheckResult(X11Desktops::SwitchToDesktop(Desktop->Position()))) return false;
    if (OnCurrentDesktopChanged && old != Desktop) OnCurrentDesktopChanged(this, old, Desktop);
    return true;
}

bool TVirtualDesktopManager::SwitchToDesktop(const QUuid& DesktopId) { return SwitchToDesktop(Desktops(GetDesktopIndexById(DesktopId))); }
bool TVirtualDesktopManager::SwitchToDesktop(int DesktopIndex) { return SwitchToDesktop(Desktops(DesktopIndex)); }

bool TVirtualDesktopManager::RemoveDesktop(TVirtualDesktop* Desktop) {
    if (Disabled()) return false;
    if (!Desktop || !fDesktops.contains(Desktop)) return CheckResult(X11Desktops::kInvalidArg);
    TVirtualDesktop* fallback = nullptr;
    if (fDesktops.size() == 1) {
        if (!CreateDesktop()) return false;
        fallback = fDesktops.last();
    } else if (Desktop->IsCurrent()) {
        // The desktop being removed is the current one, so the first other in the list takes over:
        // removing 2 out of 0, 1, 2 falls back to 0.
        for (TVirtualDesktop* d : fDesktops)
            if (d->Id() != Desktop->Id()) {
                fallback = d;
                break;
            }
    } else {
        // Windows go to the desktop in view. If that cannot be determined, the null fallback is
        // rejected by the overload called below.
        fallback = CurrentDesktop();
    }
    return RemoveDesktop(Desktop, fallback);
}

bool TVirtualDesktopManager::RemoveDesktop(TVirtualDesktop* Desktop, TVirtualDesktop* Fallback) {
    if (Disabled()) return false;
    if (!Desktop || !Fallback || Desktop == Fallback || !fDesktops.contains(Desktop) || !fDesktops.contains(Fallback))
        return CheckResult(X11Desktops::kInvalidArg);
    // Only the last desktop can be taken away through the hints.
    if (Desktop != fDesktops.last()) return CheckResult(X11Desktops::kNotImplemented);
    // Raised only after all argument checks, so each begin event is followed by either the failed
    // or the destroyed event.
    if (OnDesktopDestroyBegin) OnDesktopDestroyBegin(this, Desktop, Fallback);
    QList<std::uint64_t> windows;
    X11Desktops::ClientWindows(windows);
    for (std::uint64_t w : windows) {
        std::uint32_t on = 0;
        // Windows shown on all desktops do not match the position and are left alone. Results of
        // these moves are not checked, so one window that cannot be moved does not stop the
        // removal.
        if (X11Desktops::WindowDesktop(w, on) == X11Desktops::kOk && on == std::uint32_t(Desktop->Position()))
            X11Desktops::MoveWindowToDesktop(w, std::uint32_t(Fallback->Position()));
    }
    // Leaves the desktop before it disappears. This calls the hints directly, so
    // OnCurrentDesktopChanged is not raised.
    if (Desktop->IsCurrent()) X11Desktops::SwitchToDesktop(Fallback->Position());
    // Lowering the count drops the highest position: 4 listed desktops become 3 and position 3
    // goes. On failure the list is unchanged, but windows already moved stay on the fallback.
    if (!CheckResult(X11Desktops::SetDesktopCount(int(fDesktops.size()) - 1))) {
        if (OnDesktopDestroyFailed) OnDesktopDestroyFailed(this, Desktop, Fallback);
        return false;
    }
    // Taken off the list before the event, so handlers see the new Count(), and freed after it, so
    // the pointer they receive is still valid.
    fDesktops.removeOne(Desktop);
    if (OnDesktopDestroyed) OnDesktopDestroyed(this, Desktop, Fallback);
    TNonRefInterfacedObject::Free(Desktop);
    return true;
}

bool TVirtualDesktopManager::RemoveDesktop(const QUuid& DesktopId) { return RemoveDesktop(Desktops(GetDesktopIndexById(DesktopId))); }
bool TVirtualDesktopManager::RemoveDesktop(const QUuid& DesktopId, const QUuid& FallbackId) {
    return RemoveDesktop(Desktops(GetDesktopIndexById(DesktopId)), Desktops(GetDesktopIndexById(FallbackId)));
}
bool TVirtualDesktopManager::RemoveDesktop(int DesktopIndex) { return RemoveDesktop(Desktops(DesktopIndex)); }
bool TVirtualDesktopManager::RemoveDesktop(int DesktopIndex, int FallbackIndex) {
    return RemoveDesktop(Desktops(DesktopIndex), Desktops(FallbackIndex));
}

bool TVirtualDesktopManager::IsWindowOnCurrentDesktop(TWindowHandle Wnd) {
    if (Disabled()) return false;
    std::uint32_t on = 0;
    int current = -1;
    if (!CheckResult(X11Desktops::WindowDesktop(Wnd, on)) || !CheckResult(X11Desktops::CurrentDesktop(current))) return false;
    // A window on all desktops counts as being on the current one.
    return on == X11Desktops::kAllDesktops || on == std::uint32_t(current);
}

// Null has two meanings: a failed query, or a window on all desktops, which belongs to no single
// one. LastError tells them apart.
TVirtualDesktop* TVirtualDesktopManager::GetWindowDesktop(TWindowHandle Wnd) {
    if (Disabled()) return nullptr;
    std::uint32_t on = 0;
    if (!CheckResult(X11Desktops::WindowDesktop(Wnd, on)) || on == X11Desktops::kAllDesktops) return nullptr;
    return Desktops(GetDesktopIndexById(IdForPosition(int(on))));
}

// Does not check for a window manager or a listed desktop; callers do that first. It takes a raw
// position so that PinWindow can pass kAllDesktops.
bool TVirtualDesktopManager::MoveToPosition(TWindowHandle Wnd, std::uint32_t Position) {
    return CheckResult(X11Desktops::MoveWindowToDesktop(Wnd, Position));
}

bool TVirtualDesktopManager::MoveWindowToDesktop(TWindowHandle Wnd, TVirtualDesktop* Desktop) {
    if (Disabled()) return false;
    if (!Desktop || !fDesktops.contains(Desktop)) return CheckResult(X11Desktops::kInvalidArg);
    return MoveToPosition(Wnd, std::uint32_t(Desktop->Position()));
}
bool TVirtualDesktopManager::MoveWindowToDesktop(TWindowHandle Wnd, const QUuid& DesktopId) {
    return MoveWindowToDesktop(Wnd, Desktops(GetDesktopIndexById(DesktopId)));
}
bool TVirtualDesktopManager::MoveWindowToDesktop(TWindowHandle Wnd, int DesktopIndex) {
    return MoveWindowToDesktop(Wnd, Desktops(DesktopIndex));
}

// Visible here means assigned to that desktop or to all of them; whether the window is minimised
// or covered is not looked at.
bool TVirtualDesktopManager::IsWindowVisibleAtDesktop(TWindowHandle Wnd, TVirtualDesktop* Desktop) {
    if (Disabled()) return false;
    if (!Desktop || !fDesktops.contains(Desktop)) return CheckResult(X11Desktops::kInvalidArg);
    std::uint32_t on = 0;
    if (!CheckResult(X11Desktops::WindowDesktop(Wnd, on))) return false;
    return on == X11Desktops::kAllDesktops || on == std::uint32_t(Desktop->Position());
}
bool TVirtualDesktopManager::IsWindowVisibleAtDesktop(TWindowHandle Wnd, const QUuid& DesktopId) {
    return IsWindowVisibleAtDesktop(Wnd, Desktops(GetDesktopIndexById(DesktopId)));
}
bool TVirtualDesktopManager::IsWindowVisibleAtDesktop(TWindowHandle Wnd, int DesktopIndex) {
    return IsWindowVisibleAtDesktop(Wnd, Desktops(DesktopIndex));
}

// False both for a window missing from the client list and for a failed query; LastError separates
// the two.
bool TVirtualDesktopManager::IsWindowHaveView(TWindowHandle Wnd) {
    if (Disabled()) return false;
    QList<std::uint64_t> windows;
    if (!CheckResult(X11Desktops::ClientWindows(windows))) return false;
    return windows.contains(Wnd);
}

bool TVirtualDesktopManager::FlashWindow(TWindowHandle Wnd) { return !Disabled() && CheckResult(X11Desktops::DemandAttention(Wnd)); }
bool TVirtualDesktopManager::SwithToWindow(TWindowHandle Wnd) { return !Disabled() && CheckResult(X11Desktops::ActivateWindow(Wnd)); }

bool TVirtualDesktopManager::IsPinnedWindow(TWindowHandle Wnd) {
    if (Disabled()) return false;
    std::uint32_t on = 0;
    return CheckResult(X11Desktops::WindowDesktop(Wnd, on)) && on == X11Desktops::kAllDesktops;
}

bool TVirtualDesktopManager::PinWindow(TWindowHandle Wnd) { return !Disabled() && MoveToPosition(Wnd, X11Desktops::kAllDesktops); }

// Assigns the window to the current desktop without testing whether it was pinned, so an unpinned
// window elsewhere is brought here too.
bool TVirtualDesktopManager::UnpinWindow(TWindowHandle Wnd) {
    if (Disabled()) return false;
    int current = 0;
    if (!CheckResult(X11Desktops::CurrentDesktop(current))) return false;
    return MoveToPosition(Wnd, std::uint32_t(current));
}

// The hints know windows, not applications.
bool TVirtualDesktopManager::IsPinnedApplication(TWindowHandle) { return !Disabled() && CheckResult(X11Desktops::kNotImplemented); }
bool TVirtualDesktopManager::PinApplication(TWindowHandle) { return !Disabled() && CheckResult(X11Desktops::kNotImplemented); }
bool TVirtualDesktopManager::UnpinApplication(TWindowHandle) { return !Disabled() && CheckResult(X11Desktops::kNotImplemented); }

// A second call keeps the existing manager.
void CreateGlobalVirtualDesktopManager() {
    if (!GlobalVirtualDesktopManager) GlobalVirtualDesktopManager = new TVirtualDesktopManager();
}

// Works when none was created. If references remain, the manager lives until the last Release, but
// the global is cleared at once and a later create call makes a new one.
void FreeGlobalVirtualDesktopManager() {
    TNonRefInterfacedObject::Free(GlobalVirtualDesktopManager);
    GlobalVirtualDesktopManager = nullptr;
}
