// The one object that names the trees' folders (one compile per tree, never in a precompiled header or batch).
#include "TestPaths.h"

QString QvTestSourceDir() { return QStringLiteral(QV_PATHS_SOURCE_DIR); }

QString QvTestBuildDir() { return QStringLiteral(QV_PATHS_BUILD_DIR); }

bool QvTestSanitized()
{
#ifdef QV_SANITIZED_BUILD
    return true;
#else
    return false;
#endif
}
