// The program's abbreviation services: the user's own abbreviations from Data/Clips/Abbreviations.XML (read again
// whenever the file changes) and the abbreviation engine with the options of SnippetsConfig.ini.
#pragma once

#include "AbbreviationEngine.h"

#include <QDateTime>
#include <QStringList>

#include <functional>
#include <memory>

class TEmmet;
struct TClipNode;
class IClipVariableSource;

class TProgramAbbreviations : public IAbbreviationEngine {
public:
    // DataFolder: the user data folder (holding Data/); SyntaxCaption: the syntax button's text (the document's
    // syntax); Source: the prompts of a variable block for an editor.
    TProgramAbbreviations(QString DataFolder, std::function<QString()> SyntaxCaption,
                          std::function<std::unique_ptr<IClipVariableSource>(TQvMemo*)> Source);
    ~TProgramAbbreviations() override;

    QString OwnAbbreviation(const QString& Syntax, const QString& Abbrev, int& Tabs) override;
    QString Expand(TQvMemo* Editor, const QString& Abbrev, const QString& Wrap, QString& Profile,
                   bool& MultiCursorTabs) override;

    // The stored text of the first abbreviation AName of the first group ASynName; exact comparisons.
    QString GetAbbreviationText(const QString& ASynName, const QString& AName);
    // The abbreviation names of the group of the document's syntax (compared lower-cased).
    QStringList GetAbbreviationList(const QString& DocumentSyntax);
    // The engine's abbreviation names (and snippet names) of Editor's profile.
    QStringList GetEmmetNames(TQvMemo* Editor, bool Snippets);
    // The profile at Editor's caret, empty where no abbreviations apply.
    QString EmmetProfile(TQvMemo* Editor) const;
    // The stored text of an own abbreviation turned into the inserted text; Tabs the stops. Cancel when a
    // prompt was cancelled. Source may be null (no prompts: the block stays unresolved).
    static QString PrepareOwnText(const QString& Stored, int& Tabs, bool& Cancel, IClipVariableSource* Source);

private:
    QString FDataFolder;
    std::function<QString()> FSyntaxCaption;
    std::function<std::unique_ptr<IClipVariableSource>(TQvMemo*)> FSource;
    std::unique_ptr<TClipNode> FLibrary;
    QDateTime FLibraryDate;
    std::unique_ptr<TEmmet> FEmmet;
    bool FTagListGiven = false;
    TQvMemo* FCurrentEditor = nullptr;

    TClipNode* Library();
    TEmmet& Engine();
};
