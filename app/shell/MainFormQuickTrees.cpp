// The quick-insert tree buttons of the web toolbar and their windows: toggled under the button, inserting
// through the tag insertion, the CSS tree's "»" values through the editor's picker entry.
#include "MainForm.h"
#include "MainFormHelper.h"

#include "QvMemoControl/control/QvMemo.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/shell/DataFolder.h"
#include "app/web/QuickTree.h"
#include "app/web/QuickTreeForm.h"
#include "app/web/UsTreeForm.h"
#include "app/scripting/engine/ScriptHost.h"
#include "Toolbars.h"

#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

// A press on a tree button's arrow part toggles its tree without the button's menu; a press that has just
// closed the open tree by taking its activation leaves it closed.
class TQuickTreeButtonFilter : public QObject {
public:
    // The button is the filter's QObject parent, so the filter is deleted along with the button it
    // watches. Kind takes the same values as QuickTreeDropDown, including 5 for the user-script
    // tree.
    TQuickTreeButtonFilter(TMainForm* Form, int Kind, QToolButton* Button) : QObject(Button), FForm(Form), FKind(Kind) {}
    // Returning false leaves the event to the button, so a press on its face still triggers its
    // action. Returning true swallows a press on the arrow, so Qt does not open the attached empty
    // menu.
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        auto* b = static_cast<QToolButton*>(Watched);
        // Qt delivers the second press of a fast pair as MouseButtonDblClick. Without that type
        // here, quick toggling would let the second press through to the button's menu.
        if (Event->type() != QEvent::MouseButtonPress && Event->type() != QEvent::MouseButtonDblClick) return false;
        auto* m = static_cast<QMouseEvent*>(Event);
        if (m->button() != Qt::LeftButton) return false;
        // The style sets a menu part apart when the option carries MenuButtonPopup, so the feature
        // is filled in by hand before the arrow's rectangle is asked for.
        QStyleOptionToolButton opt;
        opt.initFrom(b);
        opt.features = QStyleOptionToolButton::MenuButtonPopup;
        opt.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
        const QRect arrow = b->style()->subControlRect(QStyle::CC_ToolButton, &opt, QStyle::SC_ToolButtonMenu, b);
        if (!arrow.contains(m->position().toPoint())) return false;
        if (b->isEnabled()) {
            // The press takes the activation from the open tree first, so by now the tree is
            // hidden and a plain toggle would open it again. Closed at 10000 ms and pressed at
            // 10150, the difference of 150 is below 400 and the tree stays closed; from 10400 on
            // it opens. The kind must match too, so the arrow of another tree opens that tree at
            // once.
            const bool justClosed = FForm->FQuickTreeClosedKind == FKind &&
                                    QDateTime::currentMSecsSinceEpoch() - FForm->FQuickTreeClosedAt < 400;
            if (!justClosed) FForm->QuickTreeDropDown(FKind);
        }
        return true;
    }
private:
    TMainForm* FForm;
    int FKind;
};

// Kind 5, the user-script tree, lies outside the range 0 to 4 that indexes FQuickTrees. An unknown
// kind gives nullptr, which the callers test for.
QToolButton* TMainForm::QuickTreeButton(int Kind) const
{
    switch (Kind) {
    case qtCSS: return etCSSTree;
    case qtHTML: return etHtmlTree;
    case qtPHP: return etPHPTree;
    case qtScript: return etScriptTree;
    case qtXSLT: return etXSLTTree;
    case 5: return etUSTree;
    default: return nullptr;
    }
}

// Works as a toggle: a visible tree is closed, a hidden one is moved under its button and shown
// again, and the form is built on the first call and then kept.
void TMainForm::USTreeDropDown()
{
    if (FUSTreeForm && FUSTreeForm->isVisible()) {
        FUSTreeForm->CloseTree();
        return;
    }
    if (!FUSTreeForm) {
        // The tree reads the engine's registrations once, when it is created.
        CreateScriptObjects();
        QStringList captions;
        for (const char* k : {"27000", "27001", "27002", "27003"})
            captions << LanguageText(QStringLiteral("Misc"), QString::fromLatin1(k), QString());
        FUSTreeForm = new TUSTreeForm(ScriptUnit(), GetUserDataFolder() + QStringLiteral("/Data"), this, captions);
        FUSTreeForm->OnInsert = [this](const QString& Text, int SelFromEnd, int CurFromBegin) {
            if (FHelper) FHelper->InsertTag(Text, SelFromEnd, CurFromBegin, cmdInsertTag);
        };
        // A tree closed by deactivation has lost the focus to something else, so the focus is left
        // there and the kind and time are noted for the arrow's filter. Other ways of closing
        // clear the note and bring the editor back.
        FUSTreeForm->OnClosed = [this](bool ByDeactivation) {
            if (ByDeactivation) {
                FQuickTreeClosedKind = 5;
                FQuickTreeClosedAt = QDateTime::currentMSecsSinceEpoch();
                return;
            }
            FQuickTreeClosedKind = -1;
            activateWindow();
            if (TQvMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr) memo->setFocus();
        };
    }
    // Placed from the script toolbar's button like the other trees.
    QToolButton* b = etUSTree;
    // One pixel below the button: a height of 24 gives the local point (0, 25), mapped to the
    // screen. Without a button the window's top left corner serves.
    FUSTreeForm->move(b ? b->mapToGlobal(QPoint(0, b->height() + 1)) : mapToGlobal(QPoint(0, 0)));
    FUSTreeForm->show();
    FUSTreeForm->raise();
    FUSTreeForm->activateWindow();
    FUSTreeForm->fsTree1->setFocus();
}

void TMainForm::QuickTreeDropDown(int Kind)
{
    if (Kind == 5) return USTreeDropDown();
    // Guards the array index below; kind 5 has already left for its own form.
    if (Kind < 0 || Kind > 4) return;
    // A reference to the array's slot, so the assignment below stores the new form there. The
    // QPointer turns null if the form is destroyed, and the next call then builds another.
    QPointer<TQuickTreeForm>& f = FQuickTrees[Kind];
    if (f && f->isVisible()) {
        f->CloseTree();
        return;
    }
    if (!f) {
        f = CreateQuickTreeForm(TQuickTreeKind(Kind), GetUserDataFolder() + QStringLiteral("/Data"), this);
        f->scLabel1->setText(LanguageText(QStringLiteral("Messages"), QStringLiteral("008"), QStringLiteral("Loading...")));
        f->OnInsert = [this, Kind](const QString& Text, int SelFromEnd, int CurFromBegin) {
            if (!FHelper) return;
            QString text = Text;
            auto* memo = qobject_cast<TQvMemo*>(FDocuments ? FDocuments->GetMemoControl() : nullptr);
            if (Kind == qtCSS && memo && !memo->CanCopy()) {
                // A declaration on a blank row stands like the rule's other lines.
                QStringList rows;
                // Collects the rows from the first down to the caret's: with CurY 3, rows 0 to 3.
                // The LineCount test stops the loop when the caret stands below the last line.
                for (int y = 0; y <= memo->CurY() && y < memo->LineCount(); ++y) rows << memo->LineText(y);
                const QString indent = CssDeclarationIndent(rows, memo->CurY(), memo->CurX(),
                                                            memo->TabAsSpaces() ? QString(memo->TabSize(), u' ') : QStringLiteral("\t"));
                text.prepend(indent);
                // Text put in front shifts an offset counted from the beginning: an indent of 4
                // turns 7 into 11. A negative offset is left as it is, and SelFromEnd counts from
                // the other end, so it needs no change.
                if (CurFromBegin >= 0) CurFromBegin += int(indent.size());
            }
            FHelper->InsertTag(text, SelFromEnd, CurFromBegin, cmdInsertTag);
        };
        if (Kind == qtCSS)
            f->OnPicker = [this](const QString& Value) {
                auto* memo = qobject_cast<TQvMemo*>(FDocuments ? FDocuments->GetMemoControl() : nullptr);
                return memo ? memo->ShowAutoCompleteDialog(Value, false) : Value;
            };
        f->OnClosed = [this, Kind](bool ByDeactivation) {
            if (ByDeactivation) {
                // A press on this tree's button arrow that took the activation leaves the tree closed.
                FQuickTreeClosedKind = Kind;
                FQuickTreeClosedAt = QDateTime::currentMSecsSinceEpoch();
                return;
            }
            FQuickTreeClosedKind = -1;
            // Escape, Ctrl or an insertion: the editor takes the keyboard again.
            activateWindow();
            if (TQvMemo* memo = FDocuments ? FDocuments->GetMemoControl() : nullptr) memo->setFocus();
        };
    }
    QToolButton* b = QuickTreeButton(Kind);
    QPoint at = b ? b->mapToGlobal(QPoint(0, b->height() + 1)) : mapToGlobal(QPoint(0, 0));
    f->move(at);
    f->show();
    f->raise();
    f->activateWindow();
    f->TreeView1->setFocus();
}

// Clicks the first button, in the order of this list, that is enabled and visible, and reports
// whether one was found. The user-script tree takes no part.
bool TMainForm::ClickQuickInsertTree()
{
    for (int k : {int(qtCSS), int(qtHTML), int(qtPHP), int(qtScript), int(qtXSLT)}) {
        QToolButton* b = QuickTreeButton(k);
        if (b && b->isEnabled() && b->isVisible()) {
            b->click();
            return true;
        }
    }
    return false;
}

void TMainForm::SetupQuickTrees()
{
    if (!ToolBarGeneral) return;
    // The pointers to members let one loop fill the five button fields that QuickTreeButton reads
    // later.
    const struct {
        int Kind;
        QToolButton* TMainForm::*Field;
        const char* Icon;
    } buttons[] = {{qtHTML, &TMainForm::etHtmlTree, "text-html"},
                   {qtCSS, &TMainForm::etCSSTree, "text-css"},
                   {qtXSLT, &TMainForm::etXSLTTree, "text-xml"},
                   {qtScript, &TMainForm::etScriptTree, "text-javascript"},
                   {qtPHP, &TMainForm::etPHPTree, "application-x-php"}};
    for (const auto& d : buttons) {
        const TQuickTreeInfo& info = QuickTreeInfo(TQuickTreeKind(d.Kind));
        TQvAction* a = FindAction(QString::fromLatin1(info.Action));
        if (a) {
            const int kind = d.Kind;
            // A category the action already has is kept; the default fills an empty one.
            if (a->Category.isEmpty()) a->Category = kind == qtPHP ? QStringLiteral("PHP") : kind == qtScript ? QStringLiteral("Script")
                                                   : kind == qtXSLT ? QStringLiteral("XSLT") : QStringLiteral("Html");
            a->OnExecute = [this, kind] { QuickTreeDropDown(kind); };
            a->OnUpdate = [this, a] { a->setEnabled(HtmlRuleFC()); };
            a->setEnabled(true);
        }
        QToolButton* b = AddToolbarButton(ToolBarGeneral, QString::fromLatin1(info.Button), a, QString::fromLatin1(d.Icon));
        b->setProperty("ActionName", QString::fromLatin1(info.Action));
        // The arrow of a drop-down button; its press is the button's own (the filter), the menu stays empty.
        b->setMenu(new QMenu(b));
        b->setPopupMode(QToolButton::MenuButtonPopup);
        b->installEventFilter(new TQuickTreeButtonFilter(this, d.Kind, b));
        this->*d.Field = b;
    }
    // The user-script tree sits on the script toolbar; it has no action of its own.
    if (QToolBar* script = ToolbarScript) {
        // A click on the button's face arrives through this action and one on the arrow through
        // the filter; both end in USTreeDropDown.
        auto* a = new QAction(this);
        a->setObjectName(QStringLiteral("etUSTreeAction"));
        connect(a, &QAction::triggered, this, [this] { USTreeDropDown(); });
        etUSTree = AddToolbarButton(script, QStringLiteral("etUSTree"), a, QStringLiteral("code-class"));
        etUSTree->setMenu(new QMenu(etUSTree));
        etUSTree->setPopupMode(QToolButton::MenuButtonPopup);
        etUSTree->installEventFilter(new TQuickTreeButtonFilter(this, 5, etUSTree));
    }
}
