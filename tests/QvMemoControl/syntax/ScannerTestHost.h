// A line store, definition slots and scanner settings wired together for the scanner tests.
#pragma once

#include "QvMemoControl/syntax/QvActiveSyntax.h"
#include "tests/support/TestPaths.h"
#include "QvMemoControl/syntax/QvLineScanner.h"
#include "QvMemoControl/store/QvMemoStrings.h"
#include "QvMemoControl/syntax/QvSyntax.h"

#include <QStringList>
#include <vector>

inline QString shippedDefinition(const char* file)
{
    return (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/")) + QLatin1String(file);
}

struct ScannerFixture {
    TQvActiveSyntax syn;
    TQvScannerHost host;
    TQvMemoStrings lines;
    TQvLineScanner sc{&lines, &syn, &host};
    std::vector<int> scanned;  // lines in the order the scanner visited them

    ScannerFixture()
    {
        host.HookOwner = this;
        host.UrlCheck = [](void* f, int line, TAttribute*) { static_cast<ScannerFixture*>(f)->scanned.push_back(line); };
    }

    void Load(const char* file, const char* name, bool multi = false)
    {
        syn.SetHtmlMultiSyntax(multi);
        TQvSyntax reader;
        reader.LoadStyleFromFile(&syn, shippedDefinition(file), QString::fromLatin1(name));
        syn.SetHtmlMultiSyntax(multi);
        syn.Side(TQvActiveSyntax::sideThread).Styles = syn.SyntaxStyles();
    }
    TQvCustomMemoStyles& Def() { return *syn.SyntaxStyles(); }

    void SetText(const QStringList& text)
    {
        lines.Clear();
        for (const QString& l : text) lines.Add(l);
    }
    // The state at the end of the last line, every line scanned whole from the start-of-document state.
    TStyle ScanAll(bool thread = false)
    {
        TStyle st;
        TQvLineScanner::ClearStyle(st, true);
        for (int k = 0; k < lines.GetCount(); ++k)
            sc.GetUpLineStyleFromThread(k, 0, -1, st, false, false, thread, false);
        return st;
    }
};
