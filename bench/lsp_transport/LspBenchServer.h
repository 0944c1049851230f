// The scripted language server of the transport and sync benchmarks, found in the build tree when they run.
#pragma once

#include "tests/support/TestPaths.h"

#include <QString>

inline QString QvBenchFakeLspServerExe()
{
    return QvTestBuildDir() + QStringLiteral("/bench/lsp_transport/lsp_transport_fake_server");
}
