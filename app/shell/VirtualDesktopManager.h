// Virtual desktops: the list of the desktops of the window manager, operations to create, switch and remove them
// and to place windows on them. Backed by the freedesktop window-manager hints (platform/X11Desktops.h); a desktop
// is known by its position, and its Id is a fixed UUID made from that position. Everything the hints cannot do,
// and everything without such a window manager (Wayland, none running), answers false, nil or -1 with LastError
// set. Created at start; nothing else uses it.
#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

using HRESULT = std::int32_t;
using TWindowHandle = std::uint64_t;

// Reference counting that never frees an object on its own: the owner frees it, and the memory goes only when
// the last reference is released.
class TNonRefInterfacedObject {
public:
    virtual ~TNonRefInterfacedObject() = default;
    int AddRef();
    int Release();
    // The owner's free: marks the object destroyed and releases its memory when no reference remains.
    static void Free(TNonRefInterfacedObject* Object);
    int RefCount() const { return fRefCount.load(); }

protected:
    // Called just before the memory is released.
    virtual void CleanUp() {}

private:
    std::atomic<int> fRefCount{0};
    std::atomic<bool> fDestroyed{false};
};

class TVirtualDesktopManager;

class TVirtualDesktop : public TNonRefInterfacedObject {
public:
    TVirtualDesktop(TVirtualDesktopManager* Manager, int Position);
    QUuid Id() const;
    QString IdAsString() const;
    int Index() const;
    bool IsCurrent() const;
    bool SwitchHere();
    bool Remove();
    bool Remove(TVirtualDesktop* Fallback);
    bool RemoveFallbackIndex(int FallbackIndex);
    bool RemoveFallbackId(const QUuid& FallbackId);
    bool IsWindowVisible(TWindowHandle Wnd);
    // The window manager's number of this desktop.
    int Position() const { return fPosition; }

private:
    TVirtualDesktopManager* fManager;
    int fPosition;
};

class TVirtualDesktopManager : public TNonRefInterfacedObject {
public:
    TVirtualDesktopManager();
    ~TVirtualDesktopManager() override;

    using TVirtualDesktopCreatedNotify = std::function<void(TVirtualDesktopManager* Sender, TVirtualDesktop* Desktop)>;
    using TVirtualDesktopDestroyNotify =
        std::function<void(TVirtualDesktopManager* Sender, TVirtualDesktop* Desktop, TVirtualDesktop* DesktopFallback)>;
    using TCurrentVirtualDesktopChangedNotify =
        std::function<void(TVirtualDesktopManager* Sender, TVirtualDesktop* OldDesktop, TVirtualDesktop* NewDesktop)>;
    using TErrorNotify = std::function<void(TVirtualDesktopManager* Sender, HRESULT Error)>;

    // The Id of the desktop at a window-manager position.
    static QUuid IdForPosition(int Position);

    bool Enabled() const { return fEnabled; }
    HRESULT LastError() const { return fLastError; }
    int Count() const { return int(fDesktops.size()); }
    TVirtualDesktop* Desktops(int Index) const;
    TVirtualDesktop* CurrentDesktop();
    QUuid CurrentDesktopId();
    int CurrentDesktopIndex();
    void SetCurrentDesktopIndex(int Index) { SwitchToDesktop(Index); }

    // Asks for the interfaces again (the window manager may have started since).
    void AcquireInterfaces();
    void Refresh();
    int GetDesktopIndexById(const QUuid& Id) const;
    bool CreateDesktop();
    bool CreateDesktopAndSwitch();
    bool SwitchToDesktop(TVirtualDesktop* Desktop);
    bool SwitchToDesktop(const QUuid& DesktopId);
    bool SwitchToDesktop(int DesktopIndex);
    // The hints remove desktops from the end: only the last desktop can go; its windows move to the fallback.
    bool RemoveDesktop(TVirtualDesktop* Desktop);
    bool RemoveDesktop(TVirtualDesktop* Desktop, TVirtualDesktop* Fallback);
    bool RemoveDesktop(const QUuid& DesktopId);
    bool RemoveDesktop(const QUuid& DesktopId, const QUuid& FallbackId);
    bool RemoveDesktop(int DesktopIndex);
    bool RemoveDesktop(int DesktopIndex, int FallbackIndex);
    bool IsWindowOnCurrentDesktop(TWindowHandle Wnd);
    TVirtualDesktop* GetWindowDesktop(TWindowHandle Wnd);
    bool MoveWindowToDesktop(TWindowHandle Wnd, TVirtualDesktop* Desktop);
    bool MoveWindowToDesktop(TWindowHandle Wnd, const QUuid& DesktopId);
    bool MoveWindowToDesktop(TWindowHandle Wnd, int DesktopIndex);
    bool IsWindowVisibleAtDesktop(TWindowHandle Wnd, TVirtualDesktop* Desktop);
    bool IsWindowVisibleAtDesktop(TWindowHandle Wnd, const QUuid& DesktopId);
    bool IsWindowVisibleAtDesktop(TWindowHandle Wnd, int DesktopIndex);
    bool IsWindowHaveView(TWindowHandle Wnd);
    bool FlashWindow(TWindowHandle Wnd);
    bool SwithToWindow(TWindowHandle Wnd);
    // Pinning a window shows it on all desktops; applications cannot be pinned here.
    bool IsPinnedWindow(TWindowHandle Wnd);
    bool PinWindow(TWindowHandle Wnd);
    bool UnpinWindow(TWindowHandle Wnd);
    bool IsPinnedApplication(TWindowHandle Wnd);
    bool PinApplication(TWindowHandle Wnd);
    bool UnpinApplication(TWindowHandle Wnd);

    TCurrentVirtualDesktopChangedNotify OnCurrentDesktopChanged;
    TVirtualDesktopCreatedNotify OnDesktopCreated;
    TVirtualDesktopDestroyNotify OnDesktopDestroyBegin, OnDesktopDestroyFailed, OnDesktopDestroyed;
    TErrorNotify OnError;

protected:
    void CleanUp() override;

private:
    bool CheckResult(HRESULT Result);
    bool Disabled();
    void ClearDesktops();
    bool MoveToPosition(TWindowHandle Wnd, std::uint32_t Position);

    bool fEnabled = false;
    HRESULT fLastError = 0;
    QList<TVirtualDesktop*> fDesktops;
};

// The program's one manager, made at start and freed at the end.
extern TVirtualDesktopManager* GlobalVirtualDesktopManager;
void CreateGlobalVirtualDesktopManager();
void FreeGlobalVirtualDesktopManager();
