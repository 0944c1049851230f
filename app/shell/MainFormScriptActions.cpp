// Scripts that run without a user command: the active extensions at the end of the start-up display, each in a
// script component of its own that stays with the main window, and the script actions of the eight moments
// (section ScriptActions of the tools file), run in the main script component.
#include "MainForm.h"
#include "MainFormHelper.h"
#include "Trace.h"

#include "app/scripting/engine/ScriptComponent.h"
#include "common/MemIni.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The pieces of a "|"-separated list in order; the text after the last "|" is the last piece; empty ones go.
QStringList Pieces(const QString& List) {
    QStringList out;
    for (const QString& p : List.split(u'|'))
        if (!p.isEmpty()) out << p;
    return out;
}

// A List entry is "<name>\<file>": a relative path below Extensions/ with "\" read as a folder separator. An entry
// that is absolute, climbs with "..", names a hidden part or holds a control character would leave the folder.
QString ExtensionPath(const QString& Folder, const QString& Entry) {
    QString rel = Entry;
    rel.replace(u'\\', u'/');
    if (rel.isEmpty() || rel.startsWith(u'/')) return QString();
    for (const QChar c : rel)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return QString();
    for (const QString& part : rel.split(u'/'))
        if (part.isEmpty() || part.startsWith(u'.')) return QString();
    const QString root = QDir::cleanPath(Folder);
    const QString path = QDir::cleanPath(root + u'/' + rel);
    return path.startsWith(root + u'/') ? path : QString();
}

}  // namespace

void TMainForm::RunExtensions() {
    if (!SettingsIni || ClosingFlag) return;
    const QString folder = GetUserDataFolder() + QStringLiteral("/Extensions");
    const QString list = SettingsIni->ReadString(QStringLiteral("Extensionlist"), QStringLiteral("List"), QString());
    for (const QString& entry : Pieces(list)) {
        const QString path = ExtensionPath(folder, entry);
        if (path.isEmpty()) {
            TraceStep(QStringLiteral("RunExtensions() - Refused (outside Extensions): ") + entry);
            DebugList().append(QStringLiteral("RunExtensions() - Refused: ") + entry);
            continue;
        }
        if (!QFileInfo(path).isFile()) {
            // A missing extension stops the later ones.
            TraceStep(QStringLiteral("RunExtensions() - Missing, the rest not started: ") + entry);
            DebugList().append(QStringLiteral("RunExtensions() - Missing: ") + entry);
            break;
        }
        auto* component = new TScriptComponent(FScriptUnit.get(), this);
        component->setObjectName(QStringLiteral("Extension:") + entry);
        const QPointer<TMainForm> self(this);
        component->OnRunLine = [self](TScriptComponent* S, const QString& U, int L, int C) {
            if (self) self->fsScript1RunLine(S, U, L, C);
        };
        component->Services.ShowMessage = [self](const QString& M) { if (self) self->ShowMessage(M); };
        ScriptRun(path, component);
    }
}

void TMainForm::RunScriptAction(int Action) {
    if (!FHelper || !FHelper->FToolsIni || Action < 1 || Action > 8) return;
    QString scripts;
    try {
        scripts = FHelper->FToolsIni->ReadString(QStringLiteral("ScriptActions"), QString::number(Action), QString());
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
        return;
    }
    if (!scripts.isEmpty()) RunScripts(scripts);
}

void TMainForm::RunScripts(const QString& ws) {
    for (const QString& path : Pieces(ws)) {
        // A script action raised while the main component runs (a script opening a file) waits for no one.
        if (fsScript1 && fsScript1->IsRunning()) {
            TraceStep(QStringLiteral("RunScripts() - Main script running, not run: ") + path);
            continue;
        }
        ScriptRun(path);
    }
}
