// Scripts on the main window: the global unit with the host objects, running a script file with its compile and
// run errors, the run-line hook (the halt keys, the running box from 3 seconds on, holding while FScriptHalted),
// the step hook of the script editor, and halting.
#include "MainForm.h"
#include "MainFormHelper.h"
#include "Trace.h"
#include "app/datafolder/DataFolder.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/DocumentCommands.h"
#include "app/documents/Documents.h"
#include "app/documents/PrintDocuments.h"
#include "app/documents/TabGroups.h"
#include "app/dialogs/Prompt.h"
#include "app/shell/ActionList.h"
#include "app/shell/DockPanels.h"
#include "app/shell/MessagePanel.h"
#include "app/projects/ProjectForm.h"
#include "app/projects/QvExplorerFormUnit.h"
#include "app/scripting/ScriptDialogs.h"
#include "app/scripting/ScriptEvents.h"
#include "app/scripting/ScriptRunningForm.h"
#include "app/scripting/ScriptSettings.h"
#include "app/scripting/ScriptStrings.h"
#include "app/scripting/ScriptDocument.h"
#include "app/scripting/ScriptMainApp.h"
#include "app/scripting/ScriptUtils.h"
#include "app/search/MainSearch.h"
#include "app/scripting/engine/ScriptComponent.h"
#include "common/MemIni.h"
#include "QvMemoControl/store/QvMemoStrings.h"
#include "platform/AnsiCodePage.h"
#include "platform/ColorMath.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>

#include <stdexcept>

namespace {
// X11 keysyms of the two Shift keys; other platforms give neither, and then either Shift counts.
constexpr quint32 kShiftL = 0xffe1, kShiftR = 0xffe2;

// A command with its state as its menu entry would show it now.
QAction* Refreshed(QAction* A) {
    if (auto* qa = qobject_cast<TQvAction*>(A); qa && qa->OnUpdate) qa->OnUpdate();
    return A;
}

bool IsInputEvent(QEvent::Type T) {
    switch (T) {
    case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::ShortcutOverride: case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick: case QEvent::Wheel: case QEvent::Shortcut:
        return true;
    default: return false;
    }
}

// A script file in its encoding: a byte-order mark decides, else the system code page.
QString ReadScriptFile(const QString& Path) {
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    const QByteArray data = f.read(64 * 1024 * 1024);
    if (auto enc = QStringConverter::encodingForData(data)) {
        QStringDecoder dec(*enc);
        QString text = dec.decode(data);
        if (!text.isEmpty() && text[0] == QChar(0xFEFF)) text.remove(0, 1);
        return text;
    }
    return QString::fromLocal8Bit(data);
}
}  // namespace

void TMainForm::CreateScriptObjects() {
    if (ClosingFlag || FScriptUnit) return;
    FScriptUnit = std::make_unique<TScriptGlobalUnit>();
    FScriptEvents = std::make_unique<TQvEventHelper>();
    FScriptEvents->Register(*FScriptUnit);
    TWStringlist::Register(*FScriptUnit);
    TQvSettings::Register(*FScriptUnit);
    FScriptSettings = std::make_unique<TQvSettings>(GetUserDataFolder() + QStringLiteral("/Data/ScriptSettings.ini"));
    FScriptUnit->AddObject(QStringLiteral("ScriptSettings"), FScriptSettings.get());
    FScriptStrings = std::make_unique<TWStringlist>();
    FScriptUnit->AddObject(QStringLiteral("WStrings"), FScriptStrings.get());
    TQvUtils::Register(*FScriptUnit);
    FScriptUtils = std::make_unique<TQvUtils>(FHelper ? &FHelper->Search().PerlRegEx : nullptr);
    FScriptUtils->KeepWaiting = [this] {
        ProcessScriptEvents();
        TScriptComponent* s = FActiveScript ? FActiveScript : fsScript1.get();
        return !ClosingFlag && !(s && s->Terminated());
    };
    FScriptUnit->AddObject(QStringLiteral("ScriptUtils"), FScriptUtils.get());
    TQvMainApp::Register(*FScriptUnit);
    FScriptMainApp = std::make_unique<TQvMainApp>(ScriptAppServices());
    FScriptUnit->AddObject(QStringLiteral("MainApp"), FScriptMainApp.get());
    TQvDocument::Register(*FScriptUnit);
    FScriptDocument = std::make_unique<TQvDocument>(
        [this]() -> TQvMemo* { return FDocuments ? FDocuments->GetMemoControl(false, false) : nullptr; },
        [this] { return FCurrentScript; });
    FScriptDocument->ClosePage = [this](TQvMemo* Memo) {
        if (!FDocCommands || !FDocuments) return false;
        QWidget* tab = TDocuments::SheetOf(Memo);
        return tab && FDocCommands->ClosePage(nullptr, tab, Memo);
    };
    FScriptDocument->Command = [this](const QString& Name, const QVariantList& A) { return ScriptDocumentCommand(Name, A); };
    FScriptUnit->AddObject(QStringLiteral("Document"), FScriptDocument.get());
    // The libraries: lists, streams, forms and graphics, dialogs, and the globals Printer and Clipboard.
    TScriptDialogEnvironment env;
    env.Text = [this](const QString& S, const QString& K, const QString& D) { return LanguageText(S, K, D); };
    env.Parent = [self = QPointer<TMainForm>(this)]() -> QWidget* { return self.data(); };
    FScriptLibrary = RegisterScriptLibraries(*FScriptUnit, env);
    if (!fsScript1) fsScript1 = std::make_unique<TScriptComponent>();
    fsScript1->SetParent(FScriptUnit.get());
    const QPointer<TMainForm> self(this);
    fsScript1->OnRunLine = [self](TScriptComponent* S, const QString& U, int L, int C) {
        if (self) self->fsScript1RunLine(S, U, L, C);
    };
    fsScript1->Services.ShowMessage = [self](const QString& M) { if (self) self->ShowMessage(M); };
    if (!ScriptClock) ScriptClock = [] { return QDateTime::currentMSecsSinceEpoch(); };
    SetupScriptMenu();
    if (QAction* halt = MenuItem(QStringLiteral("ToolsHaltScript"))) {
        halt->setProperty("OwnHandler", true);
        halt->setEnabled(false);
        connect(halt, &QAction::triggered, this, [this] { ToolsHaltScriptClick(nullptr); });
    }
    // The documents raise their events here.
    if (FDocuments)
        connect(FDocuments.get(), &TDocuments::DocumentLoaded, this, [this] {
            RaiseScriptEvent("OnOpenDocument");
            RunScriptAction(3);
        });
    // Another tab of a document group became the active one.
    if (FDocuments)
        for (int g = 0; g < 6; ++g)
            if (TPageControl* pc = FDocuments->GetPageControlFromIndex(g))
                connect(pc, &QTabWidget::currentChanged, this, [] { RaiseScriptEvent("OnDocumentTabChange"); });
    if (FDocCommands) FDocCommands->OnNewDocument = [](TQvMemo*) { RaiseScriptEvent("OnNewDocument"); };
    // Closing a document, after its save question: the script action "Run when file is closed".
    if (FDocCommands)
        FDocCommands->OnDocumentQuestionDone = [this](TQvMemo* Memo) {
            if (!FHelper || !FHelper->FToolsIni) return;
            const QString slot4 =
                FHelper->FToolsIni->ReadString(QStringLiteral("ScriptActions"), QStringLiteral("4"), QString());
            if (slot4.isEmpty()) return;
            // The script's document is the one closing (ScriptRun sets it back afterwards).
            if (FDocuments) FDocuments->FScriptMemo = dynamic_cast<TQvDocumentMemo*>(Memo);
            RunScriptAction(4);
            if (FDocuments) FDocuments->FScriptMemo = nullptr;
        };
}

void TMainForm::ShowScriptMessage(const QString& Text) { ShowMessage(Text); }

bool TMainForm::ScriptCompile(const QString& sText, const QString& sLang, TScriptComponent* fs) {
    TScriptComponent* s = fs ? fs : fsScript1.get();
    if (!s) return false;
    s->Clear();
    s->SetLines(sText);
    s->SetSyntaxType(sLang);
    s->SetParent(FScriptUnit.get());
    try {
        return s->Compile();
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
}

QPoint TMainForm::ScriptErrorPos() const {
    const QString pos = fsScript1 ? fsScript1->ErrorPos() : QString();
    const qsizetype colon = pos.indexOf(u':');
    if (colon < 0) return QPoint(0, pos.toInt());
    return QPoint(pos.mid(colon + 1, 255).toInt(), pos.left(colon).toInt());
}

QString TMainForm::ScriptErrorLine(const TScriptComponent& Script) const {
    const QString pos = Script.ErrorPos();
    const int line = (pos.contains(u':') ? pos.left(pos.indexOf(u':')) : pos).toInt();
    if (line < 1) return QString();
    // The column the Message panel names too (a run-time error's is found on its line).
    const int col = Script.Error().Line == line ? Script.Error().Col : 0;
    if (col < 1) return LanguageText(QStringLiteral("Misc"), QStringLiteral("44002"), QStringLiteral("Line: %1")).arg(line);
    return LanguageText(QStringLiteral("Misc"), QStringLiteral("44005"), QStringLiteral("Line: %1, column: %2")).arg(line).arg(col);
}

void TMainForm::ScriptRun(const QString& sFile, TScriptComponent* fs) {
    if (!QFileInfo::exists(sFile)) return;
    const QFileInfo info(sFile);
    FCurrentScript = info.fileName();
    TScriptComponent* s = fs ? fs : fsScript1.get();
    if (!s) return;
    if (s->IsRunning()) {
        // A component runs one script at a time.
        ShowMessage(LanguageText(QStringLiteral("Messages"), QStringLiteral("18000"),
                                 QStringLiteral("A script is running already; halt it first (Tools > Halt script).")));
        return;
    }
    const QString text = ReadScriptFile(sFile);
    const QString ext = info.suffix().toLower();
    QDir::setCurrent(info.absolutePath());
    QString lang;
    if (ext == u"vb" || ext == u"vbfs") lang = QStringLiteral("BasicScript");
    else if (ext == u"js" || ext == u"jsfs") lang = QStringLiteral("JScript");
    else if (ext == u"cpp" || ext == u"cppfs") lang = QStringLiteral("C++Script");
    else if (ext == u"pas" || ext == u"pasfs") lang = QStringLiteral("PascalScript");
    else return;
    s->SetUnitFolders(info.absolutePath(), GetUserDataFolder());
    auto message = [s] { return s->ErrorUnit().isEmpty() ? s->ErrorMsg() : s->ErrorUnit() + QStringLiteral(": ") + s->ErrorMsg(); };
    // What the box says: the message and the line it names.
    auto shown = [this, s](const QString& Text) {
        const QString line = ScriptErrorLine(*s);
        return line.isEmpty() ? Text : Text + QStringLiteral("\r\n\r\n") + line;
    };
    if (!ScriptCompile(text, lang, s)) {
        const QString m = message();
        if (TraceMode > 0) WriteDebugTrace(QStringLiteral("ScriptRun() - Compile: ") + m);
        DebugList().append(QStringLiteral("ScriptRun() - Compile ") + m);
        ActionTraceListAdd(QStringLiteral("ScriptRun() - Compile"), m);
        TellScriptErrorPlace(info.absoluteFilePath(), *s);
        ShowScriptError(shown(m));
        return;
    }
    QApplication::processEvents();
    const QPointer<TMainForm> self(this);
    s->OnRunLine = [self](TScriptComponent* S, const QString& U, int L, int C) {
        if (self) self->fsScript1RunLine(S, U, L, C);
    };
    if (!s->Services.ShowMessage) s->Services.ShowMessage = [self](const QString& M) { if (self) self->ShowMessage(M); };
    FScriptStartTime = ScriptClock ? ScriptClock() : QDateTime::currentMSecsSinceEpoch();
    if (FScriptStartTime == 0) FScriptStartTime = 1;
    FScriptLastLine = 0;
    FScriptDialogSeen = false;
    FScriptPoll.start();
    const bool ok = s->Execute();
    if (!ok && !s->ErrorMsg().isEmpty()) {
        const QString m = message();
        if (TraceMode > 0) WriteDebugTrace(QStringLiteral("ScriptRun() - Execute: ") + m);
        ActionTraceListAdd(QStringLiteral("ScriptRun() - Execute"), m);
        DebugList().append(QStringLiteral("ScriptRun() - Execute ") + m);
    }
    // The run state goes back to idle before the error is told; an undo group the script left open is closed and
    // a pause asked for by its last line ends with it.
    if (!fsScript1 || !fsScript1->IsRunning()) FScriptHalted = false;
    if (FScriptDocument && (!fsScript1 || !fsScript1->IsRunning())) FScriptDocument->CloseOpenUndo();
    if (FDocuments) FDocuments->FScriptMemo = nullptr;
    if (FScriptRunningForm && FScriptRunningForm->isVisible()) FScriptRunningForm->close();
    FScriptStartTime = 0;
    if (QAction* halt = MenuItem(QStringLiteral("ToolsHaltScript"))) halt->setEnabled(false);
    UpdateScriptCommands();
    if (!ok && !s->ErrorMsg().isEmpty()) {
        TellScriptErrorPlace(info.absoluteFilePath(), *s);
        ShowScriptError(shown(message()));
    }
}

void TMainForm::SetMessageLines(const QStringList& Items, bool Show) {
    if (!MessageListBox) return;
    MessageListBox->clear();
    MessageListBox->addItems(Items);
    if (MessageListBox->count()) MessageListBox->setCurrentRow(MessageListBox->count() - 1);
    if (!Show) return;
    RaiseMessagePanel();
}

void TMainForm::TellScriptErrorPlace(const QString& ScriptPath, const TScriptComponent& Script) {
    if (!FHelper || Script.ErrorMsg().isEmpty() || Script.Error().Line <= 0) return;
    // The file of the fault: the script, or the unit it used (from the script's folder, else the data folder's
    // Scripts), as the unit rule finds it.
    QString file = ScriptPath;
    const QFileInfo script(ScriptPath);
    if (!Script.ErrorUnit().isEmpty()) {
        file = QString();
        for (const QString& folder : {script.isAbsolute() ? script.absolutePath() : QString(), GetUserDataFolder() + QStringLiteral("/Scripts")})
            if (!folder.isEmpty() && QFileInfo(folder + u'/' + Script.ErrorUnit()).isFile()) {
                file = QDir::cleanPath(folder + u'/' + Script.ErrorUnit());
                break;
            }
        if (file.isEmpty()) file = Script.ErrorUnit();
    }
    // "file(line,column): message"; the double click reads the place and goes to the file of FMessagePath (a
    // file code would end at the first "-" or blank of a path).
    FHelper->FMessagePath = file;
    FHelper->FMessageFolder.clear();
    FHelper->FMessageParseString = QStringLiteral("(%L,%C)");
    SetMessageLines({QStringLiteral("%1(%2,%3): %4").arg(file).arg(Script.Error().Line).arg(std::max(1, Script.Error().Col)).arg(Script.ErrorMsg())},
                    true);
}

void TMainForm::ProcessScriptEvents() {
    // A run from elsewhere (a favourite, a tool) can be stopped from the menu as well.
    UpdateScriptCommands();
    FScriptInputHeld = true;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    FScriptInputHeld = false;
}

bool TMainForm::ScriptInputFilter(QObject* Watched, QEvent* Event) {
    const QEvent::Type type = Event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(Event);
        const bool down = type == QEvent::KeyPress;
        if (k->key() == Qt::Key_Shift) {
            const quint32 sym = k->nativeVirtualKey();
            if (sym == kShiftL) FLeftShiftDown = down;
            else if (sym == kShiftR) FRightShiftDown = down;
            else FLeftShiftDown = FRightShiftDown = down;  // left and right cannot be told apart
        } else if (k->key() == Qt::Key_Escape) {
            FEscapeDown = down;
            // The application-wide Shift+Escape halts with either Shift key while the main script runs.
            if (down && (k->modifiers() & Qt::ShiftModifier) && fsScript1 && fsScript1->IsRunning()) {
                ToolsHaltScriptClick(nullptr);
                return true;
            }
        }
        // A key without Shift held: a release of Shift went elsewhere.
        if (k->key() != Qt::Key_Shift && !(k->modifiers() & Qt::ShiftModifier)) FLeftShiftDown = FRightShiftDown = false;
    }
    if (!FScriptInputHeld || !IsInputEvent(type)) return false;
    auto* w = qobject_cast<QWidget*>(Watched);
    // A window system's event reaches the top-level QWindow first and is then sent on to the widget under it:
    // it is held (or let through) there, where the widget is known. Holding it at the QWindow would also keep
    // every click from the running box.
    if (!w) return false;
    if (FScriptRunningForm && (w == FScriptRunningForm || FScriptRunningForm->isAncestorOf(w))) return false;
    // A run from the script editor is steered from the Scripts menu (Run, Step, Stop): the menu bar and that menu
    // take input; every other menu and window stays held.
    if (FRunning) {
        if (qobject_cast<QMenuBar*>(w) && w->window() == this) return false;
        for (QMenu* m = qobject_cast<QMenu*>(w); m; m = qobject_cast<QMenu*>(m->menuAction() ? m->parentWidget() : nullptr))
            if (m == Menu(QStringLiteral("ScriptMenu"))) return false;
    }
    return true;
}

void TMainForm::fsScript1RunLine(TScriptComponent* Sender, const QString&, int, int) {
    // Called before every line: what it does on most lines is a few flag and clock reads. The window system hears
    // of a run only through the 50 ms event passes and the one show of the running box (a raise per line flooded
    // the window manager with restacking requests).
    if (!FHaltScriptAction) FHaltScriptAction = MenuItem(QStringLiteral("ToolsHaltScript"));
    if (FHaltScriptAction && !FHaltScriptAction->isEnabled()) FHaltScriptAction->setEnabled(true);
    FActiveScript = Sender ? Sender : fsScript1.get();
    // Every 50 ms the program takes its events; input goes only to the running box meanwhile.
    if (!FScriptPoll.isValid() || FScriptPoll.elapsed() >= 50) {
        FScriptPoll.start();
        ProcessScriptEvents();
    }
    if (FLeftShiftDown && FEscapeDown && fsScript1 && fsScript1->IsRunning()) {
        FEscapeDown = false;
        ToolsHaltScriptClick(Sender);
        return;
    }
    if (FScriptStartTime != 0 && !(FScriptRunningForm && FScriptRunningForm->isVisible())) {
        const qint64 now = ScriptClock ? ScriptClock() : QDateTime::currentMSecsSinceEpoch();
        // A script that waited in a dialog (its own form, a message, a question) was not running meanwhile: after
        // such a pause between two lines the running time counts from this line. A handler of its form that
        // loops without pause still meets the box.
        if (FScriptLastLine != 0 && now - FScriptLastLine > 250) {
            QWidget* modal = QApplication::activeModalWidget();
            const bool inDialog = modal && modal != FScriptRunningForm;
            if (FScriptDialogSeen || inDialog) FScriptStartTime = now;
            // Still open: the wait after this line's handler counts as waiting too.
            FScriptDialogSeen = inDialog;
        }
        FScriptLastLine = now;
        if ((now - FScriptStartTime) / 1000 > 2) {
            if (!FScriptRunningForm) {
                FScriptRunningForm = new TScriptRunningForm(this, [this](const QString& S, const QString& K, const QString& D) {
                    return LanguageText(S, K, D);
                });
                FScriptRunningForm->OnHalt = [this] { ToolsHaltScriptClick(nullptr); };
                FScriptRunningForm->OnClose = [this] { FScriptStartTime = 0; };
            }
            FScriptRunningForm->FScriptName = FCurrentScript;
            FScriptRunningForm->show();
        }
    }
    while (FScriptHalted && !ClosingFlag) {
        ProcessScriptEvents();
        QThread::msleep(50);
    }
}

void TMainForm::fsScript1RunLineStep(TScriptComponent* Sender, const QString&, int Line, int Col) {
    setEnabled(true);
    activateWindow();
    FActiveScript = Sender ? Sender : fsScript1.get();
    TQvDocumentMemo* memo = nullptr;
    if (FDocuments)
        if (TPageControl* pc = FDocuments->GetPageControlFromIndex(0))
            memo = FDocuments->GetMemoControlFromTab(pc->currentWidget());
    struct TRestore {
        QPointer<TQvDocumentMemo> Memo;
        bool Show = false;
        TColor Colour = 0;
        ~TRestore() {
            if (!Memo) return;
            Memo->SetShowCursorLine(Show);
            Memo->SetCursorLineColor(Colour);
            Memo->update();
        }
    } restore;
    if (memo) {
        restore.Memo = memo;
        restore.Show = memo->ShowCursorLine();
        restore.Colour = memo->CursorLineColor();
        memo->SetShowCursorLine(true);
        memo->SetCursorLineColor(BlendColorsPercent(memo->BackgroundColor(), 0x0000FF, 70));
        memo->SetCursor(std::max(0, Col - 1), std::max(0, Line - 1), true);
        memo->update();
    }
    FStopped = true;
    if (TraceMode > 0) WriteDebugTrace(QStringLiteral("fsScript1RunLineStep() - Line: ") + QString::number(Line));
    TScriptComponent* s = Sender ? Sender : fsScript1.get();
    while (FStopped && s && s->IsRunning() && !s->Terminated() && !ClosingFlag) {
        ProcessScriptEvents();
        QThread::msleep(50);
    }
}

void TMainForm::ToolsHaltScriptClick(TScriptComponent* Sender) {
    TScriptComponent* s = Sender ? Sender : FActiveScript ? FActiveScript : fsScript1.get();
    if (!s) return;
    s->CallFunction(QStringLiteral("ExitExtension"));
    s->Terminate();
    s->Clear();
    FStopped = false;
    FScriptHalted = false;
    // A dialog the script opened must not keep the program waiting in it.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
        if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
        else modal->close();
    }
    if (QAction* halt = MenuItem(QStringLiteral("ToolsHaltScript"))) halt->setEnabled(false);
    if (FScriptRunningForm && FScriptRunningForm->isVisible()) FScriptRunningForm->close();
}

void TMainForm::HaltAllScripts() {
    if (fsScript1 && fsScript1->IsRunning()) ToolsHaltScriptClick(fsScript1.get());
    for (TScriptComponent* c : findChildren<TScriptComponent*>())
        if (c->IsRunning()) ToolsHaltScriptClick(c);
}

TScriptAppServices TMainForm::ScriptAppServices() {
    TScriptAppServices a;
    const QPointer<TMainForm> self(this);
    auto main = [self]() -> TPageControl* { return self && self->FDocuments ? self->FDocuments->GetPageControlFromIndex(0) : nullptr; };
    a.DocumentCount = [main] { return main() ? main()->PageCount() : 0; };
    a.DocumentIndex = [main] { return main() ? main()->ActivePageIndex() : -1; };
    a.SetDocumentIndex = [main](int I) {
        if (TPageControl* pc = main(); pc && pc->Page(I)) pc->SetActivePage(pc->Page(I));
    };
    a.NewDocument = [self](const QString& Name, int CodePage, bool Bom, const QString& LineBreaks) {
        if (!self || !self->FDocuments) return;
        TQvDocumentMemo* memo = self->FDocuments->NewTextFile(Name, CodePage <= 8 ? AnsiCodePage::SystemAnsiCodePage() : CodePage, Bom);
        QApplication::processEvents();
        if (!memo || !memo->Lines()) return;
        const QString lb = LineBreaks.toLower();
        memo->Lines()->SetSysTextTypeValue(lb == u"unix" ? sttUnix : lb == u"mac" ? sttMac : sttWindows);
        memo->setFocus();
        self->FDocuments->PageControlChanged(nullptr, nullptr, true);
    };
    a.OpenFile = [self](const QString& Path, bool ReadOnly) {
        if (!self || !self->FDocuments) return false;
        const bool ok = self->FDocuments->LoadFile(Path, cpAutoDetect, false, false, true, -1, -1, false, false, false,
                                                   QString(), false, true, QString(), nullptr, false);
        self->FDocuments->PageControlChanged(nullptr, nullptr, true);
        if (ok && ReadOnly)
            if (TQvDocumentMemo* m = self->FDocuments->GetMemoControl(false, false)) m->SetReadOnly(true);
        return ok;
    };
    a.CloseAll = [self] { return self && self->FDocCommands && self->FDocCommands->CloseAllDocumentTabs(false, false, true); };
    a.SaveAll = [self] { return self && self->FDocCommands && self->FDocCommands->SaveAllFiles(); };
    a.Messages = [self] {
        QStringList items;
        if (self && self->MessageListBox)
            for (int i = 0; i < self->MessageListBox->count(); ++i) items << self->MessageListBox->ItemText(i);
        return items;
    };
    a.SetMessages = [self](const QStringList& Items, bool Show) {
        if (self) self->SetMessageLines(Items, Show);
    };
    a.ShowMessages = [set = a.SetMessages, items = a.Messages] { set(items(), true); };
    a.SetStatusText = [self](const QString& T) { if (self) self->SetStatusText(0, T); };
    a.InputBox = [self](const QString& Caption, const QString& Prompt, QString& Value) {
        return self && self->ShowInputBox(Caption, Prompt, Value, false);
    };
    a.Wait = [self](int Ms) {
        if (!self) return;
        self->FScriptHalted = true;
        QTimer::singleShot(Ms, self.data(), [self] { if (self) self->FScriptHalted = false; });
    };
    a.KeepWaiting = [self] {
        if (!self) return false;
        self->ProcessScriptEvents();
        TScriptComponent* s = self->FActiveScript ? self->FActiveScript : self->fsScript1.get();
        return !ClosingFlag && !(s && s->Terminated());
    };
    a.Command = [self](const QString& Name, const QVariantList& A) -> QVariant {
        if (!self || !self->FDocuments) return 0;
        if (Name == u"NEXTDOC" || Name == u"PREVIOUSDOC") {
            // The next or previous tab of the active group, round the ends.
            TPageControl* pc = self->FDocuments->GetPageControlFromIndex(self->FDocuments->ActiveDocumentView());
            if (pc && pc->PageCount() > 1) {
                const int n = pc->PageCount(), step = Name == u"NEXTDOC" ? 1 : n - 1;
                pc->SetActivePage(pc->Page((pc->ActivePageIndex() + step) % n));
            }
            return 0;
        }
        if (Name == u"GETCLIPBOARD") {
            for (int i = 1; i <= 5; ++i)
                if (QAction* a = self->MenuItem(QStringLiteral("EditClip%1").arg(i)); a && a->isChecked()) return i;
            return 0;
        }
        if (Name == u"SETCLIPBOARD") {
            const int i = A.value(0).toInt();
            // Through the Edit > Clipboard entry, which checks itself and chooses the slot (any other value: the
            // system clipboard).
            if (QAction* a = self->MenuItem(QStringLiteral("EditClip%1").arg(i >= 1 && i <= 5 ? i : 0))) a->trigger();
            return 0;
        }
        if (Name == u"QUIT") {
            // After the script's line: closing the window halts the script first.
            QTimer::singleShot(0, self.data(), [self] { if (self) self->FileExitClick(); });
            return 0;
        }
        if (Name.endsWith(QLatin1String("Action"))) {
            // The sort, trim, JSON and Tidy commands, as their menu entries run them.
            QAction* a = Refreshed(self->CommandAction(Name));
            if (Name.startsWith(QLatin1String("Tidy")) && !a)
                throw std::runtime_error("HTML Tidy is not available in this build");
            if (a && a->isEnabled()) a->trigger();
            return 0;
        }
        if (Name == u"SETHIGHLIGHTER") {
            const QString want = A.value(0).toString().remove(u'&');
            if (QMenu* menu = self->ElSyntaxMenu())
                for (QAction* a : menu->actions())
                    if (!a->menu() && QString(a->text()).remove(u'&').compare(want, Qt::CaseInsensitive) == 0) {
                        a->trigger();
                        break;
                    }
            return 0;
        }
        return 0;
    };
    a.Settings = SettingsIni.get();
    a.MainMenu = [self]() -> QMenuBar* { return self ? self->menuBar() : nullptr; };
    a.QuickbarPages = [self]() -> QTabWidget* { return self ? self->etPageControl : nullptr; };
    a.Window = [self]() -> QWidget* { return self.data(); };
    a.Value = [self](const QString& Name) -> QVariant {
        if (!self) return QVariant();
        if (Name == u"APPDATAPATH") return QDir::cleanPath(GetUserDataFolder());
        if (Name == u"CURRENTVIEW") return self->ElMainPageControl ? self->ElMainPageControl->currentIndex() : 1;
        if (Name == u"LANGUAGEFILENAME") return self->FLanguageFile ? QFileInfo(self->FLanguageFile->FileName()).fileName() : QString();
        if (Name == u"CURRENTFOLDER") {
            TQvExplorerForm* e = self->FHelper ? self->FHelper->ExplorerPanel(1) : nullptr;
            return e ? e->CurrentPath() : QString();
        }
        if (Name == u"PROJECTNAME" || Name == u"PROJECTDEFAULTDIR") {
            TProjectForm* p = ClosingFlag ? nullptr : self->ProjectTabForm();
            if (!p || p->Project().FName.isEmpty()) return QString();
            return Name == u"PROJECTNAME" ? QFileInfo(p->Project().FName).completeBaseName() : p->Project().FDefaultRootDir;
        }
        return QVariant();
    };
    a.SetValue = [self](const QString& Name, const QVariant& V) {
        if (!self) return;
        if (Name == u"CURRENTVIEW" && self->ElMainPageControl) {
            const int i = V.toInt();
            if (i >= 0 && i < self->ElMainPageControl->count() && self->ElMainPageControl->isTabVisible(i))
                self->ElMainPageControl->setCurrentIndex(i);
        } else if (Name == u"CURRENTFOLDER") {
            if (TQvExplorerForm* e = self->FHelper ? self->FHelper->ExplorerPanel(1) : nullptr) e->SetCurrentPath(V.toString());
        }
    };
    return a;
}

QVariant TMainForm::ScriptDocumentCommand(const QString& Name, const QVariantList& A) {
    TQvMemo* m = FDocuments ? FDocuments->GetMemoControl(false, false) : nullptr;
    auto action = [this](const char* N) { return Refreshed(CommandAction(QString::fromLatin1(N))); };
    if (Name == u"LINEBREAKS") {
        const QString w = A.value(0).toString();
        const char* item = w == u"unix" ? "ConvertToUnix" : w == u"mac" ? "ConvertToMac" : "ConvertToWindows";
        if (QAction* a = MenuItem(QString::fromLatin1(item)); a && a->isEnabled()) a->trigger();
        return 0;
    }
    if (Name == u"WORDWRAP") {
        QAction* wrap = CommandAction(QStringLiteral("WrapAction"));
        if (A.isEmpty()) return wrap && wrap->isChecked();
        const bool b = A.value(0).toBool();
        if (wrap) {
            const QSignalBlocker block(wrap);
            wrap->setChecked(b);
        }
        if (m && !m->SyncEdit()) {
            m->SetWordWrap(b);
            QAction* block = MenuItem(QStringLiteral("EditBlockSelect"));
            m->SetColumnMode(b ? false : block && block->isChecked());
        }
        return 0;
    }
    if (Name == u"SAVE") return FDocCommands ? FDocCommands->SaveFile() : false;
    if (Name == u"SAVEAS" || Name == u"SAVEASNOMRU")
        return FDocCommands ? FDocCommands->SaveFileAs(A.value(0).toString(), Name == u"SAVEASNOMRU", false) : false;
    if (Name == u"SMARTPASTE") {
        if (QAction* a = action("SmartPasteAction"); a && a->isEnabled()) a->trigger();
        return 0;
    }
    if (Name == u"REPLACEALL") {
        if (!FHelper) return 0;
        TMainSearch& search = FHelper->Search();
        TAdvSearchOptions& o = search.AdvSearchOpt;
        o.bRegular = o.bCase = o.bMatchWord = o.bReplacePreserveCase = o.bProcedure = false;
        TQvFindOptions f = 0;
        if (!m) {
            search.SetFindOptions(f);
            return 0;
        }
        search.SetFindText(A.value(0).toString());
        search.SetReplaceText(A.value(1).toString());
        if (A.value(3).toBool()) { f |= frWord; o.bMatchWord = true; }
        if (A.value(2).toBool()) { f |= frCase; o.bCase = true; }
        if (A.value(4).toBool()) { f |= frRegExp; o.bRegular = true; }
        search.SetFindOptions(f);
        m->SetCurX(0);
        m->SetCurY(0);
        m->OpenAllNodes(false, true);
        const bool silent = A.value(5).toBool();
        o.bListItemsFound = false;
        o.bListItemsReplaced = !silent;
        search.LastSearchCount = 0;
        // The run returns after its end handler, which keeps its count.
        search.ReplaceAllInMemo(silent, true);
        return search.LastSearchCount;
    }
    if (!m) return 0;
    if (Name == u"REENCODE") {
        if (FDocuments) FDocuments->SetMemoEncoding(A.value(0).toInt(), A.value(1).toBool());
        return 0;
    }
    if (Name == u"REREAD") {
        ConvertToCodePage(A.value(0).toInt());
        return 0;
    }
    if (Name == u"STATUSENCODING") {
        SetStatusBarEnCoding(m);
        return 0;
    }
    if (Name == u"RELOAD") {
        if (A.value(0).toBool() && m->Modified() && FHelper) {
            const int r = FHelper->Prompt(LanguageText(QStringLiteral("Messages"), QStringLiteral("021"), QStringLiteral("Message")),
                                          LanguageText(QStringLiteral("Messages"), QStringLiteral("002"),
                                                       QStringLiteral("The current file has changed. Save changes?")),
                                          pbYes | pbNo | pbCancel, TPromptType::Confirmation);
            if (r == mrCancel) return 0;
            if (r == mrYes && !(FDocCommands && FDocCommands->FileSaveCurrent(m))) return 0;
        }
        m->ReloadFile(false);
        m->SetModified(false);
        m->SetModifiedAndSaved(false);
        return 0;
    }
    if (Name == u"PRINT") {
        if (A.value(0).toBool()) {
            if (QAction* a = action("PrintAction"); a && a->isEnabled()) a->trigger();
        } else if (FPrintDocs) {
            FPrintDocs->PrintFile(m->FilePath(), false, nullptr, m);
        }
        return 0;
    }
    return 0;
}
