// Test entry for suites that need only QtCore.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TimeLimitStacks.h"

int main(int argc, char** argv) {
  // A home of the suites' own: a shell panel sources ~/.bashrc (a slow or half-rehashed pyenv there kept the
  // prompt away for a minute) and settings would land in the user's ~/.config.
  QTemporaryDir home(QDir::tempPath() + QStringLiteral("/qv-test-home-XXXXXX"));
  if (home.isValid()) qputenv("HOME", QFile::encodeName(home.path()));
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // A suite ctest ends at its time limit leaves its stacks and its programs' in its log.
  time_limit_stacks::Start();
  return RUN_ALL_TESTS();
}
