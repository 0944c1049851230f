// The screen picker's desktop-portal road (Wayland) against a portal of our own on a private session bus: the
// colour it answers is taken, a cancelled pick ends without one, and without a portal picking is not offered.
#include "platform/ScreenColorPicker.h"
#include "tests/support/SessionBus.h"
#include "tests/support/PumpUntil.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace ScreenColorPortalTest {

// Answers PickColor with a Response signal on the request path the caller's token names.
class TFakePortal : public QDBusVirtualObject {
public:
    explicit TFakePortal(const QDBusConnection& Bus) : FBus(Bus) {}
    uint Response = 0;
    int Calls = 0;
    QString introspect(const QString&) const override { return QString(); }
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& c) override
    {
        if (m.member() != QLatin1String("PickColor") || m.arguments().size() != 2) return false;
        ++Calls;
        const QVariantMap options = qdbus_cast<QVariantMap>(m.arguments().at(1));
        QString sender = m.service().mid(1);
        sender.replace(u'.', u'_');
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                 .arg(sender, options.value(QStringLiteral("handle_token")).toString());
        c.send(m.createReply(QVariant::fromValue(QDBusObjectPath(path))));
        QDBusArgument rgb;
        rgb.beginStructure();
        rgb << 0.2 << 0.4 << 0.8;
        rgb.endStructure();
        QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"),
                                                         QStringLiteral("Response"));
        signal << Response << QVariantMap{{QStringLiteral("color"), QVariant::fromValue(rgb)}};
        FBus.send(signal);
        return true;
    }

private:
    QDBusConnection FBus;
};

bool WaitFor(const std::function<bool()>& Condition, int TimeoutMs) { return TestSupport::PumpUntil(Condition, TimeoutMs); }

TEST(ScreenColorPortal, TakesThePortalsColourAndEndsOnCancel)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) GTEST_SKIP() << "dbus-daemon missing";
    // A bus of our own, before anything in this process opens the session bus.
    TPrivateSessionBus bus;
    ASSERT_TRUE(bus.Ok());
    const QByteArray savedAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.Address.toUtf8());
    TScreenColorPicker::TestUsePortal = true;
    // (before the bus's daemon ends)
    struct TRestore {
        QByteArray Address;
        ~TRestore()
        {
            TScreenColorPicker::TestUsePortal = false;
            QDBusConnection::disconnectFromBus(QStringLiteral("fakeportal"));
            qputenv("DBUS_SESSION_BUS_ADDRESS", Address);
        }
    } restore{savedAddress};

    EXPECT_FALSE(TScreenColorPicker::Available()) << "no portal yet";
    TScreenColorPicker picker;
    EXPECT_FALSE(picker.Start(nullptr));

    QDBusConnection server = QDBusConnection::connectToBus(bus.Address, QStringLiteral("fakeportal"));
    ASSERT_TRUE(server.isConnected());
    TFakePortal portal(server);
    ASSERT_TRUE(server.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal));
    ASSERT_TRUE(server.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    EXPECT_TRUE(TScreenColorPicker::Available());

    TColor picked = clNone;
    int cancelled = 0;
    picker.OnPicked = [&](TColor c) { picked = c; };
    picker.OnCancelled = [&] { ++cancelled; };
    ASSERT_TRUE(picker.Start(nullptr));
    EXPECT_TRUE(picker.Picking());
    EXPECT_TRUE(WaitFor([&] { return picked != clNone; }, 5000));
    EXPECT_EQ(picked, Colors::Rgb(51, 102, 204));
    EXPECT_FALSE(picker.Picking());

    portal.Response = 1;  // the user cancelled the desktop's picker
    picked = clNone;
    ASSERT_TRUE(picker.Start(nullptr));
    EXPECT_TRUE(WaitFor([&] { return cancelled == 1; }, 5000));
    EXPECT_EQ(picked, clNone);
    EXPECT_EQ(portal.Calls, 2);

    server.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
}

}  // namespace ScreenColorPortalTest
