/*
 * Builds the project panel and keeps three things in step: the file lists of the open project, the
 * node tree held by FManager, and the visible tree. User actions change the lists and nodes first,
 * RebuildView then makes the visible items anew from the nodes, and a one-second timer saves the
 * project once changes settle. Visible items hold plain pointers to nodes, so a removal must be
 * followed by a rebuild before the items are read again. FManager calls back into the panel to
 * rebuild, to enable buttons and to fill or drop watched folders. A find box ranks the project's
 * paths, and prompts, settings and the opening of documents go through FHost.
 */
#include "ProjectForm.h"

#include "ProjSettingsDlg.h"

#include "engine/ProjectPaths.h"

#include "common/QvUniUtils.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {
// The prompts in this panel are tested against kNo, so an answer other than kNo lets the action go
// ahead.
constexpr int kYes = 6, kNo = 7;
constexpr int kYesNo = 1 | 2;
constexpr int kConfirm = 3;
using namespace ProjectNodeKind;

QString Lower(const QString& S) { return S.toLower(); }
}  // namespace

// Widgets come first, then the signal connections, then the manager's callbacks, because the
// connections and callbacks use the widgets. The panel starts without a project, so the
// constructor ends by disabling the controls that need one.
TProjectForm::TProjectForm(IProjectFormHost& Host, QWidget* Parent) : QWidget(Parent), FHost(Host), FManager(Host) {
    setObjectName(QStringLiteral("ProjectForm"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    ElToolbar2 = new QToolBar(this);
    ElToolbar2->setObjectName(QStringLiteral("ElToolbar2"));
    // Takes the action pointer by reference, so one call both creates the toolbar entry and fills
    // the matching member.
    auto add = [](QToolBar* Bar, QAction*& A, const char* Name, const QString& Text) {
        A = Bar->addAction(Text);
        A->setObjectName(QString::fromLatin1(Name));
        A->setToolTip(Text);
    };
    add(ElToolbar2, tbProjNew, "tbProjNew", Text("Project", "002", "New project"));
    add(ElToolbar2, tbProjOpen, "tbProjOpen", Text("Project", "003", "Open project"));
    add(ElToolbar2, tbProjAddFolder, "tbProjAddFolder", Text("Project", "004", "Add folder"));
    add(ElToolbar2, tbProjAdd, "tbProjAdd", Text("Project", "005", "Add files"));
    add(ElToolbar2, tbAddActive, "tbAddActive", Text("Project", "006", "Add active document"));
    add(ElToolbar2, tbProjDel, "tbProjDel", Text("Project", "007", "Remove"));
    add(ElToolbar2, tbFavorites, "tbFavorites", Text("Project", "008", "Favorites"));
    layout->addWidget(ElToolbar2);
    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setPlaceholderText(Text("Misc", "364", "Search"));
    // Key presses in the edit and in the result list both pass through eventFilter, which lets the
    // arrow keys move through the results while the user goes on typing.
    txtFind->installEventFilter(this);
    layout->addWidget(txtFind);
    ListFind = new QListWidget(this);
    ListFind->setObjectName(QStringLiteral("ListBoxFind"));
    ListFind->hide();
    ListFind->installEventFilter(this);
    layout->addWidget(ListFind);
    ElToolbar6 = new QToolBar(this);
    ElToolbar6->setObjectName(QStringLiteral("ElToolbar6"));
    add(ElToolbar6, tbProjCompile, "tbProjCompile", Text("Project", "009", "Compile"));
    add(ElToolbar6, tbProjBuild, "tbProjBuild", Text("Project", "010", "Build"));
    add(ElToolbar6, tbProjRun, "tbProjRun", Text("Project", "011", "Run"));
    add(ElToolbar6, tbProjSettings, "tbProjSettings", Text("Project", "012", "Settings"));
    add(ElToolbar6, tbProjectCommand, "tbProjectCommand", Text("Project", "013", "Commands"));
    cboProfile = new QComboBox(this);
    cboProfile->setObjectName(QStringLiteral("cboProfile"));
    cboProfile->addItems({Text("Project", "014", "Debug"), Text("Project", "015", "Release"),
                          Text("Project", "016", "User")});
    ElToolbar6->addWidget(cboProfile);
    layout->addWidget(ElToolbar6);
    ProjectTree = new TPathTreeView(this);
    ProjectTree->setObjectName(QStringLiteral("ProjectTree"));
    ProjectTree->SetSubImageIndex(Folder);
    ProjectTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(ProjectTree, 1);

    // Commands that come with later work stay present and disabled.
    for (QAction* a : {tbProjCompile, tbProjBuild, tbProjRun, tbProjSettings})
        a->setEnabled(false);
    // Run drops down Run and Run (no build); the command button drops down the three user commands.
    popRun = new QMenu(this);
    popRun->setObjectName(QStringLiteral("popRun"));
    mrRun = popRun->addAction(Text("Project", "011", "Run"));
    mrRun->setObjectName(QStringLiteral("mrRun"));
    mrRunNoBuild = popRun->addAction(Text("Hints", "416", "Run (no build)"));
    mrRunNoBuild->setObjectName(QStringLiteral("mrRunNoBuild"));
    tbProjRun->setMenu(popRun);
    // With MenuButtonPopup the button itself still triggers tbProjRun and only its arrow opens
    // popRun. The cast guards against an action whose toolbar widget is not a tool button.
    if (auto* b = qobject_cast<QToolButton*>(ElToolbar6->widgetForAction(tbProjRun)))
        b->setPopupMode(QToolButton::MenuButtonPopup);
    popCommands = new QMenu(this);
    popCommands->setObjectName(QStringLiteral("popCommands"));
    // Pointers to the three members let one loop create and store them. The number is captured by
    // value, so the entries call mCommandClick with 1, 2 and 3.
    QAction** commands[] = {&mCommand1, &mCommand2, &mCommand3};
    for (int n = 1; n <= 3; ++n) {
        QAction*& a = *commands[n - 1];
        a = popCommands->addAction(n == 1 ? Text("Menu", "A015", "User1")
                                   : n == 2 ? Text("Menu", "A016", "User2")
                                            : Text("Menu", "A017", "User3"));
        a->setObjectName(QStringLiteral("mCommand%1").arg(n));
        connect(a, &QAction::triggered, this, [this, n] { mCommandClick(n); });
    }
    connect(tbProjCompile, &QAction::triggered, this, [this] { tbProjCompileClick(); });
    connect(tbProjBuild, &QAction::triggered, this, [this] { tbProjBuildClick(); });
    connect(tbProjRun, &QAction::triggered, this, [this] { tbProjRunClick(); });
    connect(mrRun, &QAction::triggered, this, [this] { tbProjRunClick(); });
    connect(mrRunNoBuild, &QAction::triggered, this, [this] { mrRunNoBuildClick(); });
    connect(tbProjectCommand, &QAction::triggered, this, [this] { tbProjectCommandClick(); });
    connect(tbProjSettings, &QAction::triggered, this, [this] { tbProjSettingsClick(); });
    connect(tbProjNew, &QAction::triggered, this, [this] { if (OnNewProject) OnNewProject(); });
    connect(tbProjOpen, &QAction::triggered, this, [this] { if (OnOpenProject) OnOpenProject(); });
    connect(tbProjAdd, &QAction::triggered, this, [this] {
        QStringList files;
        // IsOpen is tested first, so no file dialog appears when there is nothing to add to.
        if (IsOpen() && FHost.ChooseFiles(files)) AddFiles(files);
    });
    connect(tbProjAddFolder, &QAction::triggered, this, [this] {
        if (!IsOpen()) return;
        // The mask first (the last one proposed); a cancelled or empty answer adds nothing.
        const QString section = QStringLiteral("Customize"), key = QStringLiteral("AddFolderToProjectTreeFilter");
        QString masks = FHost.ReadSetting(section, key, QStringLiteral("*.*"));
        if (!FHost.InputBox(Text("Messages", "101", "Add folder"), Text("Messages", "102", "File mask (for example *.html;*.css):"), masks) ||
            masks.trimmed().isEmpty())
            return;
        masks = masks.trimmed();
        FHost.WriteSetting(section, key, masks);
        // The folder picker starts in the project's folder.
        QString folder = QFileInfo(FManager.Project().FName).absolutePath();
        if (FHost.ChooseFolder(folder, masks)) AddFolder(folder, masks);
    });
    connect(tbAddActive, &QAction::triggered, this, [this] { tbAddActiveClick(); });
    connect(tbProjDel, &QAction::triggered, this, [this] { DeleteSelected(true); });
    // This signal also fires when code changes the index, which is why OnProfileRead blocks it
    // while it shows a stored profile.
    connect(cboProfile, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int i) { mpProfileClick(i); });
    connect(txtFind, &QLineEdit::textChanged, this, [this](const QString& T) { txtFindChange(T); });
    connect(ListFind, &QListWidget::itemActivated, this, [this](QListWidgetItem* I) { OpenFindListItem(ListFind->row(I)); });
    connect(ListFind, &QListWidget::itemClicked, this, [this](QListWidgetItem* I) { OpenFindListItem(ListFind->row(I)); });
    connect(ProjectTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* I) { ProjectTreeDblClick(I); });
    // Carries a fold or unfold made by the user back into the node, so the next RebuildView and
    // the next save see it. The folder picture switches between Folder and FolderSelected; nodes
    // of another kind, such as the root, keep theirs.
    auto expand = [this](QTreeWidgetItem* I, bool On) {
        // RebuildView expands items itself. Without this test those signals would be taken for
        // user actions and start a save.
        if (FRebuilding) return;
        if (TProjectNode* n = NodeOf(I)) {
            n->Expanded = On;
            if (n->ImageIndex == Folder || n->ImageIndex == FolderSelected) {
                n->ImageIndex = On ? FolderSelected : Folder;
                TPathTreeView::SetImageIndex(I, n->ImageIndex);
            }
            // The expanded folders are part of the stored tree state: a crash keeps them as the user left them.
            StartTreeSaveTimer();
            if (OnViewChanged) OnViewChanged();
        }
    };
    connect(ProjectTree, &QTreeWidget::itemExpanded, this, [expand](QTreeWidgetItem* I) { expand(I, true); });
    connect(ProjectTree, &QTreeWidget::itemCollapsed, this, [expand](QTreeWidgetItem* I) { expand(I, false); });

    // Starting a running timer begins its second again, so a burst of changes leads to one save, a
    // second after the last of them.
    TreeSaveTimer.setInterval(1000);
    TreeSaveTimer.setSingleShot(true);
    connect(&TreeSaveTimer, &QTimer::timeout, this, [this] {
        TreeSaveTimer.stop();
        FManager.SaveProject();
    });
    FolderSyncUpdateTimer.setInterval(1000);
    FolderSyncUpdateTimer.setSingleShot(true);
    connect(&FolderSyncUpdateTimer, &QTimer::timeout, this, [this] { FolderSyncUpdateTimerTimer(); });

    // From here on the manager drives the panel through these hooks while it loads or closes a
    // project. They capture this, so they are of use only as long as the panel lives.
    FManager.OnTreeRebuilt = [this] { RebuildView(); };
    FManager.OnControlsEnabled = [this](bool On) { EnableControls(On); };
    FManager.OnFillSyncFolders = [this] { FillSyncFolders(); };
    FManager.OnStopMonitors = [this] { StopMonitors(); };
    FManager.OnProfileRead = [this](TBuildProfileType P) {
        {
            // Without the blocker, showing the profile just read would run mpProfileClick as if
            // the user had picked it. The host is told directly instead.
            const QSignalBlocker b(cboProfile);
            cboProfile->setCurrentIndex(int(P));
        }
        FHost.SetProjectProfile(int(P));
    };
    SetupTreeActions();
    EnableControls(false);
}

// Stops the folder monitors while the objects their callbacks use still exist. Clearing
// OnTreeRebuilt keeps a rebuild reported during the manager's own destruction from reaching a
// panel already half gone.
TProjectForm::~TProjectForm() {
    StopMonitors();
    FManager.OnTreeRebuilt = nullptr;
}

// Section and key are read as Latin-1, the default as UTF-8, so a default text may hold characters
// outside Latin-1.
QString TProjectForm::Text(const char* Section, const char* Key, const char* Default) const {
    return FHost.LanguageText(QString::fromLatin1(Section), QString::fromLatin1(Key), QString::fromUtf8(Default));
}

// Covers just the controls that need an open project and have no check of their own worth relying
// on for their looks. The add buttons stay enabled and test IsOpen when clicked.
void TProjectForm::EnableControls(bool On) {
    txtFind->setEnabled(On);
    tbProjDel->setEnabled(On);
    for (QAction* a : {tbProjCompile, tbProjBuild, tbProjRun, tbProjSettings}) a->setEnabled(On);
}

// ---- the view

TProjectNode* TProjectForm::NodeOf(QTreeWidgetItem* Item) const {
    // Reads back the node address that RebuildView stored in the item as a number. The item does
    // not own the node, so the pointer is good only until that node is removed. A null item gives
    // null.
    return Item ? reinterpret_cast<TProjectNode*>(Item->data(0, TPathTreeView::DataRole).value<quintptr>()) : nullptr;
}

// Walks the visible items until one carries this node's address, so the cost grows with the tree.
// Gives null when the view holds no such item, for example before a rebuild has shown a new node.
QTreeWidgetItem* TProjectForm::ItemOf(const TProjectNode* Node) const {
    for (QTreeWidgetItemIterator it(ProjectTree); *it; ++it)
        if (NodeOf(*it) == Node) return *it;
    return nullptr;
}

// Throws away the visible items and makes new ones from the manager's nodes, so item pointers kept
// from before are invalid and the selection is lost. Which folders stand open survives, because
// that is kept in the nodes.
void TProjectForm::RebuildView() {
    FRebuilding = true;
    ProjectTree->setUpdatesEnabled(false);
    ProjectTree->clear();
    std::vector<std::pair<QTreeWidgetItem*, bool>> expand;
    // Each entry is filled before it joins the tree and each level joins at once: no change signal per field.
    std::function<QTreeWidgetItem*(const TProjectNode&)> make = [&](const TProjectNode& N) {
        auto* item = new QTreeWidgetItem();
        item->setText(0, N.Text);
        // The address of the node itself is stored, so the node must stay where it is in memory
        // while this item is shown.
        item->setData(0, TPathTreeView::DataRole, QVariant::fromValue(quintptr(&N)));
        TPathTreeView::SetImageIndex(item, N.ImageIndex);
        if (N.Data && !N.Data->FPath.isEmpty() && (N.IsFile() || N.ImageIndex == SyncFile || N.ImageIndex == SyncFolder))
            item->setToolTip(0, N.Data->FPath);
        if (!N.Children.empty()) {
            QList<QTreeWidgetItem*> children;
            children.reserve(qsizetype(N.Children.size()));
            for (const auto& c : N.Children) children << make(*c);
            item->addChildren(children);
        }
        if (N.Expanded) expand.emplace_back(item, true);
        return item;
    };
    QList<QTreeWidgetItem*> top;
    for (const auto& n : FManager.Tree().TopLevel) top << make(*n);
    ProjectTree->addTopLevelItems(top);
    // An item can be expanded only once it belongs to a tree widget, so the open ones are noted
    // while building and expanded after the top level has joined.
    for (auto& e : expand) e.first->setExpanded(true);
    ProjectTree->setUpdatesEnabled(true);
    FRebuilding = false;
    if (OnViewChanged) OnViewChanged();
}

// Asks for a delayed save after a change to the tree. Without an open project there is nothing to
// write, so the timer stays off.
void TProjectForm::StartTreeSaveTimer() {
    if (IsOpen()) TreeSaveTimer.start();
}

// ---- open and close

bool TProjectForm::LoadFile(const QString& FileName) {
    // A save still waiting from earlier must not fire while another project is being read. The
    // second stop drops a save asked for during loading, since a tree just read has nothing new to
    // store.
    TreeSaveTimer.stop();
    const bool ok = FManager.LoadFile(FileName);
    TreeSaveTimer.stop();
    return ok;
}

// A refusal by the manager leaves the panel as it was, with the pending save, the waiting folders
// and the search text untouched. They are cleared only after the project is really closed.
// Clearing txtFind also hides the result list, through txtFindChange.
bool TProjectForm::CloseProject(bool bExit) {
    if (!FManager.CloseProject(bExit)) return false;
    TreeSaveTimer.stop();
    FSyncFolders.clear();
    txtFind->clear();
    return true;
}

// ---- adding

bool TProjectForm::AddToSelected() const {
    return FHost.ReadSetting(QStringLiteral("Customize"), QStringLiteral("AddToSelectedInProjectTree"),
                             QStringLiteral("0")) == u"1";
}

// Finds the folder node that new entries go under. The given node comes first, then the first
// selected one; a file stands for its parent, and a synchronised folder or file gives way to the
// root. With src/main.cpp selected the answer is src. The result is null only when the tree has no
// root.
TProjectNode* TProjectForm::AddTarget(TProjectNode* Given) const {
    TProjectNode* t = Given;
    if (!t) {
        const QList<QTreeWidgetItem*> sel = ProjectTree->selectedItems();
        t = sel.isEmpty() ? nullptr : NodeOf(sel.first());
    }
    if (t && t->IsFile()) t = t->Parent;
    if (t && (t->ImageIndex == SyncFolder || t->ImageIndex == SyncFile)) t = nullptr;
    if (!t) t = FManager.Tree().Root();
    return t;
}

// Makes the tree node for one file and does not touch FFileList or FRemoteList, which the callers
// fill beforehand. The place depends on the mode: below the selected folder, directly below the
// given target, or at the file's path relative to the project's base folder. Returns null when
// there is no root or no place for it.
TProjectNode* TProjectForm::AddFileNode(const QString& Path, const QString& Remote, TProjectNode* Target) {
    TProjectTree& tree = FManager.Tree();
    TProjectNode* root = tree.Root();
    if (!root) return nullptr;
    TProjectNode* node = nullptr;
    if (AddToSelected()) {
        TProjectNode* t = AddTarget(Target);
        if (!t) return nullptr;
        QString name = ExtractFileName(Path);
        if (name.startsWith(u'*')) name.remove(0, 1);
        node = t->AddChild(name, File);
    } else if (Target) {
        // A folder walked into a target node keeps its place below it.
        QString name = ExtractFileName(Path);
        node = Target->AddChild(name, File);
    } else {
        // The default path counts only if it is set and exists as a folder; otherwise paths are
        // taken relative to the project's own folder.
        const QString base = !FManager.Project().FDefaultPath.isEmpty() && QFileInfo(FManager.Project().FDefaultPath).isDir()
                                 ? FManager.Project().FDefaultPath
                                 : FManager.Project().Folder();
        QString rel = MakeRelativePath(Path, base, true);
        if (rel.startsWith(QStringLiteral("./"))) rel.remove(0, 2);
        // Files outside the base folder still get a place below the root: a relative path such as
        // ../lib/a.c becomes lib/a.c.
        rel.remove(QStringLiteral("../"));
        if (rel.startsWith(u'/')) rel.remove(0, 1);
        node = tree.AddPath(root->Text + u'/' + rel, u'/', Folder, nullptr);
        if (!node) return nullptr;
    }
    // AddPath was handed the Folder kind, so the end of the path is marked as a file here,
    // whichever branch made it.
    node->ImageIndex = File;
    node->Data = std::make_unique<TTreeData>(Path);
    node->Data->FServerPath = Remote;
    // Opens the folders above the new file, so that it can be seen once RebuildView has run.
    for (TProjectNode* p = node->Parent; p; p = p->Parent) p->Expanded = true;
    return node;
}

// Closes a batch of additions. Callers add all their nodes first and call this once, because it
// sorts the whole tree and makes the visible items anew.
void TProjectForm::AfterAdd() {
    FManager.Project().FFileList.sort();
    FManager.Tree().EnsureNodeData();
    if (TProjectNode* root = FManager.Tree().Root()) TProjectTree::SortSubtree(*root);
    RebuildView();
    StartTreeSaveTimer();
}

// Asks before adding to the selected folder; when additions go by path instead, there is nothing
// to ask and the answer is true. The same holds when no node is found.
bool TProjectForm::ConfirmAddTarget() {
    if (!AddToSelected()) return true;
    QTreeWidgetItem* cur = ProjectTree->currentItem();
    TProjectNode* n = cur && cur->isSelected() ? NodeOf(cur) : nullptr;
    if (!n) n = FManager.Tree().Root();
    if (!n) return true;
    if (n->IsFile() && n->Parent) n = n->Parent;
    QString path = n->ImageIndex == Root ? QStringLiteral("/ ") : n->Text + QStringLiteral(" / ");
    // Climbs to the root and puts each name in front. For core inside src the text grows from
    // "core / " to "src / core / " and ends as "/ src / core / ".
    for (const TProjectNode* p = n->Parent; p; p = p->Parent)
        path.prepend(p->ImageIndex == Root ? QStringLiteral("/ ") : p->Text + QStringLiteral(" / "));
    const QString text = Text("Project", "138", "Add to this folder of the project?") + QStringLiteral("\n\n") + path;
    return FHost.Prompt(QString(), text, kYesNo, kConfirm) != kNo;
}

// Accepts files and folders mixed. A folder is walked with all its subfolders, a file already
// listed is skipped, and the tree is sorted and shown once at the end.
void TProjectForm::AddFiles(const QStringList& Paths) {
    if (!IsOpen() || !ConfirmAddTarget()) return;
    for (const QString& p : Paths) {
        const QFileInfo fi(p);
        if (fi.isDir()) {
            AddFolderWalk(fi.absoluteFilePath(), {QStringLiteral("*.*")}, nullptr, false);
            continue;
        }
        const QString path = fi.absoluteFilePath();
        // The lists hold absolute paths, so the path is made absolute before this comparison; a
        // relative one would not be recognised as a duplicate.
        if (FManager.Project().FFileList.contains(path)) continue;
        FManager.Project().FFileList << path;
        AddFileNode(path, QString(), nullptr);
    }
    AfterAdd();
}

namespace {
// Tells whether one mask fits a file. The match covers the whole name and minds upper and lower
// case, so *.html fits index.html but not INDEX.HTML. A mask with a slash is held against the
// absolute path instead of the name.
bool MaskMatches(const QString& Mask, const QFileInfo& File) {
    // Handled apart because as a wildcard this mask would demand a dot, and names such as Makefile
    // would be left out.
    if (Mask == u"*.*") return true;
    // Stands for names without an extension: Makefile fits, while a name that ends in a dot does
    // not.
    if (Mask == u"*.") return File.suffix().isEmpty() && !File.fileName().endsWith(u'.');
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(Mask));
    return re.match(Mask.contains(u'/') ? File.absoluteFilePath() : File.fileName()).hasMatch();
}
// Uses one separator for the whole text: a bar if there is one, else a comma, else a semicolon. So
// *.html;*.css gives two masks, and a text with no parts gives *.*, which lets each file through.
QStringList SplitMasks(const QString& Masks) {
    const QChar sep = Masks.contains(u'|') ? u'|' : Masks.contains(u',') ? u',' : u';';
    QStringList out;
    for (const QString& m : Masks.split(sep, Qt::SkipEmptyParts)) out << m.trimmed();
    if (out.isEmpty()) out << QStringLiteral("*.*");
    return out;
}
}  // namespace

// Goes through a folder and its subfolders, hidden entries included. With ToSelected the folders
// on disk are mirrored as nodes below Target, even those where no file fits the masks. Without it
// no folder nodes are made here, and AddFileNode finds the place of each file.
void TProjectForm::AddFolderWalk(const QString& FolderPath, const QStringList& Masks, TProjectNode* Target,
                                 bool ToSelected) {
    const QDir dir(FolderPath);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo& e : entries) {
        if (e.isDir()) {
            TProjectNode* sub = nullptr;
            if (ToSelected && Target) {
                // An existing folder node of the same name is used again, so adding a folder a
                // second time does not double it.
                for (const auto& c : Target->Children)
                    if (c->Text == e.fileName() && !c->IsFile()) sub = c.get();
                if (!sub) {
                    sub = Target->AddChild(e.fileName(), Folder);
                    sub->Data = std::make_unique<TTreeData>();
                }
            }
            AddFolderWalk(e.absoluteFilePath(), Masks, sub, ToSelected);
            continue;
        }
        for (const QString& m : Masks) {
            if (!MaskMatches(m, e)) continue;
            const QString path = e.absoluteFilePath();
            if (!FManager.Project().FFileList.contains(path)) {
                FManager.Project().FFileList << path;
                AddFileNode(path, QString(), ToSelected ? Target : nullptr);
            }
            // One fitting mask is enough; a file that fits several is dealt with once.
            break;
        }
    }
}

// Adds a folder from disk. In the selected mode it first makes or reuses a node with the folder's
// own name and hangs the contents below it; otherwise the walk gets no node and files are placed
// by their paths.
void TProjectForm::AddFolder(const QString& FolderPath, const QString& Masks) {
    if (!IsOpen() || !ConfirmAddTarget()) return;
    const QStringList masks = SplitMasks(Masks);
    const bool toSelected = AddToSelected();
    TProjectNode* node = nullptr;
    if (toSelected) {
        TProjectNode* t = AddTarget(nullptr);
        if (!t) return;
        QString name = QFileInfo(FolderPath).fileName();
        // The last part of a path is empty for the file system root or for a path that ends in a
        // slash, and a node needs a name.
        if (name.isEmpty()) name = QStringLiteral("New");
        for (const auto& c : t->Children)
            if (c->Text == name && !c->IsFile()) node = c.get();
        if (!node) node = t->AddChild(name, Folder);
        node->EnsureData();
        node->Expanded = true;
    }
    // The absolute path is walked, so the entries that come out of it fit the form kept in
    // FFileList.
    AddFolderWalk(QFileInfo(FolderPath).absoluteFilePath(), masks, node, toSelected);
    AfterAdd();
}

// Adds the open tabs without asking for the target. Tabs with no path and files already listed are
// passed over.
void TProjectForm::AddAllOpenFiles(bool bCurrentTabGroupOnly) {
    if (!IsOpen()) return;
    for (const TProjectOpenTab& t : FHost.OpenTabs(bCurrentTabGroupOnly)) {
        if (t.Path.isEmpty() || FManager.Project().FFileList.contains(t.Path)) continue;
        FManager.Project().FFileList << t.Path;
        if (!t.Remote.isEmpty()) FManager.Project().FRemoteList << t.Remote;
        AddFileNode(t.Path, t.Remote, nullptr);
    }
    FManager.Project().FRemoteList.sort();
    AfterAdd();
    // AfterAdd has just started the save timer. It is stopped because the project is saved at
    // once, and a second save would add nothing.
    TreeSaveTimer.stop();
    FManager.SaveProject();
}

// The parameter Folder hides the node kind of the same name inside this method. It is null when
// the toolbar button calls, and AddFileNode then picks the place.
void TProjectForm::tbAddActiveClick(TProjectNode* Folder) {
    if (!IsOpen() || !ConfirmAddTarget()) return;
    const TProjectOpenTab t = FHost.ActiveDocument();
    if (t.Path.isEmpty() || FManager.Project().FFileList.contains(t.Path)) return;
    FManager.Project().FFileList << t.Path;
    if (!t.Remote.isEmpty()) FManager.Project().FRemoteList << t.Remote;
    AddFileNode(t.Path, t.Remote, Folder);
    AfterAdd();
}

// Adds the active document unless a file node already has its local path or its server path.
void TProjectForm::AddDocument() {
    const TProjectOpenTab t = FHost.ActiveDocument();
    if (t.Path.isEmpty()) return;
    bool found = false;
    FManager.Tree().ForEach([&](TProjectNode& n) {
        // Files without a server path store an empty one. Unless t.Remote is tested for being
        // empty, a purely local document would match the first such node and never be added.
        if (n.IsFile() && n.Data && (n.Data->FPath == t.Path || (!t.Remote.isEmpty() && n.Data->FServerPath == t.Remote)))
            found = true;
        return !found;
    });
    if (!found) tbAddActiveClick();
}

// ---- removing

void TProjectForm::DeleteNodeFiles(TProjectNode* Node) {
    TQvProject& p = FManager.Project();
    for (const auto& c : Node->Children) DeleteNodeFiles(c.get());
    if (Node->IsFile() && Node->Data) {
        p.FFileList.removeAll(Node->Data->FPath);
        if (!Node->Data->FServerPath.isEmpty()) p.FRemoteList.removeAll(Node->Data->FServerPath);
    }
}

// Works in three passes: gather the selected nodes and the words for the question, ask, then
// remove. Only the project's lists and nodes change; files on disk are not touched.
void TProjectForm::DeleteSelected(bool bPrompt) {
    if (!IsOpen()) return;
    QList<QTreeWidgetItem*> sel = ProjectTree->selectedItems();
    if (sel.isEmpty()) return;
    TProjectNode* root = FManager.Tree().Root();
    std::vector<TProjectNode*> nodes;
    QString folders;
    bool files = false, rootSelected = false;
    for (QTreeWidgetItem* i : sel) {
        TProjectNode* n = NodeOf(i);
        if (!n) continue;
        nodes.push_back(n);
        // Synchronised entries are gathered for removal but not named in the question.
        if (n->ImageIndex == SyncFolder || n->ImageIndex == SyncFile) continue;
        if (n == root) {
            rootSelected = true;
            // The root covers the rest of the selection. Stopping here also makes it the last of
            // the gathered nodes, so the ones before it are dealt with while they still exist.
            break;
        }
        if (n->ImageIndex == Root) n->ImageIndex = Folder;
        if (n->ImageIndex == Folder || n->ImageIndex == FolderSelected)
            folders += QStringLiteral("\n[") + n->Text + u']';
        else
            files = true;
    }
    QString caption, question;
    if (rootSelected) {
        question = Text("Project", "136", "Remove every folder and file from the project?");
    } else if (!folders.isEmpty() && !files) {
        caption = Text("Project", "137", "Remove these folders and their files from the project?");
        question = caption + u'\n' + folders + u'\n';
    } else if (!folders.isEmpty()) {
        caption = Text("Project", "134", "Remove the selected folders and files from the project?");
        question = caption + u'\n' + folders + QStringLiteral("\n...");
    } else {
        question = Text("Project", "135", "Remove the selected files from the project?");
    }
    if (bPrompt && !nodes.empty() && FHost.Prompt(caption, question, kYesNo, kConfirm) == kNo) return;
    TQvProject& p = FManager.Project();
    // Deleting a parent frees its children: collect the nodes still in the tree first.
    std::vector<TProjectNode*> order;
    for (TProjectNode* n : nodes) {
        bool insideOther = false;
        // With src and src/main.cpp both selected only src is kept, as main.cpp is freed together
        // with it. The root does not count as a parent here, because it is never removed itself.
        for (TProjectNode* m : nodes)
            for (TProjectNode* a = n->Parent; a && !insideOther; a = a->Parent) insideOther = a == m && m != root;
        if (!insideOther) order.push_back(n);
    }
    for (TProjectNode* n : order) {
        if (n->ImageIndex == SyncFile) n = n->Parent;
        if (!n) continue;
        if (n->ImageIndex == SyncFolder) {
            const QString folder = n->Data ? n->Data->FPath : QString();
            // After a removal the next entry moves into the freed place, so the index steps back
            // one. It is signed, which makes the step to -1 after removing the first entry
            // harmless.
            for (qsizetype i = 0; i < p.FSyncFolderList.size(); ++i)
                if (p.FSyncFolderList[i].section(u'=', 0, 0) == folder) p.FSyncFolderList.removeAt(i--);
            // Its monitor goes with it: a node that is gone gets no more refreshes.
            FNotifyList.erase(std::remove_if(FNotifyList.begin(), FNotifyList.end(),
                                             [&](const TWatch& w) { return w.Folder == folder; }),
                              FNotifyList.end());
            // A refresh still waiting for the timer is dropped as well: RefreshSyncFolder makes a
            // node for a folder it cannot find and would bring this one back.
            FSyncFolders.removeAll(folder);
            FManager.Tree().Remove(n);
            continue;
        }
        if (n->IsFile()) {
            DeleteNodeFiles(n);
            FManager.Tree().Remove(n);
            continue;
        }
        DeleteNodeFiles(n);
        if (n == root || n->ImageIndex == Root) {
            // The root stays; everything below it but synchronised folders goes.
            auto& c = n->Children;
            c.erase(std::remove_if(c.begin(), c.end(), [](const auto& k) { return k->ImageIndex != SyncFolder; }),
                    c.end());
        } else {
            FManager.Tree().Remove(n);
        }
    }
    // The visible items still point at nodes that may have been freed above, so they must be
    // replaced before anything reads them.
    RebuildView();
    StartTreeSaveTimer();
}

// Removes the first file node with exactly this path. An unknown path changes nothing, and neither
// a rebuild nor a save follows.
void TProjectForm::SelectAndRemove(const QString& Path) {
    TProjectNode* found = nullptr;
    FManager.Tree().ForEach([&](TProjectNode& n) {
        if (n.IsFile() && n.Data && n.Data->FPath == Path) found = &n;
        return !found;
    });
    if (!found) return;
    FManager.Tree().Remove(found);
    RebuildView();
    StartTreeSaveTimer();
}

// Takes the files with these paths out of the tree and out of both lists, without asking.
void TProjectForm::RemoveFiles(const QStringList& Paths) {
    TQvProject& p = FManager.Project();
    std::vector<TProjectNode*> doomed;
    FManager.Tree().ForEach([&](TProjectNode& n) {
        // The walk only gathers nodes; removing them inside ForEach would change the tree while it
        // is being walked.
        if (n.IsFile() && n.Data && Paths.contains(n.Data->FPath)) doomed.push_back(&n);
        return true;
    });
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        // The paths are read from the node, so the lists are cleaned before Remove frees it.
        p.FFileList.removeAll((*it)->Data->FPath);
        if (!(*it)->Data->FServerPath.isEmpty()) p.FRemoteList.removeAll((*it)->Data->FServerPath);
        FManager.Tree().Remove(*it);
    }
    RebuildView();
    StartTreeSaveTimer();
}

// Offers to drop files that are gone from disk. The list is taken by value because the walk below
// shortens it as it finds each path.
void TProjectForm::AskRemoveMissingFiles(QStringList Missing) {
    if (Missing.isEmpty()) return;
    const QString text = Text("Project", "139", "These files do not exist. Remove them from the project?") +
                         QStringLiteral("\n\n") + Missing.join(u'\n');
    if (FHost.Prompt(QString(), text, kYesNo, kConfirm) == kNo) return;
    TQvProject& p = FManager.Project();
    std::vector<TProjectNode*> doomed;
    FManager.Tree().ForEach([&](TProjectNode& n) {
        if (n.IsFile() && n.Data && Missing.contains(n.Data->FPath)) {
            p.FFileList.removeAll(n.Data->FPath);
            Missing.removeAll(n.Data->FPath);
            doomed.push_back(&n);
        }
        // Ends the walk once the given paths have been met. With two missing files it stops at the
        // second hit; a path that is in no node makes it run to the end.
        return !Missing.isEmpty();
    });
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) FManager.Tree().Remove(*it);
    RebuildView();
    StartTreeSaveTimer();
}

// ---- selecting and opening

void TProjectForm::FindAndSelectFile(const QString& Path) {
    if (Path.isEmpty()) return;
    TProjectNode* found = nullptr;
    FManager.Tree().ForEach([&](TProjectNode& n) {
        if (n.IsFile() && n.Data && n.Data->FPath == Path) found = &n;
        return !found;
    });
    if (!found) return;
    QTreeWidgetItem* item = ItemOf(found);
    if (!item) return;
    ProjectTree->ClearSelection();
    item->setSelected(true);
    ProjectTree->setCurrentItem(item);
    ProjectTree->scrollToItem(item);
}

// Loads the project's files that exist on disk, those in synchronised folders included, and passes
// over missing ones without a message.
void TProjectForm::OpenAllFiles() {
    FHost.LockDocuments(true);
    FManager.Tree().ForEach([&](TProjectNode& n) {
        if ((n.IsFile() || n.ImageIndex == SyncFile) && n.Data && QFileInfo(n.Data->FPath).isFile()) {
            // Caught for each file, so one that fails is reported, the others still open, and the
            // unlocking below is reached.
            try {
                FHost.LoadFile(n.Data->FPath);
            } catch (const Exception& e) {
                FHost.ShowMessage(e.ClassName() + QStringLiteral(", ") + e.Message());
            }
        }
        return true;
    });
    FHost.LockDocuments(false);
}

// Sorts the files among the items into three groups: those on disk are loaded at once, those with
// only a server path are opened remotely, and the rest are offered for removal. Folders are
// ignored.
void TProjectForm::OpenItems(const QList<QTreeWidgetItem*>& Items) {
    QStringList remote, missing;
    bool any = false;
    FHost.LockDocuments(true);
    for (QTreeWidgetItem* i : Items) {
        TProjectNode* n = NodeOf(i);
        if (!n || !n->Data || !(n->IsFile() || n->ImageIndex == SyncFile)) continue;
        const QString local = n->Data->FPath;
        if (!QFileInfo(local).isFile() && !n->Data->FServerPath.isEmpty()) {
            // Remote files are handed over as name=path, for example index.php=/www/index.php.
            remote << ExtractFileName(local) + u'=' + n->Data->FServerPath;
        } else if (QFileInfo(local).isFile()) {
            try {
                FHost.LoadFile(local);
            } catch (const Exception& e) {
                FHost.ShowMessage(e.ClassName() + QStringLiteral(", ") + e.Message());
            }
        } else {
            missing << local;
        }
        any = true;
    }
    // The documents are unlocked before the remote opening and the question about missing files,
    // so neither runs under the lock.
    FHost.LockDocuments(false);
    if (any) FHost.ShowDocumentsPage();
    if (!remote.isEmpty()) FHost.OpenRemoteFiles(remote);
    AskRemoveMissingFiles(missing);
}

// A double click inside the selection opens all of it; on an item outside it, that item alone.
void TProjectForm::ProjectTreeDblClick(QTreeWidgetItem* Item) {
    QList<QTreeWidgetItem*> sel = ProjectTree->selectedItems();
    if (Item && !sel.contains(Item)) sel = {Item};
    OpenItems(sel);
}

// ---- synchronised folders

bool TProjectForm::ExtensionInList(const QString& Ext, const QString& List) {
    if (List == u"*.*" || List == u".*") return true;
    const QString ext = Ext.toLower();
    // A file without an extension passes only the masks that let everything through, tested above.
    if (ext.isEmpty()) return false;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = List.indexOf(ext, from, Qt::CaseInsensitive);
        if (at < 0) return false;
        const qsizetype end = at + ext.size();
        if (end == List.size() || List[end] == u' ' || List[end] == u',' || List[end] == u';') return true;
        from = at + 1;
    }
}

// Reads the files directly in the folder anew, without its subfolders. The old child nodes are
// freed first, so the view must be rebuilt before its items are used again.
void TProjectForm::ListSyncFolder(TProjectNode& Node) {
    Node.Children.clear();
    const QString folder = Node.Data ? Node.Data->FPath : QString();
    const QString mask = Node.Data && !Node.Data->FExtensions.isEmpty() ? Node.Data->FExtensions : QStringLiteral("*.*");
    const QString binary = FHost.BinaryExtensions(), media = FHost.MediaExtensions();
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& f : files) {
        const QString ext = f.suffix().isEmpty() ? QString() : u'.' + f.suffix().toLower();
        if (!ExtensionInList(ext, mask)) continue;
        // Binary and media files are left out even when the mask names them. The space after the
        // extension keeps .c from being found inside a longer one such as .css.
        if (!ext.isEmpty() && (binary.contains(ext + u' ') || media.contains(ext + u' '))) continue;
        TProjectNode* c = Node.AddChild(f.fileName(), SyncFile);
        c->Data = std::make_unique<TTreeData>(f.absoluteFilePath());
    }
}

// Makes the nodes for the synchronised folders stored with the project and starts watching each.
// It does not rebuild the view itself.
void TProjectForm::FillSyncFolders() {
    TProjectNode* root = FManager.Tree().Root();
    if (!root) return;
    for (const QString& entry : FManager.Project().FSyncFolderList) {
        // An entry is a folder, then an equals sign and its masks: assets=*.css in the project
        // /home/me/app gives /home/me/app/assets with *.css. Without masks all files are taken.
        const qsizetype eq = entry.indexOf(u'=');
        const QString folder = MakeAbsolutePath(eq < 0 ? entry : entry.left(eq), FManager.Project().Folder());
        QString mask = eq < 0 ? QString() : entry.mid(eq + 1);
        if (mask.isEmpty()) mask = QStringLiteral("*.*");
        TProjectNode* n = root->AddChild(QFileInfo(folder).fileName(), SyncFolder);
        n->Data = std::make_unique<TTreeData>(folder);
        n->Data->FExtensions = mask;
        ListSyncFolder(*n);
        WatchSyncFolder(folder);
    }
    TProjectTree::SortSubtree(*root);
}

// Watches one folder, without its subfolders, for changed names and writes. The callback only
// notes the folder and starts the timer; the tree is changed later, in FolderSyncUpdateTimerTimer.
void TProjectForm::WatchSyncFolder(const QString& FolderPath) {
    auto m = std::make_unique<TDirMon>(this);
    m->SetNotifyFilter(dmcFileName | dmcLastWrite);
    m->SetNested(false);
    m->SetDirectory(FolderPath);
    m->OnDirChange = [this, FolderPath] {
        // Every folder that changed is kept until the timer fires, each refreshed then.
        if (!FSyncFolders.contains(FolderPath)) FSyncFolders << FolderPath;
        // Begins the second again, so many changes in a row, such as a large copy, end in one
        // refresh after the last.
        FolderSyncUpdateTimer.stop();
        FolderSyncUpdateTimer.start();
    };
    m->OnWarning = [this](const QString& T) { FHost.ShowWarning(QStringLiteral("Warning"), T); };
    try {
        m->Start();
    } catch (const Exception& e) {
        FHost.ShowMessage(e.Message());
        // The monitor is destroyed on leaving and does not join FNotifyList. The folder stays in
        // the tree but is not refreshed by itself.
        return;
    }
    FNotifyList.push_back({FolderPath, std::move(m)});
}

void TProjectForm::StopMonitors() {
    for (TWatch& w : FNotifyList)
        if (w.Monitor->Active()) w.Monitor->Stop();
    FNotifyList.clear();
}

// Lists a synchronised folder anew and makes its node if there is none yet. The masks count only
// for a new node; an existing one keeps its own, so the timer can pass *.* without widening them.
void TProjectForm::RefreshSyncFolder(const QString& FolderPath, const QString& Masks) {
    TProjectNode* found = nullptr;
    FManager.Tree().ForEach([&](TProjectNode& n) {
        if (n.ImageIndex == SyncFolder && n.Data && n.Data->FPath == FolderPath) found = &n;
        return !found;
    });
    if (!found) {
        TProjectNode* root = FManager.Tree().Root();
        if (!root) return;
        found = root->AddChild(QFileInfo(FolderPath).fileName(), SyncFolder);
        found->Data = std::make_unique<TTreeData>(FolderPath);
        found->Data->FExtensions = Masks;
    }
    ListSyncFolder(*found);
    RebuildView();
    FHost.ReenableExternalChange();
}

void TProjectForm::FolderSyncUpdateTimerTimer() {
    // Keeps a timer event that arrives during a refresh from starting a second one inside it.
    if (FSyncFolderUpdate) return;
    FSyncFolderUpdate = true;
    // The waiting folders are moved out before the loop, so a change noted meanwhile does not
    // alter the list being walked.
    const QStringList folders = std::exchange(FSyncFolders, {});
    for (const QString& f : folders) RefreshSyncFolder(f, QStringLiteral("*.*"));
    FSyncFolderUpdate = false;
    FolderSyncUpdateTimer.stop();
}

// The node is made before the monitor starts, so that a first change finds it in place. The
// project is saved at once, not through the timer.
void TProjectForm::AddSyncFolder(const QString& FolderPath, const QString& Masks) {
    if (!IsOpen()) return;
    FManager.Project().FSyncFolderList << FolderPath + u'=' + Masks;
    RefreshSyncFolder(FolderPath, Masks);
    WatchSyncFolder(FolderPath);
    FManager.SaveProject();
}

// Takes over the settings dialog's copy of the project. Assign overwrites the whole project, so
// the values to be kept are copied out before it and put back after it. A field added to the
// project that the dialog does not edit needs the same two steps here.
void TProjectForm::TakeSettings(const TQvProject& C, bool RestartServers) {
    TQvProject& p = FManager.Project();
    const bool backup = p.FConvertBackup, bom = p.FConvertEncodeBOM;
    const int from = p.FConvertFromEncodeIndex, to = p.FConvertToEncodeIndex, nl = p.FConvertNewlineIndex;
    const QString name = p.FName, settings = p.FSettings;
    const QStringList files = p.FFileList, remote = p.FRemoteList, sync = p.FSyncFolderList;
    const int version = p.FVersion;
    p.Assign(C);
    // Runs after Assign, since it is meant for the server entries that have just arrived.
    for (auto& s : p.FLSPServerList) s->EnsureTransport();
    // What the dialog does not edit stays the panel's.
    p.FConvertBackup = backup;
    p.FConvertEncodeBOM = bom;
    p.FConvertFromEncodeIndex = from;
    p.FConvertToEncodeIndex = to;
    p.FConvertNewlineIndex = nl;
    p.FName = name;
    p.FSettings = settings;
    p.FFileList = files;
    p.FRemoteList = remote;
    p.FSyncFolderList = sync;
    p.FVersion = version;
    FManager.SaveProject();
    if (OnServersChanged) OnServersChanged(RestartServers);
}

// Returns true only when the dialog was accepted and its values were taken over. Without a
// SettingsHost the dialog gets a default one.
bool TProjectForm::tbProjSettingsClick() {
    if (!IsOpen()) return false;
    TProjectSettings dialog(Project(), SettingsHost ? SettingsHost() : TProjectSettingsHost(), this);
    // Called before exec, because exec does not return until the dialog is closed.
    if (OnSettingsShown) OnSettingsShown(dialog);
    if (dialog.exec() != QDialog::Accepted) return false;
    TakeSettings(dialog.FProject, dialog.FRestartServers);
    return true;
}

// ---- the find box

QStringList TProjectForm::FindList(const QString& Query) const {
    const QString q = Lower(Query);
    if (q.isEmpty()) return {};
    // One pass over each path: its lower-case copy into a buffer kept across the paths, whether it is ASCII, and
    // whether the query's letters stand in it in order (the fuzzy match's test).
    QString lower, name;
    const char16_t* qu = reinterpret_cast<const char16_t*>(q.constData());
    const qsizetype qn = q.size();
    bool ascii = true;
    // The letters need not be neighbours: mcp fits /app/main.cpp, as m, c and p come in that
    // order. The first character outside ASCII ends the quick pass; the path is then lowered by Qt
    // and passed on untested.
    auto lowerAndTest = [&](const QString& Path) {
        const char16_t* p = reinterpret_cast<const char16_t*>(Path.constData());
        const qsizetype n = Path.size();
        lower.resize(n);
        char16_t* o = reinterpret_cast<char16_t*>(lower.data());
        qsizetype k = 0;
        ascii = true;
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t u = p[i];
            if (u >= 128) {
                ascii = false;
                break;
            }
            const char16_t l = u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
            o[i] = l;
            if (k < qn && l == qu[k]) ++k;
        }
        if (ascii) return k == qn;
        lower = Path.toLower();
        return true;  // the fuzzy match itself decides
    };
    struct TScored {
        int Score;
        const QString* Path;
        quint64 Key = 0;
    };
    std::vector<TScored> scored;
    qsizetype common = 0;
    const qsizetype keyFrom = FManager.Project().Folder().size() + 1;
    auto rank = [&](const QString& Path, QChar Divider, bool Remote) {
        if (!lowerAndTest(Path)) return;
        int g = 0;
        // An ASCII path that passed the letters' test is the fuzzy match's hit: only its distance is left.
        if (ascii)
            g = TQvUniUtils::LevenshteinDistance(q, lower);
        else if (!TQvUniUtils::WNCFuzzyFind(q, lower, g))
            return;
        // Without a divider lastIndexOf gives -1, so the name starts at 0 and is the whole path.
        const qsizetype from = lower.lastIndexOf(Divider) + 1;
        name.resize(lower.size() - from);
        std::copy(lower.constData() + from, lower.constData() + lower.size(), name.data());
        // Measures how well the query fits the file name; more is better. For mcp and main.cpp it
        // is 8 - 5 + 1 = 4. The whole path /app/main.cpp is 10 edits away, so the score becomes 10
        // / 4 = 2, and a lower score ranks higher.
        const int s = int(name.size()) - TQvUniUtils::LevenshteinDistance(q, name) + 1;
        int score = (g > 0 && s > 0) ? g / s : s;
        // A name that contains a query of two or more letters goes to the front with score 0. A
        // remote path has its score cut to a tenth instead.
        if (q.size() > 1 && name.contains(q)) score = Remote ? score / 10 : 0;
        // The common beginning, measured while the path is at hand.
        if (scored.empty()) {
            common = Path.size();
        } else {
            const char16_t* a = reinterpret_cast<const char16_t*>(scored.front().Path->constData());
            const char16_t* b = reinterpret_cast<const char16_t*>(Path.constData());
            // The common beginning can only shrink, so comparing each new path with the first one
            // is enough. Taking the shorter of both lengths keeps the comparison inside the path.
            common = std::mismatch(a, a + std::min(common, Path.size()), b).first - a;
        }
        quint64 key = 0;
        // Four 16-bit units fill the 64 bits, the first in the highest place, so comparing two
        // keys as numbers compares the text. Places past the end count as 0, which puts a shorter
        // path first.
        for (qsizetype i = keyFrom; i < keyFrom + 4; ++i) key = (key << 16) | (i < Path.size() ? Path[i].unicode() : 0);
        scored.push_back({std::min(std::max(score, 0), 999), &Path, key});
    };
    const QStringList& files = FManager.Project().FFileList;
    const QStringList& remote = FManager.Project().FRemoteList;
    for (const QString& f : files) rank(f, u'/', false);
    for (const QString& r : remote) rank(r, u'/', true);
    // Lowest score first, then by path: the order of the zero-padded "score=path" texts the list sorted before.
    // The paths' common beginning (mostly the project folder) is left out of the comparisons.

    // Each path's four units after the project folder, packed, decide most comparisons without the strings; they
    // are taken while the path is at hand, and again from the common beginning when a path lies outside.
    auto keyAt = [](const QString& P, qsizetype From) {
        quint64 k = 0;
        for (qsizetype i = From; i < From + 4; ++i) k = (k << 16) | (i < P.size() ? P[i].unicode() : 0);
        return k;
    };
    qsizetype from = keyFrom;
    // Happens when a path lies outside the project folder. With the folder /home/me/app, keys
    // start at 13; a remote /www/a.php shares just the first slash, so they are taken again from
    // 1. Otherwise the first difference could lie before the key and be missed.
    if (common < keyFrom) {
        from = common;
        for (TScored& e : scored) e.Key = keyAt(*e.Path, from);
    }
    std::sort(scored.begin(), scored.end(), [from](const TScored& A, const TScored& B) {
        if (A.Score != B.Score) return A.Score < B.Score;
        if (A.Key != B.Key) return A.Key < B.Key;
        // Equal keys mean the four units from the start position agree, so the comparison goes on
        // behind them. A path that ends earlier gives an empty view.
        return QStringView(*A.Path).mid(from + 4) < QStringView(*B.Path).mid(from + 4);
    });
    QStringList out;
    out.reserve(qsizetype(scored.size()));
    for (const TScored& e : scored) out << *e.Path;
    return out;
}

// Runs on each change of the text, also when Escape or closing the project clears it; an empty
// text hides the list.
void TProjectForm::txtFindChange(const QString& T) {
    ListFind->clear();
    if (T.isEmpty()) {
        ListFind->hide();
        return;
    }
    ListFind->addItems(FindList(T));
    ListFind->show();
    // Selects the best match, so Enter opens it without a press of an arrow key.
    if (ListFind->count() > 0) ListFind->setCurrentRow(0);
    txtFind->setFocus();
    if (OnViewChanged) OnViewChanged();
}

// Opens a result, either from disk or from the server, and offers to remove it if it is neither.
// The row is checked because an empty list gives -1 as its current row.
void TProjectForm::OpenFindListItem(int Row) {
    if (Row < 0 || Row >= ListFind->count()) return;
    // The text is copied before the list is cleared, as clearing deletes the item.
    const QString path = ListFind->item(Row)->text();
    // Keeps the clearing from running txtFindChange; the list is therefore emptied and hidden by
    // hand below.
    const QSignalBlocker b(txtFind);
    txtFind->clear();
    ListFind->clear();
    ListFind->hide();
    if (QFileInfo(path).isFile()) {
        try {
            FHost.LoadFile(path);
        } catch (const Exception& e) {
            FHost.ShowMessage(e.ClassName() + QStringLiteral(", ") + e.Message());
        }
    } else if (FManager.Project().FRemoteList.contains(path)) {
        const qsizetype slash = path.lastIndexOf(u'/');
        // Builds the same name=path form as OpenItems. A path without a slash has no name to cut
        // out and gets temp.txt.
        FHost.OpenRemoteFiles({(slash < 0 ? QStringLiteral("temp.txt") : path.mid(slash + 1)) + u'=' + path});
    } else {
        AskRemoveMissingFiles({path});
    }
}

// Offers the event to TreeEvent first, then handles the keys of the find box and its list. A key
// that returns true goes no further, so the arrows do not also move the list by themselves.
bool TProjectForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (TreeEvent(Watched, Event)) return true;
    if ((Watched == txtFind || Watched == ListFind) && Event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(Event);
        switch (k->key()) {
        case Qt::Key_Down:
            // The selection stops at the last row, and at the first for Up, without going round.
            if (ListFind->currentRow() < ListFind->count() - 1) ListFind->setCurrentRow(ListFind->currentRow() + 1);
            return true;
        case Qt::Key_Up:
            if (ListFind->currentRow() > 0) ListFind->setCurrentRow(ListFind->currentRow() - 1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter is used up even when the list is hidden, but opens something only while
            // results are shown.
            if (ListFind->isVisible()) OpenFindListItem(ListFind->currentRow());
            return true;
        case Qt::Key_Escape:
            // Clearing the text is enough: its change signal runs txtFindChange, which empties and
            // hides the list.
            txtFind->clear();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}
