/*
 * Keeps the commands in one list and runs them through Execute, whether a menu, a shortcut or a
 * direct call started them, and refreshes their state through Update. Add wires each action's
 * trigger to Execute, and AttachMenu marks the menu that fired it. Two caches, the name table and
 * the idle list, are rebuilt on demand, so code that changes names, shortcuts or membership has to
 * clear the matching flag. An action holds its shortcuts both as 16-bit words and as Qt key
 * sequences, and the two may drift apart.
 */
#include "ActionList.h"

#include "platform/VirtualKeys.h"

#include <QMenu>
#include <QToolButton>

TQvAction::TQvAction(const QString& Name, const QString& Category, const QString& Caption, QObject* Parent)
    : QAction(Caption, Parent), Category(Category) {
    setObjectName(Name);
}

// SetShortCuts records the sequences it installed. A later setShortcut on the QAction makes the
// lists differ, and the readers below then convert the QAction's keys instead of using the stored
// words. A new action has both lists empty, so it counts as in step and answers 0.
bool TQvAction::KeysInSync() const { return shortcuts() == FSyncedKeys; }

Word TQvAction::PrimaryShortCut() const {
    // The stored word keeps a difference that the sequences lose: with primary 0 and one secondary
    // key, the first sequence is that secondary, yet the answer here is 0.
    if (KeysInSync()) return FPrimary;
    const QList<QKeySequence> keys = shortcuts();
    return keys.isEmpty() || keys.first().isEmpty() ? Word(0) : VirtualKeys::ShortCutFromQt(keys.first()[0]);
}

QStringList TQvAction::SecondaryShortCuts() const {
    if (KeysInSync()) return FSecondary;
    QStringList texts;
    const QList<QKeySequence> keys = shortcuts();
    for (qsizetype i = 1; i < keys.size(); ++i)
        if (!keys[i].isEmpty()) texts << ShortCutToKeyText(VirtualKeys::ShortCutFromQt(keys[i][0]));
    return texts;
}

void TQvAction::SetShortCuts(Word Primary, const QStringList& Secondary) {
    FPrimary = Primary;
    FSecondary = Secondary;
    FSecondaryKeys.clear();
    QList<QKeySequence> keys;
    if (Primary) keys << QKeySequence(VirtualKeys::ShortCutToQt(Primary));
    // A text that converts to 0 gets no key but stays in FSecondary, so SecondaryShortCuts still
    // returns it while the keys are in step.
    for (const QString& t : Secondary)
        if (const Word s = KeyTextToShortCut(t)) {
            FSecondaryKeys << s;
            keys << QKeySequence(VirtualKeys::ShortCutToQt(s));
        }
    setShortcuts(keys);
    // Read back from the QAction, not copied from keys, so that KeysInSync compares like with
    // like.
    FSyncedKeys = shortcuts();
}

bool TQvAction::HoldsShortCut(Word Key) const {
    if (Key == 0) return false;
    if (KeysInSync()) return FPrimary == Key || FSecondaryKeys.contains(Key);
    for (const QKeySequence& k : shortcuts())
        if (!k.isEmpty() && VirtualKeys::ShortCutFromQt(k[0]) == Key) return true;
    return false;
}

TActionList::TActionList(QObject* Parent) : QObject(Parent) {}

TQvAction* TActionList::FindShortCut(Word Key) const {
    for (TQvAction* a : FActions)
        if (a->HoldsShortCut(Key)) return a;
    return nullptr;
}

QList<QAction*> TActionList::KeyActions() const {
    QList<QAction*> list;
    list.reserve(FActions.size());
    for (TQvAction* a : FActions) list << a;
    return list;
}

QAction* TActionList::FindKeyAction(const QString& Name) const {
    for (TQvAction* a : FActions)
        if (a->objectName().compare(Name, Qt::CaseInsensitive) == 0) return a;
    return nullptr;
}

// The cast is unchecked: Action must be a TQvAction, as those from KeyActions and FindKeyAction
// are.
int TActionList::ActionTag(const QAction* Action) const { return static_cast<const TQvAction*>(Action)->Tag; }

QString TActionList::ActionHint(const QAction* Action) const { return Action->toolTip(); }

QString TActionList::ActionCaption(const QAction* Action) const { return Action->text(); }

Word TActionList::ActionShortCut(const QAction* Action) const {
    return static_cast<const TQvAction*>(Action)->PrimaryShortCut();
}

void TActionList::SetActionShortCut(QAction* Action, Word ShortCut) {
    auto* a = static_cast<TQvAction*>(Action);
    // SetShortCuts replaces both halves, so the secondary texts are read first and handed back
    // with the new primary.
    a->SetShortCuts(ShortCut, a->SecondaryShortCuts());
    FIdleListValid = false;
}

QStringList TActionList::ActionSecondaryShortCuts(const QAction* Action) const {
    return static_cast<const TQvAction*>(Action)->SecondaryShortCuts();
}

void TActionList::SetActionSecondaryShortCuts(QAction* Action, const QStringList& Texts) {
    auto* a = static_cast<TQvAction*>(Action);
    a->SetShortCuts(a->PrimaryShortCut(), Texts);
    FIdleListValid = false;
}

TQvAction* TActionList::Add(const QString& Name, const QString& Category, const QString& Caption,
                            const QKeySequence& Keys, std::function<void()> Execute, std::function<void()> Update,
                            int Tag) {
    auto* a = new TQvAction(Name, Category, Caption, this);
    a->Tag = Tag;
    if (!Keys.isEmpty()) a->setShortcut(Keys);
    a->OnExecute = std::move(Execute);
    a->OnUpdate = std::move(Update);
    // A command that is not built yet stays in the list, disabled.
    if (!a->OnExecute) a->setEnabled(false);
    connect(a, &QAction::triggered, this, [this, a] { this->Execute(a, FMenuFiring); });
    // FByName is keyed by objectName, so after a renaming it would still hold the action under its
    // old name.
    connect(a, &QObject::objectNameChanged, this, [this] { FByNameValid = false; });
    FActions << a;
    if (FByNameValid && !FByName.contains(Name)) FByName.insert(Name, a);
    FIdleListValid = false;
    return a;
}

TQvAction* TActionList::Find(const QString& Name) const {
    if (!FByNameValid) {
        FByName.clear();
        FByName.reserve(FActions.size());
        for (TQvAction* a : FActions)
            if (!FByName.contains(a->objectName())) FByName.insert(a->objectName(), a);
        FByNameValid = true;
    }
    return FByName.value(Name);
}

void TActionList::Remove(TQvAction* Action) {
    if (!Action || !FActions.removeOne(Action)) return;
    FByNameValid = false;
    FIdleList.removeAll(Action);
    FIdleListValid = false;
    // Deletion waits for the event loop, because an action may be removed from its own handler and
    // Execute still writes FiredBy after that handler returns.
    Action->deleteLater();
}

bool TActionList::Execute(TQvAction* Action, QObject* Sender) {
    if (!Action || FState == asSuspended) return false;
    Action->FiredBy = Sender;
    bool handled = false;
    if (OnExecute) OnExecute(Action, handled);
    if (!handled && Action->OnExecute) Action->OnExecute();
    Action->FiredBy = nullptr;
    return true;
}

void TActionList::Update(TQvAction* Action) {
    if (!Action) return;
    bool handled = false;
    if (OnUpdate) OnUpdate(Action, handled);
    if (!handled && Action->OnUpdate) Action->OnUpdate();
}

void TActionList::UpdateAll() {
    for (TQvAction* a : FActions) Update(a);
}

void TActionList::UpdateIdle() {
    if (!FIdleListValid) {
        FIdleList.clear();
        for (TQvAction* a : FActions) {
            // Actions without their own update handler are left out, so the list's OnUpdate does
            // not see them in this pass, unlike in UpdateAll.
            if (!a->OnUpdate) continue;
            bool wanted = !a->shortcuts().isEmpty();
            for (QObject* o : a->associatedObjects()) wanted = wanted || qobject_cast<QToolButton*>(o);
            if (wanted) FIdleList << a;
        }
        FIdleListValid = true;
    }
    for (TQvAction* a : FIdleList) Update(a);
}

void TActionList::UpdateForKey(const QKeyCombination& Key) {
    // A sequence of one chord: an action bound to Ctrl+K, Ctrl+C does not match Ctrl+K here.
    const QKeySequence keys(Key);
    for (TQvAction* a : FActions)
        if (a->OnUpdate)
            for (const QKeySequence& k : a->shortcuts())
                if (k == keys) {
                    Update(a);
                    break;
                }
}

void TActionList::AttachMenu(QMenu* Menu) {
    if (!Menu) return;
    connect(Menu, &QMenu::aboutToShow, this, &TActionList::UpdateAll);
    // QMenu emits hovered and then activates: the hover marks the menu as the source of the next trigger, and
    // the menu closing clears it again once the trigger has run.
    connect(Menu, &QMenu::hovered, this, [this, Menu](QAction*) { FMenuFiring = Menu; });
    connect(Menu, &QMenu::triggered, this, [this](QAction*) { FMenuFiring = nullptr; });
    connect(Menu, &QMenu::aboutToHide, this, [this, Menu] {
        // The trigger of a chosen item runs after the menu hides; keep the mark for it until the loop idles.
        QMetaObject::invokeMethod(this, [this, Menu] { if (FMenuFiring == Menu) FMenuFiring = nullptr; },
                                  Qt::QueuedConnection);
    });
}

// Starting with KeyDown false, the first call sets Count to 0 and the next four raise it to 4;
// these five answer false. The sixth finds 4 > 3, answers true and clears KeyDown, so the call
// after it starts a new count. Nothing else here clears KeyDown, so noting the key's release is up
// to the caller.
bool CloseKeyClosesGroup(bool& KeyDown, int& Count) {
    if (!KeyDown) {
        Count = 0;
        KeyDown = true;
        return false;
    }
    if (Count > 3) {
        KeyDown = false;
        return true;
    }
    ++Count;
    return false;
}
