// The File Commander page's window side: the file manager's maker with the operations it is handed, what turning
// to the page does, and its options saved when the window closes.
#include "MainForm.h"
#include "MainFormHelper.h"
#include "DataFolder.h"

#include "app/dialogs/Prompt.h"
#include "app/documents/Documents.h"
#include "app/remote/RemoteDir.h"
#include "app/remote/engine/RemoteConnection.h"
#include "app/sites/filemanager/FMFormUnit.h"
#include "common/MemIni.h"

#include <QApplication>
#include <QTabWidget>

namespace {

TFMForm* ExistingFM(const TMainFormHelper* H) {
    return H ? dynamic_cast<TFMForm*>(H->Form(QStringLiteral("ElTabFTP"))) : nullptr;
}

}  // namespace

void TMainFormHelper::ResizePublishPage() {
    if (TFMForm* fm = ExistingFM(this)) fm->ResizePublishPage();
}

void TMainFormHelper::SetPathAsUploaded(const QString& Path) {
    if (TFMForm* fm = ExistingFM(this)) fm->SetPathAsUploaded(Path);
}

void TMainForm::SetupFileManager() {
    FHelper->PageCreators.insert(QStringLiteral("ElTabFTP"), [this](QWidget* Host) -> QWidget* {
        if (ProgramClosing()) return nullptr;
        TMainFormHelper* h = FHelper;
        TFMFormHooks k;
        k.PageShown = [this] { return ElMainPageControl && ElMainPageControl->currentIndex() == 3; };
        k.Connect = [h] { h->btnPublishConnectClick(); };
        k.Disconnect = [h] { h->FTPDisconnect(); };
        k.Profiles = [h] { h->FTPAddressDlg(); };
        k.ShowLog = [h] { h->tbPublishLogClick(); };
        k.ChangeDir = [h](const QString& Folder) { return h->ChangeFTPDir(Folder); };
        k.CheckConnection = [h] { return h->HasRemote() && h->CheckFTPConnection(); };
        k.Connected = [h] { return h->FTPConnected(); };
        k.Connection = [h]() -> TRemoteConnection* { return h->HasRemote() ? &h->Remote() : nullptr; };
        k.CurrentDir = [h] { return h->HasRemote() ? FTPGetCurrentDir(h->Remote()) : QString(); };
        k.RootPath = [h] { return h->HasRemote() ? h->Remote().RootPath() : QString(); };
        k.SubFolders = [h](const QString& Path) {
            QStringList names;
            if (!h->HasRemote()) return names;
            TRemoteConnection& r = h->Remote();
            if (r.IsSftp()) return GetFTPTreeList(r, Path);
            // FTP: the client lists the folder from inside it.
            if (!r.CheckFTPConnection()) throw Exception(h->ReadString(QStringLiteral("Messages"), QStringLiteral("022"),
                                                                    QStringLiteral("Could not connect to FTP server.")));
            if (!Path.isEmpty() && r.Ftp().RetrieveCurrentDir() != Path) r.Ftp().ChangeDir(Path);
            for (const TRemoteEntry& e : r.Ftp().List())
                if (e.Kind == TRemoteEntryKind::Dir) names << e.Name;
            return names;
        };
        k.LoadRemoteFile = [h](const QString& Name) { h->FTPLoadFile(Name); };
        k.OpenLocalFile = [this](const QString& Path) {
            if (!FDocuments) return;
            FDocuments->LoadFile(Path, 50001, false, false, true, -1, -1, false, false, false, QString(), false, true,
                                 QString(), nullptr, false);
            if (ElMainPageControl) ElMainPageControl->setCurrentIndex(1);
        };
        k.ActiveShellFile = [h](const QString& Path) { h->ActiveShellFileName = Path; };
        k.StopMacro = [this] { return !FMacroRecording || StopMacroRecording(); };
        k.Text = [h](const QString& S, const QString& K, const QString& D) { return h->ReadString(S, K, D); };
        k.Image = [this](int i) { return FToolbarImageList.Images ? FToolbarImageList.Images->Icon(i) : QIcon(); };
        k.ErrorBox = [h](const QString& Text) { h->Prompt(QString(), Text, pbOK, TPromptType::Error); };
        k.InputBox = [this](const QString& Caption, const QString& Prompt, QString& Value) {
            return ShowInputBox(Caption, Prompt, Value, false);
        };
        k.Confirm = [h](const QString& Caption, const QString& Question) {
            return h->Prompt(Caption, Question, pbYes | pbNo, TPromptType::Confirmation) == mrYes;
        };
        k.DataFolder = [] { return GetUserDataFolder(); };
        k.ProfileName = [h] { return h->HasRemote() ? h->Remote().ProfileName() : QString(); };
        k.GuiFont = [] { return QApplication::font(); };
        auto* form = new TFMForm(std::move(k), SettingsIni.get(), Host);
        TRemoteConnection& r = h->Remote();
        r.AddPanel(form);
        connect(form, &QObject::destroyed, h, [h, p = static_cast<IRemotePanel*>(form)] {
            if (h->HasRemote()) h->Remote().RemovePanel(p);
        });
        // A connection made before the page existed: its folder is listed now.
        if (r.Connected()) {
            form->SetButtonsEnabled(true);
            form->SetServerLabel(r.ProfileName());
            form->SetRightPage(1);
            if (!r.FOldPublishPath.isEmpty()) form->SetFolder(r.FOldPublishPath);
            h->ChangeFTPDir(form->FolderText());
        }
        return form;
    });
}

void TMainForm::FileManagerPageShown() {
    auto* fm = dynamic_cast<TFMForm*>(FHelper ? FHelper->FMForm() : nullptr);
    if (!fm) return;
    fm->SetRightPage(FHelper->FTPConnected() ? 1 : 0);
    fm->ResizePublishPage();
    fm->SetActiveFileMngPane(true);
}

void TMainForm::SaveFileManagerOptions() {
    if (TFMForm* fm = ExistingFM(FHelper)) fm->SaveOptions();
}
