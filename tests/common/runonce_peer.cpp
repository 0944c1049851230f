// Test peer of the single-instance guard. Default: a later instance that waits for the first one's window and
// hands over its arguments. QV_PEER_MODE=hold: become the first instance and wait to be killed. =run: Run().
// =send: another program on the channel: sends code QV_PEER_CODE with the text QV_PEER_TEXT (UTF-8 in the
// variable, UTF-16 on the channel) to the first instance's window and prints the reply. QV_PEER_DATA: the data
// folder whose instance to reach (each data folder has its own channel), else the default channel.
#include "common/cmpRunOnce.h"
#include "platform/SessionChannel.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <memory>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QByteArray mode = qgetenv("QV_PEER_MODE");
    const QString dataFolder = qEnvironmentVariable("QV_PEER_DATA");
    const std::unique_ptr<TRunOnce> made = dataFolder.isEmpty()
                                               ? std::make_unique<TRunOnce>()
                                               : std::make_unique<TRunOnce>(TRunOnce::MapNameFor(dataFolder));
    TRunOnce& once = *made;
    if (mode == "hold") {
        if (!once.Check(std::uint64_t(::getpid()))) return 3;
        std::puts("ready");
        std::fflush(stdout);
        for (;;) ::pause();
    }
    if (mode == "run") return once.Run(std::uint64_t(::getpid())) ? 4 : 0;
    if (mode == "send") {
        const std::uint64_t window = once.GetWinHandle();
        if (window == 0) return 5;
        const QString text = QString::fromUtf8(qgetenv("QV_PEER_TEXT"));
        const QByteArray data(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        std::int64_t reply = 0;
        if (!SessionChannel::SendCopyData(window, qgetenv("QV_PEER_CODE").toULongLong(), data, &reply)) return 6;
        std::printf("reply %lld\n", static_cast<long long>(reply));
        return 0;
    }
    if (once.Check(std::uint64_t(::getpid()))) return 3;  // nobody to hand over to
    for (int i = 0; i < 100 && once.GetWinHandle() == 0; ++i) QThread::msleep(50);
    if (once.GetWinHandle() == 0) return 5;
    once.SendToInstance();
    return 0;
}
