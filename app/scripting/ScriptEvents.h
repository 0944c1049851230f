// The program-wide script event object "Events": 22 notify events a script assigns its procedures to. The main
// window creates it and registers it; every raiser goes through RaiseScriptEvent, which costs a hash lookup only
// when some handler is set.
#pragma once

#include "app/scripting/engine/ScriptHost.h"

class TQvEventHelper : public IScriptHost {
public:
    TQvEventHelper();
    ~TQvEventHelper() override;
    QString ScriptClassName() const override { return QStringLiteral("TQvEventHelper"); }
    // The event names in their registration order.
    static const QStringList& EventNames();
    // Registers the class with its events in Unit and adds this object as "Events".
    void Register(TScriptGlobalUnit& Unit);
};

// The one event object, null before the main window made it and after it went.
TQvEventHelper* QvEventHelper();
// Raises Event (for example "OnOpenDocument") with Sender when a handler is set.
void RaiseScriptEvent(const char* Event, IScriptHost* Sender = nullptr);
