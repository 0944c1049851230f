// The clipboard history in the main window: its docked panel, the history file at start and exit.
#include "MainForm.h"
#include "Trace.h"

#include "app/clips/forms/ClipboardHistoryForm.h"
#include "app/commands/MainCommands.h"
#include "app/documents/DocumentMemo.h"
#include "common/MemIni.h"

#include <QClipboard>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

QString TMainForm::ClipboardHistoryFile() const { return GetUserDataFolder() + QStringLiteral("/Data/ClipboardHistory.txt"); }

void TMainForm::BindClipboardHistory() {
    if (!FCommands) return;
    FCommands->FClipboardHistory.OnChange = [this] {
        if (ClipboardHistoryForm) ClipboardHistoryForm->UpdateClipboardHistory(FCommands->FClipboardList);
    };
    PanelCreators.insert(QStringLiteral("PanelClipboardHistory"), [this](QDockWidget* Host) -> QWidget* {
        if (ProgramClosing() || ClipboardHistoryForm || !FCommands) return nullptr;
        const TClipText text = [this](const QString& S, const QString& K, const QString& D) { return LanguageText(S, K, D); };
        auto* form = new TQvClipboardHistoryForm(FCommands->FClipboardHistory, text, Host);
        form->OnImage = [this](int Index) { return ToolbarImage(Index); };
        form->SetLanguage(text);
        form->OnInsertText = [this](const QString& Text) {
            TQvMemo* memo = FCommands ? FCommands->GetMemoControl() : nullptr;
            if (!memo) return false;
            memo->InsertText(Text, false);
            memo->setFocus();
            return true;
        };
        form->OnOfferUserClipboard = [this](const QString& Text) {
            QString t = Text;
            bool user = false;
            if (FCommands) FCommands->OnMemoClipboard(t, user);
            return user;
        };
        form->OnSetClipboard = [this](const QString& Text) {
            QClipboard* c = QGuiApplication::clipboard();
            if (!c) {
                ShowMessage(LanguageText(QStringLiteral("Messages"), QStringLiteral("8203"), QStringLiteral("Cannot access the clipboard!")));
                return false;
            }
            c->setText(Text);
            return true;
        };
        form->OnClearClipboard = [] {
            if (QClipboard* c = QGuiApplication::clipboard()) c->clear();
        };
        form->OnReadOptions = [this] { return FCommands->ClipboardHistoryOptions(); };
        form->OnWriteOptions = [this](const TClipboardHistoryOptions& O) {
            if (SettingsIni) O.Write(*SettingsIni);
        };
        // A cleared history stays cleared at the next start.
        form->OnCleared = [this] {
            if (FCommands && FCommands->ClipboardHistoryOptions().Save) SaveClipboardHistoryItems(true);
        };
        if (FHelper) FHelper->AddLanguageForm(form, [form, text] { form->SetLanguage(text); });
        form->UpdateClipboardHistory(FCommands->FClipboardList);
        ClipboardHistoryForm = form;
        TraceViewRows(form->ClipboardListbox, QStringLiteral("ClipboardHistory"));
        return form;
    });
    if (SettingsIni && FCommands->ClipboardHistoryOptions().Save) LoadClipboardHistoryItems();
}

void TMainForm::LoadClipboardHistoryItems() {
    QString error;
    if (!FCommands->FClipboardHistory.LoadFromFile(ClipboardHistoryFile(), &error)) {
        FCommands->FClipboardList.clear();
        // Told once, when the window can show it.
        QMetaObject::invokeMethod(this, [this, error] { ShowMessage(error); }, Qt::QueuedConnection);
    }
}

void TMainForm::SaveClipboardHistoryItems(bool WriteEmpty) {
    if (!FCommands) return;
    QString error;
    if (!FCommands->FClipboardHistory.SaveToFile(ClipboardHistoryFile(), WriteEmpty, &error))
        TraceStep(QStringLiteral("SaveClipboardHistoryItems() - ERROR! ") + error);
}
