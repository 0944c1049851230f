// Loads the transfer library at the first call that needs libcurl, libssh or OpenSSL.
#include "TransferApi.h"

#include "Exception.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <mutex>

std::atomic<const TTransferApi*> gTransferApi{nullptr};

namespace {

std::mutex gTransferLock;
QString gProblem;
std::function<QString(const QString&)> gMessage;

// The program's folder, also without an application object (the command-line tools, early calls).
QString ProgramFolder() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

QString LoadMessage(const QString& Problem) {
    if (gMessage) return gMessage(Problem);
    return QStringLiteral("Network connections cannot be made: the transfer library could not be loaded (%1).").arg(Problem);
}

}  // namespace

const TTransferApi& LoadTransferApi() {
    std::lock_guard<std::mutex> lock(gTransferLock);
    if (const TTransferApi* api = gTransferApi.load(std::memory_order_acquire)) return *api;
    if (gProblem.isEmpty()) {
        // Beside the program first (an installed or copied program), then through the program's run path (the
        // build tree's programs and tests).
        const QByteArray beside = QFile::encodeName(ProgramFolder() + u'/' + QLatin1String(kTransferLibrary));
        void* handle = nullptr;
        if (QFileInfo::exists(QFile::decodeName(beside))) handle = ::dlopen(beside.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) handle = ::dlopen(kTransferLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* e = ::dlerror();
            gProblem = e ? QString::fromLocal8Bit(e) : QLatin1String(kTransferLibrary);
        } else {
            using TEntry = const TTransferApi* (*)();
            auto entry = reinterpret_cast<TEntry>(::dlsym(handle, kTransferEntry));
            const TTransferApi* api = entry ? entry() : nullptr;
            if (api && api->Version == kTransferModuleVersion) {
                gTransferApi.store(api, std::memory_order_release);
                return *api;
            }
            gProblem = QLatin1String(kTransferLibrary) + QStringLiteral(": ") + QLatin1String(kTransferEntry);
        }
    }
    throw Exception(LoadMessage(gProblem));
}

QString TransferLoadProblem() {
    std::lock_guard<std::mutex> lock(gTransferLock);
    return gProblem;
}

void SetTransferLoadMessage(std::function<QString(const QString& Problem)> Message) {
    std::lock_guard<std::mutex> lock(gTransferLock);
    gMessage = std::move(Message);
}
