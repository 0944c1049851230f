// The projects panel's tree commands: the context menu with the copy-as snippets, new folders, opening and
// closing branches, the file manager, renaming folders in place, the Alt+arrow previews and moving nodes by drag
// and drop. The tree view is rebuilt from the model after every change of its shape.
#include "ProjectForm.h"

#include "app/dialogs/DialogEnvironment.h"
#include "app/dialogs/EditFavorites.h"
#include "app/dialogs/MinimumRowDelegate.h"

#include "common/QvUniUtils.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QToolButton>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>

#include <cmath>

using namespace ProjectNodeKind;


// Builds both menus, then wires the tree. It uses tbFavorites, ElToolbar2 and ProjectTree straight
// away, so the toolbars and the tree must exist before it runs; tbProjAddFolder and tbProjAdd are
// only reached when their entries are clicked.
void TProjectForm::SetupTreeActions() {
    PopMenu = new QMenu(this);
    PopMenu->setObjectName(QStringLiteral("PopMenu"));
    // The callable is moved into the slot, so each entry owns its own; the object name identifies
    // the action whatever caption Text returns.
    auto add = [this](QMenu* M, const char* Name, const QString& Caption, std::function<void()> Run) {
        QAction* a = M->addAction(Caption);
        a->setObjectName(QString::fromLatin1(Name));
        connect(a, &QAction::triggered, this, [Run = std::move(Run)] { Run(); });
        return a;
    };
    pmNew = add(PopMenu, "pmNew", Text("Project", "102", "New"), [this] { if (OnNewProject) OnNewProject(); });
    pmOpen = add(PopMenu, "pmOpen", Text("Project", "103", "Open..."), [this] { if (OnOpenProject) OnOpenProject(); });
    PopMenu->addSeparator();
    pmOpenSelected = add(PopMenu, "pmOpenSelected", Text("Project", "100", "Open selected"),
                         [this] { OpenItems(ProjectTree->selectedItems()); });
    mCopyTo = PopMenu->addMenu(Text("Project", "149", "Copy to Clipboard As"));
    mCopyTo->setObjectName(QStringLiteral("mCopyTo"));
    // One row per snippet: object name, caption key in the Project section, fallback caption and
    // the kind passed to CopyAsClick. A new snippet needs a row here and a TCopyAsKind to go with
    // it.
    const struct {
        const char* Name;
        const char* Key;
        const char* Caption;
        TCopyAsKind Kind;
    } copies[] = {
        {"mCopyFilename", "150", "File name", TCopyAsKind::FileName},
        {"mCopyHTMLhref", "155", "HTML href=\"\"", TCopyAsKind::HtmlHref},
        {"mCopyHTMLanchor", "154", "HTML Anchor", TCopyAsKind::HtmlAnchor},
        {"mCopyHTMLlink", "151", "HTML CSS link", TCopyAsKind::HtmlLink},
        {"mCopyHTMLimage", "152", "HTML image tag", TCopyAsKind::HtmlImage},
        {"mCopyHTMLscript", "153", "HTML script tag", TCopyAsKind::HtmlScript},
        {"mCopyPHPinclude", "156", "PHP include", TCopyAsKind::PhpInclude},
        {"mCopyPHPrequire", "157", "PHP require", TCopyAsKind::PhpRequire},
        {"mCopyCinclude", "158", "C/C++ include", TCopyAsKind::CInclude},
    };
    for (const auto& c : copies) {
        // Captured by value, since c refers to a row of this local table, which is gone by the
        // time an entry is clicked.
        const TCopyAsKind kind = c.Kind;
        add(mCopyTo, c.Name, Text("Project", c.Key, c.Caption), [this, kind] {
            // The keyboard is read at the moment of the click, so Shift also counts when it is
            // pressed after the menu has opened.
            CopyAsClick(kind, QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
        });
    }
    mCopyTo->addSeparator();
    QAction* info = mCopyTo->addAction(Text("Project", "160", "Hold Shift for the full path"));
    info->setObjectName(QStringLiteral("mCopyInfo"));
    // Stays greyed out: PopMenuPopup switches only the direct entries of PopMenu, not those inside
    // this submenu.
    info->setEnabled(false);
    pmNewFolder = add(PopMenu, "pmNewFolder", Text("Project", "133", "New folder"), [this] { pmNewFolderClick(); });
    pmSearch = add(PopMenu, "pmSearch", Text("Project", "159", "Find in project"), [this] { FHost.SearchInProject(); });
    PopMenu->addSeparator();
    add(PopMenu, "pmAddFolder", Text("Project", "126", "Add folder..."), [this] { tbProjAddFolder->trigger(); });
    add(PopMenu, "pmAddFiles", Text("Project", "105", "Add files..."), [this] { tbProjAdd->trigger(); });
    pmAddSyncFolder = add(PopMenu, "pmAddSyncFolder", Text("Project", "144", "Add sync folder..."), [this] { pmAddSyncFolderClick(); });
    add(PopMenu, "pmAddActive", Text("Project", "106", "Add active document"), [this] { tbAddActiveClick(); });
    pmDelete = add(PopMenu, "pmDelete", Text("Project", "107", "Delete"), [this] { DeleteSelected(true); });
    PopMenu->addSeparator();
    mOpenNodes = add(PopMenu, "mOpenNodes", Text("Misc", "186", "Expand"), [this] { mOpenNodesClick(); });
    mCloseNodes = add(PopMenu, "mCloseNodes", Text("Misc", "187", "Collapse"), [this] { mCloseNodesClick(); });
    mOpenInExplorer = add(PopMenu, "mOpenInExplorer", Text("Misc", "302", "Show in folder"), [this] { mOpenInExplorerClick(); });
    PopMenu->addSeparator();
    pmSettings = add(PopMenu, "pmSettings", Text("Project", "108", "Settings..."), [this] { tbProjSettingsClick(); });
    // The enabled states are worked out at each opening, so a change of project or of current node
    // need not touch the menu.
    connect(PopMenu, &QMenu::aboutToShow, this, [this] { PopMenuPopup(); });

    ElFavoritesMenu = new QMenu(this);
    ElFavoritesMenu->setObjectName(QStringLiteral("ElFavoritesMenu"));
    // FillFavoritesMenu keeps exactly the last three actions: this separator, mFavAdd and
    // mFavConfigure. Another fixed entry needs the count there raised as well.
    ElFavoritesMenu->addSeparator();
    mFavAdd = add(ElFavoritesMenu, "mFavAdd", Text("Project", "101", "Add project"), [this] { mFavAddClick(); });
    mFavConfigure = add(ElFavoritesMenu, "mFavConfigure", Text("Project", "099", "Configure..."), [this] { mFavConfigureClick(); });
    tbFavorites->setMenu(ElFavoritesMenu);
    if (auto* b = qobject_cast<QToolButton*>(ElToolbar2->widgetForAction(tbFavorites)))
        b->setPopupMode(QToolButton::InstantPopup);
    tbFavorites->setEnabled(true);
    // The file is read again at each opening, so entries changed on disk meanwhile show up.
    connect(ElFavoritesMenu, &QMenu::aboutToShow, this, [this] { FillFavoritesMenu(); });

    ProjectTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ProjectTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
        // A right click selects its node only when nothing is selected yet: the menu acts on the selection.
        if (QTreeWidgetItem* i = ProjectTree->itemAt(At); i && ProjectTree->selectedItems().isEmpty()) {
            ProjectTree->setCurrentItem(i);
            i->setSelected(true);
        }
        PopMenu->popup(ProjectTree->viewport()->mapToGlobal(At));
    });

    // Folders are renamed in place; nothing else is editable.
    ProjectTree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    connect(ProjectTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* I, int Column) {
        // Changes that arrive while FRebuilding is set are not taken for a rename by the user.
        if (FRebuilding || Column != 0) return;
        TProjectNode* n = NodeOf(I);
        // The signal also comes for changes other than the text, such as the flag F2 sets in
        // TreeEvent; with the text unchanged there is nothing to save.
        if (!n || n->Text == I->text(0)) return;
        n->Text = I->text(0);
        StartTreeSaveTimer();
    });

    ProjectTree->setDragEnabled(true);
    ProjectTree->setAcceptDrops(true);
    ProjectTree->setDragDropMode(QAbstractItemView::DragDrop);
    ProjectTree->setDefaultDropAction(Qt::MoveAction);
    // Two filters are needed: drag and drop events are delivered to the viewport, key presses to
    // the tree itself. TreeEvent tells them apart by Watched.
    ProjectTree->viewport()->installEventFilter(this);
    ProjectTree->installEventFilter(this);
}

// Switches every direct entry, the copy submenu included, by whether a project is open; New and
// Open stay usable without one.
void TProjectForm::PopMenuPopup() {
    const bool open = IsOpen();
    for (QAction* a : PopMenu->actions())
        if (a != pmNew && a != pmOpen) a->setEnabled(open);
    QTreeWidgetItem* cur = ProjectTree->currentItem();
    const TProjectNode* n = NodeOf(cur);
    // Has to follow the loop, which has just enabled this entry along with the rest: it also needs
    // a current node with a path.
    mOpenInExplorer->setEnabled(open && n && n->Data && !n->Data->FPath.isEmpty());
}

void TProjectForm::CopyAsClick(TCopyAsKind Kind, bool Shift) {
    const TProjectNode* n = NodeOf(ProjectTree->currentItem());
    // The current item can be unselected, for example after its selection was cleared; nothing is
    // copied then and the clipboard keeps its content.
    if (!n || !ProjectTree->currentItem()->isSelected()) return;
    const QString path = SnippetPath(*n, Shift, FHost.ActiveDocument().Path);
    QGuiApplication::clipboard()->setText(CopyAsSnippet(Kind, path));
}

// Creates the folder in the model first and lets RebuildView produce its item. The new folder goes
// below the selected folder, beside a selected file, or to the top level when neither applies.
void TProjectForm::pmNewFolderClick() {
    if (!IsOpen()) return;
    QString name;
    if (!FHost.InputBox(Text("FTP", "207", "Create new folder"), Text("FTP", "208", "Folder Name"), name)) return;
    // Only a confirmed empty name becomes "New"; a cancelled box has already returned.
    if (name.isEmpty()) name = QStringLiteral("New");
    TProjectNode* parent = NodeOf(ProjectTree->currentItem());
    // A current item that is not selected does not count as the target.
    if (parent && !ProjectTree->currentItem()->isSelected()) parent = nullptr;
    if (parent && parent->IsFile()) parent = parent->Parent;
    TProjectNode* made = nullptr;
    if (parent) {
        made = parent->AddChild(name, Folder);
        made->EnsureData();
        TProjectTree::SortSubtree(*parent);
    } else {
        made = FManager.Tree().AddTopLevel(name, Folder);
        made->EnsureData();
    }
    // Set on the model before the rebuild, so that the new folder's parent is open when the view
    // is filled from it.
    if (parent) parent->Expanded = true;
    RebuildView();
    // The item is looked up only now, because items fetched before RebuildView do not outlast it.
    if (QTreeWidgetItem* i = ItemOf(made)) ProjectTree->setCurrentItem(i);
    StartTreeSaveTimer();
}

// Expands the current branch to its full depth, or the first top-level branch when there is no
// current item. An empty tree has neither and is left alone.
void TProjectForm::mOpenNodesClick() {
    QTreeWidgetItem* i = ProjectTree->currentItem();
    if (!i) i = ProjectTree->topLevelItem(0);
    if (!i) return;
    std::function<void(QTreeWidgetItem*)> expand = [&](QTreeWidgetItem* I) {
        I->setExpanded(true);
        for (int c = 0; c < I->childCount(); ++c) expand(I->child(c));
    };
    expand(i);
}

// Collapses what lies below the current item but leaves the item itself open, so its direct
// children stay visible.
void TProjectForm::mCloseNodesClick() {
    QTreeWidgetItem* i = ProjectTree->currentItem();
    if (!i) i = ProjectTree->topLevelItem(0);
    if (!i) return;
    std::function<void(QTreeWidgetItem*)> collapse = [&](QTreeWidgetItem* I) {
        // Children close before their parent, so reopening the parent later shows its branches
        // closed.
        for (int c = 0; c < I->childCount(); ++c) collapse(I->child(c));
        I->setExpanded(false);
    };
    // A child that is already closed is skipped, and any open branches inside it keep their state.
    for (int c = 0; c < i->childCount(); ++c)
        if (i->child(c)->isExpanded()) collapse(i->child(c));
}

void TProjectForm::mOpenInExplorerClick() {
    const TProjectNode* n = NodeOf(ProjectTree->currentItem());
    if (!n || !n->Data || n->Data->FPath.isEmpty()) return;
    FHost.ShowInFolder(n->Data->FPath);
}

bool TProjectForm::MoveSelectedTo(QTreeWidgetItem* Item) {
    TProjectNode* target = NodeOf(Item);
    std::vector<TProjectNode*> nodes;
    for (QTreeWidgetItem* i : ProjectTree->selectedItems())
        if (TProjectNode* n = NodeOf(i)) nodes.push_back(n);
    // A node below another selected node moves with it.
    std::vector<TProjectNode*> tops;
    // With folder A and its file A/x.txt both selected, only A reaches tops. If x.txt were passed
    // too, it would be moved on its own and taken out of A.
    for (TProjectNode* n : nodes) {
        bool inner = false;
        for (TProjectNode* o : nodes)
            if (o != n && TProjectTree::IsWithin(n, o)) inner = true;
        if (!inner) tops.push_back(n);
    }
    // The model does the move and reports how many nodes went; at zero neither the view nor the
    // save timer is touched.
    if (FManager.Tree().MoveNodes(tops, target) == 0) return false;
    if (target) (target->IsFile() ? target->Parent : target)->Expanded = true;
    // Inside a drop the view's drag is still running over the old items: the view is rebuilt after it.
    QTimer::singleShot(0, this, [this] { RebuildView(); });
    StartTreeSaveTimer();
    return true;
}

// Resolves the drop position to a folder, makes that folder the selection and passes it on to
// tbAddActiveClick. A null node stands for the project's root.
void TProjectForm::DocumentTabDropped(QTreeWidgetItem* Item) {
    if (!IsOpen()) return;
    TProjectNode* n = NodeOf(Item);
    if (n && n->IsFile()) n = n->Parent;
    // A synchronised folder lists its own files: the document goes to the project's root instead.
    if (n && (n->ImageIndex == SyncFolder || n->ImageIndex == SyncFile)) n = nullptr;
    // The old selection is dropped even when the target is the root, so no earlier folder stays
    // marked as if it were the target.
    ProjectTree->clearSelection();
    if (QTreeWidgetItem* i = n ? ItemOf(n) : nullptr) {
        ProjectTree->setCurrentItem(i);
        i->setSelected(true);
    }
    tbAddActiveClick(n);
}

// Asks twice, first for the folder and then for the mask. Cancelling the first leaves the project
// unchanged; cancelling the second still adds the folder.
void TProjectForm::pmAddSyncFolderClick() {
    if (!IsOpen()) return;
    QString folder = QFileInfo(FManager.Project().FName).absolutePath(), masks = QStringLiteral("*.*");
    if (!FHost.ChooseFolder(folder, masks) || folder.isEmpty()) return;
    // A cancelled mask box keeps the mask it proposed.
    QString answer = masks;
    if (FHost.InputBox(Text("Messages", "101", "Add folder"), Text("Messages", "102", "File mask (for example *.html;*.css):"), answer) &&
        !answer.trimmed().isEmpty())
        masks = answer.trimmed();
    AddSyncFolder(QDir::cleanPath(folder), masks);
    const QString name = FManager.Project().FName;
    // With an empty project name, or one starting with '*', the save is left out.
    if (!name.isEmpty() && !name.startsWith(u'*')) SaveProject();
}

// May be called again whenever the look changes: it sets absolute sizes and reuses the row
// delegate. Toolbars and menus that do not exist yet are passed over.
void TProjectForm::SetCustomize(int ButtonSize, const QFont& MenuFont, qreal Dpi) {
    // Never below the 16-pixel icons: a ButtonSize of 10 gives 16 and a bar at least 18 high,
    // while 24 gives 24 and 26.
    const int button = std::max(ButtonSize, 16);
    for (QToolBar* bar : {ElToolbar2, ElToolbar6}) {
        if (!bar) continue;
        bar->setIconSize(QSize(16, 16));
        // Only the height: a button narrower than its caption would overlap the next one instead of moving into
        // the toolbar's extension menu.
        for (QAction* a : bar->actions())
            if (QWidget* w = bar->widgetForAction(a); w && qobject_cast<QToolButton*>(w)) w->setMinimumHeight(button);
        bar->setMinimumHeight(button + 2);
    }
    for (QMenu* m : {PopMenu, popRun, popCommands, ElFavoritesMenu})
        if (m) m->setFont(MenuFont);
    // Rows tall enough for the text and for a 16-pixel picture at the monitor's scale.
    const int text = ProjectTree->fontMetrics().height();
    // 17 pixels at 96 dpi, scaled: 120 dpi gives 21.25 and so 21, 192 dpi gives 34. A Dpi of zero
    // or less counts as 96.
    const int picture = int(std::nearbyint(17.0 * (Dpi > 0 ? Dpi : 96.0) / 96.0));
    ProjectTree->setIconSize(QSize(16, 16));
    // The delegate from an earlier call is found again here. setItemDelegate does not take
    // ownership, so a new one gets the tree as its parent.
    auto* rows = dynamic_cast<TMinimumRowDelegate*>(ProjectTree->itemDelegate());
    if (!rows) {
        rows = new TMinimumRowDelegate(ProjectTree);
        ProjectTree->setItemDelegate(rows);
    }
    rows->Height = std::max(text, picture);
    // The new row height shows only once the items are laid out again.
    ProjectTree->doItemsLayout();
}

// The result says whether the key was used up, not whether a file was opened: on a folder or with
// no current item these keys still return true, so the tree does not act on them.
bool TProjectForm::TreePreviewKey(int Key, Qt::KeyboardModifiers Modifiers) {
    if (!(Modifiers & Qt::AltModifier) || (Key != Qt::Key_Up && Key != Qt::Key_Right && Key != Qt::Key_Down)) return false;
    QTreeWidgetItem* i = ProjectTree->currentItem();
    const TProjectNode* n = NodeOf(i);
    // Files listed by a synchronised folder carry their own kind, SyncFile, and are tested for
    // separately.
    if (!n || !n->Data || !(n->IsFile() || n->ImageIndex == SyncFile)) return true;
    OpenItems({i});
    // Comes after OpenItems, since opening a document may take the focus; the next Alt+arrow must
    // reach the tree again.
    ProjectTree->setFocus();
    return true;
}

// Returns true for an event that is dealt with here and must not reach the view, false to let it
// pass on. Watched decides which group applies: keys for the tree, drags for its viewport.
bool TProjectForm::TreeEvent(QObject* Watched, QEvent* Event) {
    if (!ProjectTree) return false;
    if (Watched == ProjectTree && Event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(Event);
        if (k->modifiers() & Qt::AltModifier) {
            // Alt+Left opens nothing; the other three preview the file.
            if (k->key() == Qt::Key_Left) return true;
            // Other Alt combinations come back false and so go on to the view.
            return TreePreviewKey(k->key(), k->modifiers());
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            ProjectTreeDblClick(ProjectTree->currentItem());
            return true;
        }
        if (k->key() == Qt::Key_F2) {
            // Folders alone are renamed in place.
            const TProjectNode* n = NodeOf(ProjectTree->currentItem());
            // F2 is used up on other nodes too, so the view's own edit key cannot start an edit
            // there.
            if (!n || (n->ImageIndex != Folder && n->ImageIndex != FolderSelected)) return true;
            QTreeWidgetItem* i = ProjectTree->currentItem();
            // The view refuses to edit an item without this flag, so it must be set before
            // editItem.
            i->setFlags(i->flags() | Qt::ItemIsEditable);
            ProjectTree->editItem(i, 0);
            return true;
        }
    }
    if (Watched == ProjectTree->viewport()) {
        const QString tabMime = FHost.DocumentTabMime();
        // An empty format name, which is what the host returns by default, means there are no tab
        // drags at all.
        auto isTab = [&](const QDropEvent* D) { return !tabMime.isEmpty() && D->mimeData() && D->mimeData()->hasFormat(tabMime); };
        if (Event->type() == QEvent::DragEnter || Event->type() == QEvent::DragMove) {
            auto* d = static_cast<QDropEvent*>(Event);
            // Drag enter and drag move are both drop events by inheritance, so one cast serves
            // them. Drags from elsewhere are not accepted here and fall through to the final
            // return.
            if (d->source() == ProjectTree || isTab(d)) {
                d->setDropAction(Qt::MoveAction);
                d->accept();
                return true;
            }
        } else if (Event->type() == QEvent::Drop) {
            auto* d = static_cast<QDropEvent*>(Event);
            if (isTab(d)) {
                // Taken (the tab stays where it is); the active document is added after the drag has ended.
                d->setDropAction(Qt::MoveAction);
                d->accept();
                const TProjectNode* at = NodeOf(ProjectTree->itemAt(d->position().toPoint()));
                // The node may have gone meanwhile: looked up again.
                QTimer::singleShot(0, this, [this, at] { DocumentTabDropped(at ? ItemOf(at) : nullptr); });
                return true;
            }
            if (d->source() == ProjectTree) {
                // The drop action is set to Ignore afterwards because a drag that ends as a move
                // makes the source view remove the dragged rows itself.
                MoveSelectedTo(ProjectTree->itemAt(d->position().toPoint()));
                // The view never moves items itself: the model moved them and the view was rebuilt.
                d->setDropAction(Qt::IgnoreAction);
                d->accept();
                return true;
            }
        }
    }
    return false;
}

// ---- favourite projects

namespace {

// Returns the raw lines, including ones without a bar, so that writing the list back loses none of
// them. A file that cannot be opened gives an empty list.
QStringList ReadFavorites() {
    QFile f(TProjectForm::FavoritesFile());
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArray b = f.readAll();
    QString text;
    // The three bytes of the mark are cut off; otherwise they would become part of the first
    // favourite's name.
    if (b.startsWith("\xEF\xBB\xBF")) text = QString::fromUtf8(b.mid(3));
    else text = QString::fromUtf8(b);
    // CR LF stands first in the pattern, so it counts as one break and not as two with an empty
    // line between.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // WriteFavorites ends each line with a break, which leaves one empty piece after the last;
    // without this, every round of reading and writing would add a blank line.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// UTF-8 with its mark, replaced in one step: no name turns into "?" and a failed write leaves the old file.
bool WriteFavorites(const QStringList& Lines) {
    // QSaveFile does not create folders, so a missing data folder is made first.
    QDir().mkpath(QFileInfo(TProjectForm::FavoritesFile()).absolutePath());
    QSaveFile f(TProjectForm::FavoritesFile());
    if (!f.open(QIODevice::WriteOnly)) return false;
    QByteArray out("\xEF\xBB\xBF");
    for (const QString& l : Lines) out += l.toUtf8() + "\r\n";
    f.write(out);
    // Reports an earlier failed write as well, which is why the result of write is not tested on
    // its own.
    return f.commit();
}

}  // namespace

QString TProjectForm::FavoritesFile() { return DialogEnvironment().DataFolder + QStringLiteral("/Data/ProjectFavorites.txt"); }

void TProjectForm::FillFavoritesMenu() {
    // A copy of the list, so removing actions does not shift the indexes. With two favourites it
    // holds five actions and the loop removes 0 and 1.
    const QList<QAction*> all = ElFavoritesMenu->actions();
    // Everything above the separator and the two fixed entries goes.
    for (int i = 0; i < all.size() - 3; ++i) {
        ElFavoritesMenu->removeAction(all[i]);
        all[i]->deleteLater();
    }
    // Now the separator. Each favourite is inserted in front of it, which keeps the order of the
    // file.
    QAction* before = ElFavoritesMenu->actions().value(0);
    for (const QString& line : ReadFavorites()) {
        const qsizetype bar = line.indexOf(u'|');
        // "Site|/home/me/site.prj" gives the caption "Site" and that path; a line without a bar
        // gets no entry but stays in the file.
        if (bar < 0) continue;
        const QString file = line.mid(bar + 1);
        auto* a = new QAction(line.left(bar), ElFavoritesMenu);
        a->setToolTip(file);
        connect(a, &QAction::triggered, this, [this, file] { if (OnOpenFavorite) OnOpenFavorite(file); });
        ElFavoritesMenu->insertAction(before, a);
    }
}

void TProjectForm::mFavAddClick() {
    const QString file = IsOpen() ? FManager.Project().FName : QString();
    // Proposes the file name without its last extension: "shop.v2.prj" gives "shop.v2".
    QString name = QFileInfo(file).completeBaseName();
    if (FHost.InputBox(Text("Misc", "24021", "Add to favorites"), Text("Misc", "24022", "Enter a name"), name)) {
        // Read after the box has closed, so the new line is appended to the file's present
        // content.
        QStringList lines = ReadFavorites();
        lines << name + u'|' + file;
        if (!WriteFavorites(lines))
            FHost.ShowMessage(Text("Messages", "24020", "Could not write %s").replace(QStringLiteral("%s"), FavoritesFile()));
    }
    FillFavoritesMenu();
}

void TProjectForm::mFavConfigureClick() {
    QStringList lines = ReadFavorites();
    TEditFavoritesForm f(this, lines);
    // Cancelling returns before anything is written, so the file and the menu stay as they were.
    if (f.exec() != QDialog::Accepted) return;
    if (!WriteFavorites(lines))
        FHost.ShowMessage(Text("Messages", "24020", "Could not write %s").replace(QStringLiteral("%s"), FavoritesFile()));
    FillFavoritesMenu();
}
