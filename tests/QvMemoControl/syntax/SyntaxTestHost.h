// An editor stand-in for the syntax reader's tests: it keeps what the reader hands over and
// frees it the way the editor does (a definition held by two slots once).
#pragma once

#include "QvMemoControl/syntax/QvSyntax.h"
#include "tests/support/TestPaths.h"
#include "tests/support/QvMemoTestHost.h"   // readable test failures for strings (PrintTo of QString)

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <ostream>
#include <set>

// Stands in for the editor while the reader runs: setters store flags and style pointers in public
// fields, which a test then reads directly or through slot(). The per-language setters file their
// pointer under a fixed key in slots, so one definition may sit under several keys and in active
// too. FreeSyntaxStyles deletes what active and slots hold, and the destructor runs it again.
// Pointers taken from the host are dead after either.
class SyntaxTestHost : public TQvSyntaxHost
{
public:
    ~SyntaxTestHost() override { FreeSyntaxStyles(); }

    TQvCustomMemoStyles* SyntaxStyles() const override { return active; }
    void SetSyntaxStyles(TQvCustomMemoStyles* s) override { active = s; }
    // Only recorded: FreeSyntaxStyles neither deletes nor clears thread, so this setter passes no
    // ownership.
    void SetSyntaxStylesThread(TQvCustomMemoStyles* s) override { thread = s; }
    void FreeSyntaxStyles() override
    {
        // The set folds repeats: one pointer in active, "Html" and "JS" becomes one entry and one
        // delete, where deleting slot by slot would free it three times.
        std::set<TQvCustomMemoStyles*> owned;
        if (active)
            owned.insert(active);
        for (auto& [name, s] : slots)
            if (s)
                owned.insert(s);
        // Emptied before the deletes, so a later call, such as the destructor's, finds nothing
        // left to free and merely raises frees.
        active = nullptr;
        slots.clear();
        ++frees;
        for (TQvCustomMemoStyles* s : owned)
            delete s;
    }
    bool HtmlMultiSyntax() const override { return htmlMulti; }
    void SetHtmlMultiSyntax(bool v) override { htmlMulti = v; }
    void SetCaseSensitive(bool v) override { caseSensitive = v; }
    void SetTagsCaseSensitive(bool v) override { tagsCaseSensitive = v; }
    void SetUrlAware(bool v) override { urlAware = v; }
    void SetXML(bool v) override { xml = v; }
    bool IsHtml() const override { return isHtml; }
    void SetIsHtml(bool v) override { isHtml = v; }
    void SetAutoCompletionShowImages(bool v) override { showImages = v; }
    void SetASPLanguage(const QString& v) override { aspLanguage = v; }
    void SetHtmlStyle(TQvCustomMemoStyles* s) override { slots["Html"] = s; }
    void SetHtmlStyleASP(TQvCustomMemoStyles* s) override { slots["ASP"] = s; }
    void SetHtmlStylePHP(TQvCustomMemoStyles* s) override { slots["PHP"] = s; }
    void SetHtmlStyleJS(TQvCustomMemoStyles* s) override { slots["JS"] = s; }
    void SetHtmlStyleVB(TQvCustomMemoStyles* s) override { slots["VB"] = s; }
    void SetHtmlStyleCSS(TQvCustomMemoStyles* s) override { slots["CSS"] = s; }
    void SetHtmlStyleCF(TQvCustomMemoStyles* s) override { slots["CF"] = s; }
    void SetHtmlStyleSVG(TQvCustomMemoStyles* s) override { slots["SVG"] = s; }
    void SetHtmlStyleHyperscript(TQvCustomMemoStyles* s) override { slots["Hyperscript"] = s; }

    TQvCustomMemoStyles* slot(const std::string& name) const
    {
        // find() leaves the map as it is, where operator[] would add a null entry. A null result
        // means either a key never set or one set to null.
        auto it = slots.find(name);
        return it == slots.end() ? nullptr : it->second;
    }

    TQvCustomMemoStyles* active = nullptr;
    TQvCustomMemoStyles* thread = nullptr;
    std::map<std::string, TQvCustomMemoStyles*> slots;
    bool htmlMulti = false, caseSensitive = false, tagsCaseSensitive = false, urlAware = false;
    bool xml = false, isHtml = false, showImages = false;
    QString aspLanguage;
    int frees = 0;
};

// Writes text (UTF-8, as given) to dir/name, creating folders; answers the path.
inline QString writeFixture(const QTemporaryDir& dir, const QString& name, const QByteArray& text)
{
    const QString path = dir.filePath(name);
    // Lets name hold subfolders: "a/b.txt" first creates dir/a, since opening a file does not
    // create its folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    // f closes and flushes as it goes out of scope, so the caller can read the file at once.
    return path;
}

inline QString shippedSyntaxFolder() { return (QvTestSourceDir() + QStringLiteral("/InstallData/Syntax")); }
inline QString fixtureFolder() { return (QvTestSourceDir() + QStringLiteral("/tests/QvMemoControl/syntax/fixtures")); }
