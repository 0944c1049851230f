// The scripts' "MainApp": the program as a script sees it. Documents (count and index of the main tab group,
// new documents with their encoding and line breaks, opening, closing and saving all), the settings object,
// the message panel and the status bar, an input box, pausing, and running programs (no shell: the program is
// the file itself and the parameters are split into arguments). The main window supplies the services.
#pragma once

#include "app/scripting/engine/ScriptHost.h"

#include <QStringList>

#include <functional>
#include <memory>

class QMenuBar;
class QTabWidget;
class QWidget;
class TMemIniFileW;
class TScriptMainMenu;
class TScriptPageControl;

struct TScriptAppServices {
    std::function<int()> DocumentCount;  // tabs of the main tab group
    std::function<int()> DocumentIndex;
    std::function<void(int)> SetDocumentIndex;
    // A new document named Name with its code page, mark and line breaks ("unix" LF, "mac" CR, else CR LF).
    std::function<void(const QString& Name, int CodePage, bool Bom, const QString& LineBreaks)> NewDocument;
    std::function<bool(const QString& Path, bool ReadOnly)> OpenFile;
    std::function<bool()> CloseAll, SaveAll;
    std::function<QStringList()> Messages;                 // the message list's items
    std::function<void(const QStringList&, bool Show)> SetMessages;
    std::function<void()> ShowMessages;
    std::function<void(const QString&)> SetStatusText;
    std::function<bool(const QString& Caption, const QString& Prompt, QString& Value)> InputBox;
    std::function<void(int Ms)> Wait;                      // holds the script before its next line for Ms
    // While a program runs (every 50 ms): false ends it (the script was halted).
    std::function<bool()> KeepWaiting;
    // The members the main window answers itself by their upper-case names (NEXTDOC, PREVIOUSDOC, GETCLIPBOARD,
    // SETCLIPBOARD, SETHIGHLIGHTER, HTML_TIDYHTML, HTML_TIDYXHTML, HTML_TIDYXML); the result of the call.
    std::function<QVariant(const QString& Name, const QVariantList& Args)> Command;
    TMemIniFileW* Settings = nullptr;
    // The menu bar, the quick bar's pages and the main window (geometry, state, order).
    std::function<QMenuBar*()> MainMenu;
    std::function<QTabWidget*()> QuickbarPages;
    std::function<QWidget*()> Window;
    // The properties the main window answers by their upper-case names (APPDATAPATH, APPPATH, EXENAME,
    // CURRENTFOLDER, CURRENTVIEW, PROJECTNAME, PROJECTDEFAULTDIR, LANGUAGEFILENAME) and the writable ones.
    std::function<QVariant(const QString& Name)> Value;
    std::function<void(const QString& Name, const QVariant& Value)> SetValue;
};

class TQvMainApp : public IScriptHost {
public:
    explicit TQvMainApp(TScriptAppServices Services);
    ~TQvMainApp() override;
    QString ScriptClassName() const override { return QStringLiteral("TQvMainApp"); }
    QVariant ScriptCall(const QString& Name, QVariantList& Args) override;
    QVariant ScriptGet(const QString& Name) override;
    void ScriptSet(const QString& Name, const QVariant& Value) override;
    static void Register(TScriptGlobalUnit& Unit);

    // "New" and the extension with its "." (".txt" when empty).
    static QString NewName(const QString& Ext);
    // The text of a debug value: integers that fit 32 bits in decimal, floats in the locale's form, Booleans "T"
    // or "F", anything else (strings included, which are wide) empty.
    static QString DebugText(const QVariant& V);
    // Output mode of the runners: whether the panel shows after a run with this output and exit code.
    static bool ShowsPanel(int Mode, const QString& Output, int ExitCode);

    TScriptAppServices S;

private:
    std::unique_ptr<TScriptMainMenu> FMenu;
    std::unique_ptr<TScriptPageControl> FQuickbar;
    void SetMessageText(const QString& Text, bool Append);
    bool RunApp(const QString& File, const QString& Params, bool Output, int Mode);
    void RunAppAndWait(const QString& File, const QString& Params, bool Output, int Mode);
    void RunAppAndWaitF(const QString& File, const QString& Params, const QString& OutputFile);
    // Runs File with Params split into arguments in its folder and waits for its end; false when it cannot start.
    bool Capture(const QString& File, const QString& Params, QString& Text, int& ExitCode);
};
