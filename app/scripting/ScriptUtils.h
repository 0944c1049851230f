// The scripts' string helpers, the global object "ScriptUtils": exact positions from the left, from the right,
// from a start and at a position (1-based, 0 not found, an empty pattern never found), replace-all of a plain
// string, the same searches with regular expressions on the program's shared expression object (case-insensitive
// and multi-line, the matched text through a var parameter, errors give 0 and ""), and RunScript, which runs an
// interpreter on a script file with text on its standard input and returns what it printed.
#pragma once

#include "app/scripting/engine/ScriptHost.h"

#include <functional>

class TPerlRegEx;

class TQvUtils : public IScriptHost {
public:
    // RegEx: the shared expression object (the search share's); without one the expression members answer 0.
    explicit TQvUtils(TPerlRegEx* RegEx = nullptr) : FRegEx(RegEx) {}
    QString ScriptClassName() const override { return QStringLiteral("TQvUtils"); }
    QVariant ScriptCall(const QString& Name, QVariantList& Args) override;
    // Registers the class with its members under the plain and the "W" names.
    static void Register(TScriptGlobalUnit& Unit);

    static int Pos(const QString& Sub, const QString& Source);
    static bool PosAt(const QString& Sub, const QString& Source, qint64 Index);
    static int PosFrom(const QString& Sub, const QString& Source, qint64 From);
    static int RightPos(const QString& Sub, const QString& Source);
    static int RightPosFrom(const QString& Sub, const QString& Source, qint64 From);
    static QString StringReplaceAll(const QString& Source, const QString& Find, const QString& Replace);
    int RegExPosFrom(const QString& Pattern, const QString& Source, qint64 From, QString& Matched);
    QString RegExReplaceAll(const QString& Source, const QString& Find, const QString& Replace);
    // ACommand is split into program and arguments (no shell), the script's path is one more argument, the
    // program runs in the script's folder with Input on its standard input; the output (standard output and error)
    // is read until it ends and decoded as UTF-8. Throws "Could not run script! (<program>)" when it cannot start.
    QString RunScript(const QString& Command, const QString& Script, const QString& Input);
    // While RunScript waits (every 50 ms): the window takes its events; false ends the program (the script was
    // halted).
    std::function<bool()> KeepWaiting;

private:
    TPerlRegEx* FRegEx;
};
