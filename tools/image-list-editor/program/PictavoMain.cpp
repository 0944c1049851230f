// Pictavo, the image list editor of Quillon: the data folder by Quillon's rule and the window. No arguments, no
// settings, no language file.
#include "tools/image-list-editor/ImageListForm.h"

#include "app/datafolder/DataFolder.h"
#include "app/language/WindowFit.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // No window opens larger than its screen's available area.
    WindowFit::Install(app);
    QApplication::setApplicationName(QStringLiteral("Pictavo"));
    DetectInstalledMode();
    TImageListForm form(GetUserDataFolder());
    form.show();
    // This program never writes Quillon.ini; one that cannot be read is said, and the English texts are used.
    const QString settings = GetUserDataFolder() + QStringLiteral("/Quillon.ini");
    QString problem;
    if (SettingsFileUnreadable(settings, &problem))
        QMessageBox::warning(&form, QStringLiteral("Pictavo"), UnreadableSettingsText(GetUserDataFolder(), settings, problem));
    return app.exec();
}
