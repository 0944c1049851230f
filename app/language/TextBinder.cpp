/*
 * Applies tables of text rows to live menus and actions. RunTextRoutine walks the rows of a
 * routine, resolves their element names through the target's callbacks, has BindingText build the
 * text and hands it to Assign. Texts come only through Target.Read, so this code holds no language
 * table of its own. The remaining functions search the same routine tables by routine name, menu
 * name or element name.
 */
#include "TextBindings.h"

#include <QAction>
#include <QMenu>
#include <QSet>

namespace Language {

namespace {
QString L1(const char* S) { return QString::fromLatin1(S); }

// An element that is neither a menu nor an action is left untouched.
void DefaultCaption(QObject* Element, const QString& Text) {
    if (auto* menu = qobject_cast<QMenu*>(Element)) menu->setTitle(Text);
    else if (auto* action = qobject_cast<QAction*>(Element)) action->setText(Text);
}

// A menu's hint goes to its menuAction, the entry that stands for it in the parent menu or menu
// bar.
void DefaultHint(QObject* Element, const QString& Text) {
    if (auto* action = qobject_cast<QAction*>(Element)) action->setToolTip(Text);
    else if (auto* menu = qobject_cast<QMenu*>(Element)) menu->menuAction()->setToolTip(Text);
}

QString Read(const TTextTarget& Target, const QString& Section, const QString& Key, const QString& Default) {
    return Target.Read ? Target.Read(Section, Key, Default) : Default;
}

// The entries of a submenu named by the row: the first QMenu among the elements.
QMenu* SubMenuOf(const QList<QObject*>& Elements) {
    // An element counts either as a menu itself or as an action that opens one.
    for (QObject* o : Elements) {
        if (auto* m = qobject_cast<QMenu*>(o)) return m;
        if (auto* a = qobject_cast<QAction*>(o); a && a->menu()) return a->menu();
    }
    return nullptr;
}

// A setter supplied by the target replaces the default one; the two are not both called.
void Assign(const TTextBinding& Row, const TTextTarget& Target, QObject* Element, const QString& Text) {
    if (Row.Property == tpHint) (Target.SetHint ? Target.SetHint : DefaultHint)(Element, Text);
    else (Target.SetCaption ? Target.SetCaption : DefaultCaption)(Element, Text);
}
}  // namespace

QStringList BindingElements(const TTextBinding& Row) { return L1(Row.Elements).split(u' ', Qt::SkipEmptyParts); }

QString BindingText(const TTextBinding& Row, const TTextTarget& Target) {
    const QString section = L1(Row.Section), key = L1(Row.Key);
    QString def = L1(Row.Default);
    // Extra holds "Section/Key" of another text, cut at the first slash. That text replaces the
    // row's Default, so it is what Read receives as the fallback for the row's own key.
    if (Row.Rule == trDefaultOf) {
        const QString extra = L1(Row.Extra);
        const qsizetype slash = extra.indexOf(u'/');
        def = Read(Target, extra.left(slash), extra.mid(slash + 1), QString());
    }
    if (Row.Rule == trTerminal) {
        // Compared exactly: another spelling of a known program counts as another program.
        const QString command = Target.TerminalCommand ? Target.TerminalCommand() : QStringLiteral("cmd.exe");
        static const struct {
            const char* Program;
            const char* Key;
            const char* Default;
        } kTerminals[] = {{"wt.exe", "194", "Terminal"}, {"PowerShell.exe", "195", "PowerShell"},
                          {"cmd.exe", "196", "Command Prompt"}};
        // For "cmd.exe" this reads key 196 and adds the dots, giving "Command Prompt..." when the
        // default is used.
        for (const auto& t : kTerminals)
            if (command == L1(t.Program))
                return Read(Target, QStringLiteral("Options Customize"), L1(t.Key), L1(t.Default)) + QStringLiteral("...");
        // Any other program gets the row's own text, with no dots added.
        return Read(Target, section, key, def);
    }
    QString text;
    // A key such as "12+34" joins two texts with a space; each half is read with an empty default,
    // so the row's Default plays no part. A key that begins with "+" is read whole.
    if (const qsizetype plus = key.indexOf(u'+'); plus > 0)
        text = Read(Target, section, key.left(plus), QString()) + u' ' + Read(Target, section, key.mid(plus + 1), QString());
    else
        text = Read(Target, section, key, def);
    if (Row.Rule == trSuffix) text += L1(Row.Extra);
    // A text "Repeat" with the last command "Copy" becomes "Repeat - [Copy]"; without a last
    // command the text stays plain.
    if (Row.Rule == trRepeat && Target.RepeatCaption) {
        const QString last = Target.RepeatCaption();
        if (!last.isEmpty()) text += QStringLiteral(" - [") + last + u']';
    }
    return text;
}

void RunTextRoutine(const TTextRoutine& Routine, const TTextTarget& Target) {
    // Paired with the call after the loop, which passes false. Rows are skipped with continue; a
    // return inside the loop would leave out the closing call.
    if (Routine.MenuUpdate && Target.MenuUpdate) Target.MenuUpdate(true);
    for (int i = 0; i < Routine.Count; ++i) {
        const TTextBinding& row = Routine.Rows[i];
        QList<QObject*> elements;
        for (const QString& name : BindingElements(row))
            if (Target.Elements) elements << Target.Elements(name);
        // Also reached for each row when the target has no Elements callback, so past this point
        // that callback is known to be set.
        if (elements.isEmpty()) continue;
        if (row.Rule == trColorSchemes) {
            // The entries are made at run time: the first, the third and every later one are numbered.
            QMenu* menu = SubMenuOf(elements);
            if (!menu) continue;
            // The second entry is not touched. The first takes the row's Key, the third the first
            // key in Extra, and later ones share the second key.
            const QList<QAction*> items = menu->actions();
            const QStringList keys = L1(row.Extra).split(u' ');
            const QString section = L1(row.Section);
            if (!items.isEmpty()) Assign(row, Target, items[0], Read(Target, section, L1(row.Key), QString()));
            if (items.size() > 2) {
                Assign(row, Target, items[2], Read(Target, section, keys.value(0), QString()));
                const QString later = Read(Target, section, keys.value(1), QString());
                // Numbering starts at the fourth entry: n = 3 gives "#1" and n = 4 gives "#2".
                for (qsizetype n = 3; n < items.size(); ++n) Assign(row, Target, items[n], later + u'#' + QString::number(n - 2));
            }
            continue;
        }
        const QString text = BindingText(row, Target);
        for (QObject* e : elements) Assign(row, Target, e, text);
        if (row.Rule == trShortcutOf && Target.ShowShortcutOf) {
            // Extra holds an element name and the argument for ShowShortcutOf. Empty parts are
            // kept by this split, so a doubled space makes three parts and the row shows no
            // shortcut.
            const QStringList extra = L1(row.Extra).split(u' ');
            if (extra.size() == 2)
                for (QObject* e : Target.Elements(extra[0])) Target.ShowShortcutOf(e, extra[1]);
        }
    }
    if (Routine.MenuUpdate && Target.MenuUpdate) Target.MenuUpdate(false);
}

// Names are compared exactly, and the first match wins: main menu routines, then context menu
// ones, then the actions routine. The result points at the routine itself, not at a copy.
const TTextRoutine* FindTextRoutine(const QString& Name) {
    for (const auto* list : {&MainMenuRoutines(), &ContextMenuRoutines()})
        for (const TTextRoutine* r : *list)
            if (Name == L1(r->Name)) return r;
    if (Name == L1(ActionsRoutine().Name)) return &ActionsRoutine();
    return nullptr;
}

const TTextRoutine* TextRoutineOfMenu(const QString& MenuName) {
    // Without this check an empty name would match a routine whose Menu is empty.
    if (MenuName.isEmpty()) return nullptr;
    for (const auto* list : {&MainMenuRoutines(), &ContextMenuRoutines()})
        for (const TTextRoutine* r : *list)
            if (MenuName == L1(r->Menu)) return r;
    return nullptr;
}

bool IsMenuBoundElement(const QString& Name) {
    // Built once, on the first call, and reused afterwards, so rows that appear in the tables
    // later would not be seen. The elements of ActionsRoutine are not collected from that routine.
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const auto* list : {&MainMenuRoutines(), &ContextMenuRoutines()})
            for (const TTextRoutine* r : *list)
                for (int i = 0; i < r->Count; ++i)
                    for (const QString& n : BindingElements(r->Rows[i])) set.insert(n);
        return set;
    }();
    return names.contains(Name);
}

}  // namespace Language
