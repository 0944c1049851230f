// Load progress on the program's launcher entry: the desktop launcher-entry signal ("Update" of
// com.canonical.Unity.LauncherEntry on the session bus, with "progress" and "progress-visible"), which the docks and
// task bars of the common desktops show on the program's button. Without a session bus nothing happens.
#pragma once

#include <QString>

#include <memory>

class QDBusConnection;

class TTaskbarProgress {
public:
    enum TProgressState { tbpsNone, tbpsNormal };

    // AppUri names the launcher entry ("application://" and the desktop file's name). BusAddress: empty for the
    // session bus of the environment.
    explicit TTaskbarProgress(const QString& AppUri = QStringLiteral("application://quillon.desktop"),
                              const QString& BusAddress = QString());
    ~TTaskbarProgress();
    TTaskbarProgress(const TTaskbarProgress&) = delete;
    TTaskbarProgress& operator=(const TTaskbarProgress&) = delete;

    void SetProgressState(TProgressState State);
    void SetProgressMaxValue(qint64 Value);
    // Shown as Value / maximum; a value past the maximum is not taken.
    void SetProgressValue(qint64 Value);
    TProgressState ProgressState() const { return FState; }
    qint64 ProgressMaxValue() const { return FMax; }
    qint64 ProgressValue() const { return FValue; }

    // A line store's progress (position, total): 0 starts with the maximum at half the total, -1 hides the bar.
    void LoadProgress(qint64 Position, qint64 Total);

    // Whether a bus was reached (the signals go nowhere otherwise).
    bool Connected();
    // Signals sent so far.
    int SentCount() const { return FSent; }

private:
    void Send(bool Force);
    QString FAppUri, FAddress;
    TProgressState FState = tbpsNone;
    qint64 FMax = 100, FValue = 0;
    int FSent = 0, FLastPermille = -1;
    bool FLastVisible = false, FTried = false;
    std::unique_ptr<QDBusConnection> FBus;
};
