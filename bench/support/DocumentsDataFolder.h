// A data folder for the benchmarks that open documents without a main window: the shipped definitions and colour
// theme files copied into a temporary folder, a settings file naming the syntaxes of some extensions, and a
// documents host on that settings file.
#pragma once

#include "app/documents/Documents.h"
#include "common/MemIni.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <initializer_list>
#include <utility>

struct TBenchDataFolder {
    QTemporaryDir Dir;
    QString Path = Dir.path();
    TBenchDataFolder() {
        const QString source = QvTestSourceDir() + QStringLiteral("/InstallData");
        for (const char* sub : {"/Syntax", "/Syntax color themes", "/Data"}) QDir().mkpath(Path + QLatin1String(sub));
        for (const char* sub : {"/Syntax/", "/Syntax color themes/"})
            for (const QString& f : QDir(source + QLatin1String(sub)).entryList(QDir::Files))
                QFile::copy(source + QLatin1String(sub) + f, Path + QLatin1String(sub) + f);
    }
    using TPairs = std::initializer_list<std::pair<const char*, const char*>>;
    // Extensions to syntax names, syntax names to their definition files; the syntax list names the latter.
    static void NameSyntaxes(TMemIniFileW& s, TPairs Extensions, TPairs Files) {
        for (auto [ext, name] : Extensions) s.WriteString("FileExt", ext, name);
        QStringList names;
        for (auto [name, file] : Files) {
            s.WriteString(name, "File", file);
            names << QString::fromLatin1(name);
        }
        names.sort();
        s.WriteString("Syntaxlist", "List", names.join(u'|'));
    }
};

class TBenchDocumentsHost : public IDocumentsHost {
public:
    explicit TBenchDocumentsHost(const QString& Data) : FData(Data), FSettings(Data + "/Quillon.ini", 1200) {}
    TMemIniFileW& Settings() override { return FSettings; }
    QString DataFolder() const override { return FData; }

private:
    QString FData;
    TMemIniFileW FSettings;
};
