/*
 * Keeps one pointer to the live event object and sends raised script events through it. The
 * constructor sets the pointer, Register describes the class to a script unit, and
 * RaiseScriptEvent reads the pointer anew at each call, doing nothing without an object or a
 * handler.
 */
#include "ScriptEvents.h"

namespace {
TQvEventHelper* gEventHelper = nullptr;
}

TQvEventHelper::TQvEventHelper() { gEventHelper = this; }
TQvEventHelper::~TQvEventHelper() {
    // Cleared only while it still names this object, so a newer helper stays current when an older
    // one is destroyed.
    if (gEventHelper == this) gEventHelper = nullptr;
}

const QStringList& TQvEventHelper::EventNames() {
    static const QStringList names{
        "OnApplicationActivate", "OnApplicationDeactivate", "OnBeforeProjectClose", "OnBeforeSaveAll",
        "OnBeforeSaveDocument", "OnBottombarTabChange", "OnDocumentCursorChange", "OnDocumentFocused",
        "OnDocumentHScroll", "OnDocumentReload", "OnDocumentSelectionChange", "OnDocumentTabChange",
        "OnDocumentVScroll", "OnMainTabChange", "OnNewDocument", "OnOpenDocument", "OnProjectClose", "OnProjectOpen",
        "OnQuickbarTabChange", "OnSaveAll", "OnSaveDocument", "OnSidebarTabChange"};
    return names;
}

void TQvEventHelper::Register(TScriptGlobalUnit& Unit) {
    TScriptClassInfo* c = Unit.AddClass(QStringLiteral("TQvEventHelper"), QStringLiteral("TComponent"));
    for (const QString& e : EventNames()) c->AddEvent(e);
    Unit.AddObject(QStringLiteral("Events"), this);
}

TQvEventHelper* QvEventHelper() { return gEventHelper; }

void RaiseScriptEvent(const char* Event, IScriptHost* Sender) {
    TQvEventHelper* h = gEventHelper;
    if (!h || h->Events.isEmpty()) return;
    h->RaiseEvent(QString::fromLatin1(Event), Sender);
}
