// Tessaly, the syntax-definition editor of Quillon: the data folder by Quillon's rule, the main program's settings
// and language file (read only), the window, the command line.
#include "tools/syntax-editor/SynForm.h"

#include "app/datafolder/DataFolder.h"
#include "app/language/WindowFit.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // No window opens larger than its screen's available area.
    WindowFit::Install(app);
    QApplication::setApplicationName(QStringLiteral("Tessaly"));
    DetectInstalledMode();
    TSynEnvironment env = TSynEnvironment::Open(GetUserDataFolder(), ProgramFolder());
    TSynForm form(env);
    form.show();
    form.ProcessCommandLine(QApplication::arguments().mid(1));
    return app.exec();
}
