/*
 * Turns progress calls into launcher-entry signals on a private session bus connection. The
 * setters keep state, maximum and value, and Send works out the shown thousandths from them,
 * dropping unforced repeats. The connection is opened at the first signal that is due, or when
 * Connected is asked, and is tried once per object. LoadProgress drives the setters for a whole
 * load, from position 0 to the closing -1.
 */
#include "TaskbarProgress.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QVariantMap>

#include <algorithm>

namespace {
// Where the session bus listens: the environment's address, else the user's runtime folder's socket.
QString SessionBusAddress() {
    const QString env = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!env.isEmpty()) return env;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus")))
        return QStringLiteral("unix:path=") + runtime + QStringLiteral("/bus");
    return QString();
}
}  // namespace

TTaskbarProgress::TTaskbarProgress(const QString& AppUri, const QString& BusAddress)
    : FAppUri(AppUri), FAddress(BusAddress) {}

TTaskbarProgress::~TTaskbarProgress() {
    // Qt keeps a named connection open in its own table until it is disconnected by name;
    // releasing FBus alone would not close it.
    if (FBus) QDBusConnection::disconnectFromBus(FBus->name());
}

bool TTaskbarProgress::Connected() {
    if (!FTried) {
        FTried = true;
        // No automatic start of a bus: an address that is not there means no progress, never a new daemon.
        const QString address = FAddress.isEmpty() ? SessionBusAddress() : FAddress;
        if (!address.isEmpty()) {
            // The object's address in the name keeps the connections of several live objects
            // apart.
            const QString name = QStringLiteral("qv-taskbar-%1").arg(quintptr(this), 0, 16);
            auto bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, name));
            if (bus->isConnected()) FBus = std::move(bus);
            else QDBusConnection::disconnectFromBus(name);
        }
    }
    return FBus != nullptr;
}

void TTaskbarProgress::SetProgressState(TProgressState State) {
    FState = State;
    Send(true);
}

// Sends nothing itself: a new maximum shows with the next signal. At least 1, so Send never
// divides by zero.
void TTaskbarProgress::SetProgressMaxValue(qint64 Value) { FMax = std::max<qint64>(1, Value); }

void TTaskbarProgress::SetProgressValue(qint64 Value) {
    if (Value < 0 || Value > FMax) return;
    FValue = Value;
    Send(false);
}

void TTaskbarProgress::LoadProgress(qint64 Position, qint64 Total) {
    if (Position == -1) {
        FValue = 0;
        SetProgressState(tbpsNone);
        return;
    }
    if (Position == 0) {
        // The value is reset before the state, because the state change sends at once and would
        // otherwise show the previous load's value.
        FValue = 0;
        // With a Total of 1000 the maximum is 500: position 250 shows as half, and positions above
        // 500 leave the bar as it is.
        SetProgressMaxValue(Total / 2);
        SetProgressState(tbpsNormal);
    }
    SetProgressValue(Position);
}

void TTaskbarProgress::Send(bool Force) {
    const bool visible = FState != tbpsNone;
    // A load reports every block: the bus hears of it only when the shown value moves by a thousandth.
    const int permille = int(std::clamp<qint64>(FValue * 1000 / std::max<qint64>(1, FMax), 0, 1000));
    if (!Force && visible == FLastVisible && permille == FLastPermille) return;
    if (!Connected()) return;
    // Remembered only once a bus is there, and before the outcome of the send is known.
    FLastVisible = visible;
    FLastPermille = permille;
    QDBusMessage m = QDBusMessage::createSignal(QStringLiteral("/com/canonical/unity/launcherentry/quillon"),
                                                QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    QVariantMap props;
    props.insert(QStringLiteral("progress"), double(permille) / 1000.0);
    props.insert(QStringLiteral("progress-visible"), visible);
    m << FAppUri << props;
    if (FBus->send(m)) ++FSent;
}
