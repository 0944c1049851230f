/*
 * Takes one script through its life: Compile picks a backend by dialect name and keeps it only on
 * success, Execute runs the main body, and CallFunction and CallEvent enter the same backend
 * later. These running calls raise FRunDepth, and that count decides whether Clear may destroy the
 * program at once or must leave it to the outermost LeaveRun. Terminate raises a flag that RunLine
 * turns into a THalt exception, which the running calls catch. Host objects the script created are
 * held in FOwned and go with the program.
 */
#include "ScriptComponent.h"

#include "JsBackend.h"
#include "BasicParser.h"
#include "CppParser.h"
#include "PascalParser.h"
#include "ScriptTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <exception>

const QStringList& TScriptComponent::Dialects() {
    static const QStringList d{QStringLiteral("BasicScript"), QStringLiteral("JScript"), QStringLiteral("C++Script"),
                               QStringLiteral("PascalScript")};
    return d;
}

TScriptServices& TScriptServices::Defaults() {
    static TScriptServices d;
    return d;
}

TScriptComponent::TScriptComponent(TScriptGlobalUnit* Parent, QObject* Owner) : QObject(Owner), FParent(Parent) {}

TScriptComponent::~TScriptComponent() {
    // Event bindings hold a pointer to this component, so they go first. The Alive test below
    // skips objects that were destroyed elsewhere in the meantime.
    ScriptUnbindComponent(this);
    FBackend.reset();
    for (const IScriptHost* h : std::as_const(FOwned))
        if (IScriptHost::Alive(h)) delete h;
}

void TScriptComponent::SetUnitFolders(const QString& ScriptFolder, const QString& DataFolder) {
    FScriptFolder = ScriptFolder;
    FDataFolder = DataFolder;
}

bool TScriptComponent::LoadUnit(const QString& Name, QString& Text, QString& Error) const {
    // Only a plain name or a path below the two folders: no absolute path, no step up.
    const QString clean = QDir::cleanPath(QString(Name).replace(u'\\', u'/'));
    // The raw name is tested as well as the cleaned one, because cleaning folds inner steps away:
    // "a/../b" becomes "b", yet it is refused for its "..".
    if (Name.isEmpty() || QDir::isAbsolutePath(Name) || Name.startsWith(u'\\') || clean == u".." ||
        clean.startsWith(QLatin1String("../")) || Name.contains(QLatin1String("..")) || Name.contains(u':')) {
        Error = QStringLiteral("Unit '%1' is not allowed: only units of the script's folder or of Scripts").arg(Name);
        return false;
    }
    QStringList folders;
    if (!FScriptFolder.isEmpty()) folders << FScriptFolder;
    if (!FDataFolder.isEmpty()) folders << FDataFolder + QStringLiteral("/Scripts");
    // The script's own folder comes first, so a unit there hides one of the same name in Scripts.
    // A file that cannot be opened just moves the search on.
    for (const QString& f : folders) {
        QFile file(f + u'/' + clean);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray data = file.read(16 * 1024 * 1024);
        // Only a byte order mark selects a Unicode decoder; data without one is read in the
        // system's local 8-bit encoding.
        auto enc = QStringConverter::encodingForData(data);
        if (enc) {
            QStringDecoder dec(*enc);
            Text = dec.decode(data);
            if (!Text.isEmpty() && Text[0] == QChar(0xFEFF)) Text.remove(0, 1);
        } else {
            Text = QString::fromLocal8Bit(data);
        }
        return true;
    }
    Error = QStringLiteral("Cannot find unit '%1'").arg(Name);
    return false;
}

void TScriptComponent::Clear() {
    if (FRunDepth > 0) {
        // The evaluator is still on the stack: the program goes once the run unwinds.
        FClearPending = true;
        FTerminated = true;
        if (FBackend) FBackend->Terminate();
        // Unbinding does not wait for the unwinding, so host events stop reaching the script at
        // once.
        ScriptUnbindComponent(this);
        return;
    }
    DoClear();
}

void TScriptComponent::DoClear() {
    FClearPending = false;
    ScriptUnbindComponent(this);
    FBackend.reset();
    FError = TScriptError();
    FTerminated = false;
    // The set is emptied before the deletes, so a destructor that leads back to FreeObject finds
    // no entry and nothing is deleted twice.
    const QSet<const IScriptHost*> owned = FOwned;
    FOwned.clear();
    for (const IScriptHost* h : owned)
        if (IScriptHost::Alive(h)) delete h;
    Q_EMIT Cleared();
}

void TScriptComponent::LeaveRun() {
    // Only the outermost run may clear. Execute makes the depth 1 and an event inside it 2; a
    // Clear during that event waits until Execute itself leaves.
    if (--FRunDepth == 0 && FClearPending) DoClear();
}

bool TScriptComponent::Compile() {
    if (FRunDepth > 0) {
        FError = {QStringLiteral("The script is running"), QString(), 0, 0};
        return false;
    }
    // The old program goes before the dialect is even looked at, so after a failed Compile no
    // backend is left and Execute refuses to run.
    DoClear();
    const QString d = FSyntaxType.isEmpty() ? QStringLiteral("PascalScript") : FSyntaxType;
    std::unique_ptr<IScriptBackend> b;
    if (d.compare(QLatin1String("JScript"), Qt::CaseInsensitive) == 0)
        b = std::make_unique<TJsBackend>(this);
    else if (d.compare(QLatin1String("PascalScript"), Qt::CaseInsensitive) == 0)
        b = std::make_unique<ScriptTree::TTreeBackend>(this, &ScriptTree::ParsePascal);
    else if (d.compare(QLatin1String("BasicScript"), Qt::CaseInsensitive) == 0)
        b = std::make_unique<ScriptTree::TTreeBackend>(this, &ScriptTree::ParseBasic);
    else if (d.compare(QLatin1String("C++Script"), Qt::CaseInsensitive) == 0)
        b = std::make_unique<ScriptTree::TTreeBackend>(this, &ScriptTree::ParseCpp);
    if (!b) {
        FError = {QStringLiteral("The dialect '%1' is not available").arg(d), QString(), 1, 1};
        return false;
    }
    try {
        if (!b->Compile(FLines, FError)) return false;
    } catch (const std::bad_alloc&) {
        FError = {QStringLiteral("Out of memory"), QString(), 1, 1};
        return false;
    }
    FBackend = std::move(b);
    return true;
}

bool TScriptComponent::Execute() {
    if (!FBackend) {
        // An error left by a failed Compile is kept, so the caller still sees the parser's
        // message.
        if (FError.Message.isEmpty()) FError = {QStringLiteral("The script is not compiled"), QString(), 0, 0};
        return false;
    }
    if (FRunDepth > 0) {
        FError = {QStringLiteral("The script is running"), QString(), 0, 0};
        return false;
    }
    FTerminated = false;
    FError = TScriptError();
    EnterRun();
    bool ok = false;
    try {
        ok = FBackend->Execute(FError);
    } catch (const THalt&) {
        ok = false;
    }
    // LeaveRun may destroy the backend, so nothing after it may use FBackend; the result waits in
    // a local.
    LeaveRun();
    return ok;
}

void TScriptComponent::Terminate() {
    FTerminated = true;
    if (FBackend) FBackend->Terminate();
}

QVariant TScriptComponent::CallFunction(const QString& Name, const QVariantList& Args) {
    if (!FBackend || !FBackend->HasFunction(Name)) return QVariant();
    const bool wasTerminated = FTerminated;
    // A call while the script is held in the hook (ExitExtension on a halt) runs to its end.
    FTerminated = false;
    EnterRun();
    QVariant r;
    TScriptError err;
    bool ok = true;
    try {
        ok = FBackend->Call(Name, Args, r, err);
    } catch (const THalt&) {
        ok = true;
    }
    LeaveRun();
    // Puts back the halt of the interrupted outer run, which then still stops at its next line. A
    // Terminate during this call is kept too.
    FTerminated = FTerminated || wasTerminated;
    // Stored only after LeaveRun, because a pending clear resets FError there.
    if (!ok) FError = err;
    return r;
}

void TScriptComponent::CallEvent(const TScriptEventBinding& Binding, IScriptHost* Sender) {
    if (!FBackend || FClearPending) return;
    EnterRun();
    TScriptError err;
    bool ok = true;
    try {
        ok = FBackend->CallEvent(Binding, Sender, err);
    } catch (const THalt&) {
        ok = true;
    }
    LeaveRun();
    if (!ok) {
        FError = err;
        if (Services.ShowMessage) Services.ShowMessage(err.Unit.isEmpty() ? err.Message : err.Unit + QStringLiteral(": ") + err.Message);
    }
}

QString TScriptComponent::ErrorPos() const { return Pos(FError.Line, FError.Col); }

void TScriptComponent::RunLine(const QString& Unit, int Line, int Col) {
    if (FTerminated) throw THalt{};
    if (OnRunLine) OnRunLine(this, Unit, Line, Col);
    // Tested again because the hook itself may call Terminate, and the line about to start must
    // then not run.
    if (FTerminated) throw THalt{};
}

void TScriptComponent::Own(IScriptHost* Object) {
    if (Object) FOwned.insert(Object);
}

bool TScriptComponent::FreeObject(IScriptHost* Object) {
    if (!FOwned.remove(Object)) return false;
    if (IScriptHost::Alive(Object)) delete Object;
    return true;
}
