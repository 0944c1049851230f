// Test entry for widget suites: a QApplication on the offscreen platform unless told otherwise.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TimeLimitStacks.h"

#include <unistd.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Suites that meet the web previews: the engine shares GL contexts, and its sandbox cannot run as root (CI).
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // A home of the suites' own: a shell panel sources ~/.bashrc (a slow or half-rehashed pyenv there kept the
  // prompt away for a minute) and settings would land in the user's ~/.config.
  QTemporaryDir home(QDir::tempPath() + QStringLiteral("/qv-test-home-XXXXXX"));
  if (home.isValid()) qputenv("HOME", QFile::encodeName(home.path()));
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // A suite ctest ends at its time limit leaves its stacks and its programs' in its log.
  time_limit_stacks::Start();
  return RUN_ALL_TESTS();
}
