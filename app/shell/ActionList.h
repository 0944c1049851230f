// The main window's named action list: every command is a QAction with a stored name, a category, a tag and
// its own execute and update handlers. Every execution passes the list's OnExecute first and every update the
// list's OnUpdate, so that the window can trace, redirect or hold back commands in one place.
#pragma once

#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "app/settings/KeyboardMap.h"

#include <cstdint>
#include <functional>

class QMenu;

class TQvAction : public QAction {
    Q_OBJECT
public:
    TQvAction(const QString& Name, const QString& Category, const QString& Caption, QObject* Parent);
    QString Category;
    int Tag = 0;
    // The default shortcut in its stored form (virtual key with scShift, scCtrl, scAlt), 0 for none.
    std::uint16_t ShortCut = 0;
    std::function<void()> OnExecute;
    std::function<void()> OnUpdate;
    // The object the last execution came from: a menu, or nil for a shortcut or a direct call.
    QObject* FiredBy = nullptr;

    // The keys of the keyboard map: the primary shortcut (0 for none) and the secondary texts. Both also become
    // the QAction's key sequences, primary first, which the menus show. Keys set on the QAction directly count
    // as well: their first one is then the primary.
    Word PrimaryShortCut() const;
    QStringList SecondaryShortCuts() const;
    void SetShortCuts(Word Primary, const QStringList& Secondary);
    // Whether a key in the 16-bit form is one of this action's shortcuts.
    bool HoldsShortCut(Word Key) const;

private:
    Word FPrimary = 0;
    QStringList FSecondary;
    QList<Word> FSecondaryKeys;
    QList<QKeySequence> FSyncedKeys;
    bool KeysInSync() const;
};

enum TActionListState { asNormal, asSuspended };

class TActionList : public QObject, public IKeyboardActions {
    Q_OBJECT
public:
    explicit TActionList(QObject* Parent = nullptr);

    TQvAction* Add(const QString& Name, const QString& Category, const QString& Caption, const QKeySequence& Keys,
                   std::function<void()> Execute, std::function<void()> Update = {}, int Tag = 0);
    TQvAction* Find(const QString& Name) const;
    // Takes the action out of the list and frees it (the macro actions are made and dropped at run time).
    void Remove(TQvAction* Action);
    const QList<TQvAction*>& Actions() const { return FActions; }

    // Runs the action as a trigger from Sender would: the list's hook, then the action's own handler unless the
    // hook handled it. Nothing runs while the list is suspended. True when something ran.
    bool Execute(TQvAction* Action, QObject* Sender = nullptr);
    // The update of one action: the list's hook, then the action's own update handler unless handled.
    void Update(TQvAction* Action);
    // One update pass over every action.
    void UpdateAll();
    // The idle pass: the actions that can run without a menu opening first, those with a shortcut or a toolbar
    // button. The list of them is made again after InvalidateIdleList (new actions, buttons or shortcuts).
    void UpdateIdle();
    void InvalidateIdleList() { FIdleListValid = false; }
    // Before a key reaches the shortcuts: the actions bound to it update, so a disabled one never runs from it.
    void UpdateForKey(const QKeyCombination& Key);

    TActionListState State() const { return FState; }
    void SetState(TActionListState Value) { FState = Value; }

    // Menus whose triggers count as fired from a menu item, and whose opening runs an update pass first.
    void AttachMenu(QMenu* Menu);

    // The key dispatch compares the 16-bit form of a key, so a keypad key and its main-keyboard twin stay apart:
    // the first action in list order that holds the key, nil when none does.
    TQvAction* FindShortCut(Word Key) const;
    // The keyboard map's view of the actions (all of them are TQvActions).
    QList<QAction*> KeyActions() const override;
    QAction* FindKeyAction(const QString& Name) const override;
    int ActionTag(const QAction* Action) const override;
    QString ActionHint(const QAction* Action) const override;
    QString ActionCaption(const QAction* Action) const override;
    Word ActionShortCut(const QAction* Action) const override;
    void SetActionShortCut(QAction* Action, Word ShortCut) override;
    QStringList ActionSecondaryShortCuts(const QAction* Action) const override;
    void SetActionSecondaryShortCuts(QAction* Action, const QStringList& Texts) override;

    std::function<void(TQvAction* Action, bool& Handled)> OnExecute;
    std::function<void(TQvAction* Action, bool& Handled)> OnUpdate;

private:
    QList<TQvAction*> FActions;
    // The first action of each name in list order, for Find (the window looks commands up by name thousands of
    // times while it is made); made again after a removal or a renaming.
    mutable QHash<QString, TQvAction*> FByName;
    mutable bool FByNameValid = false;
    TActionListState FState = asNormal;
    QObject* FMenuFiring = nullptr;
    QList<TQvAction*> FIdleList;
    bool FIdleListValid = false;
};

// The held close key, for one execution of the close action: true when this one closes every document of the
// active tab group (the key stayed down through more than four closes), false when it closes one document.
bool CloseKeyClosesGroup(bool& KeyDown, int& Count);
