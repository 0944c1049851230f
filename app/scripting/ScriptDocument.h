// The scripts' "Document": the active document's editor as the script sees it at each call (text, lines,
// selection, caret, encoding facts, the undo group of a run, finding in a line, clipboard, undo and redo).
// Without an editor the members answer their defaults: CodePage the system's ANSI code page, UseBOM true,
// NewlineFormat "Windows", texts "" and numbers 0.
#pragma once

#include "app/scripting/engine/ScriptHost.h"

#include <QPointer>

#include <functional>

class TQvMemo;

class TQvDocument : public IScriptHost {
public:
    // Memo: the active document's full editor, or null; ScriptName: the running script's file name (the text of
    // its undo group).
    TQvDocument(std::function<TQvMemo*()> Memo, std::function<QString()> ScriptName)
        : FMemo(std::move(Memo)), FScriptName(std::move(ScriptName)) {}
    QString ScriptClassName() const override { return QStringLiteral("TQvDocument"); }
    QVariant ScriptCall(const QString& Name, QVariantList& Args) override;
    QVariant ScriptGet(const QString& Name) override;
    void ScriptSet(const QString& Name, const QVariant& Value) override;
    bool ScriptGetIndexed(const QString& Name, qint64 Index, QVariant& Result) override;
    bool ScriptIndexedStrings(const QString& Name, qint64& Count, QStringList* Values) override;
    static void Register(TScriptGlobalUnit& Unit);
    // Closes the editor's document the normal way (its save question, the closed-files list, the per-file state);
    // true when it closed.
    std::function<bool(TQvMemo*)> ClosePage;
    // The main window's commands on the active document, by upper-case name: "LINEBREAKS" (the word), "REENCODE"
    // (code page, mark: the undoable encoding step), "REREAD" (code page), "WORDWRAP" (read: no arguments; write:
    // the value), "REPLACEALL" (find, replace, case, words, expression, silent: the count), "RELOAD" (prompt),
    // "SAVE", "SAVEAS" / "SAVEASNOMRU" (name), "PRINT" (prompt), "SMARTPASTE", "STATUSENCODING".
    std::function<QVariant(const QString& Name, const QVariantList& Args)> Command;

    // Closes an undo group a run left open, in the editor that opened it (the end of every run calls it).
    void CloseOpenUndo();

private:
    std::function<TQvMemo*()> FMemo;
    std::function<QString()> FScriptName;
    QPointer<TQvMemo> FUndoMemo;  // the editor whose undo group BeginUndo opened
    int FUndoDepth = 0;
    TQvMemo* Memo() const { return FMemo ? FMemo() : nullptr; }
    void ReplaceRange(TQvMemo* M, int X1, int Y1, int X2, int Y2, const QString& Text);

public:
    // Tag and method navigation (the members of the same names; Step +1 for the next method, -1 for the previous).
    static QString TagAtCursor(TQvMemo* M, bool Select);
    static bool NextTag(TQvMemo* M, bool Select, bool EndTag);
    static bool PreviousTag(TQvMemo* M, bool Select, bool EndTag);
    static QString MethodAtCursor(TQvMemo* M, bool Select);
    static bool GotoMethod(TQvMemo* M, bool Select, int Step, bool SkipCurrent);
};
