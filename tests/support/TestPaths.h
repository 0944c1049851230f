// Where the trees under test lie. Known when a suite runs, not compiled into each test object: a path in the compile
// command makes every test source of a fresh clone in another folder miss the compiler cache.
#pragma once

#include <QString>

// The source tree (the folder of the top CMakeLists.txt).
QString QvTestSourceDir();
// The build tree the suite was built in.
QString QvTestBuildDir();
// Whether the tree is a sanitizer's (its suites run many times slower and shrink their heaviest documents).
bool QvTestSanitized();
// Programs the build tree holds.
inline QString QvQuillonExe() { return QvTestBuildDir() + QStringLiteral("/app/Quillon"); }
// The scripted language server of the client's tests.
inline QString QvFakeLspServerExe() { return QvTestBuildDir() + QStringLiteral("/tests/lsp/fake_lsp_server"); }
inline QString QvRunOncePeerExe() { return QvTestBuildDir() + QStringLiteral("/tests/common/runonce_peer"); }
