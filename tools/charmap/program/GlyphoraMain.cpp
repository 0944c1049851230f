// Glyphora, the character map of Quillon: the data folder by Quillon's rule, the main program's settings and
// language file (read at start; only its own section is written back at close), the window. No arguments.
#include "tools/charmap/GlyphoraForm.h"

#include "app/datafolder/DataFolder.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include "common/MemIni.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glyphora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Qv Glyphora"));
    DetectInstalledMode();
    TGlyphoraEnvironment env = TGlyphoraEnvironment::Open(GetUserDataFolder());
    TForm1 form(env);
    form.show();
    if (env.SettingsUnreadable) {
        // The text of the shipped English file when there is one (the settings name no language now).
        QString text = QStringLiteral("The settings file \"%1\" cannot be read (%2). It is left as it is; this run uses the defaults and does not save its settings.");
        const QString eng = env.DataFolder + QStringLiteral("/Language/eng.ini");
        if (QFileInfo(eng).isFile()) {
            TMemIniFileW lang(eng, 65001, TMemIniFile::rmKeepValues);
            const QString t = lang.ReadString(QStringLiteral("Messages"), QStringLiteral("SettingsUnreadable"), QString());
            if (!t.trimmed().isEmpty()) text = t;
        }
        QMessageBox::warning(&form, QApplication::applicationDisplayName(),
                             text.arg(env.DataFolder + QStringLiteral("/Quillon.ini"), env.SettingsProblem));
    }
    return app.exec();
}
