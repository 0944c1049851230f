// The site manager panel's window side: its maker, the answers to the site worker's questions through the
// shared connection's dialogs, and its end when the window closes.
#include "MainForm.h"
#include "MainFormHelper.h"
#include "DataFolder.h"
#include "TimerPool.h"

#include "app/dialogs/Prompt.h"
#include "app/remote/engine/RemoteConnection.h"
#include "app/sites/forms/SitesForm.h"

#include <QDockWidget>
#include <QInputDialog>
#include <QLineEdit>

void TMainForm::SetupSitesPanel() {
    PanelCreators.insert(QStringLiteral("SidePanelSites"), [this](QDockWidget* Host) -> QWidget* {
        if (ProgramClosing()) return nullptr;
        TMainFormHelper* h = FHelper;
        TSitesFormHooks k;
        k.Text = [h](const QString& S, const QString& K, const QString& D) { return h->ReadString(S, K, D); };
        k.Image = [this](int i) { return FToolbarImageList.Images ? FToolbarImageList.Images->Icon(i) : QIcon(); };
        k.DataFolder = [] { return GetUserDataFolder(); };
        k.Message = [h](const QString& Text) { h->Prompt(QString(), Text, pbOK, TPromptType::Information); };
        k.AskPassword = [this](const QString& Caption, const QString& Prompt, QString& Value) {
            QInputDialog dlg(this);
            dlg.setObjectName(QStringLiteral("SitePassword"));
            dlg.setWindowTitle(Caption);
            dlg.setLabelText(Prompt);
            dlg.setTextEchoMode(QLineEdit::Password);
            dlg.setTextValue(Value);
            if (dlg.exec() != QDialog::Accepted) return false;
            Value = dlg.textValue();
            return true;
        };
        k.AskHostKey = [h](const TRemoteHostKey& Key, bool Changed) { return h->Remote().Host().AskHostKey(Key, Changed); };
        k.AskPrompts = [h](const QString& Name, const QString& Instruction, const QList<TRemotePrompt>& Prompts,
                           QStringList& Answers) {
            return h->Remote().Host().AskPrompts(Name, Instruction, Prompts, Answers);
        };
        k.AskCertificate = [h](const QString& Profile, const TRemoteCertInfo& Info) {
            IRemoteHost& r = h->Remote().Host();
            const QString trusted = r.TrustedFingerprint(Profile);
            if (!trusted.isEmpty() && trusted.compare(Info.Sha256Fingerprint, Qt::CaseInsensitive) == 0) return true;
            if (!r.AskCertificate(Info)) return false;
            r.StoreTrust(Profile, Info.Sha256Fingerprint);
            return true;
        };
        k.AskOverwrite = [h](const QString& Caption, const QString& Text) {
            return h->Prompt(Caption, Text, pbYes | pbNo | pbNoToAll | pbYesToAll, TPromptType::Confirmation);
        };
        k.SetCaption = [Host](const QString& Caption) {
            if (Host) Host->setWindowTitle(Caption);
        };
        k.EnableLSPTimer = [this] {
            if (TimerPool()) TimerPool()->SetEnabled(TTimerPool::LSPSites, true);
        };
        auto* form = new TSitesForm(std::move(k), Host);
        form->setObjectName(QStringLiteral("SitesForm"));
        return form;
    });
}

void TMainFormHelper::CloseSite(bool Exit) {
    if (auto* f = dynamic_cast<TSitesForm*>(SitesForm())) f->CloseSite(Exit);
}
