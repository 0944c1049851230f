// The site manager panel's window side: its maker, the answers to the site worker's questions through the
// shared connection's dialogs, and its end when the window closes.
#include "MainForm.h"
#include "MainFormHelper.h"
#include "DataFolder.h"
#include "TimerPool.h"
#include "Trace.h"

#include "app/dialogs/Prompt.h"
#include "app/remote/engine/RemoteConnection.h"
#include "app/sites/forms/SitesForm.h"

#include <QDockWidget>
#include <QEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace MainFormSites {

// With the trace on, where the panel's buttons and trees stand in the window whenever they are placed, and what a
// tree holds after each job (for the trace reader: the end-to-end run clicks and checks by these lines).
class TSitesPlaceTrace : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        const QEvent::Type t = Event->type();
        if (TraceMode > 0 && (t == QEvent::Show || t == QEvent::Move || t == QEvent::Resize)) {
            auto* w = static_cast<QWidget*>(Watched);
            const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
            WriteDebugTrace(QStringLiteral("Sites widget %1 | Rect=%2,%3,%4,%5")
                                .arg(w->objectName()).arg(at.x()).arg(at.y()).arg(w->width()).arg(w->height()));
        }
        return false;
    }
};

void TraceTree(const QTreeWidget* Tree) {
    if (TraceMode <= 0) return;
    QStringList items;
    const std::function<void(const QTreeWidgetItem*, int)> walk = [&](const QTreeWidgetItem* N, int Depth) {
        for (int i = 0; i < N->childCount(); ++i) {
            items << QString(Depth, u'>') + N->child(i)->text(0);
            if (N->child(i)->isExpanded()) walk(N->child(i), Depth + 1);
        }
    };
    for (int i = 0; i < Tree->topLevelItemCount(); ++i) {
        items << Tree->topLevelItem(i)->text(0);
        walk(Tree->topLevelItem(i), 1);
    }
    WriteDebugTrace(QStringLiteral("Sites tree %1 | Items=%2").arg(Tree->objectName(), items.join(u'|')));
}

}  // namespace MainFormSites

void TMainForm::SetupSitesPanel() {
    PanelCreators.insert(QStringLiteral("SidePanelSites"), [this](QDockWidget* Host) -> QWidget* {
        if (ProgramClosing()) return nullptr;
        TMainFormHelper* h = FHelper;
        TSitesFormHooks k;
        k.Text = [h](const QString& S, const QString& K, const QString& D) { return h->ReadString(S, K, D); };
        // The server buttons' indexes name images our toolbar list does not hold (there they are other pictures or
        // empty): the panel's own server images stand in.
        k.Image = [this](int i) {
            if (i == 155 || i == 157 || i == 181 || i == 182) return QIcon();
            return FToolbarImageList.Images ? FToolbarImageList.Images->Icon(i) : QIcon();
        };
        k.DataFolder = [] { return GetUserDataFolder(); };
        k.SyncStore = [] { return SiteSyncStoreOfRecords(); };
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
        auto made = std::make_shared<QPointer<TSitesForm>>();
        k.SetCaption = [Host, made](const QString& Caption) {
            if (Host) Host->setWindowTitle(Caption);
            if (TraceMode > 0) {
                WriteDebugTrace(QStringLiteral("Sites caption: ") + Caption);
                if (*made) MainFormSites::TraceTree((*made)->LocalTreeView);
            }
        };
        k.EnableLSPTimer = [this] {
            if (TimerPool()) TimerPool()->SetEnabled(TTimerPool::LSPSites, true);
        };
        auto* form = new TSitesForm(std::move(k), Host);
        form->setObjectName(QStringLiteral("SitesForm"));
        *made = form;
        if (TraceMode > 0) {
            auto* place = new MainFormSites::TSitesPlaceTrace(form);
            const QList<QWidget*> placed{form->stSites, form->stLocal, form->stRemote,
                                         form->stTest,  form->btnStop, form->ElPageControl1};
            for (QWidget* w : placed) w->installEventFilter(place);
            form->OnJobEnd = [form](TTransferType, const TSiteJobList&, const QString&) {
                for (const QTreeWidget* t : {form->LocalTreeView, form->RemoteTreeView, form->TestTreeView})
                    MainFormSites::TraceTree(t);
            };
        }
        return form;
    });
}

void TMainFormHelper::CloseSite(bool Exit) {
    if (auto* f = dynamic_cast<TSitesForm*>(SitesForm())) f->CloseSite(Exit);
}
