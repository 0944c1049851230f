/*
 * Shows the classes, functions, types and variables a script can use as a tree in a small
 * frameless window and hands the chosen one to the caller as text to insert. UserScriptTreeEntries
 * collects the entries as plain data, and the constructor copies them into tree items. A double
 * click or a key leads to Activate, which builds the snippet, closes the window and then calls
 * OnInsert. All ways of closing go through CloseTree, where FClosing makes sure OnClosed runs once
 * for each showing.
 */
#include "UsTreeForm.h"

#include "app/scripting/engine/ScriptHost.h"
#include "app/scripting/engine/ScriptTree.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Marks the category items, so that GetFieldName can tell a heading from an entry with the same
// text.
constexpr int kCategoryRole = Qt::UserRole + 1;

// The global routines that give no value.
bool BuiltinIsProcedure(const QString& Name)
{
    // The comparison is exact, case included. A routine missing from this list appears in the tree
    // as a function with the result Variant.
    static const QStringList procs = {QStringLiteral("DecodeDate"), QStringLiteral("DecodeTime"), QStringLiteral("Delete"),
                                      QStringLiteral("Insert"), QStringLiteral("SetLength"), QStringLiteral("Inc"),
                                      QStringLiteral("Dec"), QStringLiteral("RaiseException"), QStringLiteral("ShowMessage"),
                                      QStringLiteral("Randomize")};
    return procs.contains(Name);
}

QString ParamText(const TScriptParam& P)
{
    QString t = P.IsVar ? QStringLiteral("var ") + P.Name : P.Name;
    if (!P.Type.isEmpty()) t += QStringLiteral(": ") + P.Type;
    return t;
}
}  // namespace

// Each empty part is left out with its punctuation: "function", "F", {"var A: Integer", "B"} and
// "string" give "function F(var A: Integer; B): string", while a name alone gives just the name.
QString UserScriptDeclarationText(const QString& Kind, const QString& Name, const QStringList& Params,
                                  const QString& ResultType)
{
    QString t = Kind.isEmpty() ? Name : Kind + u' ' + Name;
    if (!Params.isEmpty()) t += u'(' + Params.join(QStringLiteral("; ")) + u')';
    if (!ResultType.isEmpty()) t += QStringLiteral(": ") + ResultType;
    return t;
}

// The result holds four categories in a fixed order, and the code below fills them by index: 0
// classes, 1 functions, 2 types, 3 variables. Without a Unit, classes and variables stay empty but
// are still there.
std::vector<TUserScriptEntry> UserScriptTreeEntries(const TScriptGlobalUnit* Unit, const QStringList& Captions)
{
    const QStringList english = {QStringLiteral("Classes"), QStringLiteral("Functions"), QStringLiteral("Types"),
                                 QStringLiteral("Variables")};
    std::vector<TUserScriptEntry> cats(4);
    for (int i = 0; i < 4; ++i) {
        // A missing or empty caption falls back to the English one for that category alone, so a
        // short list is allowed.
        cats[i].Text = i < Captions.size() && !Captions.at(i).isEmpty() ? Captions.at(i) : english.at(i);
        cats[i].Category = true;
    }
    if (Unit) {
        for (const QString& c : Unit->ClassNames()) {
            const TScriptClassInfo* info = Unit->FindClass(c);
            if (!info) continue;
            TUserScriptEntry e{info->Name, false, {}};
            for (const QString& m : info->MethodNames())
                if (const TScriptDecl* d = info->FindMethod(m)) {
                    QStringList params;
                    for (const TScriptParam& p : d->Params) params << ParamText(p);
                    e.Children.push_back({UserScriptDeclarationText(d->Kind, d->Name, params, d->ResultType), false, {}});
                }
            for (const QString& p : info->PropertyNames())
                if (const TScriptClassInfo::TProp* pr = info->FindProperty(p)) {
                    QString t = QStringLiteral("property ") + pr->Name;
                    // An indexed property shows its index type, as in "property Items[Integer]:
                    // string".
                    if (pr->Index) t += u'[' + pr->IndexType + u']';
                    e.Children.push_back({t + QStringLiteral(": ") + pr->Type, false, {}});
                }
            for (const QString& ev : info->EventNames())
                e.Children.push_back({QStringLiteral("property ") + ev + QStringLiteral(": TNotifyEvent"), false, {}});
            cats[0].Children.push_back(std::move(e));
        }
        for (const QString& o : Unit->ObjectNames()) {
            // An object whose class is not found is still listed, by its name without a type.
            const TScriptClassInfo* info = Unit->ClassOf(Unit->FindObject(o));
            cats[3].Children.push_back({info ? o + QStringLiteral(": ") + info->Name : o, false, {}});
        }
    }
    // The built-in routines do not depend on Unit, so they are listed without one too.
    for (const ScriptTree::TBuiltinEntry& b : ScriptTree::BuiltinList()) {
        QStringList params;
        for (int i = 0; i < b.MaxArgs; ++i) {
            // The built-in list gives only argument counts, so names are made up. Bit i of VarMask
            // marks argument i + 1 as var, and arguments from MinArgs on are optional: MinArgs 1,
            // MaxArgs 2 and VarMask 1 give "var Arg1; [Arg2]". The brackets go on last and so
            // enclose "var" as well.
            QString p = QStringLiteral("Arg%1").arg(i + 1);
            if (b.VarMask & (1u << i)) p.prepend(QStringLiteral("var "));
            if (i >= b.MinArgs) p.prepend(u'[').append(u']');
            params << p;
        }
        const bool proc = BuiltinIsProcedure(b.Name);
        cats[1].Children.push_back({UserScriptDeclarationText(proc ? QStringLiteral("procedure") : QStringLiteral("function"),
                                                              b.Name, params, proc ? QString() : QStringLiteral("Variant")),
                                    false, {}});
    }
    for (const char* t : {"Boolean", "Byte", "Cardinal", "Char", "Currency", "Double", "Extended", "Int64", "Integer",
                          "Single", "string", "TDateTime", "Variant", "WideString", "Word"})
        cats[2].Children.push_back({QString::fromLatin1(t), false, {}});
    return cats;
}

TUSTreeForm::TUSTreeForm(const TScriptGlobalUnit* Unit, const QString& DataFolder, QWidget* Owner,
                         const QStringList& Captions)
    : QWidget(Owner, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TUSTreeForm"));
    setWindowTitle(objectName());
    setFixedSize(309, 442);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Button));
    setPalette(p);
    Fpath = DataFolder;
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    fsTree1 = new QTreeWidget(this);
    fsTree1->setObjectName(QStringLiteral("fsTree1"));
    fsTree1->header()->hide();
    fsTree1->setUniformRowHeights(true);
    fsTree1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->addWidget(fsTree1);
    // The lambda calls itself for the children, which needs a named std::function captured by
    // reference. It is used only inside this constructor, while the captured locals are alive.
    std::function<void(QTreeWidgetItem*, const std::vector<TUserScriptEntry>&)> add =
        [&](QTreeWidgetItem* Parent, const std::vector<TUserScriptEntry>& Items) {
            for (const TUserScriptEntry& e : Items) {
                // Creating an item with its parent appends it there and gives the tree ownership,
                // so entries keep their order and need no deleting here.
                auto* i = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(fsTree1);
                i->setText(0, e.Text);
                i->setData(0, kCategoryRole, e.Category);
                add(i, e.Children);
            }
        };
    add(nullptr, UserScriptTreeEntries(Unit, Captions));
    // All four categories, the top level expanded.
    for (int i = 0; i < fsTree1->topLevelItemCount(); ++i) fsTree1->topLevelItem(i)->setExpanded(true);
    // Gives the keyboard a starting point: arrow keys and Enter work without a click first.
    if (fsTree1->topLevelItemCount() > 0) fsTree1->setCurrentItem(fsTree1->topLevelItem(0));
    // The tree has the focus and would handle the keys itself, so they are caught before they
    // reach it.
    fsTree1->installEventFilter(this);
    connect(fsTree1, &QTreeWidget::itemDoubleClicked, this, [this] { Activate(); });
}

QString TUSTreeForm::GetFieldName() const
{
    const QTreeWidgetItem* i = fsTree1->currentItem();
    // The current item can be unselected, for instance after a Ctrl+click on it; that counts as no
    // choice and gives an empty name.
    if (!i || !i->isSelected()) return QString();
    return UserScriptFieldName(i->text(0), i->data(0, kCategoryRole).toBool());
}

// The three result fields are reset first, so a choice that builds no snippet leaves an empty
// text, -1 and 0 rather than the values of an earlier one. The window closes in either case.
void TUSTreeForm::Activate()
{
    const TQuickTreeSnippet s = UserScriptSnippet(GetFieldName());
    FText.clear();
    FCurFromBegin = -1;
    FSelFromEnd = 0;
    if (s.Built) {
        FText = s.Text;
        FCurFromBegin = s.CurFromBegin;
        FSelFromEnd = s.SelFromEnd;
    }
    // Closing comes before inserting, so OnInsert runs with the tree hidden and after OnClosed.
    // The form's members are still read afterwards, so OnClosed must not delete the form directly.
    CloseTree();
    if (s.Built && OnInsert) OnInsert(FText, FSelFromEnd, FCurFromBegin);
}

// Returns true only for the call that really closed the window. A later call by deactivation hides
// it again but does not repeat OnClosed; any other later call does nothing.
bool TUSTreeForm::CloseTree(bool ByDeactivation)
{
    if (FClosing && !ByDeactivation) return false;
    const bool first = !FClosing;
    // Set before hide(), because hiding can itself cause a deactivation that leads back here.
    FClosing = true;
    hide();
    if (first && OnClosed) OnClosed(ByDeactivation);
    return first;
}

void TUSTreeForm::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    // Makes the form usable again: without this reset, a second showing could not be closed by key
    // or double click.
    FClosing = false;
}

bool TUSTreeForm::event(QEvent* Event)
{
    // The window closes as soon as the user goes to another one. The visibility test skips the
    // deactivation that follows its own hiding.
    if (Event->type() == QEvent::WindowDeactivate && isVisible()) CloseTree(true);
    return QWidget::event(Event);
}

bool TUSTreeForm::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == fsTree1 && Event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(Event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            Activate();
            // Returning true keeps the key from the tree, which would otherwise act on it after
            // the window has closed.
            return true;
        case Qt::Key_Escape:
        // Pressing Ctrl alone is enough to close, so key combinations with Ctrl never reach the
        // tree.
        case Qt::Key_Control:
            CloseTree();
            return true;
        default: break;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}
