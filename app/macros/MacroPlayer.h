// The macro player: replays the steps of an editor's recorder on that editor between one macro-start and one
// macro-end undo record, with one variable, one loop level, one condition level, find steps whose success
// can be tested and an early exit. The main window's own commands (find, search and replace, clipboard,
// dialogs) come in through IMacroPlayerHost.
#pragma once

#include "QvMemoControl/control/QvMemoKeyTypes.h"

#include <QString>

class QObject;
class TQvMemo;
class TMacroRecorder;

class IMacroPlayerHost {
public:
    virtual ~IMacroPlayerHost() = default;
    // The editor a run plays on (nil: nothing plays) and its recorder.
    virtual TQvMemo* MacroMemo() = 0;
    virtual TMacroRecorder* MacroRecorderOf(TQvMemo* Memo) = 0;
    // Loads the current macro into a recorder that holds none; false when it could not (the host says why).
    virtual bool MacroLoadCurrent(TMacroRecorder* Recorder) = 0;
    // One find step with the step's search text (empty: the user's current one) and find bits, for this
    // search only: the user's search text and options stay. True when a match was found.
    virtual bool MacroFind(TMacroCmd Cmd, int OptionBits, const QString& Text) = 0;
    // A find-all or replace-all step in the current document.
    virtual void MacroAdvancedSearch(bool bReplace, int OptionBits, const QString& Find, const QString& Replace) = 0;
    virtual void MacroSetClipboard(const QString& Text) = 0;
    // Steps that run a main-window command: the dialogs, the date and time, the go-to dialog, the numbering.
    virtual void MacroRunCommand(TMacroCmd Cmd, int Count, const QString& Text, QObject* Sender) = 0;
    // The word-wise move settings, read at every step.
    virtual void MacroWordSettings(bool& SkipSymbols, bool& OnlyBeginnings) = 0;
    // The user asked to stop (No or Escape on a question of a repeated play): the run ends after this step.
    virtual bool MacroStopAsked() { return false; }
};

class TMacroPlayer {
public:
    explicit TMacroPlayer(IMacroPlayerHost& Host) : FHost(Host) {}

    // One run on the host's editor: false when the last find-next or find-previous step found nothing.
    bool Play(QObject* Sender = nullptr);
    // The macro variable, kept from one run to the next.
    int MacroInt() const { return FMacroInt; }
    void SetMacroInt(int Value) { FMacroInt = Value; }
    // Whether the last run changed the text or moved the caret (the repetition until the end of the file
    // ends a run that did neither).
    bool LastRunMoved() const { return FLastRunMoved; }

private:
    IMacroPlayerHost& FHost;
    int FMacroInt = 0;
    int FMacroLoopStart = -1, FMacroLoopEnd = -1, FMacroLoopValue = 0;
    bool FLastRunMoved = false;
};

// Whether a code is run by the editor itself (TQvMemo::ExecuteMacroCommand) rather than by the player or the
// main window.
bool IsEditorMacroCmd(TMacroCmd Cmd);
