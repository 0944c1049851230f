// The main window's side of the separate document windows: what they ask of it, and their image lists.
#include "MainForm.h"
#include "MainFormHelper.h"

#include "StatusBar.h"
#include "ToolbarImageLists.h"
#include "Trace.h"

#include "app/commands/MainCommands.h"
#include "app/documents/DocumentCommands.h"
#include "app/external/ExternalMemoForm.h"
#include "app/external/ExternalMemoHost.h"
#include "app/search/MainSearch.h"
#include "common/MemIni.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/PrintDocuments.h"
#include "app/macros/MacroDialogs.h"
#include "app/macros/MacroFiles.h"
#include "DataFolder.h"

#include <QApplication>
#include <QMenuBar>
#include <QPointer>

namespace MainFormExternalHost {

// Serves the separate document windows with the main window's actions, settings, status texts,
// image lists and macros. ExternalMemoHost() makes one TExternalHost and returns the same one
// afterwards, and its methods pass requests on to FForm. RunMainActionOn() and MacroPlay() first
// make the calling window's editor the active memo, because what they start acts on that one.
// Macro state is shared: the recording flag and the current macro belong to the main window, while
// FRecording remembers the editor whose recording was started from here.
class TExternalHost : public IExternalMemoHost {
public:
    explicit TExternalHost(TMainForm* Form) : FForm(Form) {}
    ISearchWindowHost* SearchWindowHost() override
    {
        // The host is read after EnsureSearchDlg() has succeeded; if it fails, the caller gets
        // null.
        return FForm->EnsureSearchDlg() ? FForm->FSearchDlgHost.get() : nullptr;
    }
    QList<QKeySequence> MainShortcuts(const QString& Name) const override
    {
        if (const TQvAction* A = FForm->FindAction(Name))
            return A->shortcuts();
        // One counterpart is a menu item, which carries the keys of its action.
        if (const QAction* M = FForm->MenuItem(Name))
            return M->shortcuts();
        // An unknown name yields no keys, which callers cannot tell from an action without
        // shortcuts.
        return {};
    }
    QKeySequence MainDefaultShortcut(const QString& Name) const override
    {
        const TQvAction* A = FForm->FindAction(Name);
        return A ? ShortCutToKeys(A->ShortCut) : QKeySequence();
    }
    void RunMainAction(const QString& Name) override
    {
        if (TQvAction* A = FForm->FindAction(Name)) {
            // Update() comes first so that isEnabled() tells the state of this moment and not that
            // of an earlier update. A disabled or unknown action is not run.
            FForm->ActionList()->Update(A);
            if (A->isEnabled())
                FForm->ActionList()->Execute(A);
        }
    }
    QString FindText() const override { return FForm->Helper() ? FForm->Helper()->Search().FindText() : QString(); }
    TMemIniFileW* Settings() const override { return &FForm->Settings(); }
    QString LanguageText(const QString& Section, const QString& Key, const QString& Default) const override
    {
        return FForm->Helper() ? FForm->Helper()->ReadText(Section, Key, Default) : Default;
    }
    void ShowHelp(const QString& Topic, int Context) override { FForm->ShowHelp(Topic, Context); }
    QObject* ImageList(const TImageChoice& Choice, QObject* Owner) override { return FForm->ExternalImageList(Choice, Owner); }
    int MainWindowDpi() const override { return FForm->MonitorDPI(); }
    QFont MenuFont() const override { return FForm->menuBar() ? FForm->menuBar()->font() : QApplication::font(); }
    QWidget* MainWindow() const override { return FForm; }
    QAction* MainAction(const QString& Name) const override { return FForm->FindAction(Name); }
    void UpdateMainAction(const QString& Name) override
    {
        if (TQvAction* A = FForm->FindAction(Name))
            FForm->ActionList()->Update(A);
    }
    QString MainStatusText(int Panel) const override
    {
        return FForm->StatusBarPanels() ? FForm->StatusBarPanels()->Text(Panel) : QString();
    }
    bool DisplaySelectionInStatus() const override { return FForm->FDisplaySelectionInStatus; }
    QString PositionText(const TQvMemo& Memo, StatusFields::TColumnCache& Cache) const override
    {
        return FForm->StatusPositionText(Memo, Cache);
    }
    QString ReplaceResultString() const override { return FForm->FReplaceResultString; }
    bool UserClipboardInUse() const override
    {
        // The item EditClip0 being unchecked is what marks a user clipboard as in use. Without
        // that menu item the answer is false.
        const QAction* Clip0 = FForm->MenuItem(QStringLiteral("EditClip0"));
        return Clip0 && !Clip0->isChecked();
    }
    QString CharDescription(const QString& Hex) const override { return FForm->GetUnicodeCharDescription(Hex); }
    void UpdateAllMemoForMenuOptionChange() override { FForm->UpdateAllMemoForMenuOptionChange(); }
    void ShowAbout() override { FForm->HelpAboutClick(); }
    bool Tracing() const override { return TraceMode > 0; }
    void Trace(const QString& Text) override { FForm->Trace(Text, false); }
    void SaveDocument(TQvMemo* Memo, bool As) override
    {
        if (!FForm->DocumentCommands() || !Memo)
            return;
        if (As)
            FForm->DocumentCommands()->SaveFileAs(QString(), false, false, Memo);
        else
            FForm->DocumentCommands()->FileSaveCurrent(Memo);
    }

    void RunMainActionOn(TQvMemo* Memo, const QString& Name) override
    {
        // The active memo has to change before RunMainAction(), whose Update() and Execute()
        // should both see this window's document. The new active memo stays in place after the
        // command. A memo that is not a TQvDocumentMemo leaves the active one as it was.
        if (auto* Doc = qobject_cast<TQvDocumentMemo*>(Memo); Doc && FForm->Documents())
            FForm->Documents()->FActiveMemo = Doc;
        RunMainAction(Name);
    }
    void WrapWithAbbreviation(TQvMemo* Memo) override { FForm->WrapWithAbbreviationInput(Memo, true); }
    void OccurrenceSearch(TQvMemo* Memo, bool Forward) override { FForm->OccurrenceSearch(Forward, false, Memo); }
    void OpenCommandPrompt(const QString& Folder) override { FForm->StartCommandPrompt(Folder); }
    void PrintDocument(TQvMemo* Memo) override
    {
        if (FForm->PrintDocuments())
            FForm->PrintDocuments()->PrintEditor(Memo);
    }
    // ---- macros: the main window's current macro and recording switch, on the window's editor
    void MacroQuickRecord(TQvMemo* Memo) override
    {
        // The key toggles: a second quick record stops the recording.
        if (FForm->FMacroRecording) {
            MacroStop(Memo);
            return;
        }
        if (!Memo)
            return;
        // The quick macro's name is a language text, so it can differ from one interface language
        // to another.
        const QString Name = LanguageText(QStringLiteral("Macro"), QStringLiteral("010"), QStringLiteral("_QuickMacro"));
        int Key = 0;
        // Looks for a shortcut already listed for the quick macro, ignoring case, so that
        // recording it anew keeps its key. Without a matching line the shortcut is 0.
        for (const QString& Line : MacroList()) {
            QString N;
            int Sc = 0;
            SplitMacroListLine(Line, N, Sc);
            if (N.compare(Name, Qt::CaseInsensitive) == 0) {
                Key = Sc;
                break;
            }
        }
        // Name and shortcut are set before recording starts, because MacroStop() saves under
        // whatever FMacroName holds by then.
        FForm->FMacroName = Name;
        FForm->FMacroShortcut = std::uint16_t(Key);
        StartRecording(Memo);
        FForm->SaveMacroSpeedName();
    }
    bool MacroRecord(TQvMemo* Memo, QWidget* Owner) override
    {
        // There is one recording at a time, since the flag and the macro name are shared by all
        // windows. Unlike the quick record, this call refuses during a recording instead of
        // stopping it.
        if (!Memo || FForm->FMacroRecording)
            return false;
        // One dialog per use, released after it.
        TMacroDialog Dlg(FForm->ActionList(), &FForm->Settings(), FForm->MacroTexts(), Owner);
        Dlg.Recording = true;
        Dlg.SavePath = MacroFolderPath();
        Dlg.DataFolder = GetUserDataFolder();
        if (FForm->OnMacroDialog)
            FForm->OnMacroDialog(Dlg);
        // With OnMacroDialog set, exec() is not called and the result is the one the handler left
        // in the dialog. Anything but acceptance leaves the current macro unchanged.
        if ((FForm->OnMacroDialog ? Dlg.result() : Dlg.exec()) != QDialog::Accepted)
            return false;
        FForm->FMacroName = Dlg.MacroName();
        FForm->FMacroShortcut = Dlg.MacroShortcut();
        StartRecording(Memo);
        return true;
    }
    void MacroStop(TQvMemo* Memo) override
    {
        // The recorder that records is saved, wherever it is: a recording started in the main window stops there.
        TQvMemo* Rec = FRecording ? FRecording.data() : (Memo && Memo->RecordMacro() ? Memo : nullptr);
        if (!Rec) {
            FForm->tbMacroStopClick();
            return;
        }
        // The macro is saved while the editor is still in recording mode. A failure is reported,
        // but the steps below still end the recording. The two-argument arg() fills both places in
        // one pass, so a macro name containing "%2" is not replaced in turn.
        if (TMacroRecorder* R = FForm->MacroRecorderOf(Rec); R && !R->SaveMacro(FForm->FMacroName))
            FForm->ShowMessage(LanguageText(QStringLiteral("Macro"), QStringLiteral("8103"),
                                            QStringLiteral("The macro \"%1\" could not be saved (%2). The recorded steps are kept."))
                                   .arg(FForm->FMacroName, R->LastError()));
        // The split editor was switched on together with its main editor in StartRecording(), so
        // both have to be switched off.
        Rec->SetRecordMacro(false);
        if (TQvCustomMemo* Split = Rec->SplitMemo())
            Split->SetRecordMacro(false);
        // Forgetting the editor makes a later MacroStop() choose afresh and not stop this one
        // again.
        FRecording = nullptr;
        FForm->SetMacroRecording(false);
        FForm->LoadMacros();
    }
    void MacroPlay(TQvMemo* Memo, const QString& Name, int ShortCut) override
    {
        auto* Doc = qobject_cast<TQvDocumentMemo*>(Memo);
        // Nothing is played while a recording runs, in whichever window it was started.
        if (!Doc || !FForm->Documents() || FForm->FMacroRecording)
            return;
        // The player acts on the active editor: this window's.
        FForm->Documents()->FActiveMemo = Doc;
        if (Name.isEmpty())
            FForm->MacroPlayer(nullptr);
        else
            FForm->MacroPlay(Name, std::uint16_t(ShortCut), nullptr);
    }
    void MacroManager(QWidget* Owner) override
    {
        TMacroDialog Dlg(FForm->ActionList(), &FForm->Settings(), FForm->MacroTexts(), Owner);
        Dlg.Recording = false;
        Dlg.SavePath = MacroFolderPath();
        Dlg.DataFolder = GetUserDataFolder();
        // The dialog is local to this call, so the captured this remains valid for as long as the
        // callback can be used.
        Dlg.OnMacroReload = [this] { FForm->MacroReload(); };
        if (FForm->OnMacroDialog)
            FForm->OnMacroDialog(Dlg);
        if ((FForm->OnMacroDialog ? Dlg.result() : Dlg.exec()) == QDialog::Accepted) {
            // An accepted dialog with a macro name makes that macro current and switches the main
            // window's recording on. FRecording is not set on this path, so MacroStop() may end up
            // in the main window's stop handler.
            FForm->UpdateCurrentMacro();
            if (!Dlg.MacroName().isEmpty()) {
                FForm->FMacroName = Dlg.MacroName();
                FForm->FMacroShortcut = Dlg.MacroShortcut();
                FForm->SetMacroRecording(true);
            }
        }
        // Runs after a cancelled dialog too, since OnMacroReload lets the dialog cause changes
        // before it closes.
        FForm->LoadMacros();
    }
    QStringList MacroList() const override
    {
        QStringList Lines;
        TMacroFileEncoding Enc;
        // An unreadable list counts as an empty one, so MacroQuickRecord() then goes on with
        // shortcut 0.
        if (!ReadMacroTextFile(MacroFolderPath() + QStringLiteral("_macrolist.txt"), Lines, Enc))
            return {};
        // A null QString equals an empty one in Qt, so this removes blank lines; a line of spaces
        // would stay.
        Lines.removeAll(QString());
        return Lines;
    }
    QString LoadedMacroName(TQvMemo* Memo) const override
    {
        // The current macro is the one the recorders load and save.
        return Memo && FForm->MacroRecorderOf(Memo) ? FForm->FMacroName : QString();
    }
    bool MacroRecording() const override { return FForm->FMacroRecording; }

private:
    // The trailing slash is part of the result, so file names are appended directly.
    static QString MacroFolderPath() { return GetUserDataFolder() + QStringLiteral("/Data/Macros/"); }
    // Memo must not be null; both callers check it. The name and shortcut of the macro have to be
    // set by then, as the status is refreshed from here.
    void StartRecording(TQvMemo* Memo)
    {
        FForm->FMacroRecording = true;
        Memo->SetRecordMacro(true);
        // Clearing the recorder keeps steps of an earlier recording out of the new macro.
        if (TMacroRecorder* R = FForm->MacroRecorderOf(Memo))
            R->Clear();
        if (TQvCustomMemo* Split = Memo->SplitMemo())
            Split->SetRecordMacro(true);
        // From now on MacroStop() finds this editor even when it is called from another window.
        FRecording = Memo;
        FForm->UpdateMacroStatus();
        // These five actions are updated at once, so that their state follows the recording
        // without waiting for the next update pass.
        for (const char* N : {"QuickRecMacroAction", "RecMacroAction", "StopMacroRecAction", "PlayMacroAction", "PlayMacroNtimesAction"})
            if (TQvAction* A = FForm->FindAction(QString::fromLatin1(N)))
                FForm->ActionList()->Update(A);
    }

    TMainForm* FForm;
    // Becomes null by itself when the editor is destroyed, so closing a window during a recording
    // leaves no dangling pointer for MacroStop().
    QPointer<TQvMemo> FRecording;
};

}  // namespace MainFormExternalHost

// The host keeps a plain pointer to this window, so the result must not be used after the window
// is gone.
IExternalMemoHost* TMainForm::ExternalMemoHost()
{
    if (!FExternalMemoHost)
        FExternalMemoHost = std::make_shared<MainFormExternalHost::TExternalHost>(this);
    return FExternalMemoHost.get();
}

QObject* TMainForm::ExternalImageList(const TImageChoice& Choice, QObject* Owner)
{
    // Comes before the switch because the list members read there must have been set up.
    CreateImageLists();
    // A scaled list of the window's own, made once: the toolbar images from the list in force, the completion
    // images from the 32-pixel list.
    const auto Scaled = [Owner](const char* Name, TToolbarImages* Source, int Size) -> QObject* {
        TToolbarImages* L = nullptr;
        // An existing list is recognised by its object name among the owner's direct children. The
        // cast is unchecked, so within one owner these names must be kept for TToolbarImages
        // objects.
        for (QObject* C : Owner ? Owner->children() : QObjectList())
            if (C->objectName() == QLatin1String(Name))
                L = static_cast<TToolbarImages*>(C);
        if (!L) {
            L = new TToolbarImages(Owner);
            L->setObjectName(QString::fromLatin1(Name));
            L->SetName(QString::fromLatin1(Name));
        }
        // Source and size are set on a reused list as well. Asking for size 24 and later for 32
        // returns the same object, now at 32, and whoever holds it sees the change.
        L->Source = Source;
        L->VirtualSize = Size;
        return L;
    };
    switch (Choice.List) {
    case TImageChoice::ilMainToolbar: return FToolbarImageList.Images;
    case TImageChoice::ilScaledToolbar: return Scaled("scGPImageList", FToolbarImageList.Images, Choice.Size);
    case TImageChoice::ilAuto16: return ImageListMemoAuto16x16;
    case TImageChoice::ilAuto24: return ImageListMemoAuto24x24;
    case TImageChoice::ilAuto32: return ImageListMemoAuto32x32;
    // The name differs from that of the scaled toolbar list, so one owner can hold both without
    // the second request finding the first list.
    case TImageChoice::ilScaledAuto: return Scaled("scGPImageListAuto", ImageListMemoAuto32x32, Choice.Size);
    }
    // Reached for a list value that none of the cases names.
    return nullptr;
}

// Entries whose window has been destroyed are null and are passed over, not removed. If none of
// these windows is active, nothing is updated.
void TMainForm::UpdateExternalForms()
{
    // The update pass of the main window serves the separate window the user works in.
    for (const QPointer<TExternalMemoForm>& F : FExternalForms)
        if (F && F->isActiveWindow())
            F->UpdateActions();
}
