// The "PascalScript" dialect: source text to the evaluator's tree. Grammar in docs/scripting.md.
#pragma once

#include "ScriptTree.h"

namespace ScriptTree {
// Parses Source (and the units it uses, through the component's unit rule) into P; false with Error (message,
// unit, line and column) on the first fault.
bool ParsePascal(const QString& Source, TProgram& P, TScriptError& Error);
}
