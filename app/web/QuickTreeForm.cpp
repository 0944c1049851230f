/*
 * Shows one of the five quick-insert trees in a frameless window and turns the activated entry
 * into an insertion. Showing the window queues the load, which fills the tree widget from the file
 * and keeps each node's image index in item data. A double-click or a key then leads to Activate,
 * which rebuilds the item's path, asks the kind's rule for a snippet, closes the window and hands
 * the result to OnInsert. FClosing ties these steps together: showing clears it and the first
 * close sets it, so OnClosed runs once per showing.
 */
#include "QuickTreeForm.h"
#include "platform/ThemeIcons.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kSelRole = Qt::UserRole + 2;
}

TQuickTreeForm::TQuickTreeForm(TQuickTreeKind Kind, const QString& DataFolder, QWidget* Owner)
    : QWidget(Owner, Qt::Window | Qt::FramelessWindowHint), FKind(Kind)
{
    setObjectName(QString::fromLatin1(QuickTreeInfo(Kind).FormName));
    setWindowTitle(objectName());
    // Closing only hides the window, so the loaded items survive and the next showing needs no
    // second read.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(320, 420);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Base));
    setPalette(p);
    Fpath = DataFolder;
    // Shape1: the one-pixel frame around the whole window.
    setStyleSheet(QStringLiteral("TQuickTreeForm, %1 { border: 1px solid palette(dark); }").arg(objectName()));
    auto* l = new QVBoxLayout(this);
    // The margin of one pixel keeps the tree from covering the frame drawn around the window.
    l->setContentsMargins(1, 1, 1, 1);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->header()->hide();
    TreeView1->setIndentation(19);
    TreeView1->setIconSize(QSize(16, 16));
    TreeView1->setUniformRowHeights(true);
    if (Kind == qtCSS) TreeView1->setFrameShape(QFrame::NoFrame);
    if (Kind == qtHTML) {
        TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
        TreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    l->addWidget(TreeView1);
    scLabel1 = new QLabel(QStringLiteral("Loading..."), this);
    scLabel1->setObjectName(QStringLiteral("scLabel1"));
    scLabel1->setAlignment(Qt::AlignCenter);
    scLabel1->setAutoFillBackground(true);
    scLabel1->setPalette(p);
    // The label lies outside the layout and covers the whole tree until LoadTree hides it, so its
    // geometry is set by hand.
    scLabel1->setGeometry(rect());
    scLabel1->raise();
    // The tree holds the keyboard focus, so its key presses have to be caught here before the
    // widget handles them itself.
    TreeView1->installEventFilter(this);
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { Activate(); });
}

TQuickTreeForm* CreateQuickTreeForm(TQuickTreeKind Kind, const QString& DataFolder, QWidget* Owner)
{
    switch (Kind) {
    case qtCSS: return new TCSSTreeForm(DataFolder, Owner);
    case qtHTML: return new THtmlTreeForm(DataFolder, Owner);
    case qtPHP: return new TPHPTreeForm(DataFolder, Owner);
    case qtScript: return new TScriptTreeForm(DataFolder, Owner);
    case qtXSLT: return new TXSLTTreeForm(DataFolder, Owner);
    }
    return nullptr;
}

QIcon TQuickTreeForm::TreeIcon(TQuickTreeKind, int Index)
{
    // The trees' images tell kinds of entries apart: each index takes one of the icon theme's code pictures.
    static const char* const kNames[] = {"folder",        "code-block",    "code-class", "code-function",
                                         "code-variable", "code-context",  "tag",        "code-typedef",
                                         "text-x-generic", "insert-link",  "view-list-tree"};
    // The double modulo keeps any index inside the table, negative ones included: with 11 names,
    // 12 gives 1 and -1 gives 10.
    const int n = int(std::size(kNames));
    return ThemeIcons::Named(QString::fromLatin1(kNames[((Index % n) + n) % n]) + QStringLiteral("|code-block"));
}

void TQuickTreeForm::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    // A reused window still carries the flag of its last close; without this reset CloseTree would
    // refuse the next Escape or insertion.
    FClosing = false;
    scLabel1->setGeometry(rect());
    // The load runs after the showing has completed.
    QTimer::singleShot(0, this, [this] {
        if (TreeView1->topLevelItemCount() == 0) LoadTree();
    });
}

// Adds the nodes depth-first in file order; a null Parent puts them at the top level. The image
// index is stored beside the text because PathOf later reads both back for the rules.
void TQuickTreeForm::AddItems(QTreeWidgetItem* Parent, const std::vector<TQuickTreeNode>& Items)
{
    for (const TQuickTreeNode& n : Items) {
        auto* i = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(TreeView1);
        i->setText(0, n.Text);
        i->setData(0, kImageRole, n.ImageIndex);
        i->setData(0, kSelRole, n.SelIndex);
        // The selected state shows the item's own icon.
        i->setIcon(0, TreeIcon(FKind, n.ImageIndex));
        AddItems(i, n.Children);
    }
}

void TQuickTreeForm::LoadTree()
{
    if (TreeView1->topLevelItemCount() > 0) return;
    const QString file = Fpath + QLatin1Char('/') + QString::fromLatin1(QuickTreeInfo(FKind).FileName);
    // A missing file returns before the count goes up and before the label is hidden, and the next
    // showing tries again.
    if (!QFileInfo(file).isFile()) return;
    ++FLoads;
    TreeView1->setUpdatesEnabled(false);
    QString error;
    qint64 line = 0;
    bool ok = false;
    {
        TQuickTreeFile data;
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) ok = ReadQuickTree(f.readAll(), data, &error, &line);
        else error = f.errorString();
        // Runs after a failed read too, so the items read up to the error can still be used.
        AddItems(nullptr, data.Items);
    }
    TreeView1->setUpdatesEnabled(true);
    scLabel1->hide();
    // Activate needs a current and selected item, so the first entry is chosen to let the keyboard
    // work at once.
    if (TreeView1->topLevelItemCount() > 0 && !TreeView1->currentItem()) TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    TreeView1->setFocus();
    if (ok) return;
    const QString message = QStringLiteral("%1 (line %2): %3").arg(QDir::toNativeSeparators(file)).arg(line).arg(error);
    if (OnLoadError) OnLoadError(message);
    else QMessageBox::critical(parentWidget(), QString(), message);
}

// Climbs from the item to its top-level ancestor and prepends each step, so the outermost entry
// comes first: item C under B under A gives A, B, C. A null item gives an empty path.
TQuickTreePath TQuickTreeForm::PathOf(const QTreeWidgetItem* Item)
{
    TQuickTreePath path;
    for (const QTreeWidgetItem* i = Item; i; i = i->parent())
        path.prepend({i->text(0), i->data(0, kImageRole).toInt()});
    return path;
}

TQuickTreeSnippet TQuickTreeForm::Rule(const TQuickTreePath& Path) const
{
    switch (FKind) {
    case qtCSS: return CssTreeSnippet(Path, OnPicker);
    case qtHTML: return HtmlTreeSnippet(Path);
    case qtPHP: return PhpTreeSnippet(Path);
    case qtScript: return ScriptTreeSnippet(Path);
    case qtXSLT: return XsltTreeSnippet(Path);
    }
    return {};
}

void TQuickTreeForm::Activate()
{
    QTreeWidgetItem* item = TreeView1->currentItem();
    if (!item || !item->isSelected()) return;
    FText.clear();
    // The results are reset first, so an entry that builds nothing leaves no values of an earlier
    // one behind.
    FCurFromBegin = -1;
    FSelFromEnd = 0;
    const TQuickTreeSnippet s = Rule(PathOf(item));
    if (s.Built) {
        FText = s.Text;
        FCurFromBegin = s.CurFromBegin;
        FSelFromEnd = s.SelFromEnd;
    }
    // The window closes before the insertion, so OnInsert runs with the tree already hidden. The
    // insertion depends on Built alone and still happens if the window was closed while the rule
    // ran.
    if (!s.StayOpen) CloseTree();
    if (s.Built && OnInsert) OnInsert(FText, FSelFromEnd, FCurFromBegin);
}

bool TQuickTreeForm::CloseTree(bool ByDeactivation)
{
    if (FClosing && !ByDeactivation) return false;
    const bool first = !FClosing;
    // Set before hide(), because hiding can bring further events that lead back here; such a
    // nested call finds the flag and does not report the close again.
    FClosing = true;
    hide();
    if (first && OnClosed) OnClosed(ByDeactivation);
    return first;
}

bool TQuickTreeForm::event(QEvent* Event)
{
    // The visibility test skips the deactivation that follows the window's own hiding.
    if (Event->type() == QEvent::WindowDeactivate && isVisible()) CloseTree(true);
    return QWidget::event(Event);
}

bool TQuickTreeForm::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == TreeView1 && Event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(Event);
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            Activate();
            return true;
        case Qt::Key_Escape:
        case Qt::Key_Control:
            CloseTree();
            return true;
        default: break;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}
