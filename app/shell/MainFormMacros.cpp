// The macro commands of the main window: recording into the active editor's recorder, stopping, playing, the
// repetition of the play-N-times command, the Macros menu's macro entries and their shortcut actions.
#include "MainForm.h"
#include "DataFolder.h"
#include "ShellUtils.h"
#include "Trace.h"

#include "app/dialogs/InputBox.h"
#include "app/documents/DocumentMemo.h"
#include "app/macros/MacroDialogs.h"
#include "app/search/AdvancedSearch.h"
#include "common/MemIni.h"
#include "QvMemoControl/control/QvMemoFull.h"
#include "platform/VirtualKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QRandomGenerator>

#include <climits>

namespace {

// Object name under which SetupMacros looks for an owner that a memo already has; both sides must
// use this constant, or a repeated event would give the memo a second recorder.
const char* const kRecorderName = "qvMacroRecorder";
const char* const kMacroEntryProp = "qvMacroEntry";
// Tooltip that marks the actions LoadMacros creates. LoadMacros removes an action only if it
// carries this mark, so a command that merely sits in the same part of the menu survives a
// rebuild.
const QString kMacroHint = QStringLiteral("\u00A4");

// Owns an editor's recorder and goes with the editor.
class TRecorderOwner : public QObject {
public:
    TRecorderOwner(const QString& Folder, QObject* Parent) : QObject(Parent), Recorder(Folder)
    {
        // The name is what findChild matches in SetupMacros, so it has to be set before the next
        // memo event arrives.
        setObjectName(QString::fromLatin1(kRecorderName));
    }
    // Held by value while the memo gets a plain pointer to it through SetMacroHolder; the pointer
    // stays good only as long as this owner, a child of that memo, lives.
    TMacroRecorder Recorder;
};

// Ends in a slash because callers append a file name directly, as in the path of _macrolist.txt.
QString MacroFolder() { return GetUserDataFolder() + QStringLiteral("/Data/Macros/"); }

}  // namespace

// The main window's commands as the player sees them.
class TMainFormMacroHost : public IMacroPlayerHost {
public:
    // Keeps a reference, not a copy: the form owns this host through FMacroHost, and every answer
    // below reads the form's state at the moment of the call.
    explicit TMainFormMacroHost(TMainForm& Form) : F(Form) {}

    TQvMemo* MacroMemo() override { return F.FDocuments ? F.FDocuments->GetMemoControl() : nullptr; }
    TMacroRecorder* MacroRecorderOf(TQvMemo* Memo) override { return F.MacroRecorderOf(Memo); }

    // Loads the form's current macro into the given recorder and returns true only if it can be
    // played. A bad line and an unusable name are explained to the user; the remaining failures
    // return false without a message.
    bool MacroLoadCurrent(TMacroRecorder* Recorder) override
    {
        switch (Recorder->LoadMacro(F.FMacroName)) {
        case TMacroLoad::Loaded: return true;
        case TMacroLoad::BadLine:
            F.ShowMessage(F.FHelper->ReadText(QStringLiteral("Macro"), QStringLiteral("8101"),
                                              QStringLiteral("The macro file \"%1\" cannot be played: line %2 is not a valid macro step."))
                              .arg(Recorder->MacroFilePath(F.FMacroName))
                              .arg(Recorder->BadLineNumber()));
            return false;
        case TMacroLoad::BadName:
            // An empty name means that no macro has been chosen yet, which is no error worth a
            // message about file names.
            if (F.FMacroName.isEmpty()) return false;
            F.ShowMessage(F.FHelper->ReadText(QStringLiteral("Macro"), QStringLiteral("8102"),
                                              QStringLiteral("The macro \"%1\" cannot be played: its name cannot be a file name."))
                              .arg(F.FMacroName));
            return false;
        default: return false;
        }
    }

    // Turns the recorded bits into find options and runs one search step. Bits 5 with
    // cmdFindPrevious, for example, gives frCase, frSkipTags and frUpward. The result is true only
    // when the step returns exactly 1.
    bool MacroFind(TMacroCmd Cmd, int Bits, const QString& Text) override
    {
        TMainSearch& s = F.FHelper->Search();
        int o = 0;
        if (Bits & 1) o |= frCase;
        if (Bits & 2) o |= frWord;
        if (Bits & 4) o |= frSkipTags;
        if (Bits & 8) o |= frRegExp;
        if (Bits & 16) o |= frSkipStrings;
        if (Bits & 32) o |= frSkipComments;
        // Any command other than cmdFindPrevious searches downward.
        const bool up = Cmd == cmdFindPrevious;
        o |= up ? frUpward : frDownward;
        // A step recorded without text searches for whatever the search object currently holds as
        // its find text.
        return s.FindRecordedStep(up, Text.isEmpty() ? s.FindText() : Text, TQvFindOptions(o)) == 1;
    }

    // Replays an advanced search or replace. The bits are spaced one per hexadecimal digit, unlike
    // those of MacroFind: 0x10001 means match case and start from the cursor. The options are
    // written into the shared search object through a reference, so they keep these values after
    // the run.
    void MacroAdvancedSearch(bool bReplace, int Bits, const QString& Find, const QString& Replace) override
    {
        TAdvSearchOptions& o = F.FHelper->Search().AdvSearchOpt;
        o.bReplace = bReplace;
        o.bCase = Bits & 0x1;
        o.bMatchWord = Bits & 0x10;
        o.bRegular = Bits & 0x100;
        o.bSkipTags = Bits & 0x1000;
        o.bFromCursor = Bits & 0x10000;
        o.bFromSelection = Bits & 0x100000;
        o.bCurrent = true;
        // Every wider scope and the backup are switched off explicitly; otherwise choices left
        // from an earlier search would carry over and the macro could reach beyond the current
        // document.
        o.bBackup = o.bBackToFile = o.bBackToFolder = o.bAllOpen = o.bFolder = o.bProject = o.bSubFolders = false;
        o.bSilent = o.bCount = o.bExtendedSearch = false;
        o.MultiExpressionList = nullptr;
        o.sFind = Find;
        o.sReplace = Replace;
        F.FHelper->AdvSearch().AdvancedSearch();
        // Abort in the progress box ends a repeated play as well, not only this run.
        if (F.FMacroRepeating && F.FHelper->AdvSearch().LastRunAborted()) F.FMacroEscape = true;
    }

    void MacroSetClipboard(const QString& Text) override { PutClipboardText(Text); }

    void MacroRunCommand(TMacroCmd Cmd, int Count, const QString&, QObject*) override
    {
        switch (Cmd) {
        case cmdInsertTime:
            if (TQvAction* a = F.FindAction(QStringLiteral("TimeDateAction"))) F.FActionList->Execute(a);
            break;
        case showColorDlg: {
            QString result;
            F.OpenColorDialog(result, true, true);
            break;
        }
        case cmdGoLine:
            // Only a step with a count below 1 runs the command here; with a count of 1 or more
            // this case does nothing.
            if (Count < 1) F.GotoCommand(1);
            break;
        case showInsertAscNumbersInColumns: {
            TQvMemo* m = MacroMemo();
            if (!m || !F.FCommands) break;
            // The number insertion runs in column mode. The previous state is remembered so that
            // the mode is switched off again only if it was switched on here.
            const bool was = m->ColumnMode();
            if (!was) m->SetColumnMode(true);
            try {
                F.FCommands->ColumnInsertNumbersActionExecute();
            } catch (...) {
                // The memo is fetched again instead of using m, because the command may have left
                // no active editor. The mode is put back on the failing way out too, before the
                // exception travels on.
                if (TQvMemo* a = MacroMemo(); a && !was) a->SetColumnMode(false);
                throw;
            }
            if (TQvMemo* a = MacroMemo(); a && !was) a->SetColumnMode(false);
            break;
        }
        default:
            // The markup dialogs open again and insert what the user builds this time.
            F.ReplayHtmlDialog(Cmd);
            break;
        }
    }

    // Needs both flags: an Escape mark left over from an earlier repetition must not stop a single
    // play.
    bool MacroStopAsked() override { return F.FMacroRepeating && F.FMacroEscape; }

    void MacroWordSettings(bool& SkipSymbols, bool& OnlyBeginnings) override
    {
        // Both outputs are set before the settings are looked at, so without SettingsIni the
        // caller gets the same false values that serve as defaults below.
        SkipSymbols = OnlyBeginnings = false;
        if (!SettingsIni) return;
        SkipSymbols = SettingsIni->ReadBool(QStringLiteral("EditorMisc"), QStringLiteral("WordCursorIgnoreSymbols"), false);
        OnlyBeginnings = SettingsIni->ReadBool(QStringLiteral("EditorMisc"), QStringLiteral("WordCursorBeginOnly"), false);
    }

private:
    TMainForm& F;
};

// Accepts null, so callers can pass the result of GetMemoControl unchecked. The result is null as
// well when the memo has no holder or one of another type, and callers have to test it.
TMacroRecorder* TMainForm::MacroRecorderOf(TQvMemo* Memo) const
{
    if (!Memo) return nullptr;
    return dynamic_cast<TMacroRecorder*>(Memo->MacroHolder());
}

// Creates the player on first use and keeps that one instance. PlayMacroRepeated depends on this:
// the LastRunMoved it asks for must belong to the run that MacroPlayer has just made.
TMacroPlayer& TMainForm::MacroPlayerState()
{
    if (!FMacroPlayer) {
        // The host comes first because the player is constructed with a reference to it.
        FMacroHost = std::make_unique<TMainFormMacroHost>(*this);
        FMacroPlayer = std::make_unique<TMacroPlayer>(*FMacroHost);
    }
    return *FMacroPlayer;
}

// Wires the macro commands to the window: a recorder for each document memo, the two recording
// callbacks, the actions with their enabling rules, and the menus. Filling the Macros menu is left
// to the startup steps and to each opening of the menu.
void TMainForm::SetupMacros()
{
    // Every document editor records into a recorder of its own; a split view's second pane uses its first's.
    FDocuments->OnSetMemoEvents.Add([](TQvDocumentMemo* Memo) {
        // The event can come more than once for the same memo. A second owner would replace the
        // recorder, and the steps in the first would be lost to the player.
        if (!Memo || Memo->findChild<TRecorderOwner*>(QString::fromLatin1(kRecorderName), Qt::FindDirectChildrenOnly)) return;
        auto* owner = new TRecorderOwner(MacroFolder(), Memo);
        Memo->SetMacroHolder(&owner->Recorder);
    });
    OnRecordMacroCommand = [this](int Command) {
        TQvMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
        // The range check is what makes the cast to TMacroCmd below valid; commands outside 0 to
        // kMacroCmdCount - 1 are dropped, as is everything while the memo is not recording.
        if (!memo || !memo->RecordMacro() || Command < 0 || Command >= kMacroCmdCount) return;
        if (TMacroHolder* h = memo->MacroHolder()) h->AddItem(TMacroCmd(Command), 0, QString());
    };
    // Returns true when the caller may go on with its action. On Yes the recording is stopped and
    // saved first; any other answer leaves it running and returns false.
    OnStopMacroRecording = [this] {
        const QString caption = FHelper->ReadText(QStringLiteral("Messages"), QStringLiteral("070"), QStringLiteral("Macro recording alert!"));
        const QString text = FHelper->ReadText(
            QStringLiteral("Messages"), QStringLiteral("071"),
            QStringLiteral("This action will stop the macro recording! Do you wish to continue and stop the recording?"));
        if (FHelper->Prompt(caption, text, pbYes | pbNo, TPromptType::Confirmation) != mrYes) return false;
        tbMacroStopClick();
        return true;
    };

    auto editorReady = [this] {
        // Checked at every update, since actions may be updated while the window is closing or
        // before the documents and commands exist.
        if (ProgramClosing() || !FDocuments || !FCommands) return false;
        TQvDocumentMemo* m = FDocuments->GetMemoControl();
        return m && FCommands->HasTextMemoFocus(false, false, false) && !FCommands->IsMemoInCompareMode(m);
    };
    struct TBinding {
        const char* Name;
        std::function<void()> Execute;
        std::function<bool()> Enabled;
    };
    const TBinding bindings[] = {
        // Quick record toggles: while it records, its key stops the recording.
        {"QuickRecMacroAction", [this] { tbMacroSpeedRecClick(); },
         [this, editorReady] { return (FMacroRecording && !ProgramClosing()) || editorReady(); }},
        {"StopMacroRecAction", [this] { tbMacroStopClick(); }, [this] { return FMacroRecording && !ProgramClosing(); }},
        {"PlayMacroAction", [this] { tbMacroPlayClick(); }, [this, editorReady] { return !FMacroRecording && editorReady(); }},
        {"RecMacroAction", [this] { tbMacroRecClick(); }, [this, editorReady] { return !FMacroRecording && editorReady(); }},
        {"PlayMacroNtimesAction", [this] { PlayMacroNtimesActionExecute(); },
         [this, editorReady] { return !FMacroRecording && editorReady(); }},
    };
    for (const TBinding& b : bindings) {
        TQvAction* a = FindAction(QString::fromLatin1(b.Name));
        // A command without an action in this window is skipped; the remaining ones are still
        // bound.
        if (!a) continue;
        a->Category = QStringLiteral("Macros");
        a->OnExecute = b.Execute;
        // The enabling rule is copied into the lambda because the bindings array is local and gone
        // once SetupMacros returns.
        a->OnUpdate = [a, enabled = b.Enabled] { a->setEnabled(enabled()); };
        a->setEnabled(true);
    }
    // The markup helper of the script menu (its object dialog is bound with the markup dialogs).
    if (TQvAction* a = FindAction(QStringLiteral("scriptWriteAction"))) {
        a->Category = QStringLiteral("Script");
        a->OnExecute = [this] { FHelper->InsertTag(QStringLiteral("document.write(\"\")"), -2, -1, cmdInsertTag); };
        a->OnUpdate = [this, a] {
            TQvDocumentMemo* m = FDocuments && !ProgramClosing() ? FDocuments->GetMemoControl() : nullptr;
            a->setEnabled(m && FCommands && FCommands->HasTextMemoFocus(true, false, false) && !m->TextDiffMode());
        };
        a->setEnabled(true);
    }
    if (QAction* ed = MenuItem(QStringLiteral("mMacroEd"))) {
        ed->setEnabled(true);
        // Marks the entry as having its own handler, which is the connection made on the next
        // line.
        ed->setProperty("OwnHandler", true);
        connect(ed, &QAction::triggered, this, [this] { tbMacroManageClick(); });
    }
    if (QMenu* m = Menu(QStringLiteral("MacrosMenu"))) {
        // Rebuilding at each opening lets the entries and the check mark follow macros recorded,
        // renamed or loaded since the last time.
        connect(m, &QMenu::aboutToShow, this, [this] {
            ActionTraceListAdd(QStringLiteral("MacrosMenuClick()"), QString());
            LoadMacros();
        });
    }
    ElPopupMenuMacro = new QMenu(this);
    ElPopupMenuMacro->setObjectName(QStringLiteral("ElPopupMenuMacro"));
    connect(ElPopupMenuMacro, &QMenu::aboutToShow, this, [this] { ElPopupMenuMacroPopup(); });
    // The earlier steps are copied and called first. Assigning without them would drop whatever
    // had been registered before.
    auto previous = OnStartupSteps;
    OnStartupSteps = [this, previous] {
        if (previous) previous();
        LoadMacros();
    };
}

// Switches recording on or off for the flag, the memo, the actions and the status text together.
// Callers set FMacroName before they start, because the status text shows it.
void TMainForm::SetMacroRecording(bool Value)
{
    FMacroRecording = Value;
    TQvDocumentMemo* memo = FDocuments ? FDocuments->GetMemoControl(true) : nullptr;
    if (memo) {
        memo->SetRecordMacro(Value);
        // The recorder is emptied only at the start. When recording stops the steps stay, so that
        // they are still there if saving failed.
        if (Value)
            if (TMacroRecorder* r = MacroRecorderOf(memo)) r->Clear();
        // The second pane gets the same switch, otherwise typing there during a recording would be
        // missed.
        if (TQvCustomMemo* split = memo->SplitMemo()) split->SetRecordMacro(Value);
    }
    // The flag has already changed at this point, so the enabling rules bound in SetupMacros see
    // the new state.
    for (const char* n : {"QuickRecMacroAction", "RecMacroAction", "StopMacroRecAction", "PlayMacroAction", "PlayMacroNtimesAction"})
        if (TQvAction* a = FindAction(QString::fromLatin1(n))) FActionList->Update(a);
    UpdateMacroStatus();
}

void TMainForm::UpdateMacroStatus()
{
    if (!FMacroStatus || !FHelper) return;
    const QString text = FMacroRecording ? FHelper->ReadText(QStringLiteral("Macro"), QStringLiteral("44000"),
                                                             QStringLiteral("Recording macro \"%1\""))
                                               .arg(FMacroName)
                                         : QString();
    // Nothing to do if the text is the same and the label's visibility fits it: an empty text
    // belongs to a hidden label, any other to a shown one. This spares a new layout of the status
    // bar.
    if (text == FMacroStatus->text() && FMacroStatus->isHidden() == text.isEmpty()) return;
    FMacroStatus->setText(text);
    FMacroStatus->setVisible(!text.isEmpty());
    if (TraceMode > 0) WriteDebugTrace(QStringLiteral("MacroStatus | Text=") + text);
    StatusBarResize();
}

bool TMainForm::MacroKeyWhileRecording(const QKeyEvent* Key) const
{
    // The keys of the macro commands that wait while a macro records are theirs still: not typed into the text
    // (Ctrl+M would be a line break).
    if (!FMacroRecording || !Key) return false;
    const Word typed = VirtualKeys::ShortCutFromQt(Key->keyCombination());
    // A key without a shortcut value must not be compared, since zero stands for no shortcut.
    if (typed == 0) return false;
    // Only disabled actions count: an enabled one handles its key itself. Returning true tells the
    // caller that the key belongs to a waiting command and is not text.
    for (const char* n : {"PlayMacroAction", "PlayMacroNtimesAction", "RecMacroAction"})
        if (const TQvAction* a = FindAction(QString::fromLatin1(n)); a && !a->isEnabled() && a->HoldsShortCut(typed))
            return true;
    return false;
}

// Starts a recording under a fixed name without a dialog, or stops the one that runs. The name
// comes from the language texts, so it can differ between languages.
void TMainForm::tbMacroSpeedRecClick()
{
    if (FMacroRecording) {
        tbMacroStopClick();
        return;
    }
    TQvDocumentMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    if (!memo) return;
    const QString name = FHelper->ReadText(QStringLiteral("Macro"), QStringLiteral("010"), QStringLiteral("_QuickMacro"));
    std::uint16_t shortCut = 0;
    QStringList list;
    TMacroFileEncoding enc;
    // The shortcut the user gave the quick macro earlier is looked up, so that recording it again
    // does not lose it. If the file cannot be read or has no such name, the shortcut stays 0.
    if (ReadMacroTextFile(MacroFolder() + QStringLiteral("_macrolist.txt"), list, enc)) {
        for (const QString& line : list) {
            QString n;
            int sc = 0;
            SplitMacroListLine(line, n, sc);
            if (n.compare(name, Qt::CaseInsensitive) == 0) {
                shortCut = std::uint16_t(sc);
                break;
            }
        }
    }
    FMacroName = name;
    FMacroShortcut = shortCut;
    SetMacroRecording(true);
    // Comes after FMacroName and FMacroShortcut are set, as it writes both of them to the list.
    SaveMacroSpeedName();
}

std::function<QString(const QString&, const QString&, const QString&)> TMainForm::MacroTexts() const
{
    // Falls back to the default text while there is no helper. The lambda captures the window, so
    // it must not outlive it; the dialogs here are local objects.
    return [this](const QString& S, const QString& K, const QString& D) { return FHelper ? FHelper->ReadText(S, K, D) : D; };
}

void TMainForm::tbMacroRecClick()
{
    if (!FDocuments || !FDocuments->GetMemoControl()) return;
    TMacroDialog dlg(FActionList, SettingsIni.get(), MacroTexts(), this);
    dlg.Recording = true;
    dlg.SavePath = MacroFolder();
    dlg.DataFolder = GetUserDataFolder();
    dlg.OnMacroReload = [this] { MacroReload(); };
    // If the hook is set it takes the place of exec: it receives the prepared dialog, and the
    // result it leaves there decides what follows.
    if (OnMacroDialog) OnMacroDialog(dlg);
    if ((OnMacroDialog ? dlg.result() : dlg.exec()) != QDialog::Accepted) return;
    FMacroName = dlg.MacroName();
    FMacroShortcut = dlg.MacroShortcut();
    SetMacroRecording(true);
}

void TMainForm::tbMacroManageClick()
{
    TMacroDialog dlg(FActionList, SettingsIni.get(), MacroTexts(), this);
    dlg.Recording = false;
    dlg.SavePath = MacroFolder();
    dlg.OnMacroReload = [this] { MacroReload(); };
    dlg.DataFolder = GetUserDataFolder();
    if (OnMacroDialog) OnMacroDialog(dlg);
    if ((OnMacroDialog ? dlg.result() : dlg.exec()) == QDialog::Accepted) {
        // Done before a new name may be taken over below: the current macro's file could have been
        // edited in the dialog, and the recorder would still hold its old steps.
        if (FDocuments && FDocuments->GetMemoControl()) UpdateCurrentMacro();
        // An accepted dialog with a name asks for a new recording under that name; with an empty
        // name there was only managing to do.
        if (!dlg.MacroName().isEmpty()) {
            FMacroName = dlg.MacroName();
            FMacroShortcut = dlg.MacroShortcut();
            SetMacroRecording(true);
        }
    }
    // Runs after a cancelled dialog too, because the list can have changed before the user
    // cancelled.
    LoadMacros();
}

bool TMainForm::ChooseMacroToPlay(TQvDocumentMemo* Memo)
{
    if (!FMacroName.isEmpty()) return true;
    // No current macro yet (after a start, before one was recorded or played): the user picks one of the list,
    // or hears that there is none, instead of a repetition that plays nothing.
    TMacroRecorder* r = MacroRecorderOf(Memo);
    if (!r) return false;
    QStringList names;
    QList<int> shortcuts;
    for (const QString& line : r->GetMacroList()) {
        QString n;
        int sc = 0;
        SplitMacroListLine(line, n, sc);
        // Skipping here, before either append, keeps names and shortcuts the same length, so one
        // index fits both lists.
        if (n.isEmpty()) continue;
        names << n;
        shortcuts << sc;
    }
    if (names.isEmpty()) {
        ShowMessage(FHelper->ReadText(QStringLiteral("Macro"), QStringLiteral("8109"),
                                      QStringLiteral("There is no macro to play yet: record one first.")));
        return false;
    }
    TInputQ box(this);
    box.setWindowTitle(FHelper->ReadText(QStringLiteral("Macro"), QStringLiteral("014"), QStringLiteral("Play macro N times")));
    box.Prompt->setText(FHelper->ReadText(QStringLiteral("Macro"), QStringLiteral("8110"), QStringLiteral("Choose the macro to play:")));
    box.SetChoices(names, 0);
    if (InputBoxShown) InputBoxShown(box);
    if (box.exec() != QDialog::Accepted) return false;
    // Finds the first entry with the chosen text; if a name is listed twice, the first one's
    // shortcut is taken.
    const int at = int(names.indexOf(box.ComboBox1->currentText()));
    if (at < 0) return false;
    FMacroName = names.at(at);
    FMacroShortcut = std::uint16_t(shortcuts.at(at));
    r->Clear();  // the player loads it
    return true;
}

void TMainForm::PlayMacroNtimesActionExecute()
{
    TQvDocumentMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    if (!memo || !ChooseMacroToPlay(memo)) return;
    TPlayMacroNTimesForm dlg(MacroTexts(), this);
    dlg.FColumn = memo->CurX();
    dlg.FLine = memo->CurY() + 1;
    dlg.FStartLine = std::min(memo->SelStartY(), memo->SelEndY()) + 1;
    dlg.FEndLine = std::max(memo->SelStartY(), memo->SelEndY()) + 1;
    dlg.FTotalLines = memo->LineCount();
    if (OnPlayNTimesDialog) OnPlayNTimesDialog(dlg);
    if ((OnPlayNTimesDialog ? dlg.result() : dlg.exec()) != QDialog::Accepted) return;
    bool ok = false;
    // Text that is no number becomes 0 runs in the call below, so the counted mode then plays
    // nothing.
    const int n = dlg.txtNumber->text().trimmed().toInt(&ok);
    // Blank and non-numeric text both give 0, which PlayMacroRepeated takes as no limit.
    const int max = dlg.txtMax->text().trimmed().isEmpty() ? 0 : dlg.txtMax->text().trimmed().toInt();
    PlayMacroRepeated(dlg.cbEOF->isChecked(), ok ? n : 0, max, FindAction(QStringLiteral("PlayMacroNtimesAction")));
}

// Saves the recorded steps under the current name, then ends the recording whether or not saving
// worked, and rebuilds the menu so that a new macro shows up.
void TMainForm::tbMacroStopClick()
{
    TQvDocumentMemo* memo = FDocuments ? FDocuments->GetMemoControl(true) : nullptr;
    if (TMacroRecorder* r = MacroRecorderOf(memo); r && !r->SaveMacro(FMacroName)) {
        ShowMessage(FHelper->ReadText(QStringLiteral("Macro"), QStringLiteral("8103"),
                                      QStringLiteral("The macro \"%1\" could not be saved (%2). The recorded steps are kept."))
                        .arg(FMacroName, r->LastError()));
    }
    SetMacroRecording(false);
    LoadMacros();
}

void TMainForm::tbMacroPlayClick() { MacroPlayer(FActionList ? sender() : nullptr); }

bool TMainForm::MacroPlayer(QObject* Sender)
{
    TMacroPlayer& p = MacroPlayerState();
    return p.Play(Sender);
}

// Makes the named macro current and plays it. It refuses while a recording runs, because clearing
// the recorder would throw away the steps recorded so far.
void TMainForm::MacroPlay(const QString& Name, std::uint16_t ShortCut, QObject* Sender)
{
    TQvDocumentMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    if (!memo || FMacroRecording) return;
    TMacroRecorder* r = MacroRecorderOf(memo);
    if (!r) return;
    FMacroName = Name;
    FMacroShortcut = ShortCut;
    // The player loads it and says why a file cannot play.
    r->Clear();
    MacroPlayer(Sender);
}

// Returns true as soon as a listed macro holds the shortcut, even if MacroPlay then refuses. If
// two macros share a shortcut, the first in the list wins.
bool TMainForm::MacroPlayFromShortcut(std::uint16_t ShortCut)
{
    TQvDocumentMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    TMacroRecorder* r = MacroRecorderOf(memo);
    // Zero must be turned away here: macros without a shortcut are listed with 0 and would match.
    if (!ShortCut || !r) return false;
    for (const QString& line : r->GetMacroList()) {
        QString n;
        int sc = 0;
        SplitMacroListLine(line, n, sc);
        if (sc == ShortCut) {
            MacroPlay(n, ShortCut, nullptr);
            return true;
        }
    }
    return false;
}

void TMainForm::UpdateCurrentMacro()
{
    TQvDocumentMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    // The load result is not looked at, so a bad file stays silent here; MacroLoadCurrent reports
    // it when the macro is to be played.
    if (TMacroRecorder* r = MacroRecorderOf(memo); r && !FMacroName.isEmpty()) r->LoadMacro(FMacroName);
}

void TMainForm::MacroReload()
{
    TQvDocumentMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    if (TMacroRecorder* r = MacroRecorderOf(memo)) r->LoadMacro(FMacroName);
}

// Plays the current macro N times, or until the caret has reached the last line with Max as the
// limit. A second call during a repetition is refused, which matters because events are processed
// between the runs.
void TMainForm::PlayMacroRepeated(bool UntilEndOfFile, int N, int Max, QObject* Sender)
{
    if (!FDocuments || !FDocuments->GetMemoControl() || FMacroRepeating) return;
    // Painting stays locked for the whole repetition and is unlocked on every way out.
    struct TLock {
        TMainForm& F;
        explicit TLock(TMainForm& Form) : F(Form)
        {
            // Once more before the lock: the place of the dialog that started it would stay on the screen.
            F.repaint();
            F.BeginUpdateAll();
            F.FMacroRepeating = true;
            F.FMacroEscape = false;
            F.FMacroAnswers.clear();
        }
        ~TLock()
        {
            // The flag falls before the calls below, so whatever they set off is outside the
            // repetition: MacroStopAsked answers false and a new repetition may start.
            F.FMacroRepeating = false;
            F.FMacroAnswers.clear();
            F.EndUpdateAll();
            F.ReplayMacroInput();
        }
    } lock(*this);
    // Between runs the window takes its events (only Escape of the input counts), so a long run can be stopped.
    auto stopAsked = [this] {
        QCoreApplication::processEvents();
        return FMacroEscape;
    };
    try {
        if (!UntilEndOfFile) {
            // The result of a run is not used in this mode: with N = 3 there are three runs unless
            // Escape or an exception ends them, and with N = 0 there are none.
            for (int i = 0; i < N; ++i) {
                MacroPlayer(Sender);
                if (stopAsked()) break;
            }
            return;
        }
        const int m = Max <= 0 ? INT_MAX : Max;
        // Lets one run start on the last line, which would otherwise stay unprocessed. With three
        // lines and a macro that moves one line down, runs start at CurY 0, 1 and 2; the third
        // uses up the allowance. It is not given back, so the next start on a last line ends the
        // loop.
        bool allowance = true;
        for (int i = 0; i < m; ++i) {
            // Fetched anew for each run, since the macro or the events processed after it may have
            // switched or closed the document.
            TQvDocumentMemo* memo = FDocuments->GetMemoControl();
            if (!memo) break;
            if (memo->CurY() >= memo->LineCount() - 1) {
                if (!allowance) break;
                allowance = false;
            }
            if (!MacroPlayer(Sender)) break;
            // A run that neither moved the caret nor changed the text would repeat unchanged for ever.
            if (!MacroPlayerState().LastRunMoved()) break;
            if (stopAsked()) break;
        }
    } catch (...) {
        // A failing run only ends the repetition.
    }
}

// Asks a question once and gives the same answer to its repeats, so that a macro played a hundred
// times does not ask a hundred times. Answers are kept until TLock clears them at the start or end
// of a repetition.
int TMainForm::AskOncePerRepetition(const QString& Caption, const QString& Text, int Buttons,
                                    const std::function<int()>& Ask)
{
    // The null characters keep the parts apart: caption "ab" with text "c" and caption "a" with
    // text "bc" get different keys.
    const QString key = Caption + QChar(0) + Text + QChar(0) + QString::number(Buttons);
    if (const auto it = FMacroAnswers.find(key); it != FMacroAnswers.end()) return it->second;
    // The question is asked over the document as the runs so far left it, not over a picture of its start.
    setUpdatesEnabled(true);
    repaint();
    const int answer = Ask();
    // Updates are locked again only inside a repetition; outside one, no TLock would be there to
    // release them.
    if (FMacroRepeating) setUpdatesEnabled(false);
    FMacroAnswers.emplace(key, answer);
    // No, Cancel, Abort, Escape or the close box: the user wants no more of it, the repetition ends after
    // this run (whose steps still see the answer).
    if (answer != mrYes && answer != mrOk && answer != mrYesToAll && answer != mrAll && answer != mrRetry &&
        answer != mrIgnore)
        FMacroEscape = true;
    return answer;
}

// Rebuilds the part of the Macros menu behind the divider from the list file, together with the
// shortcut actions. Old actions must go before new ones are added, or a shortcut would be held by
// two of them.
void TMainForm::LoadMacros()
{
    if (ProgramClosing()) return;
    QMenu* menu = Menu(QStringLiteral("MacrosMenu"));
    if (!menu) return;
    // 2. The entries after the divider go, with their macro actions.
    const QList<QAction*> items = menu->actions();
    // Index of the first entry behind the divider: with the divider at 4, start is 5. It stays -1
    // if there is no divider, and the menu is then left as it is.
    qsizetype start = -1;
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i]->objectName() == u"MacroDevider") start = i + 1;
    if (start < 0) return;
    for (qsizetype i = start; i < items.size(); ++i) {
        QAction* e = items[i];
        const QString bound = e->property("BoundAction").toString();
        if (TQvAction* a = bound.isEmpty() ? nullptr : FindAction(bound); a && a->toolTip() == kMacroHint)
            FActionList->Remove(a);
        menu->removeAction(e);
        // Deletion waits for the event loop, so an entry whose signal is still being delivered is
        // not destroyed under its own handler.
        e->deleteLater();
    }
    // Actions left over from a menu that was rebuilt elsewhere go too: one action per shortcut macro.
    for (TQvAction* a : QList<TQvAction*>(FActionList->Actions()))
        if (a->Category == u"UserMacro" && a->toolTip() == kMacroHint) FActionList->Remove(a);
    // 3. - 4.
    QStringList list;
    TMacroFileEncoding enc;
    ReadMacroTextFile(MacroFolder() + QStringLiteral("_macrolist.txt"), list, enc);
    TQvDocumentMemo* memo = FDocuments ? FDocuments->GetMemoControl(true) : nullptr;
    const TMacroRecorder* rec = MacroRecorderOf(memo);
    for (int i = 0; i < list.size(); ++i) {
        // Blank lines get no entry, but i goes on counting, so it is the position in the file and
        // not in the menu.
        if (list[i].isEmpty()) continue;
        QString name;
        int sc = 0;
        SplitMacroListLine(list[i], name, sc);
        auto* entry = new QAction(name, menu);
        entry->setProperty(kMacroEntryProp, true);
        const std::uint16_t shortCut = std::uint16_t(sc);
        // A macro with a shortcut needs an action to hold the keys, and its entry is bound to that
        // action. One without is connected directly to MacroPlay.
        if (shortCut != 0) {
            const QString actName = QStringLiteral("Act_Macro%1%2").arg(QRandomGenerator::global()->bounded(1000)).arg(i);
            TQvAction* a = FActionList->Add(actName, QStringLiteral("UserMacro"), name, QKeySequence(), {}, {}, i);
            a->setToolTip(kMacroHint);
            a->ShortCut = shortCut;
            a->SetShortCuts(shortCut, {});
            // Name and shortcut are captured by value because both are locals of this pass through
            // the loop.
            a->OnExecute = [this, name, shortCut, a] { MacroPlay(name, shortCut, a); };
            a->setEnabled(true);
            BindMenuEntry(entry, a, name);
        } else {
            connect(entry, &QAction::triggered, this, [this, name, entry] { MacroPlay(name, 0, entry); });
        }
        // 5.
        if (rec && rec->MacroName() == name) {
            entry->setCheckable(true);
            entry->setChecked(true);
        }
        menu->addAction(entry);
    }
    FActionList->InvalidateIdleList();
}

void TMainForm::SaveMacroSpeedName()
{
    const QString folder = MacroFolder();
    // A temporary recorder, used just for reading and writing the list. The editor's own recorder
    // has started recording by now and is not touched.
    TMacroRecorder lists(folder);
    QStringList list = lists.GetMacroList();
    bool found = false;
    for (QString& line : list) {
        QString n;
        int sc = 0;
        SplitMacroListLine(line, n, sc);
        if (n.compare(FMacroName, Qt::CaseInsensitive) == 0) {
            // Writes the line anew, so the spelling of the name follows FMacroName. Name
            // _QuickMacro with shortcut 120 gives "_QuickMacro|120".
            line = FMacroName + u'|' + QString::number(FMacroShortcut);
            found = true;
            break;
        }
    }
    // A name missing from the list had no shortcut for tbMacroSpeedRecClick to find either, hence
    // the 0.
    if (!found) list.append(FMacroName + QStringLiteral("|0"));
    if (!lists.SetMacroList(list))
        ShowMessage(FHelper->ReadText(QStringLiteral("Macro"), QStringLiteral("8104"), QStringLiteral("The macro list could not be saved (%1)."))
                        .arg(lists.LastError()));
}

void TMainForm::ElPopupMenuMacroPopup()
{
    ApplyMenuFontToPopup(ElPopupMenuMacro);
    // The popup is filled from scratch at each opening; without this the macros would be listed
    // again below the old ones.
    ElPopupMenuMacro->clear();
    TQvDocumentMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr;
    TMacroRecorder* r = MacroRecorderOf(memo);
    // Without a recorder there is nothing to play into, so a single entry without a handler tells
    // the user so.
    if (!r) {
        ElPopupMenuMacro->addAction(FHelper->ReadText(QStringLiteral("Misc"), QStringLiteral("024"), QStringLiteral("(None)")));
        return;
    }
    for (const QString& line : r->GetMacroList()) {
        QString name;
        int sc = 0;
        SplitMacroListLine(line, name, sc);
        QAction* e = ElPopupMenuMacro->addAction(name);
        const std::uint16_t shortCut = std::uint16_t(sc);
        connect(e, &QAction::triggered, this, [this, name, shortCut, e] { MacroPlay(name, shortCut, e); });
        // The mark shows the macro held by this editor's recorder, so it can differ from one
        // document to another.
        if (r->MacroName() == name) {
            e->setCheckable(true);
            e->setChecked(true);
        }
    }
}
