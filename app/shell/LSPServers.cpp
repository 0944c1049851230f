// The language servers of the main window: five client slots, the server of a file by its extension, starting,
// closing and restarting, and the client's life-cycle events.
#include "MainFormHelper.h"

#include "DockPanels.h"
#include "MessagePanel.h"
#include "MainForm.h"
#include "TimerPool.h"
#include "Trace.h"
#include "app/dialogs/Prompt.h"
#include "app/documents/DocumentCommands.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/MainFunctions.h"
#include "app/projects/DocumentSymbols.h"
#include "app/projects/ProjectForm.h"
#include "app/sites/forms/SitesForm.h"
#include "common/MemIni.h"
#include "lsp/XLSPClient.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QDockWidget>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <cstring>

using QvLsp::TLSPClient;

namespace {

TMainForm* FormOf(QObject* Helper) { return qobject_cast<TMainForm*>(Helper->parent()); }

bool ClosingOf(QObject* Helper)
{
    TMainForm* f = FormOf(Helper);
    return f && f->ProgramClosing();
}

const TQvProject* OpenProject(TMainForm* Form)
{
    if (!Form || !Form->FProjectForm || !Form->FProjectForm->IsOpen()) return nullptr;
    return &Form->FProjectForm->Project();
}

// The first server of List whose extension lines name AExt (any case); the language id of that line.
const TLSPServerOptions* ServerForExtension(const std::vector<std::unique_ptr<TLSPServerOptions>>& List,
                                            const QString& AExt, QString& LanguageId)
{
    QString ext = AExt;
    if (ext.startsWith(u'.')) ext.remove(0, 1);
    for (const auto& o : List) {
        for (const QString& line : o->LSPExtensions) {
            const qsizetype eq = line.indexOf(u'=');
            const QString names = eq < 0 ? line : line.left(eq);
            for (const QString& n : names.split(u';')) {
                QString name = n.trimmed();
                if (name.startsWith(u'.')) name.remove(0, 1);
                if (!name.isEmpty() && name.compare(ext, Qt::CaseInsensitive) == 0) {
                    LanguageId = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
                    return o.get();
                }
            }
        }
    }
    return nullptr;
}

// A program path for the command line the transport splits: quoted, so blanks and quotes survive.
QString QuoteProgram(const QString& Program)
{
    QString q = Program;
    q.replace(u'"', QStringLiteral("\"\"\""));
    return u'"' + q + u'"';
}

// The traffic of a server whose log is on goes to its log file (the message panel when it names none); the
// server's own messages too when asked for. The file is opened with the next start.
void SetClientLog(TLSPClient* C, const TLSPServerOptions& O)
{
    C->LogItems = O.LSPEnableLogFile ? QvLsp::liServerRPCMessages | QvLsp::liClientRPCMessages |
                                           (O.LSPLogserverMessages ? QvLsp::liServerMessages : 0)
                                     : 0;
    C->LogFileName = O.LSPEnableLogFile ? O.LSPLogFile.trimmed() : QString();
}

QString TrustKey(const QString& Program, const QString& Args)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((Program + u'\n' + Args).toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

}  // namespace

// ---- lookups ----

TLSPClient* TMainFormHelper::LSPGetServer(const QString& s) const
{
    for (const auto& c : FLSPClients)
        if (c && !c->Id.isEmpty() && c->Id == s) return c;
    return nullptr;
}

QString TMainFormHelper::FindLSPFromExtension(const QString& AExt, TLSPClient*& AClient, QString& sId)
{
    AClient = nullptr;
    sId.clear();
    if (AExt.isEmpty()) return QString();
    const TLSPServerOptions* found = nullptr;
    if (const TQvProject* p = OpenProject(FormOf(this))) found = ServerForExtension(p->FLSPServerList, AExt, sId);
    // Then the servers of the site open in the site manager.
    std::vector<std::unique_ptr<TLSPServerOptions>> site;
    if (!found)
        if (const auto* list = SiteLSPServerList()) {
            for (const auto& o : *list) site.push_back(std::make_unique<TLSPServerOptions>(*o));
            found = ServerForExtension(site, AExt, sId);
        }
    if (!found) return QString();
    AClient = LSPGetServer(found->LSPServerName);
    return found->LSPServerName;
}

TLSPServerOptions* TMainFormHelper::GetLSPProjectSetting(const QString& AName) const
{
    TMainForm* form = FormOf(const_cast<TMainFormHelper*>(this));
    if (!form || !form->FProjectForm || !form->FProjectForm->IsOpen()) return nullptr;
    for (const auto& o : form->FProjectForm->Project().FLSPServerList)
        if (o->LSPServerName == AName) return o.get();
    // A server started from the project settings dialog before its OK.
    return OnDialogLSPSetting ? OnDialogLSPSetting(AName) : nullptr;
}

TLSPServerOptions* TMainFormHelper::GetLSPSiteSetting(const QString& AName) const
{
    if (const auto* list = SiteLSPServerList())
        for (const auto& o : *list)
            if (o->LSPServerName == AName) return o.get();
    for (auto it = FSiteDialogServers.rbegin(); it != FSiteDialogServers.rend(); ++it)
        if ((*it)->LSPServerName == AName) return it->get();
    return nullptr;
}

void TMainFormHelper::RenameLSPServer(const QString& OldName, const QString& NewName)
{
    // The slots are used on this thread only: the running client answers to its new name from now on.
    if (TLSPClient* c = LSPGetServer(OldName); c && !NewName.isEmpty() && !LSPGetServer(NewName)) c->Id = NewName;
}

// ---- messages ----

void TMainFormHelper::LSPMessage(const QString& Line, bool ShowPanel)
{
    TMainForm* form = FormOf(this);
    if (!form || !form->MessageListBox) return;
    if (ShowPanel && form->LMDDockManager1) {
        if (QDockWidget* p = form->DockPanel(QStringLiteral("BottomPanelMessage")); p && !form->LMDDockManager1->PanelVisible(p))
            form->LMDDockManager1->ShowPanel(p);
    }
    form->MessageListBox->addItem(Line);
    if (TraceMode > 0) WriteDebugTrace(QStringLiteral("LSP - ") + Line);
    // The scroll lays the list out again: once per batch, not once per line (a chatty server writes thousands).
    if (!FLSPMessageScroll) {
        auto* t = new QTimer(this);
        t->setSingleShot(true);
        t->setInterval(TLSPClient::kErrorBatchMs);
        connect(t, &QTimer::timeout, this, [this] {
            TMainForm* f = FormOf(this);
            if (!f || !f->MessageListBox) return;
            TMessageListBox* list = f->MessageListBox;
            if (list->count() > kLSPMessageRows) list->RemoveRows(0, list->count() - kLSPMessageRows - 1);
            list->scrollToBottom();
        });
        FLSPMessageScroll = t;
    }
    if (!FLSPMessageScroll->isActive()) FLSPMessageScroll->start();
}

// ---- trust ----

bool TMainFormHelper::LSPServerTrusted(const QString& Program, const QString& Args)
{
    const QString key = TrustKey(Program, Args);
    if (SettingsIni) {
        const QString v = SettingsIni->ReadString(QStringLiteral("LSPTrust"), key, QString());
        if (!v.isEmpty()) return v == u"1";
    }
    bool yes = false;
    if (OnAskLSPTrust) {
        yes = OnAskLSPTrust(QString(), Program, Args);
    } else {
        const QString text = ReadText(QStringLiteral("Messages"), QStringLiteral("16002"),
                                      QStringLiteral("Start this language server?")) +
                             QStringLiteral("\n\n") + Program + (Args.isEmpty() ? QString() : u' ' + Args);
        yes = Prompt(QString(), text, pbYes | pbNo, TPromptType::Confirmation) == mrYes;
    }
    SetLSPServerTrusted(Program, Args, yes);
    return yes;
}

void TMainFormHelper::SetLSPServerTrusted(const QString& Program, const QString& Args, bool Trusted)
{
    if (SettingsIni)
        SettingsIni->WriteString(QStringLiteral("LSPTrust"), TrustKey(Program, Args),
                                 Trusted ? QStringLiteral("1") : QStringLiteral("0"));
}

// ---- starting and ending ----

QString TMainFormHelper::ExpandLSPFolder(const QString& Path)
{
    static const struct {
        const char* Name;
        int Csidl;
    } kPlaceholders[] = {{"%appdata%", 0x001A}, {"%localappdata%", 0x001C}, {"%programfiles%", 0x0026},
                         {"%homepath%", 0x0028}};
    for (const auto& p : kPlaceholders) {
        const QString name = QString::fromLatin1(p.Name);
        const qsizetype at = Path.indexOf(name);
        if (at >= 0) return QString(Path).replace(at, name.size(), GetSpecialFolder(p.Csidl));
    }
    return Path;
}

void TMainFormHelper::StartLSPServer(const QString& AName, const QString& APath, const QString& Args,
                                     const QString& ADir, const QString& AEnvList, TLSPClient* AClient,
                                     const QString& AHost, int APort, bool AsSocketServer, bool AsSocketClient)
{
    TLSPClient* client = AClient;
    if (!client) {
        if (LSPGetServer(AName)) return;  // it runs already
        client = FreeLSPSlot();
        if (!client) return;  // five named clients: nothing to do
        // A start of the user's (or the project's or site's): failed starts before it no longer count.
        CancelLSPRestart(AName);
    }
    client->Id = AName;
    SetLSPClientEvents(client);

    const TLSPServerOptions* o = GetLSPProjectSetting(AName);
    if (!o) o = GetLSPSiteSetting(AName);
    if (!o) return;  // the slot keeps the name, no server runs
    SetClientLog(client, *o);

    QString path = ExpandLSPFolder(APath);
    QString program = path;
    if (!program.contains(u'/')) {
        const QString found = QStandardPaths::findExecutable(program);
        if (!found.isEmpty()) program = found;
    }
    const QString dir = !ADir.isEmpty() ? ExpandLSPFolder(ADir)
                                        : (path.contains(u'/') ? QFileInfo(path).absolutePath() : QString());
    // A client connection starts nothing: there is no program to trust.
    if (!AsSocketClient && !LSPServerTrusted(program, Args)) {
        LSPMessage(ReadText(QStringLiteral("Messages"), QStringLiteral("16003"), QStringLiteral("%1 was not started."))
                       .arg(AName));
        return;
    }
    const QString commandLine = QuoteProgram(program) + (Args.isEmpty() ? QString() : u' ' + Args);
    FLSPRestarts[AName].Command = program + (Args.isEmpty() ? QString() : u' ' + Args);
    const QvLsp::TTransportType transport = AsSocketServer   ? QvLsp::TTransportType::ttSocketServer
                                            : AsSocketClient ? QvLsp::TTransportType::ttSocketClient
                                                             : QvLsp::TTransportType::ttStdIO;
    client->RunServer(commandLine, dir, AEnvList, AHost, quint16(APort), transport);
}

TLSPClient* TMainFormHelper::FreeLSPSlot()
{
    TMainForm* form = FormOf(this);
    for (auto& slot : FLSPClients) {
        if (!slot) {
            slot = new TLSPClient(form ? static_cast<QObject*>(form) : static_cast<QObject*>(this));
            return slot;
        }
        if (slot->Id.isEmpty() && !slot->IsRunning()) return slot;
    }
    return nullptr;
}

bool TMainFormHelper::LSPRestartPending(const QString& Name) const
{
    const auto it = FLSPRestarts.find(Name);
    return it != FLSPRestarts.end() && it->second.Pending;
}

void TMainFormHelper::CancelLSPRestart(const QString& Name)
{
    const auto it = FLSPRestarts.find(Name);
    if (it == FLSPRestarts.end()) return;
    if (it->second.Pending) it->second.Pending->deleteLater();
    FLSPRestarts.erase(it);
}

void TMainFormHelper::CloseLSPServer(const QString& AName, bool bExit)
{
    // A restart that waits for its time is called off as well.
    CancelLSPRestart(AName);
    TLSPClient* c = LSPGetServer(AName);
    if (!c) return;
    if (bExit) {
        c->OnExit = nullptr;
        c->ExitServer(true);
    } else {
        c->CloseServer();
    }
}

void TMainFormHelper::LSPRestartAllServers()
{
    // Each server is asked to shut down and then to exit, as a server expects (one told only to exit may
    // leave its work unsaved); that takes up to the client's close and exit timeouts (then the server is
    // killed), and the run is taken down after that: the start timers are armed only after the last run ended.
    auto runs = std::make_shared<std::vector<QPointer<TLSPClient>>>();
    // Restarts that wait for their time are called off: the timers start every server anew.
    for (auto& [name, state] : FLSPRestarts)
        if (state.Pending) state.Pending->deleteLater();
    FLSPRestarts.clear();
    for (auto& c : FLSPClients) {
        if (!c) continue;
        if (c->IsRunning()) {
            c->CloseServer(true);
            runs->push_back(c);
        } else {
            c->Id.clear();  // named without a server (not trusted, no settings): free for the new start
        }
    }
    auto arm = [this] {
        if (TMainForm* form = FormOf(this); form && form->ElTimerPool1 && !form->ProgramClosing()) {
            form->ElTimerPool1->SetEnabled(TTimerPool::LSPProject, true);
            form->ElTimerPool1->SetEnabled(TTimerPool::LSPSites, true);
        }
    };
    if (FLSPRestartWait) FLSPRestartWait->deleteLater();  // a second restart-all waits for all runs again
    if (runs->empty()) {
        arm();
        return;
    }
    auto* wait = new QTimer(this);
    FLSPRestartWait = wait;
    wait->setInterval(20);
    QElapsedTimer since;
    since.start();
    connect(wait, &QTimer::timeout, this, [wait, runs, since, arm] {
        bool running = false;
        for (const auto& c : *runs) running = running || (c && c->IsRunning());
        // A run that never ends (its thread stuck) keeps its name and is left alone; the others start.
        if (running && since.elapsed() < 10000) return;
        wait->stop();
        wait->deleteLater();
        arm();
    });
    wait->start();
}

void TMainFormHelper::TimerLSPProjectTimer()
{
    TMainForm* form = FormOf(this);
    if (!form) return;
    if (form->ElTimerPool1) form->ElTimerPool1->SetEnabled(TTimerPool::LSPProject, false);
    const TQvProject* p = OpenProject(form);
    if (!p) return;
    // A copy of the names: a start may ask the user, and the project may change meanwhile.
    std::vector<TLSPServerOptions> servers;
    for (const auto& o : p->FLSPServerList) servers.push_back(*o);
    for (const TLSPServerOptions& o : servers)
        StartLSPServer(o.LSPServerName, o.LSPServerPath, o.LSPArguments, o.LSPServerInitDir,
                       JoinDelimitedText(o.LSPEnvironment), nullptr, o.LSPHost, o.LSPPort, o.LSPSocketServer,
                       o.LSPSocketClient);
}

void TMainFormHelper::TimerLSPSitesTimer()
{
    TMainForm* form = FormOf(this);
    if (!form) return;
    if (form->ElTimerPool1) form->ElTimerPool1->SetEnabled(TTimerPool::LSPSites, false);
    const auto* list = SiteLSPServerList();
    if (!list) return;
    // A copy: a start may ask the user, and the site may change meanwhile.
    std::vector<TLSPServerOptions> servers;
    for (const auto& o : *list) servers.push_back(*o);
    for (const TLSPServerOptions& o : servers)
        StartLSPServer(o.LSPServerName, o.LSPServerPath, o.LSPArguments, o.LSPServerInitDir,
                       JoinDelimitedText(o.LSPEnvironment), nullptr, o.LSPHost, o.LSPPort, o.LSPSocketServer,
                       o.LSPSocketClient);
}

void TMainFormHelper::UpdateProjectLSPOptions()
{
    const TQvProject* p = OpenProject(FormOf(this));
    if (!p) return;
    for (const auto& o : p->FLSPServerList) {
        TLSPClient* c = LSPGetServer(o->LSPServerName);
        if (!c) continue;
        SetClientLog(c, *o);
    }
}

void TMainFormHelper::UpdateSiteLSPOptions()
{
    const auto* list = SiteLSPServerList();
    if (!list) return;
    for (const auto& o : *list) {
        TLSPClient* c = LSPGetServer(o->LSPServerName);
        if (!c) continue;
        SetClientLog(c, *o);
    }
}

bool TMainFormHelper::RestartLanguageServer(TLSPClient* Client, int DelayMs)
{
    const QString name = Client->Id;
    const TLSPServerOptions* o = GetLSPProjectSetting(name);
    if (!o) o = GetLSPSiteSetting(name);
    if (!o) return false;
    // The exit event comes while the ended run is still being taken down: the new run starts in the same client
    // once that is done (a run started earlier would inherit the old run's state), or in a free slot when
    // another server took that one meanwhile.
    const TLSPServerOptions copy = *o;
    QPointer<TLSPClient> client(Client);
    TLSPRestartState& state = FLSPRestarts[name];
    if (state.Pending) state.Pending->deleteLater();
    auto* wait = new QTimer(this);
    state.Pending = wait;
    wait->setInterval(20);
    QElapsedTimer since;
    since.start();
    connect(wait, &QTimer::timeout, this, [this, wait, client, copy, since, DelayMs] {
        if ((client && client->IsRunning()) || since.elapsed() < DelayMs) return;
        wait->stop();
        wait->deleteLater();
        auto it = FLSPRestarts.find(copy.LSPServerName);
        if (it == FLSPRestarts.end() || it->second.Pending != wait) return;  // called off
        it->second.Pending = nullptr;
        if (ClosingOf(this) || LSPGetServer(copy.LSPServerName)) return;
        TLSPClient* c = client && client->Id.isEmpty() && !client->IsRunning() ? client.data() : FreeLSPSlot();
        if (!c) return;
        it->second.Automatic = true;
        StartLSPServer(copy.LSPServerName, copy.LSPServerPath, copy.LSPArguments, copy.LSPServerInitDir,
                       JoinDelimitedText(copy.LSPEnvironment), c, copy.LSPHost, copy.LSPPort, copy.LSPSocketServer,
                       copy.LSPSocketClient);
    });
    wait->start();
    return true;
}

// ---- client events ----

void TMainFormHelper::SetLSPClientEvents(TLSPClient* Client)
{
    QPointer<TMainFormHelper> self(this);
    Client->OnServerConnected = [this](TLSPClient* C) { OnLSPServerConnected(C); };
    Client->OnInitialize = [this](TLSPClient* C, TLSPInitializeParams& V) { OnLSPInitialize(C, V); };
    Client->OnInitialized = [this](TLSPClient* C, TLSPInitializeResult& V) { OnLSPInitialized(C, V); };
    Client->OnShutdown = [this](TLSPClient* C) { OnLSPShutdown(C); };
    Client->OnExit = [this](TLSPClient* C, int Code, bool Restart) { OnLSPExit(C, Code, Restart); };
    Client->OnError = [this](TLSPClient* C, int Id, int Code, const QString& Msg, bool R) { OnLSPError(C, Id, Code, Msg, R); };
    Client->OnLogMessage = [this](TLSPClient* C, int Type, const QString& Msg) { OnLSPLogMessage(C, Type, Msg); };
    Client->OnErrorOutputLeftOut = [this](TLSPClient* C, quint64 Lines) {
        LSPMessage(ReadText(QStringLiteral("Messages"), QStringLiteral("16009"),
                            QStringLiteral("%1: %2 lines of its error output are not shown here."))
                       .arg(C->Id)
                       .arg(Lines));
    };
    Client->OnInvalidMessage = [this](TLSPClient* C, const QString& Error) {
        LSPMessage(ReadText(QStringLiteral("Messages"), QStringLiteral("16100"),
                            QStringLiteral("%1: a broken message from the server was dropped. %2"))
                       .arg(C->Id, Error)
                       .trimmed(),
                   true);
    };
    SetLSPAnswerEvents(Client);
    // Completion, hover, signature help, highlights, symbols, diagnostics and messages: LSPAnswers.cpp; code
    // actions, go-to, formatting, rename, references, workspace edits and progress come with their own work;
    // show-document answers nothing but its default.
    Client->OnShowDocument = [](TLSPClient*, const QString&, bool, bool, const TLSPPosition&, const TLSPPosition&, bool&) {};
}

void TMainFormHelper::OnLSPServerConnected(TLSPClient* Sender) { Sender->SendRequest(lspInitialize, nullptr); }

void TMainFormHelper::OnLSPInitialize(TLSPClient* Sender, TLSPInitializeParams& Value)
{
    LSPMessage(ReadText(QStringLiteral("Messages"), QStringLiteral("16000"), QStringLiteral("Initializing %1"))
                   .arg(Sender->Id));
    // A new run numbers its requests from the start again: what was asked of the last run is forgotten.
    LSPForgetRequests(Sender);
    TMainForm* form = FormOf(this);
    if (form && !form->ProgramClosing()) form->ProjectTabForm();  // the accessor makes the panel on first use
    const TLSPServerOptions* o = GetLSPProjectSetting(Sender->Id);
    const bool ofProject = o != nullptr;
    if (!o) o = GetLSPSiteSetting(Sender->Id);
    if (!o) return;
    Value.initializationOptions = o->LSPInitOptions;
    QStringList paths;
    for (const QString& p : o->LSPPathList.split(u'|'))
        if (!p.trimmed().isEmpty()) paths << ExpandLSPFolder(p.trimmed());
    // A server set up without folders works in the project's folder (or the site's local root): without one
    // a server takes the folder it was started in, the program's, and its answers point there.
    if (paths.isEmpty()) {
        const TQvProject* project = ofProject ? OpenProject(form) : nullptr;
        QString root;
        if (project)
            root = !project->FDefaultRootDir.trimmed().isEmpty() ? project->FDefaultRootDir
                   : !project->FName.isEmpty()                      ? QFileInfo(project->FName).absolutePath()
                                                                    : project->FDefaultPath;
        else if (auto* site = dynamic_cast<TSitesForm*>(SitesForm()); site && !site->SiteName().isEmpty())
            root = site->LocalRootPath();
        if (!root.trimmed().isEmpty()) paths << QDir::cleanPath(root);
    }
    Value.AddRoot(paths.isEmpty() ? QString() : paths.first());
    Value.AddWorkspaceFolders(paths);
    Value.processId = int(QCoreApplication::applicationPid());
    TLSPClientCapabilities& c = *Value.capabilities;
    c.AddSynchronizationSupport(true, true, false, false);
    c.AddDeclarationSupport(true);
    c.AddImplementationSupport(true);
    c.AddDefinitionSupport(true);
    c.AddTypeDefinitionSupport(true);
    c.AddReferencesSupport(false);
    c.AddDocumentSymbolSupport(true, false, false, {}, nullptr);
    c.AddDocumentLinkSupport(false, true);
    c.AddFormattingSupport(false);
    c.AddRangeFormattingSupport(false);
    c.AddPublishDiagnosticsSupport(true, false, false, false, nullptr);
    c.AddCompletionSupport(false, true, false, true, true, false, false, false, false, {}, {}, {}, nullptr);
    c.AddHoverSupport(false, true, true);
    c.AddSignatureHelpSupport(false, true, true, false, false);
    c.AddCodeActionSupport(false, true, false, true, true,
                           {QStringLiteral("quickfix"), QStringLiteral("refactor"), QStringLiteral("refactor.extract"),
                            QStringLiteral("refactor.inline"), QStringLiteral("refactor.rewrite"),
                            QStringLiteral("source"), QStringLiteral("source.organizeImports")},
                           {QStringLiteral("edit")});
    c.AddRenameSupport(false, false, false, 0);
    c.AddWorkspaceCapabilities(true, true, false);
    c.AddWorkspaceEdit(true, false, QStringLiteral("transactional"), false, false, {});
    c.AddWorkspaceSymbol(false, {}, {});
    c.AddWindowShowMessage(false);
    // Work-done progress: the references request's own token shows in its panel; other tokens are ignored.
    c.AddWindowWorkDoneProgress(true);
}

void TMainFormHelper::OnLSPInitialized(TLSPClient* Sender, TLSPInitializeResult&)
{
    LSPMessage(ReadText(QStringLiteral("Messages"), QStringLiteral("16001"), QStringLiteral("%1 is running!"))
                   .arg(Sender->Id));
    LSPSendDidOpenNotificationForAllOpenFiles(Sender);
    // The symbols panel's outline of the active document, asked before this server ran, is asked again.
    if (OnLSPDocumentChanged) OnLSPDocumentChanged(nullptr);
}

void TMainFormHelper::OnLSPShutdown(TLSPClient* Sender) { Sender->SendNotification(lspExit, nullptr); }

QString TMainFormHelper::LSPExitText(int ExitCode, int Signal) const
{
    if (Signal > 0) {
        const char* name = sigabbrev_np(Signal);
        return ReadText(QStringLiteral("Messages"), QStringLiteral("16006"), QStringLiteral("signal %1"))
            .arg(name ? QStringLiteral("%1 (SIG%2)").arg(Signal).arg(QLatin1String(name)) : QString::number(Signal));
    }
    return ReadText(QStringLiteral("Messages"), QStringLiteral("16005"), QStringLiteral("exit code %1")).arg(ExitCode);
}

void TMainFormHelper::OnLSPExit(TLSPClient* Sender, int ExitCode, bool bRestartServer)
{
    // Code 0 after a shutdown and 254 (ended by the client) were asked for, unless a request was still waiting.
    if (ExitCode != 0 && ExitCode != 254) bRestartServer = true;
    const QString name = Sender->Id;
    if (!bRestartServer) {
        LSPMessage(name + QStringLiteral(": ") + QString::number(ExitCode));
        CancelLSPRestart(name);
        return;
    }
    const QString how = LSPExitText(ExitCode, Sender->LastExitSignal());
    const QStringList tail = Sender->LastErrorLines();
    const double runTime = OnLSPRunTime ? OnLSPRunTime(Sender) : Sender->RunSeconds();
    // A run that never answered initialize, or ended within 20 s, failed its start: restarted at once, such a
    // server would be started again and again (every two seconds, for as long as the program runs).
    const bool failedStart = !Sender->Initialized() || runTime < 20.0;
    TLSPRestartState& state = FLSPRestarts[name];
    const QString command = state.Command;
    if (!ClosingOf(this)) {
        if (!failedStart) {
            state.QuickFailures = 0;
            if (RestartLanguageServer(Sender)) {
                LSPMessage(ReadText(QStringLiteral("Messages"), QStringLiteral("16007"),
                                    QStringLiteral("%1 ended unexpectedly (%2) and was started again."))
                               .arg(name, how),
                           true);
                for (const QString& l : tail) LSPMessage(QStringLiteral("    ") + l);
                return;
            }
        } else if (state.Automatic) {
            if (++state.QuickFailures < kLSPQuickFailures) {
                const int delay = LSPRestartBackoffMs << (state.QuickFailures - 1);
                if (RestartLanguageServer(Sender, delay)) {
                    LSPMessage(ReadText(QStringLiteral("Messages"), QStringLiteral("16020"),
                                        QStringLiteral("%1 ended unexpectedly (%2) and is started again in %3 s."))
                                   .arg(name, how, QString::number(double(delay) / 1000.0)),
                               true);
                    return;
                }
            } else {
                // Given up: one line says so, with the command and the server's last words.
                QString line = ReadText(QStringLiteral("Messages"), QStringLiteral("16021"),
                                        QStringLiteral("%1 is not started again: it ended %2 times soon after its start (%3). Command: %4"))
                                   .arg(name, QString::number(state.QuickFailures), how, command);
                if (!tail.isEmpty())
                    line += u' ' + ReadText(QStringLiteral("Messages"), QStringLiteral("16008"), QStringLiteral("Its last error output:")) +
                            u' ' + tail.last();
                CancelLSPRestart(name);
                LSPMessage(line, true);
                OfferLSPRestart(name, line, QStringList());
                return;
            }
        }
    }
    // An early end of a start the user made is not repeated on its own: the user is told and may start it again.
    CancelLSPRestart(name);
    const QString line = ReadText(QStringLiteral("Messages"), QStringLiteral("16004"),
                                  QStringLiteral("%1 ended unexpectedly (%2).")).arg(name, how);
    LSPMessage(line, true);
    for (const QString& l : tail) LSPMessage(QStringLiteral("    ") + l);
    if (!ClosingOf(this)) OfferLSPRestart(name, line, tail);
}

void TMainFormHelper::OfferLSPRestart(const QString& Name, const QString& Line, const QStringList& Tail)
{
    if (OnOfferLSPRestart) {
        OnOfferLSPRestart(Name, Line, Tail);
        return;
    }
    TMainForm* form = FormOf(this);
    // One box per server: a second end replaces the text of the box still open.
    const QString objectName = QStringLiteral("LSPServerEnded_") + Name;
    QMessageBox* box = form ? form->findChild<QMessageBox*>(objectName, Qt::FindDirectChildrenOnly) : nullptr;
    if (!box) {
        box = new QMessageBox(QMessageBox::Warning, QCoreApplication::applicationName(), QString(), QMessageBox::NoButton, form);
        box->setObjectName(objectName);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
        // It must not take the keys of a user who is typing: Return would restart the server.
        box->setAttribute(Qt::WA_ShowWithoutActivating);
        QPushButton* restart = box->addButton(ReadText(QStringLiteral("Buttons"), QStringLiteral("166"), QStringLiteral("&Restart")),
                                              QMessageBox::AcceptRole);
        restart->setObjectName(QStringLiteral("btnRestart"));
        QPushButton* close = box->addButton(ReadText(QStringLiteral("Buttons"), QStringLiteral("108"), QStringLiteral("Close")),
                                            QMessageBox::RejectRole);
        close->setObjectName(QStringLiteral("btnClose"));
        box->setDefaultButton(restart);
        QPointer<TMainFormHelper> self(this);
        connect(restart, &QPushButton::clicked, this, [self, Name] {
            if (self) self->RestartLSPServerByName(Name);
        });
    }
    QString text = Line;
    if (!Tail.isEmpty())
        text += QStringLiteral("\n\n") +
                ReadText(QStringLiteral("Messages"), QStringLiteral("16008"), QStringLiteral("Its last error output:")) +
                QStringLiteral("\n") + Tail.join(u'\n');
    box->setText(text);
    box->show();
    box->raise();
}

void TMainFormHelper::RestartLSPServerByName(const QString& Name)
{
    if (LSPGetServer(Name)) return;  // running again already
    const TLSPServerOptions* o = GetLSPProjectSetting(Name);
    if (!o) o = GetLSPSiteSetting(Name);
    if (!o) return;
    const TLSPServerOptions copy = *o;
    StartLSPServer(copy.LSPServerName, copy.LSPServerPath, copy.LSPArguments, copy.LSPServerInitDir,
                   JoinDelimitedText(copy.LSPEnvironment), nullptr, copy.LSPHost, copy.LSPPort, copy.LSPSocketServer,
                   copy.LSPSocketClient);
}

void TMainFormHelper::OnLSPError(TLSPClient*, int, int ErrorCode, const QString& ErrorMsg, bool)
{
    LSPMessage(TLSPClient::GetErrorCodeAsString(ErrorCode) + QStringLiteral(": ") + ErrorMsg, true);
}


// ---- the main window's hooks ----

void TMainForm::SetupLanguageServers()
{
    if (!OnCloseLSPServer)
        OnCloseLSPServer = [this](const QString& Name, bool Exit) {
            if (FHelper) FHelper->CloseLSPServer(Name, Exit);
        };
    if (TDocumentCommands* dc = FDocCommands.get()) {
        dc->OnLSPWillSave = [this](TQvMemo* M) { if (FHelper) FHelper->LSPSendWillSaveNotification(M); };
        dc->OnLSPDidSave = [this](TQvMemo* M) { if (FHelper) FHelper->LSPSendDidSaveNotification(M); };
        dc->OnLSPDidClose = [this](TQvMemo* M) { if (FHelper) FHelper->LSPSendDidCloseNotification(M); };
        dc->OnLSPDidOpen = [this](TQvMemo* M) { if (FHelper) FHelper->LSPSendDidOpenNotification(M, nullptr); };
    }
}

void TMainForm::DocumentOpened(TQvDocumentMemo* Memo)
{
    if (!FHelper || ProgramClosing()) return;
    FHelper->LSPSendDidOpenNotification(Memo, nullptr);
    // An empty outline of the file, asked without its editor, is asked again now that the server has it.
    if (TDocumentSymbolsForm* symbols = Memo ? DocumentSymbolsForm() : nullptr) symbols->RefreshEmptyPage(Memo->FilePath());
}

bool TMainForm::LSPSendCompletionRequest(TQvMemo* Memo) { return FHelper && FHelper->LSPSendCompletionRequest(Memo); }

bool TMainForm::LSPSendSignatureHelpRequest(TQvMemo* Memo)
{
    return FHelper && FHelper->LSPSendSignatureHelpRequest(Memo);
}
