// Glyphora, the character map of Quillon: the data folder by Quillon's rule, the main program's settings and
// language file (read at start; only its own section is written back at close), the window. No arguments.
#include "tools/charmap/GlyphoraForm.h"

#include "app/datafolder/DataFolder.h"
#include "app/language/WindowFit.h"

#include <QApplication>
#include <QMessageBox>


int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // No window opens larger than its screen's available area.
    WindowFit::Install(app);
    QApplication::setApplicationName(QStringLiteral("Glyphora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Qv Glyphora"));
    DetectInstalledMode();
    TGlyphoraEnvironment env = TGlyphoraEnvironment::Open(GetUserDataFolder());
    TForm1 form(env);
    form.show();
    if (env.SettingsUnreadable)
        QMessageBox::warning(&form, QApplication::applicationDisplayName(),
                             UnreadableSettingsText(env.DataFolder, env.DataFolder + QStringLiteral("/Quillon.ini"),
                                                    env.SettingsProblem));
    return app.exec();
}
