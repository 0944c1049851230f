// The remote area's entries of the main window: the profile list behind File > FTP > Settings... and the
// upload menu's Settings....
#include "MainForm.h"
#include "MainFormHelper.h"

#include "app/documents/MainFunctions.h"
#include "app/remote/FtpConnect.h"
#include "common/MemIni.h"

#include <QMenu>

bool TMainFormHelper::FTPAddressDlg() {
    auto* form = qobject_cast<TMainForm*>(parent());
    if (SettingsIni) SetProfilePassPhrase(SettingsIni->ReadString(QStringLiteral("Remote"), QStringLiteral("ProfilePassPhrase"), QString()));
    TFTPConnect dlg(form);
    if (form)
        dlg.ToolbarIcon = [form](int Index) {
            return form->FToolbarImageList.Images ? form->FToolbarImageList.Images->Icon(Index) : QIcon();
        };
    dlg.SystemProxy = [](const QString& Protocol, QString& Host, int& Port) { GetSystemProxy(Protocol, Host, Port); };
    const int result = OnRunProfileList ? OnRunProfileList(dlg) : dlg.exec();
    if (result != QDialog::Accepted || dlg.FTPProfile.isEmpty()) return false;
    FLastConnectProfile = dlg.FTPProfile;
    FLastConnectRequest = dlg.Request;
    return true;
}

void TMainForm::BindRemoteMenus() {
    for (const char* name : {"FileFTPSettings", "umSettings"})
        if (QAction* a = MenuItem(QLatin1String(name))) {
            a->setEnabled(true);
            a->setProperty("OwnHandler", true);
            // The submenu holding the entry opens now that it has an enabled entry.
            for (QObject* o : a->associatedObjects())
                if (auto* m = qobject_cast<QMenu*>(o)) m->menuAction()->setEnabled(true);
            connect(a, &QAction::triggered, this, [this] { FHelper->FTPAddressDlg(); });
        }
}
