// The clip library panel in the main window: its maker and hooks and the saved tree state.
#include "MainForm.h"
#include "MainFormHelper.h"

#include "DataFolder.h"

#include "app/clips/ClipLibrary.h"
#include "app/clips/forms/ClipDialogs.h"
#include "app/clips/forms/ClipForm.h"
#include "app/clips/forms/ClipInsert.h"
#include "app/commands/MainCommands.h"
#include "app/documents/DocumentMemo.h"
#include "common/MemIni.h"

#include <QDockWidget>

void TMainForm::BindClipPanel() {
    PanelCreators.insert(QStringLiteral("SidePanelClips"), [this](QDockWidget* Host) -> QWidget* {
        if (ProgramClosing() || ClipPanel) return nullptr;
        const TClipText text = [this](const QString& S, const QString& K, const QString& D) { return LanguageText(S, K, D); };
        auto* form = new TQvClipForm(GetUserDataFolder(), SettingsIni.get(), text, Host);
        form->OnImage = [this](int Index) { return ToolbarImage(Index); };
        form->OnActiveMemo = [this]() -> TQvMemo* { return FCommands ? FCommands->GetMemoControl() : nullptr; };
        form->OnPanelVisible = [this] {
            QDockWidget* d = DockPanel(QStringLiteral("SidePanelClips"));
            return d && d->isVisible();
        };
        form->OnLibrarySaved = [this] { LoadClipShortcuts(); };
        form->OnCheckShortcut = [this, text](const QString& Key, bool Folder, QString& Holder) {
            TClipShortcutSources s;
            s.Actions = FActionList;
            s.Settings = SettingsIni.get();
            s.DataFolder = GetUserDataFolder();
            s.Text = text;
            return ClipCheckShortcut(s, Folder, Key, Holder);
        };
        form->OnSyntaxList = [] {
            return SettingsIni ? SettingsIni->ReadString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), QString()).split(u'|', Qt::SkipEmptyParts)
                               : QStringList();
        };
        form->OnHelp = [this] { ShowHelp(QString(), 47); };
        form->OnMessage = [this](const QString& M) { ShowMessage(M); };
        form->SetSyncOptions(&ClipSyncOptions);
        form->SetCustomize();
        if (FHelper) FHelper->AddLanguageForm(form, [form, text] { form->SetLanguage(text); });
        ClipPanel = form;
        TraceViewRows(form->ElClipTree, QStringLiteral("ClipTree"));
        return form;
    });
    // Clip shortcuts go to ClipFromShortcut (MainFormClipShortcuts.cpp); OnClipFromShortcut stays a test hook.
}

void TMainForm::SaveClipPanelState() {
    if (!ClipPanel) return;
    ClipPanel->SaveSettings();
    ClipPanel->SaveTreeState();
}
