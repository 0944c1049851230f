// Pieces of the command tests: a shipped definition loaded into a control as the host loads it, and the codes a
// macro recorder was given.
#pragma once

#include "MemoKeyTestSupport.h"
#include "tests/support/TestPaths.h"

#include "QvMemoControl/syntax/QvSyntax.h"

#include <vector>

// "text", "cpp", "html", ...: InstallData/Syntax/<name>.syx, with the document kind the host would set.
inline void LoadShippedSyntax(TQvCustomMemo& m, const char* syntax)
{
    const QString name = QString::fromLatin1(syntax);
    TQvSyntax().LoadStyleFromFile(&m.ActiveSyntax(),
                                  (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/")) + name + QStringLiteral(".syx"),
                                  name);
    m.SetIsHtml(name == QLatin1String("html"));
}

inline std::vector<int> StepCodes(const TStepRecorder& r)
{
    std::vector<int> v;
    for (const TRecordedStep& s : r.Steps) v.push_back(s.cmd);
    return v;
}
