// The separate document window.
#include "ExternalMemoForm.h"

#include "ExternalCommands.h"
#include "ExternalMemoHost.h"
#include "ExternalMenus.h"
#include "ExternalSearchPanel.h"

#include "app/documents/AnnotationBar.h"
#include "app/documents/StatusFields.h"
#include "app/documents/StatusPanels.h"

#include "app/search/MainSearch.h"
#include "app/search/window/GotoForm.h"
#include "app/search/window/SearchModalForm.h"
#include "app/themes/WebColorForm.h"
#include "common/MemIni.h"
#include "QvMemoControl/control/QvColorHintInfo.h"
#include "QvMemoControl/control/QvMemoFull.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>
#include <cmath>
#include <QWindow>

#include <algorithm>

namespace ExternalMemoForm_cpp {
// OpenColorDialog compares the editor's answer for the caret position with this value; when they
// are equal, no text gets selected.
constexpr int kNoColor = 0x1FFFFFFF;
// Dynamic property that holds an action's index in the command table. Row() reads it back, so an
// action without it belongs to no row.
const char* const kRowProperty = "qvExternalRow";
}  // namespace ExternalMemoForm_cpp

using namespace ExternalMemoForm_cpp;

// The window starts without an editor: SetEditor puts it into the layout later, and FormShow finds
// and wires it. The host may be null, so the callbacks below test it each time they run.
TExternalMemoForm::TExternalMemoForm(QWidget* Owner, IExternalMemoHost* Host) : QWidget(Owner, Qt::Window), FHost(Host) {
    setObjectName(QStringLiteral("ExternalMemoForm"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    // The menu bar on top, the editor, the search panel (hidden) and the status bar below it.
    ElMenuBar1 = new QMenuBar(this);
    ElMenuBar1->setObjectName(QStringLiteral("ElMenuBar1"));
    // A layout's menu bar is not one of its numbered items, so index 0 stays free for the editor
    // in SetEditor.
    l->setMenuBar(ElMenuBar1);
    SearchPanel = new TExternalSearchPanel(this);
    SearchPanel->Search = [this]() -> TMainSearch* {
        ISearchWindowHost* h = FHost ? FHost->SearchWindowHost() : nullptr;
        return h ? &h->Search() : nullptr;
    };
    SearchPanel->Settings = [this]() -> TCustomIniFile* {
        ISearchWindowHost* h = FHost ? FHost->SearchWindowHost() : nullptr;
        return h ? &h->Settings() : nullptr;
    };
    // Asked at each call and not stored, so the panel follows FMemo when FormShow sets it after
    // this constructor has run.
    SearchPanel->Memo = [this]() -> TQvMemo* { return FMemo; };
    SearchPanel->Text = [this](const QString& Section, const QString& Key) {
        return FHost ? FHost->LanguageText(Section, Key, QString()) : QString();
    };
    SearchPanel->Report = [this](const QString& Text) { ShowReport(Text); };
    StatusBar = new TStatusPanels(this);
    StatusBar->PanelColor = [this](int Panel) { return StatusPanelColor(Panel); };
    StatusBar->OnClick = [this](const QPoint& Pos) { StatusBarClick(Pos); };
    StatusBar->OnMouseEnter = [this](const QPoint& Pos) { return StatusBarMouseEnter(Pos); };
    StatusBar->OnResize = [this] { StatusBarResize(); };
    // The panel and the status bar go in without a stretch factor. The editor gets 1 in SetEditor
    // and so takes the spare height.
    l->addWidget(SearchPanel);
    l->addWidget(StatusBar);
    FColumnCache = std::make_unique<TExternalColumnCache>();
    BuildActions();
    BuildMenus();
    resize(893, 455);
    // Created outside the command table: it is not in FActions and has no row, so the enabling
    // rules, AssignMainShortcuts and ActionForKey pass it by.
    HighlightExpressionAction = new QAction(this);
    HighlightExpressionAction->setObjectName(QStringLiteral("HighlightExpressionAction"));
    HighlightExpressionAction->setShortcutContext(Qt::WindowShortcut);
    connect(HighlightExpressionAction, &QAction::triggered, this, [this] { HighlightExpressionActionExecute(); });
    addAction(HighlightExpressionAction);
}

void TExternalMemoForm::HighlightExpressionActionExecute() {
    if (OnHighlightExpression) OnHighlightExpression(this);
}

TExternalMemoForm::~TExternalMemoForm() = default;

TQvMemo* TExternalMemoForm::Memo() const { return FMemo; }

void TExternalMemoForm::BuildActions() {
    const QList<TExternalCommand>& table = ExternalCommandTable();
    for (int i = 0; i < table.size(); ++i) {
        const TExternalCommand& c = table[i];
        auto* a = new QAction(this);
        a->setObjectName(c.Name);
        a->setProperty("Category", c.Category);
        // Both the property and the handler below keep the index, not a copy of the row. This
        // relies on the table being built once and keeping its order.
        a->setProperty(kRowProperty, i);
        a->setCheckable(c.Checkable);
        if (!c.OwnKey.isEmpty()) a->setShortcut(QKeySequence(c.OwnKey));
        // Until the first UpdateAction, an action is enabled only if it has something to run and
        // needs no rule. The others wait for the editor's state.
        a->setEnabled(bool(c.Execute) && c.Rule == erNone);
        connect(a, &QAction::triggered, this, [this, i] {
            const TExternalCommand& row = ExternalCommandTable()[i];
            if (row.Execute) row.Execute(*this);
        });
        addAction(a);
        // The list keeps the table order, and ActionForKey depends on it when several actions hold
        // the same key.
        FActions << a;
    }
    // Has to follow the loop, because Action() searches FActions; the result is null if the table
    // has no such row.
    GotoAction = Action(QStringLiteral("GotoAction"));
}

const TExternalCommand* TExternalMemoForm::Row(const QAction* Action) const {
    bool ok = false;
    const int i = Action ? Action->property(kRowProperty).toInt(&ok) : -1;
    const QList<TExternalCommand>& table = ExternalCommandTable();
    // The ok flag matters: a missing property converts to 0, which without the flag would pass for
    // the first row. A null action also ends here with a null result.
    return ok && i >= 0 && i < table.size() ? &table[i] : nullptr;
}

QAction* TExternalMemoForm::Action(const QString& Name) const {
    for (QAction* a : FActions)
        if (a->objectName() == Name) return a;
    return nullptr;
}

bool TExternalMemoForm::CanEditText() const {
    // The search flag can be false here, as being editable depends on the binary, hex view and
    // synchronised editing states, not on a search text.
    return ExternalEditable(ExternalStateOf(FMemo, false));
}

void TExternalMemoForm::AssignMainShortcuts() {
    if (!FHost) return;
    for (QAction* a : FActions) {
        const TExternalCommand* row = Row(a);
        // A row with its own key got it in BuildActions and keeps it, whatever the main window's
        // key map says.
        if (!row || !row->OwnKey.isEmpty()) continue;
        // setShortcuts replaces the whole list, so a repeated call drops keys that the main window
        // has since given up. A row that names no main action ends with no keys.
        a->setShortcuts(row->MainAction.isEmpty() ? QList<QKeySequence>() : FHost->MainShortcuts(row->MainAction));
    }
}

void TExternalMemoForm::UpdateAction(QAction* Action) {
    const TExternalCommand* row = Row(Action);
    if (!row) return;
    // The host is asked for the search text only for the rule that reads it; for the other rules
    // the flag stays false.
    const bool search = row->Rule == erSearchText && FHost && !FHost->FindText().isEmpty();
    TExternalState s = ExternalStateOf(FMemo, search);
    // The macro state belongs to the program and not to the editor, so ExternalStateOf cannot
    // supply it. Without a host both flags stay false.
    if (FHost) {
        s.MacroRecording = FHost->MacroRecording();
        s.MacroToPlay = FMemo && !FHost->LoadedMacroName(FMemo).isEmpty();
    }
    // Without an editor the state is all false, which would also read as not binary, not hex view
    // and thus editable. The last condition therefore keeps such commands disabled and lets
    // through just erAlways and erNone.
    const bool on = row->Execute && ExternalRuleHolds(row->Rule, s) && (FMemo || row->Rule == erAlways || row->Rule == erNone);
    if (Action->isEnabled() != on) Action->setEnabled(on);
}

void TExternalMemoForm::UpdateActions() {
    for (QAction* a : FActions) UpdateAction(a);
    SyncViewMarks();
    // Panels 2 and 7 follow the editor within one idle pass (an undone encoding change included).
    UpdateModifiedPanel();
    UpdateEncodingPanel();
}

// Returns true if the action was triggered, false for an unknown name or a disabled action. The
// rule is evaluated afresh first, since the enabled state may date from an earlier UpdateActions
// pass.
bool TExternalMemoForm::RunAction(const QString& Name) {
    QAction* a = Action(Name);
    if (!a) return false;
    UpdateAction(a);
    if (!a->isEnabled()) return false;
    a->trigger();
    return true;
}

QAction* TExternalMemoForm::ActionForKey(const QKeySequence& Key) const {
    // The first holder in table order that is enabled now, as the main window's key dispatch does.
    for (QAction* a : FActions) {
        if (!a->shortcuts().contains(Key)) continue;
        // The key may arrive before the next UpdateActions pass, so the enabled state is renewed
        // here. UpdateAction is not const, hence the cast. If two rows hold the same key and the
        // first is disabled, the second is returned.
        const_cast<TExternalMemoForm*>(this)->UpdateAction(a);
        if (a->isEnabled()) return a;
    }
    return nullptr;
}

bool TExternalMemoForm::KeyLeftByItsCommand(const QKeySequence& Key) const {
    // A default key that the keyboard map moved to another key: the editor's own handling of it (a standard
    // editing key) would still run the command by its old key.
    if (!FHost) return false;
    for (QAction* a : FActions) {
        const TExternalCommand* row = Row(a);
        if (!row || row->MainAction.isEmpty() || !row->OwnKey.isEmpty()) continue;
        // If the default is Ctrl+D and the action now has Ctrl+K, Ctrl+D gives true and Ctrl+K
        // false. An action that holds both keys gives false for either.
        if (FHost->MainDefaultShortcut(row->MainAction) == Key && !a->shortcuts().contains(Key)) return true;
    }
    return false;
}

// Sees the editor's keys before the editor does; returning true keeps the event from it. The order
// of the tests counts: typing first, then an enabled action, then a key moved elsewhere, then the
// waiting macro commands.
bool TExternalMemoForm::eventFilter(QObject* Watched, QEvent* Event) {
    const QEvent::Type type = Event->type();
    if (Watched != FMemo || (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)) return false;
    auto* key = static_cast<QKeyEvent*>(Event);
    // A modifier pressed alone is no command yet, so it goes on to the editor.
    if (key->key() == 0 || key->key() == Qt::Key_Shift || key->key() == Qt::Key_Control || key->key() == Qt::Key_Alt ||
        key->key() == Qt::Key_Meta)
        return false;
    // The keypad flag would make a key combination differ from the same one on the main keys, so
    // that a shortcut stored without the flag would not match.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    // Plain typing is never a command.
    if (!(mods & (Qt::ControlModifier | Qt::AltModifier)) && !key->text().isEmpty() && key->text().at(0) >= QLatin1Char(' '))
        return false;
    // Without Ctrl or Alt, only keys with no text, or with a control character below the space
    // such as Tab, come this far.
    const QKeySequence k(QKeyCombination(mods, Qt::Key(key->key())));
    // A key of the window's actions reaches the first enabled one only, never the editor's own handling too; a
    // disabled one leaves the key to the editor.
    if (QAction* a = ActionForKey(k)) {
        // Qt first sends ShortcutOverride; accepting it makes the key arrive as an ordinary
        // KeyPress instead of firing a shortcut. The action is triggered on that second event
        // alone, so one press runs it once.
        Event->accept();
        if (type == QEvent::KeyPress) a->trigger();
        return true;
    }
    // Comes after ActionForKey, so an enabled action that has since received this key still gets
    // it. Otherwise the key is consumed and nothing runs.
    if (KeyLeftByItsCommand(k)) {
        Event->accept();
        return true;
    }
    // While a macro records, the keys of the macro commands that wait meanwhile stay theirs (Ctrl+M would be a
    // line break in the text).
    if (FHost && FHost->MacroRecording())
        for (const char* name : {"MacroPlayAction", "MacroRecAction"})
            if (QAction* a = Action(QString::fromLatin1(name)); a && a->shortcuts().contains(k)) {
                // Nothing is triggered: ActionForKey has already found no enabled action for this
                // key.
                Event->accept();
                return true;
            }
    return false;
}

// Places the editor's widget but does not set FMemo; that happens in FormShow. Null just clears
// the stored pointer.
void TExternalMemoForm::SetEditor(QWidget* Editor) {
    FEditor = Editor;
    if (!Editor) return;
    Editor->setParent(this);
    // Index 0 is above the search panel and the status bar.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, Editor, 1);
    // Changing a widget's parent hides it, so it has to be shown again.
    Editor->show();
}

// Runs at every showEvent, so its steps must bear repeating. The editor has to be found before the
// panels and actions are updated, because they read FMemo.
void TExternalMemoForm::FormShow() {
    // 1. The fonts of the program and of the main window's menus; the menus' texts; panel 1 as the main window's.
    setFont(QApplication::font());
    if (FHost) ElMenuBar1->setFont(FHost->MenuFont());
    SetLanguage();
    // Filled only while empty, so a later show does not overwrite a text the panel already has.
    if (FHost && StatusBar->Text(1).isEmpty()) StatusBar->SetText(1, FHost->MainStatusText(1));
    StatusBar->SetDpi(ScreenDpi());
    // 2. The editor, wired to the window.
    if (FMemo) FMemo->removeEventFilter(this);
    // The search covers all descendants, so the editor is found however deeply it is nested in the
    // widget given to SetEditor.
    FMemo = findChild<TQvMemo*>();
    if (FMemo) {
        HookMemoEvents();
        // After the editor's own key filter, so that it runs first.
        FMemo->installEventFilter(this);
    }
    // 4.
    AssignMainShortcuts();
    LoadMacroMenu();
    // 5.
    UpdateCursorPanel();
    UpdateEncodingPanel();
    UpdateModePanels();
    UpdateModifiedPanel();
    UpdateActions();
}

void TExternalMemoForm::HookMemoEvents() {
    TQvMemo* m = FMemo;
    // The two image handlers replace what was set before; the handlers further down call the
    // previous one first.
    m->OnGetToolbarImages = [this](QObject* Sender, QObject*& Images) { MemoGetToolbarImages(Sender, Images); };
    m->OnGetAutoCompleteImages = [this](QObject* Sender, QObject*& Images) { MemoGetAutoCompleteImages(Sender, Images); };
    // The command component's handlers keep running first, so that its active editor and status stay in step.
    QPointer<TExternalMemoForm> self = this;
    // The editor can outlive this window, so the handler holds a guarded pointer. It is tested
    // after the previous handler, which might itself have ended the window; from then on only the
    // previous handler has an effect.
    m->OnSelectionChange = [self, prev = m->OnSelectionChange](QObject* Sender, bool Multi) {
        if (prev) prev(Sender, Multi);
        if (!self) return;
        self->UpdateCursorPanel();
        if (Multi) self->UpdateModePanels();
    };
    m->OnCursorChange = [self, prev = m->OnCursorChange](QObject* Sender) {
        if (prev) prev(Sender);
        if (self) self->UpdateCursorPanel();
    };
    m->OnColumnModeChange = [self, prev = m->OnColumnModeChange](QObject* Sender, bool Value) {
        if (prev) prev(Sender, Value);
        if (self) self->UpdateModePanels();
    };
    m->OnOverwriteToggle = [self, prev = m->OnOverwriteToggle](QObject* Sender, bool& Allow) {
        if (prev) prev(Sender, Allow);
        if (self) self->UpdateModePanels();
    };
}

// A positive DpiOverride wins over the real screen; 96 is the fallback when there is no screen.
int TExternalMemoForm::ScreenDpi() const {
    if (DpiOverride > 0) return DpiOverride;
    const QScreen* s = screen();
    return s ? qRound(s->logicalDotsPerInch()) : 96;
}

void TExternalMemoForm::MemoGetToolbarImages(QObject*, QObject*& Images) {
    if (!FHost) return;
    // With the main window at 96 and this one at 144 dots per inch, the choice is the scaled
    // toolbar list at 144 / 96 x 16 = 24 pixels. With both at 144 it is the main window's own
    // list. Without a host, Images stays as it came.
    Images = FHost->ImageList(ToolbarImageChoice(FHost->MainWindowDpi(), ScreenDpi()), this);
}

void TExternalMemoForm::MemoGetAutoCompleteImages(QObject*, QObject*& Images) {
    if (!FHost) return;
    // At 120 dots per inch this asks for a scaled list of 20 pixels, at 168 for the fixed 24-pixel
    // list and at 240 for a scaled one of 40.
    Images = FHost->ImageList(CompletionImageChoice(ScreenDpi()), this);
}

void TExternalMemoForm::ScreenDpiChanged(int NewDpi, int OldDpi) {
    if (TQvMemo* m = findChild<TQvMemo*>()) m->UpdateDPI(NewDpi, OldDpi);
}

void TExternalMemoForm::GotoActionExecute() {
    TQvMemo* memo = Memo();
    ISearchWindowHost* host = FHost ? FHost->SearchWindowHost() : nullptr;
    if (!memo || !host) return;
    TGotoForm form(*host, this);
    form.FMemo = memo;
    form.SetHexViewMode(memo->HexView() ? 1 : 0);
    form.exec();
    if (memo->isVisible()) memo->setFocus();
}

void TExternalMemoForm::RunMainAction(const QString& Name) {
    if (FHost) FHost->RunMainAction(Name);
}

void TExternalMemoForm::HexadecimalViewActionExecute() {
    RunMainAction(QStringLiteral("ToggleHexViewAction"));
    // The mark is taken from the editor after the main action has run, so it shows the view really
    // in force even if the action changed nothing.
    if (QAction* a = Action(QStringLiteral("HexadecimalViewAction"))) a->setChecked(FMemo && FMemo->HexView());
}

void TExternalMemoForm::InsertDateTimeActionExecute() {
    if (!FMemo) return;
    // The Now callback, when set, replaces the system clock.
    const QDateTime now = Now ? Now() : QDateTime::currentDateTime();
    TMemIniFileW* ini = FHost ? FHost->Settings() : nullptr;
    const QLocale locale;
    QString text;
    // Without settings the long form applies. With LongDateTime off, exactly midnight gives the
    // short date alone, while 14:05:09 gives the short date and the long time.
    if (!ini || ini->ReadBool(QStringLiteral("EditorMisc"), QStringLiteral("LongDateTime"), true))
        text = locale.toString(now.date(), QLocale::LongFormat) + u' ' + locale.toString(now.time(), QLocale::LongFormat);
    else if (now.time() == QTime(0, 0))
        text = locale.toString(now.date(), QLocale::ShortFormat);
    else
        text = locale.toString(now.date(), QLocale::ShortFormat) + u' ' + locale.toString(now.time(), QLocale::LongFormat);
    FMemo->InsertText(text, false);
}

void TExternalMemoForm::OpenCmdPromptActionExecute() {
    // Stays empty without an editor or with a path that is not absolute, and is passed to the host
    // like that.
    QString folder;
    // A new document's path is its bare name: it has no folder yet.
    if (FMemo && QFileInfo(FMemo->FilePath()).isAbsolute()) folder = QFileInfo(FMemo->FilePath()).absolutePath();
    if (FHost) FHost->OpenCommandPrompt(folder);
}

void TExternalMemoForm::ToggleViewSetting(const QString& Name) {
    TQvMemo* m = FMemo;
    // Triggering a checkable action has already flipped its mark; without an editor nothing was
    // switched, so the marks are set back.
    if (!m) return SyncViewMarks();
    if (Name == QLatin1String("ShowIndentLinesAction")) {
        m->SetShowIndentLines(!m->ShowIndentLines());
        m->Invalidate();
    } else if (Name == QLatin1String("ShowDocumentMapAction")) {
        m->SetShowDocumentMap(!m->ShowDocumentMap());
    } else if (Name == QLatin1String("ShowRulerAction")) {
        m->SetShowRuler(!m->ShowRuler());
    } else if (Name == QLatin1String("WordwrapModeAction")) {
        m->SetWordWrap(!m->WordWrap());
    } else if (Name == QLatin1String("ShowLineBreaksAction")) {
        m->SetShowCRLF(!m->ShowCRLF());
        m->Invalidate();
    } else if (Name == QLatin1String("ShowWhiteSpacesAction")) {
        // Spaces and tabs share one command, and the spaces setting decides: if spaces are shown
        // and tabs are not, both go off.
        const bool on = !m->ShowSpaces();
        m->SetShowSpaces(on);
        m->SetShowTabs(on);
        m->Invalidate();
    }
    SyncViewMarks();
}

void TExternalMemoForm::SyncViewMarks() {
    TQvMemo* m = FMemo;
    const auto mark = [this](const char* Name, bool On) {
        // setChecked does not emit triggered, so correcting a mark does not run the command again.
        if (QAction* a = Action(QString::fromLatin1(Name)); a && a->isChecked() != On) a->setChecked(On);
    };
    mark("ShowIndentLinesAction", m && m->ShowIndentLines());
    mark("ShowDocumentMapAction", m && m->ShowDocumentMap());
    mark("ShowRulerAction", m && m->ShowRuler());
    mark("WordwrapModeAction", m && m->WordWrap());
    mark("ShowLineBreaksAction", m && m->ShowCRLF());
    mark("ShowWhiteSpacesAction", m && m->ShowSpaces());
    mark("HexadecimalViewAction", m && m->HexView());
    // This mark follows the window's own bar, not a setting of the editor.
    mark("ShowAnnotationBarAction", !FAnnotationBar.isNull());
}

void TExternalMemoForm::ShowAnnotationBarActionExecute() {
    if (FAnnotationBar) {
        // Off: the bar goes; the editor's guarded reference clears with it.
        if (FMemo && FMemo->AnnotationPanel() == FAnnotationBar) FMemo->SetAnnotationPanel(nullptr);
        // FAnnotationBar is a guarded pointer and becomes null with the delete, so SyncViewMarks
        // below already sees the bar as gone.
        delete FAnnotationBar.data();
    } else if (FMemo && FEditor) {
        int width = 20;
        if (FHost && FHost->Settings())
            width = FHost->Settings()->ReadInteger(QStringLiteral("EditorMisc"), QStringLiteral("AnnotationBarWidth"), 20);
        auto* bar = new TAnnotationBar(this, FMemo);
        removeEventFilter(bar);  // the layout places it
        // The stored width counts for 96 dots per inch: 20 becomes 30 pixels at 144.
        bar->setFixedWidth(int(std::lround(width * ScreenDpi() / 96.0)));
        // In the editor's row of the layout, at its right.
        auto* l = static_cast<QVBoxLayout*>(layout());
        // The row is built once and stays when the bar is removed, so switching the bar on again
        // only adds a new bar beside the editor.
        if (!FEditorRow || l->indexOf(FEditorRow) < 0) {
            FEditorRow = new QHBoxLayout;
            FEditorRow->setContentsMargins(0, 0, 0, 0);
            FEditorRow->setSpacing(0);
            // Read before the editor is taken out, since afterwards its index would be -1. The
            // lower bound of 0 covers an editor that is not a direct item of this layout.
            const int at = std::max(0, l->indexOf(FEditor));
            l->removeWidget(FEditor);
            FEditorRow->addWidget(FEditor, 1);
            l->insertLayout(at, FEditorRow, 1);
        }
        FEditorRow->addWidget(bar);
        bar->show();
        FMemo->SetAnnotationPanel(bar);
        FAnnotationBar = bar;
    }
    SyncViewMarks();
}

void TExternalMemoForm::SaveDocument(bool As) {
    if (FHost && FMemo) FHost->SaveDocument(FMemo, As);
    UpdateModifiedPanel();
}

void TExternalMemoForm::ShowHelp() {
    if (FHost) FHost->ShowHelp(QString(), 0);
}

// Text is emptied first and gets a value only when the dialog was accepted, the editor still
// exists and it is not in synchronised editing. Output false hands the text to the caller alone.
void TExternalMemoForm::OpenColorDialog(QString& Text, bool FromCaret, bool Output) {
    Text.clear();
    TMemIniFileW* ini = FHost ? FHost->Settings() : nullptr;
    TWebColorForm dlg(this, ini);
    // The output format is stored on every way out, a cancel or a failure included.
    struct TStoreIndex {
        // The guard is declared after the dialog and so destroyed before it; the combo box it
        // reads still exists at that point.
        TWebColorForm& Dlg;
        TMemIniFileW* Ini;
        ~TStoreIndex() {
            if (Ini) Ini->WriteInteger(QStringLiteral("OptionsEditMisc"), QStringLiteral("ColorOutputIndex"), Dlg.cboOutput->currentIndex());
        }
    } store{dlg, ini};
    dlg.ShowOutput = true;
    // The editor may disappear while the dialog runs its own event loop, so the pointer is guarded
    // and tested again after it.
    QPointer<TQvMemo> memo = FMemo;
    if (!memo) return;
    if (TQvCustomMemoStyles* st = memo->GetStyleAtCaretLine(); st && !st->HexIdentifier.isEmpty()) dlg.Hex = st->HexIdentifier;
    if (FromCaret) {
        TColorHintInfo info;
        const int color = memo->GetColorAtXY(memo->CurX(), memo->CurY(), info);
        // An existing selection is left alone. PosX counts from 1 and the selection from 0: PosX 5
        // with PosLen 7 selects from 4 to 11.
        if (color != kNoColor && memo->SelLength() == 0)
            memo->SetSelection2(info.PosX - 1, info.PosY, info.PosX + info.PosLen - 1, info.PosY, true, false);
        dlg.SelColor = TColor(color);
        dlg.ColorHintInfo = info;
    } else {
        dlg.SelColor = 0xFFFFFF;
        const int index = ini ? ini->ReadInteger(QStringLiteral("OptionsEditMisc"), QStringLiteral("ColorOutputIndex"), 0) : 0;
        // With 4 formats a stored index of 9 becomes 3. The inner max keeps the upper bound at 0
        // for an empty list, as std::clamp needs bounds in order.
        dlg.cboOutput->setCurrentIndex(std::clamp(index, 0, std::max(0, dlg.cboOutput->count() - 1)));
    }
    const int result = OnExecColorDialog ? OnExecColorDialog(dlg) : dlg.exec();
    if (result != QDialog::Accepted || !memo || memo->SyncEdit()) return;
    // Recorded only after acceptance, so a cancelled dialog leaves no step in the macro.
    if (memo->RecordMacro())
        if (TMacroHolder* h = memo->MacroHolder()) h->AddItem(showColorDlg, 0, QString());
    Text = dlg.OutputText();
    if (!Output) return;
    if (dlg.OutputToEditor()) memo->InsertText(Text, false);
    else if (QClipboard* clip = QGuiApplication::clipboard()) clip->setText(Text);
}

void TExternalMemoForm::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    // A window of its own on the desktop (its own taskbar entry), not one kept above the main window.
    if (QWindow* w = windowHandle()) {
        w->setTransientParent(nullptr);
        // FDpi is 0 until the first show has set it below, which keeps later shows from connecting
        // the signal again.
        if (FDpi == 0)
            connect(w, &QWindow::screenChanged, this, [this] {
                const int now = ScreenDpi();
                // Moving between screens of equal resolution does nothing. FDpi is renewed after
                // the call, because the editor needs the old value as well as the new one.
                if (now != FDpi) ScreenDpiChanged(now, FDpi);
                FDpi = now;
            });
    }
    FDpi = ScreenDpi();
    FormShow();
}

bool TExternalMemoForm::event(QEvent* Event) {
    if (Event->type() == QEvent::WindowActivate && OnActivate) OnActivate(this);
    return QWidget::event(Event);
}

void TExternalMemoForm::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    // Size changes while the window is hidden are not reported; moveEvent keeps the same rule.
    if (OnSized && isVisible()) OnSized(this);
}

void TExternalMemoForm::moveEvent(QMoveEvent* Event) {
    QWidget::moveEvent(Event);
    if (OnMoved && isVisible()) OnMoved(this);
}

void TExternalMemoForm::closeEvent(QCloseEvent* Event) {
    Event->accept();
    if (FMemo) FMemo->removeEventFilter(this);
    // The bar belongs to this window; the editor lives on in a tab, where the main window's setting decides.
    if (FAnnotationBar) {
        // Detached only if the editor still refers to this very bar, so a bar set by someone else
        // stays.
        if (FMemo && FMemo->AnnotationPanel() == FAnnotationBar) FMemo->SetAnnotationPanel(nullptr);
        delete FAnnotationBar.data();
    }
    // Comes last, with the key filter and the bar already gone, so the receiver can take over the
    // editor; nothing of the window is used after it.
    if (OnClose) OnClose(this);
}
