// The main window's session commands: open a named session, the session manager, Save Session and
// "Exit and save session".
#include "MainForm.h"

#include "DataFolder.h"
#include "Trace.h"

#include "app/startpage/Sessions.h"
#include "common/MemIni.h"

#include <QCheckBox>
#include <QListWidget>

void TMainForm::BindSessionActions() {
    // Before the menu table is laid out: its entries take the commands that have a handler by then.
    auto bind = [this](const char* Name, std::function<void()> Run, std::function<void()> Update = {}) {
        const QString name = QString::fromLatin1(Name);
        // Finds or creates the action by name, so binding again replaces its handlers and adds no
        // second one. A command bound without Update loses any earlier update handler and stays
        // enabled.
        TQvAction* a = FActionList->Find(name);
        if (!a) a = FActionList->Add(name, QStringLiteral("File"), QString(), QKeySequence(), {});
        a->OnExecute = std::move(Run);
        a->OnUpdate = std::move(Update);
        a->setEnabled(true);
    };
    bind("OpenSessionManagerAction", [this] { OpenSessionManagerActionExecute(); });
    bind("SaveSessionAction", [this] { SaveSessionActionExecute(); }, [this] { SaveSessionActionUpdate(); });
    bind("ExitAndSaveSessionAction", [this] { ExitAndSaveSessionActionExecute(); });
}

TSessionTextFunc TMainForm::SessionTexts() const {
    // The function holds the window's pointer, so it may be used only while the window exists. The
    // dialogs here are local to window methods and keep to that.
    return [this](const QString& S, const QString& K, const QString& D) { return LanguageText(S, K, D); };
}

void TMainForm::OpenSession(const QString& S, TMemIniFileW* Sf2) {
    if (TraceMode > 0) WriteDebugTrace(QStringLiteral(">OpenSession()"), true);
    DebugList().append(QStringLiteral("### OpenSession()"));
    std::unique_ptr<TMemIniFileW> own;
    // A caller that has the sessions file open passes it and keeps ownership. Otherwise the file
    // is opened here, and own keeps it alive until the method ends.
    if (!Sf2) {
        TraceBoth(QStringLiteral("OpenSession() - New ini file"), QStringLiteral("OpenSession() - New ini file!"));
        own = Sessions::OpenSessionsFile(Sessions::SessionsFileName(GetUserDataFolder()));
        Sf2 = own.get();
    }
    // The session is read in full before anything on screen changes; the steps below work from
    // this copy.
    const Sessions::TSessionData d = Sessions::ReadSession(*Sf2, S);
    ShowDocumentTabGroups(d.TabGroups[0], d.TabGroups[1], d.TabGroups[2]);
    TraceBoth(QStringLiteral("OpenSession() - Set tab groups"), QStringLiteral("OpenSession() - Set tab groups!"));
    const bool closeOpen =
        SettingsIni && SettingsIni->ReadBool(QStringLiteral("SessionOptions"), QStringLiteral("CloseOpenFiles"), true);
    if (!d.ProjectFile.isEmpty()) {
        TraceBoth(QStringLiteral("OpenSession() - Load project"), QStringLiteral("OpenSession() - Load projects!"));
        LoadProjectFile(d.ProjectFile);
    }
    // Closing must come before the files are opened, or it would close the session's own
    // documents. With the setting off, the session's files join those already open.
    if (closeOpen && FDocCommands) {
        TraceBoth(QStringLiteral("OpenSession() - Close all document tabs"), QStringLiteral("OpenSession() - Close all documents!"));
        FDocCommands->CloseAllDocumentTabs(false, false, false);
    }
    if (FDocuments) {
        // View 0 is the starting point, and stays the active one here when the session lists no
        // files.
        FDocuments->SetActiveDocumentView(0);
        TraceBoth(QStringLiteral("OpenSession() - Open files"), QStringLiteral("OpenSession() - Open files!"));
        for (int v = 0; v < 6; ++v) {
            // A view without files is skipped entirely, so neither its page control nor the active
            // view is touched for it.
            const QStringList items = Sessions::SplitList(d.Lists[std::size_t(v)], d.RemoteFileSupport);
            if (items.isEmpty()) continue;
            // ProcessParam is given no view number, so the view is made active before its files
            // are opened.
            FDocuments->SetActiveDocumentView(v);
            TPageControl* pc = FDocuments->GetPageControlFromIndex(v);
            FDocuments->FUpdateAllDocuments = true;
            pc->BeginUpdate();
            for (const QString& item : items) {
                // A failure is swallowed for each file, so one that cannot be opened does not stop
                // the rest. It also ensures that the flag is cleared and EndUpdate matches
                // BeginUpdate below.
                try {
                    ProcessParam(item, 50001, false, false, false, false, false);
                } catch (...) {
                }
            }
            FDocuments->FUpdateAllDocuments = false;
            pc->EndUpdate();
            // Comes after the update lock is released, once for the whole batch of a view.
            FDocuments->PageControlChanged(nullptr, nullptr, false);
        }
    }
    TraceBoth(QStringLiteral("OpenSession() - Done!"), QStringLiteral("OpenSession() - DONE!"));
    DebugList().append(QString());
}

void TMainForm::OpenSessionManagerActionExecute() {
    TSessionManager dlg(SessionTexts(), this);
    std::unique_ptr<TMemIniFileW> ini = Sessions::OpenSessionsFile(Sessions::SessionsFileName(GetUserDataFolder()));
    dlg.Listbox1->addItems(Sessions::SessionNames(*ini));
    dlg.FSessionFile = ini.get();
    dlg.cbClose->setChecked(
        !SettingsIni || SettingsIni->ReadBool(QStringLiteral("SessionOptions"), QStringLiteral("CloseOpenFiles"), true));
    // Cancelling, or accepting without a selected session, leaves the stored setting untouched.
    if (ExecDialog(dlg) != QDialog::Accepted) return;
    const QString name = dlg.SelectedSession();
    if (name.isEmpty()) return;
    // Must be written before OpenSession, which reads this setting back to decide whether to close
    // the open documents. Passing the file already open here spares OpenSession from opening it
    // again.
    if (SettingsIni) SettingsIni->WriteBool(QStringLiteral("SessionOptions"), QStringLiteral("CloseOpenFiles"), dlg.cbClose->isChecked());
    OpenSession(name, ini.get());
}

void TMainForm::SaveSessionActionUpdate() {
    TQvAction* a = FindAction(QStringLiteral("SaveSessionAction"));
    // Saving is offered only while at least one tab is open, as an empty session would list no
    // files.
    if (a) a->setEnabled(FDocuments && !FDocuments->IsAllTabsClosed());
}

void TMainForm::SaveSessionActionExecute() {
    TSaveSession dlg(Sessions::SessionsFileName(GetUserDataFolder()), SessionTexts(), this);
    if (ExecDialog(dlg) != QDialog::Accepted || !FDocuments) return;
    QString lists[6];
    // One list for each of the six views, in the same order in which OpenSession walks them.
    for (int g = 0; g < 6; ++g) FDocuments->GetAllOpenFilesInTabGroup(g, lists[g]);
    // The three counts come from which views are visible, not from how many files they hold;
    // OpenSession restores its tab groups from three such values.
    const std::array<int, 3> counts = Sessions::CountTabGroups([this](int G) { return FDocuments->IsDocumentViewVisible(G); });
    // The project path joins once projects can be opened.
    dlg.SaveToFile(QString(), lists[0], lists[1], lists[2], lists[3], lists[4], lists[5], unsigned(counts[0]),
                   unsigned(counts[1]), unsigned(counts[2]));
    // The start page is told after the file is written, so it can pick up the new session.
    StartPageSessionsChanged();
}

void TMainForm::ExitAndSaveSessionActionExecute() {
    // A running macro recording is stopped first, and a handler that returns false cancels the
    // exit. With no handler set, the exit goes ahead.
    if (FMacroRecording && OnStopMacroRecording && !OnStopMacroRecording()) return;
    // Set before close(), which runs the close event before it returns, so the closing code
    // already finds the flag.
    FExitSaveSession = true;
    close();
}
