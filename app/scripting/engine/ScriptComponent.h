// A script component: source lines, a dialect, the global unit as parent; compiled, executed, terminated. Its
// routines stay callable after the main body ended (extensions and event handlers live on), and objects a script
// creates belong to it until the script frees them or the component is cleared.
#pragma once

#include "ScriptHost.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class TScriptComponent;

// A dialect's compiled program.
class IScriptBackend {
public:
    virtual ~IScriptBackend() = default;
    virtual bool Compile(const QString& Source, TScriptError& Error) = 0;
    virtual bool Execute(TScriptError& Error) = 0;
    virtual bool HasFunction(const QString& Name) const = 0;
    // Calls a routine; false with Error when it failed.
    virtual bool Call(const QString& Name, const QVariantList& Args, QVariant& Result, TScriptError& Error) = 0;
    virtual bool CallEvent(const TScriptEventBinding& Binding, IScriptHost* Sender, TScriptError& Error) = 0;
    virtual void Terminate() {}
};

// Services the dialects share: message output and the dialogs' answers. A component's own service wins; else
// the program-wide one (Defaults) answers; without either a dialog answers as cancelled.
struct TScriptServices {
    std::function<void(const QString& Text)> ShowMessage;
    // Type: mtWarning 0, mtError 1, mtInformation 2, mtConfirmation 3, mtCustom 4; Buttons: the mb* bits; the
    // mr* result of the button pressed.
    std::function<int(const QString& Text, int Type, int Buttons)> MessageDlg;
    // true on OK with Value the entered text.
    std::function<bool(const QString& Caption, const QString& Prompt, QString& Value)> InputQuery;
    static TScriptServices& Defaults();
};

class TScriptComponent : public QObject {
    Q_OBJECT
public:
    static const QStringList& Dialects();  // "BasicScript", "JScript", "C++Script", "PascalScript"

    explicit TScriptComponent(TScriptGlobalUnit* Parent = nullptr, QObject* Owner = nullptr);
    ~TScriptComponent() override;

    // Empties the program and frees what the script created; while the script runs this happens once it unwinds.
    void Clear();
    void SetLines(const QString& Text) { FLines = Text; }
    const QString& Lines() const { return FLines; }
    void SetSyntaxType(const QString& Dialect) { FSyntaxType = Dialect; }
    const QString& SyntaxType() const { return FSyntaxType; }
    void SetParent(TScriptGlobalUnit* Unit) { FParent = Unit; }
    TScriptGlobalUnit* Parent() const { return FParent; }
    // The folder of the running script's file and the data folder: units come only from these (their "Scripts"
    // folder for the data folder).
    void SetUnitFolders(const QString& ScriptFolder, const QString& DataFolder);
    // The unit's text, or false with Error (a path outside the two folders, a missing file).
    bool LoadUnit(const QString& Name, QString& Text, QString& Error) const;
    TScriptServices Services;

    bool Compile();
    bool Execute();
    void Terminate();
    bool IsRunning() const { return FRunDepth > 0; }
    bool Terminated() const { return FTerminated; }
    bool IsCompiled() const { return FBackend != nullptr; }
    // Calls the script's routine Name; nothing happens (an empty result) when the script declares none.
    QVariant CallFunction(const QString& Name, const QVariantList& Args = {});
    bool HasFunction(const QString& Name) const { return FBackend && FBackend->HasFunction(Name); }
    void CallEvent(const TScriptEventBinding& Binding, IScriptHost* Sender);

    QString ErrorMsg() const { return FError.Message; }
    QString ErrorUnit() const { return FError.Unit; }
    // "line:col"
    QString ErrorPos() const;
    const TScriptError& Error() const { return FError; }

    // Before every script line: the component, the unit ("" for the script itself), line and column.
    std::function<void(TScriptComponent* Sender, const QString& Unit, int Line, int Col)> OnRunLine;
    // Every line reaches the hook; else JScript reaches it once every 1,000 lines.
    bool StepMode = false;
    static QString Pos(int Line, int Col) { return QString::number(Line) + u':' + QString::number(Col); }

    // The dialects' side: the line hook (throws the halt once terminated), ownership of created objects.
    void RunLine(const QString& Unit, int Line, int Col);
    void Own(IScriptHost* Object);
    // Frees Object when the script created it; other objects (global ones) stay.
    bool FreeObject(IScriptHost* Object);
    bool Owns(const IScriptHost* Object) const { return FOwned.contains(Object); }
    void EnterRun() { ++FRunDepth; }
    void LeaveRun();
    // Thrown out of RunLine after Terminate.
    struct THalt {};

Q_SIGNALS:
    void Cleared();

private:
    TScriptGlobalUnit* FParent = nullptr;
    QString FLines, FSyntaxType, FScriptFolder, FDataFolder;
    std::unique_ptr<IScriptBackend> FBackend;
    TScriptError FError;
    QSet<const IScriptHost*> FOwned;
    int FRunDepth = 0;
    bool FTerminated = false;
    bool FClearPending = false;
    void DoClear();
};

// Removes every event binding that points at Component (its handlers do nothing any more).
void ScriptUnbindComponent(TScriptComponent* Component);
