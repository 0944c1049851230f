// The main window's periodic work: one pool of timer items addressed by index, each with its first interval,
// its load state and its handler.
#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <functional>

class QTimer;

class TTimerPool : public QObject {
    Q_OBJECT
public:
    static constexpr int kCount = 18;
    // Indexes of the items the main window reaches by name.
    enum : int {
        TempSave = 0, ReplaceResultInStatusbar = 1, BottomPreview = 2, ThemeApply = 3, Params = 4, Update = 5,
        Startup = 6, AutoSave = 7, ExternalChange = 8, FileStatus = 9, LSPProject = 10, LSPSites = 11,
        KeepFTPAlive = 12, Addons = 13, FollowTail = 14, Timer1 = 15, EnterExplorerPanel = 16, BackupError = 17
    };

    // The items with the intervals and load states of the window; no handler yet.
    explicit TTimerPool(QObject* Parent = nullptr);

    // The handler's name, as the window's trace and the tests know it.
    static QString HandlerName(int Index);
    // The interval and load state each item has when the window is made.
    static int LoadInterval(int Index);
    static bool LoadEnabled(int Index);

    bool Enabled(int Index) const;
    // Enabling an enabled item keeps its running count; disabling and enabling again restarts it.
    void SetEnabled(int Index, bool Value);
    int Interval(int Index) const;
    // A new interval of an enabled item starts a new count.
    void SetInterval(int Index, int Milliseconds);
    void SetHandler(int Index, std::function<void()> Handler);
    // Runs the item's handler once, as its tick would.
    void Fire(int Index);
    QTimer* Timer(int Index) const { return FItems[std::size_t(Index)]; }

private:
    std::array<QTimer*, kCount> FItems{};
    std::array<std::function<void()>, kCount> FHandlers;
};
