/*
 * Lets scripts read, change and extend the program's menus and tab pages by wrapping Qt actions, a
 * menu bar and a tab widget. An entry made by a script owns its action and removes it when freed,
 * while wrappers of the program's own entries sit in a static map until their action is destroyed.
 * The menu root, sub-menus and plain commands share one item class, with Container finding the
 * widget that holds the children. Qt signals reach script handlers through a context object whose
 * destruction cuts the connection.
 */
#include "ScriptMenus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

namespace {
// Wrappers of the program's own entries, made on first use and kept until the entry goes.
std::map<const QAction*, std::unique_ptr<TScriptMenuItem>>& Wrappers() {
    static std::map<const QAction*, std::unique_ptr<TScriptMenuItem>> w;
    return w;
}

// Dynamic property in which a script-made action carries the address of its wrapper, for Of to
// find.
constexpr const char* kHostProperty = "qvScriptMenuItem";
}  // namespace

TScriptMenuItem::TScriptMenuItem(QAction* Action, QWidget* Bar, bool Owned)
    : FAction(Action), FBar(Bar), FOwned(Owned), FContext(std::make_unique<QObject>()) {
    // The root of a menu bar has no action, so there is nothing to mark or to connect.
    if (!FAction) return;
    if (FOwned) FAction->setProperty(kHostProperty, QVariant::fromValue(quintptr(this)));
    // The lambda holds this, so the connection is tied to FContext and ends with it. It fires for
    // the user's clicks and for a script's CLICK alike.
    QObject::connect(FAction, &QAction::triggered, FContext.get(), [this] {
        if (HasHandler(QStringLiteral("ONCLICK"))) RaiseEvent(QStringLiteral("ONCLICK"), this);
    });
}

TScriptMenuItem::~TScriptMenuItem() {
    // Cut first, so that no click can reach a wrapper that is being taken apart.
    FContext.reset();
    if (FOwned && FAction) {
        // The entry leaves every menu it was put in, its own sub-menu with it.
        if (QMenu* m = FAction->menu()) m->deleteLater();
        // Held as a separate list because removeAction changes the action's associations during
        // the loop.
        const QList<QObject*> holders = FAction->associatedObjects();
        for (QObject* o : holders)
            if (auto* w = qobject_cast<QWidget*>(o)) w->removeAction(FAction);
        FAction->deleteLater();  // it may be freed inside its own click
    }
}

// Finds the wrapper of an action. A script-made entry gives back the script's own object with its
// handlers; for another action one wrapper is made and then reused.
TScriptMenuItem* TScriptMenuItem::Of(QAction* A) {
    if (!A) return nullptr;
    auto* own = reinterpret_cast<TScriptMenuItem*>(A->property(kHostProperty).value<quintptr>());
    // The stored address can outlive its wrapper, since the destructor leaves the action to
    // deleteLater; it must be checked before it is used.
    if (own && IScriptHost::Alive(own)) return own;
    auto& w = Wrappers();
    auto it = w.find(A);
    if (it == w.end()) {
        it = w.emplace(A, std::make_unique<TScriptMenuItem>(A, nullptr, false)).first;
        // Without this a later action created at the same address would find the old wrapper. A
        // serves just as the map key here.
        QObject::connect(A, &QObject::destroyed, [A] { Wrappers().erase(A); });
    }
    return it->second.get();
}

// The bar for the root, the sub-menu for an entry that has one, else null, which Entries turns
// into an empty list.
QWidget* TScriptMenuItem::Container() const {
    if (FBar) return FBar;
    return FAction ? FAction->menu() : nullptr;
}

QList<QAction*> TScriptMenuItem::Entries() const {
    QWidget* c = Container();
    return c ? c->actions() : QList<QAction*>();
}

QVariant TScriptMenuItem::ScriptCall(const QString& N, QVariantList& A) {
    const QList<QAction*> entries = Entries();
    if (N == u"ITEMS.GET") {
        // The index is tested at 64 bits before toInt narrows it, so 4294967296 is not mistaken
        // for 0.
        ScriptCheckIndex(A.value(0).toLongLong(), entries.size());
        return ScriptHostToVariant(Of(entries[A.value(0).toInt()]));
    }
    if (N == u"ADD" || N == u"INSERT") {
        auto* item = dynamic_cast<TScriptMenuItem*>(ScriptHostFromVariant(A.value(N == u"ADD" ? 0 : 1)));
        // The cast gives null for nil or another class. The program's own entries are refused too,
        // so a script cannot move them between menus.
        if (!item || !item->FOwned || !item->FAction) ScriptHostError(QStringLiteral("A menu entry made by the script is expected"));
        QWidget* c = Container();
        if (!c) {
            // A new entry of the script may take sub-entries; the program's own commands keep theirs.
            if (!FOwned || !FAction) ScriptHostError(QStringLiteral("Entries can be added to menus only"));
            // setMenu does not take ownership, so this menu lives until the destructor of the
            // owning entry deletes it.
            auto* m = new QMenu;
            FAction->setMenu(m);
            c = m;
        }
        if (N == u"ADD") {
            c->addAction(item->FAction);
        } else {
            const int i = A.value(0).toInt();
            // One more than the count is allowed so that an entry can go last: with three entries
            // 0 to 3 pass, and 3 inserts before null, which appends.
            ScriptCheckIndex(i, entries.size() + 1);
            c->insertAction(i < entries.size() ? entries[i] : nullptr, item->FAction);
        }
        return 0;
    }
    if (N == u"REMOVE") {
        auto* item = dynamic_cast<TScriptMenuItem*>(ScriptHostFromVariant(A.value(0)));
        // Takes out script-made entries and silently ignores others. The entry itself lives on and
        // can be added again.
        if (QWidget* c = Container(); c && item && item->FOwned && item->FAction) c->removeAction(item->FAction);
        return 0;
    }
    if (N == u"INDEXOF") {
        auto* item = dynamic_cast<TScriptMenuItem*>(ScriptHostFromVariant(A.value(0)));
        return item ? int(entries.indexOf(item->FAction)) : -1;
    }
    if (N == u"CLICK") {
        if (FAction && FAction->isEnabled()) FAction->trigger();
        return 0;
    }
    return 0;
}

QVariant TScriptMenuItem::ScriptGet(const QString& N) {
    if (N == u"COUNT") return qint64(Entries().size());
    // The menu bar's root answers COUNT above but has no action, so other names get an empty
    // string or 0.
    if (!FAction) return N == u"CAPTION" || N == u"NAME" ? QVariant(QString()) : QVariant(0);
    if (N == u"CAPTION") return FAction->text();
    if (N == u"NAME") return FAction->objectName();
    if (N == u"ENABLED") return FAction->isEnabled();
    if (N == u"VISIBLE") return FAction->isVisible();
    if (N == u"CHECKED") return FAction->isChecked();
    if (N == u"HINT") return FAction->statusTip();
    return 0;
}

void TScriptMenuItem::ScriptSet(const QString& N, const QVariant& V) {
    if (!FAction) return;
    if (N == u"CAPTION") FAction->setText(V.toString());
    else if (N == u"NAME" && FOwned) FAction->setObjectName(V.toString());
    else if (N == u"ENABLED") FAction->setEnabled(V.toBool());
    else if (N == u"VISIBLE") FAction->setVisible(V.toBool());
    else if (N == u"CHECKED") {
        // Qt ignores setChecked(true) on an action that is not checkable. Clearing the mark leaves
        // the entry checkable.
        if (V.toBool()) FAction->setCheckable(true);
        FAction->setChecked(V.toBool());
    } else if (N == u"HINT") FAction->setStatusTip(V.toString());
}

// The root is an item with a bar and no action, so top-level menus use the same code as sub-menus.
TScriptMainMenu::TScriptMainMenu(QMenuBar* Bar) : FRoot(std::make_unique<TScriptMenuItem>(nullptr, Bar, false)) {}
TScriptMainMenu::~TScriptMainMenu() = default;

QVariant TScriptMainMenu::ScriptGet(const QString& N) {
    if (N == u"ITEMS") return ScriptHostToVariant(FRoot.get());
    return 0;
}

TScriptPageControl::TScriptPageControl(QTabWidget* Pages) : FPages(Pages), FContext(std::make_unique<QObject>()) {
    if (FPages)
        QObject::connect(FPages, &QTabWidget::currentChanged, FContext.get(), [this] {
            if (HasHandler(QStringLiteral("ONCHANGE"))) RaiseEvent(QStringLiteral("ONCHANGE"), this);
        });
}

TScriptPageControl::~TScriptPageControl() = default;

QVariant TScriptPageControl::ScriptCall(const QString& N, QVariantList& A) {
    if (N == u"GETPAGECAPTION") {
        const int i = A.value(0).toInt();
        // A tab widget that is gone counts as zero pages, so the index test must stop the call
        // before FPages is used.
        ScriptCheckIndex(i, FPages ? FPages->count() : 0);
        return FPages->tabText(i);
    }
    return 0;
}

QVariant TScriptPageControl::ScriptGet(const QString& N) {
    if (!FPages) return 0;
    if (N == u"PAGECOUNT") return FPages->count();
    if (N == u"ACTIVEPAGEINDEX") return FPages->currentIndex();
    if (N == u"VISIBLE") return FPages->isVisible();
    return 0;
}

void TScriptPageControl::ScriptSet(const QString& N, const QVariant& V) {
    // An index outside the pages is ignored. A real change of page emits currentChanged, so a
    // script's own assignment raises OnChange too.
    if (FPages && N == u"ACTIVEPAGEINDEX" && V.toInt() >= 0 && V.toInt() < FPages->count()) FPages->setCurrentIndex(V.toInt());
}

void RegisterScriptMenus(TScriptGlobalUnit& Unit) {
    TScriptClassInfo* item = Unit.AddClass(QStringLiteral("TElMenuItem"), QStringLiteral("TComponent"));
    for (const char* d : {"constructor Create(AOwner: TComponent)", "procedure Add(Item: TElMenuItem)",
                          "procedure Insert(Index: Integer; Item: TElMenuItem)", "procedure Remove(Item: TElMenuItem)",
                          "function IndexOf(Item: TElMenuItem): Integer", "procedure Click"})
        item->AddMethod(QString::fromLatin1(d));
    item->AddProperty(QStringLiteral("Caption"), QStringLiteral("string"));
    item->AddProperty(QStringLiteral("Enabled"), QStringLiteral("Boolean"));
    item->AddProperty(QStringLiteral("Visible"), QStringLiteral("Boolean"));
    item->AddProperty(QStringLiteral("Checked"), QStringLiteral("Boolean"));
    item->AddProperty(QStringLiteral("Hint"), QStringLiteral("string"));
    item->AddProperty(QStringLiteral("Count"), QStringLiteral("Integer"), true);
    // Indexed reads are served by ITEMS.GET in ScriptCall, whereas Items of TElMainMenu below is a
    // plain property that returns the root entry.
    item->AddIndexProperty(QStringLiteral("Items"), QStringLiteral("Integer"), QStringLiteral("TElMenuItem"), true);
    item->AddEvent(QStringLiteral("OnClick"));
    // The new action has no Qt parent and the wrapper owns it. The menu and page control classes
    // get no factory here; their objects are handed out by MainApp.
    item->Factory = [](const QVariantList&) { return new TScriptMenuItem(new QAction, nullptr, true); };
    TScriptClassInfo* menu = Unit.AddClass(QStringLiteral("TElMainMenu"), QStringLiteral("TComponent"));
    menu->AddProperty(QStringLiteral("Items"), QStringLiteral("TElMenuItem"), true);
    TScriptClassInfo* pages = Unit.AddClass(QStringLiteral("TElPageControl"), QStringLiteral("TComponent"));
    pages->AddMethod(QStringLiteral("function GetPageCaption(Index: Integer): string"));
    pages->AddProperty(QStringLiteral("PageCount"), QStringLiteral("Integer"), true);
    pages->AddProperty(QStringLiteral("ActivePageIndex"), QStringLiteral("Integer"));
    pages->AddProperty(QStringLiteral("Visible"), QStringLiteral("Boolean"), true);
    pages->AddEvent(QStringLiteral("OnChange"));
}
