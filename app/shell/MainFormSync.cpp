/*
 * Connects the synchronise dialog to the running program and opens it modally in two ways.
 * WireSyncDialog fills the dialog's callbacks and data folder for both openers. FileManagerSync
 * then lends the dialog the shared connection and the panes' folders, while SiteSync hands it a
 * profile and two paths. The dialog lives on the opener's stack, so exec has to return before
 * either opener goes on.
 */
#include "MainFormSync.h"

#include "DataFolder.h"
#include "MainForm.h"
#include "MainFormHelper.h"
#include "Trace.h"

#include "app/dialogs/InputBox.h"
#include "app/documents/Documents.h"
#include "app/remote/ConnectDialogs.h"
#include "app/remote/SyncReportDialog.h"
#include "app/remote/engine/RemoteConnection.h"
#include "app/sites/filemanager/FMFormUnit.h"
#include "common/MemIni.h"

#include <QPointer>
#include <QTreeWidget>

void WireSyncDialog(TMainFormHelper* h, TSyncReportDialog& d) {
    auto* form = qobject_cast<TMainForm*>(h->parent());
    d.FDataFolder = GetUserDataFolder();
    if (form)
        d.OnImage = [form](int i) { return form->ToolbarImage(i); };
    d.OnFileDone = [form](const QString& LocalPath) {
        if (form && form->Documents()) form->Documents()->SetMemoDateTime(LocalPath);
    };
    // Three callbacks use the dialog as parent for their questions and the trace reads its rows,
    // so they hold a guarded pointer that turns null if the dialog is gone.
    QPointer<TSyncReportDialog> dialog(&d);
    // Told once the worker has finished, its transfers and records written; with the rows left (the failed ones).
    d.OnRunEnded = [dialog] {
        if (TraceMode <= 0) return;
        WriteDebugTrace(QStringLiteral("Synchronize run ended"));
        if (!dialog) return;
        for (int i = 0; i < dialog->ListView1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* it = dialog->ListView1->topLevelItem(i);
            WriteDebugTrace(QStringLiteral("Synchronize row | %1 | %2 | %3").arg(it->text(0), it->text(2), it->text(3)));
        }
    };
    d.OnAskPassword = [dialog](const QString& Title, const QString& Prompt, QString& Value) {
        return ::ShowInputBox(Title, Prompt, Value, true, false, dialog.data());
    };
    d.OnAcceptHostKey = [dialog](const TRemoteHostKey& Key, bool Changed, bool& Store) {
        return AskHostKeyAccepted(Key, Changed, Store, dialog.data());
    };
    d.OnAskPrompts = [dialog](const QString& Name, const QString& Instruction, const QList<TRemotePrompt>& Prompts,
                              QStringList& Answers) { return AskPromptAnswers(Name, Instruction, Prompts, Answers, dialog.data()); };
    // An empty result means that no fingerprint is accepted for the profile: without settings, or
    // with TrustCertificate off, a stored fingerprint is not returned.
    d.OnTrustedFingerprint = [](const QString& Profile) {
        if (!SettingsIni || !SettingsIni->ReadBool(Profile, QStringLiteral("TrustCertificate"), false)) return QString();
        return SettingsIni->ReadString(Profile, QStringLiteral("CertificateFingerprint"), QString());
    };
}

void FileManagerSync(TMainFormHelper* h, TFMForm* fm, const QStringList& Selection) {
    if (!fm || !h->HasRemote() || !h->CheckFTPConnection()) return;
    TRemoteConnection& r = h->Remote();
    TSyncReportDialog d(fm);
    WireSyncDialog(h, d);
    d.FShared = &r;
    d.FLocalRoot = fm->LeftPane->Folder();
    d.FRemoteRoot = fm->FolderText();
    d.FFileList = Selection;
    QPointer<TFMForm> form(fm);
    // The capture copies the handler set by WireSyncDialog before the assignment replaces it, so a
    // finished run refreshes the left pane and still writes the trace.
    d.OnRunEnded = [form, traced = d.OnRunEnded] {
        if (form) form->LeftPane->Refresh();
        traced();
    };
    r.FAbortFTP = false;
    r.FTransferDataFTP = false;
    d.exec();
    r.FAbortFTP = false;
    r.FTransferDataFTP = false;
    // The modal loop may have outlived the file manager or the connection, so both are checked
    // again before the remote folder is listed.
    if (form && h->HasRemote() && h->FTPConnected()) h->ChangeFTPDir(form->FolderText());
}

void SiteSync(TMainFormHelper* h, QWidget* Owner, const QString& Profile, const QString& LocalPath, const QString& RemotePath,
              bool IncludeHidden, const QStringList& Selection) {
    TSyncReportDialog d(Owner);
    WireSyncDialog(h, d);
    d.FSyncSites = true;
    d.FSyncOptions = TSiteSyncOptions{Profile, LocalPath, RemotePath, IncludeHidden};
    d.FFileList = Selection;
    d.exec();
}
