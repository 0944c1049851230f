// The main window's menu bar and the quick bar's pages as scripts see them: "TElMainMenu" (its Items the menu
// bar's entries), "TElMenuItem" (caption, state, sub-entries, OnClick; scripts create their own with Create and
// add them to a menu) and "TElPageControl" (pages, captions, the active page, OnChange). An entry a script
// created belongs to its script: when the script is cleared the entry leaves the menu.
#pragma once

#include "app/scripting/engine/ScriptHost.h"

#include <QPointer>

#include <map>
#include <memory>

class QAction;
class QMenuBar;
class QTabWidget;
class QWidget;

class TScriptMenuItem : public IScriptHost {
public:
    // A program entry (Action) or the menu bar itself (Bar); Owned: a new entry of a script.
    TScriptMenuItem(QAction* Action, QWidget* Bar, bool Owned);
    ~TScriptMenuItem() override;
    QString ScriptClassName() const override { return QStringLiteral("TElMenuItem"); }
    QVariant ScriptCall(const QString& Name, QVariantList& Args) override;
    QVariant ScriptGet(const QString& Name) override;
    void ScriptSet(const QString& Name, const QVariant& Value) override;
    QAction* Action() const { return FAction; }
    // The wrapper of Action: its script's own item, else one made once and kept by the menu object.
    static TScriptMenuItem* Of(QAction* Action);

private:
    QPointer<QAction> FAction;
    QPointer<QWidget> FBar;
    bool FOwned;
    std::unique_ptr<QObject> FContext;
    QWidget* Container() const;  // the menu or bar whose actions are the sub-entries
    QList<QAction*> Entries() const;
};

class TScriptMainMenu : public IScriptHost {
public:
    explicit TScriptMainMenu(QMenuBar* Bar);
    ~TScriptMainMenu() override;
    QString ScriptClassName() const override { return QStringLiteral("TElMainMenu"); }
    QVariant ScriptGet(const QString& Name) override;

private:
    std::unique_ptr<TScriptMenuItem> FRoot;
};

class TScriptPageControl : public IScriptHost {
public:
    explicit TScriptPageControl(QTabWidget* Pages);
    ~TScriptPageControl() override;
    QString ScriptClassName() const override { return QStringLiteral("TElPageControl"); }
    QVariant ScriptCall(const QString& Name, QVariantList& Args) override;
    QVariant ScriptGet(const QString& Name) override;
    void ScriptSet(const QString& Name, const QVariant& Value) override;

private:
    QPointer<QTabWidget> FPages;
    std::unique_ptr<QObject> FContext;
};

// Registers TElMainMenu, TElMenuItem and TElPageControl.
void RegisterScriptMenus(TScriptGlobalUnit& Unit);
