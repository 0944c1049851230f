// Environment > Export... and Import...: the settings archive dialog with the main window's own steps.
#include "MainForm.h"
#include "MainFormHelper.h"

#include "DataFolder.h"

#include "app/settings/ImportExportForm.h"
#include "common/MemIni.h"
#include "platform/Exception.h"

#include <QDir>

// Both menu items share one click handler and are told apart by the bool paired with each name. A
// name MenuItem does not find is skipped.
void TMainForm::SetupImportExport() {
    for (auto [name, import] : {std::pair{"OptionsExport", false}, std::pair{"OptionsImport", true}})
        if (QAction* a = MenuItem(QLatin1String(name))) {
            a->setEnabled(true);
            a->setProperty("OwnHandler", true);
            // The init capture copies the flag into each lambda, so the two connections keep their
            // own value after the loop ends.
            connect(a, &QAction::triggered, this, [this, import = import] { ImportExportClick(import); });
        }
}

void TMainForm::ImportExportClick(bool Import) {
    if (ProgramClosing() || !SettingsIni) return;
    TImportExportForm form(this, GetUserDataFolder(), SettingsIni->FileName(),
                           [this](const QString& S, const QString& K, const QString& D) { return LanguageText(S, K, D); });
    form.FImport = Import;
    form.OnMessage = [this](const QString& Text) { ShowMessage(Text); };
    form.OnAsk = [this](const QString& Text) { return Confirm(Text); };
    // SaveLayout gets true here, which leaves out its named-layout backup.
    form.OnSaveLayouts = [this] {
        SaveToolbarLayouts();
        SaveLayout(true);
        QDir().mkpath(GetUserDataFolder() + QStringLiteral("/Data"));
        SaveDockSiteFile();
        SaveTabGroupLayout();
    };
    form.OnSaveRecentLists = [this] { SaveRecentLists(); };
    form.OnSaveClipTree = [this] { SaveClipPanelState(); };
    form.OnSaveSettings = [] {
        try {
            SettingsIni->UpdateFile();
        } catch (const Exception&) {
        }
    };
    form.OnShowArchive = [this](const QString& Archive) { OpenInWindowsExplorer(Archive); };
    form.OnRestart = [this] {
        // Set before the restart call, so that whatever the call runs already finds it true.
        FHelper->FSettingsImported = true;
        FHelper->RestartApplication();
    };
    // The handler takes the place of exec() and gets the form with its callbacks set. The form
    // lives on the stack, so it must not be kept after the return.
    if (OnImportExportForm) {
        OnImportExportForm(form);
        return;
    }
    form.exec();
}
