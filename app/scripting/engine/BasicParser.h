// The "BasicScript" dialect: source text to the evaluator's tree. Grammar in docs/scripting.md.
#pragma once

#include "ScriptTree.h"

namespace ScriptTree {
bool ParseBasic(const QString& Source, TProgram& P, TScriptError& Error);
}
