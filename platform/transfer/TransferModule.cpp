// The transfer library: the one place that links libcurl, libssh and OpenSSL. It exports the table of their
// functions that the program's transfer code calls (platform/TransferCalls.h).
#include "platform/TransferApi.h"

extern "C" __attribute__((visibility("default"))) const TTransferApi* QuillonTransferModule() {
    static const TTransferApi api = [] {
        TTransferApi a{};
        a.Version = kTransferModuleVersion;
#define QV_TRANSFER_FILL(F) a.F = &::F;
        QV_TRANSFER_FUNCTIONS(QV_TRANSFER_FILL)
#undef QV_TRANSFER_FILL
        return a;
    }();
    return &api;
}
