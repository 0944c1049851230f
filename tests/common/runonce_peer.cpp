// Test peer of the single-instance guard. Default: a later instance that waits for the first one's window and
// hands over its arguments. QV_PEER_MODE=hold: become the first instance and wait to be killed. =run: Run().
#include "common/cmpRunOnce.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QByteArray mode = qgetenv("QV_PEER_MODE");
    TRunOnce once;
    if (mode == "hold") {
        if (!once.Check(std::uint64_t(::getpid()))) return 3;
        std::puts("ready");
        std::fflush(stdout);
        for (;;) ::pause();
    }
    if (mode == "run") return once.Run(std::uint64_t(::getpid())) ? 4 : 0;
    if (once.Check(std::uint64_t(::getpid()))) return 3;  // nobody to hand over to
    for (int i = 0; i < 100 && once.GetWinHandle() == 0; ++i) QThread::msleep(50);
    if (once.GetWinHandle() == 0) return 5;
    once.SendToInstance();
    return 0;
}
