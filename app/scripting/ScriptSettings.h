// "ScriptSettings": the scripts' own settings store, Data/ScriptSettings.ini, held in memory. Reads and writes act
// on the memory; UpdateFile writes the file (never the section "Temp"), and the end of the program writes it once
// when a script changed anything.
#pragma once

#include "app/scripting/engine/ScriptHost.h"

#include <memory>

class TMemIniFile;

class TQvSettings : public IScriptHost {
public:
    explicit TQvSettings(const QString& FileName);
    ~TQvSettings() override;
    QString ScriptClassName() const override { return QStringLiteral("TQvSettings"); }
    QVariant ScriptCall(const QString& Name, QVariantList& Args) override;
    static void Register(TScriptGlobalUnit& Unit);

    bool Modified() const { return FModified; }
    TMemIniFile& Store() { return *FIniFile; }
    // Writes the store without the section "Temp", which stays in memory; throws when the file cannot be written.
    void UpdateFile();

private:
    QString FFileName;
    std::unique_ptr<TMemIniFile> FIniFile;
    bool FModified = false;
    void Write(bool KeepTemp);
};
