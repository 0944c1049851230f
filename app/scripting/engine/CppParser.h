// The "C++Script" dialect: source text to the evaluator's tree. Grammar in docs/scripting.md.
#pragma once

#include "ScriptTree.h"

namespace ScriptTree {
bool ParseCpp(const QString& Source, TProgram& P, TScriptError& Error);
}
