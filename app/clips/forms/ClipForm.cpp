/*
 * Shows the clip library as a tree and runs the commands on it. One node tree, held by FLibrary,
 * is shared by the view's model, the search list and the folder sync, so nodes are handed around
 * as plain pointers that stay good only while the node is in the tree. Loading waits for the first
 * show. An editing command changes the nodes first, then calls Rebuild to reset the model and
 * bring back what was open, then SaveLibrary to write the files, tell the owner and upload if the
 * sync allows it. Insertion ends in InsertText, from the tree and the search list alike.
 */
#include "ClipForm.h"

#include "ClipDialogs.h"
#include "ClipInsert.h"
#include "ClipSyncOptions.h"
#include "ClipTreeModel.h"

#include "QvMemoControl/control/QvMemo.h"
#include "common/QvIniFiles.h"
#include "platform/Exception.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <functional>

using namespace Clips;

namespace {

// A clip folder's open or closed state is part of its Kind, so a test for a folder has to accept
// both values. A null node answers false here and in the two tests below.
bool IsClipFolder(const TClipNode* N) { return N && (N->Kind == ckFolder || N->Kind == ckFolderOpen); }
bool IsSnippetNode(const TClipNode* N) { return N && (N->Kind == ckSnippetRoot || N->Kind == ckSnippet); }
// The nodes that hold others. They have no text to insert and no hint, so InsertText, the double
// click and the tooltip pass over them.
bool IsContainer(const TClipNode* N) {
    return N && (IsClipFolder(N) || N->Kind == ckAbbrevFolder || N->Kind == ckAbbrevRoot || N->Kind == ckSnippetRoot);
}

// The deep copy of a drop: the source's caption, kind and data (a folder keeps its shortcut, so Keys.txt and
// its action still agree after the move).
std::unique_ptr<TClipNode> CopyNode(const TClipNode& From) {
    // The top copy's Parent is left for the caller to set, as DropSelection does; inside the copy
    // each child already points to its new parent. The source stays as it was until the caller
    // deletes it.
    auto n = std::make_unique<TClipNode>();
    n->Caption = From.Caption;
    n->Kind = From.Kind;
    n->Data = From.Data;
    for (const auto& c : From.Children) {
        auto child = CopyNode(*c);
        child->Parent = n.get();
        n->Children.push_back(std::move(child));
    }
    return n;
}

// Erasing the entry from the parent's list destroys the node with its whole subtree, so no pointer
// into it may be used afterwards. The root has no parent and is left alone.
void Delete(TClipNode* N) {
    if (!N || !N->Parent) return;
    auto& v = N->Parent->Children;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->get() == N) {
            v.erase(it);
            return;
        }
}

// Builds the stored form of a clip, the reverse of what tbEditItemClick takes apart. Variables a=1
// and b=2 with the body "Hi" give the lines "%%", "a=1", "b=2", "%%", "Hi", joined by CR LF and
// then escaped. Without variables there is no block, only the body.
QString StoredFromEditor(const QString& MemoText, const QList<QPair<QString, QString>>& Vars) {
    QString body = MemoText;
    // Existing CR LF pairs become LF first; otherwise the second replacement would turn them into
    // CR CR LF.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    QString text;
    if (!Vars.isEmpty()) {
        text = QStringLiteral("%%");
        for (const auto& v : Vars) text += QStringLiteral("\r\n") + v.first + u'=' + v.second;
        text += QStringLiteral("\r\n%%\r\n") + body;
    } else {
        text = body;
    }
    return EscapeClipText(text);
}

// The tooltip text: the clip without its variable block, tabs as three spaces, then the shortcut
// after an empty line. The shortcut is added only when some text of FValueA is left.
QString HintText(const TClipNode& N) {
    auto plain = [](QString S) {
        S = UnescapeClipText(S);
        return S.replace(QChar(u'\t'), QStringLiteral("   "));
    };
    QString a = UnescapeClipText(N.Data.FValueA);
    // For "%%", "a=1", "%%", "Hi" on four lines the closing marks are found at 9, the cut at 11
    // leaves a line break and "Hi", and the break goes too. A block that is never closed is shown
    // whole.
    if (a.size() > 2 && a.startsWith(QStringLiteral("%%"))) {
        const qsizetype close = a.indexOf(QStringLiteral("%%"), 2);
        if (close >= 0) {
            a = a.mid(close + 2);
            if (a.startsWith(QStringLiteral("\r\n"))) a = a.mid(2);
        }
    }
    a.replace(QChar(u'\t'), QStringLiteral("   "));
    QString r = a + plain(N.Data.FValueB);
    if (!a.isEmpty() && !N.Data.FShortcut.isEmpty()) r += QStringLiteral("\r\n\r\n") + N.Data.FShortcut;
    return r;
}

}  // namespace

// ---- the tree

TElClipTree::TElClipTree(TQvClipForm* Form, QWidget* Parent) : QTreeView(Parent), FForm(Form) {
    setObjectName(QStringLiteral("ElClipTree"));
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setMouseTracking(true);
}

void TElClipTree::dragEnterEvent(QDragEnterEvent* Event) {
    // Drags from elsewhere are refused because a drop works on this tree's selection and never
    // reads the dragged data.
    if (Event->source() == this) Event->acceptProposedAction();
    else Event->ignore();
}

void TElClipTree::dragMoveEvent(QDragMoveEvent* Event) {
    // The base class goes first for its scrolling and drop indicator. It may refuse the position
    // by the model's rules, so the acceptance has to come after it; DropSelection decides later
    // what really moves.
    QTreeView::dragMoveEvent(Event);
    if (Event->source() == this) Event->acceptProposedAction();
}

void TElClipTree::dropEvent(QDropEvent* Event) {
    if (Event->source() != this) return Event->ignore();
    const QPoint p = Event->position().toPoint();
    const QModelIndex at = indexAt(p);
    // Left of the text: on the indentation or the image.
    const QRect r = visualRect(at);
    // With an item starting at 40 and images 16 wide, a drop at x below 60 counts as left of the
    // text. Below the last item there is no index and the answer is false.
    const bool left = at.isValid() && p.x() < r.left() + iconSize().width() + 4;
    // DropSelection moves the nodes itself. Were the drop reported as a move, the view that
    // started the drag would go on to remove the selected rows from the model.
    Event->setDropAction(Qt::IgnoreAction);
    Event->accept();
    FForm->DropSelection(TClipTreeModel::Node(at), left);
}

void TElClipTree::keyPressEvent(QKeyEvent* Event) {
    // The press is only swallowed; keyReleaseEvent does the work. That way a key held down does
    // not insert the same clip over and over.
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) return Event->accept();
    if (Event->key() == Qt::Key_Delete && Event->modifiers() == Qt::NoModifier) {
        FForm->tbRemoveItemClick();
        return Event->accept();
    }
    QTreeView::keyPressEvent(Event);
}

void TElClipTree::keyReleaseEvent(QKeyEvent* Event) {
    if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && !Event->isAutoRepeat()) {
        const QModelIndex i = currentIndex();
        TClipNode* n = TClipTreeModel::Node(i);
        // The else between the two folder cases matters: expand raises the signal that sets Kind
        // to ckFolderOpen at once, so a separate second test would close the folder again.
        if (n && n->Kind == ckFolder) expand(i);
        else if (n && n->Kind == ckFolderOpen) collapse(i);
        else if (n && !IsClipFolder(n)) FForm->InsertText();
        return Event->accept();
    }
    QTreeView::keyReleaseEvent(Event);
}

void TElClipTree::mouseReleaseEvent(QMouseEvent* Event) {
    // A click on the empty area ends the selection, which is also how a new folder can be put at
    // the top level: tbAddFolderClick uses the root when nothing is selected.
    if (!indexAt(Event->position().toPoint()).isValid()) clearSelection();
    QTreeView::mouseReleaseEvent(Event);
}

void TElClipTree::mouseDoubleClickEvent(QMouseEvent* Event) {
    TClipNode* n = TClipTreeModel::Node(indexAt(Event->position().toPoint()));
    // Containers go to the base class, which opens and closes them on a double click; any other
    // node is inserted.
    if (n && !IsContainer(n)) {
        FForm->InsertText();
        return Event->accept();
    }
    QTreeView::mouseDoubleClickEvent(Event);
}

bool TElClipTree::viewportEvent(QEvent* Event) {
    if (Event->type() == QEvent::ToolTip) {
        auto* h = static_cast<QHelpEvent*>(Event);
        const TClipNode* n = TClipTreeModel::Node(indexAt(h->pos()));
        const QString text = n && !IsContainer(n) ? HintText(*n) : QString();
        // An empty text also hides a hint still up from the item before. In the other case the
        // text is escaped before the line breaks become tags, since the reverse order would escape
        // the tags as well.
        if (text.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(h->globalPos(), text.toHtmlEscaped().replace(QStringLiteral("\r\n"), QStringLiteral("<br>")), this);
        return true;
    }
    return QTreeView::viewportEvent(Event);
}

// ---- the panel

TQvClipForm::TQvClipForm(const QString& DataFolder, TCustomIniFile* Settings, const TClipText& Text, QWidget* Parent)
    : QWidget(Parent), FDataFolder(DataFolder), FSettings(Settings), FText(Text),
      FLibrary(DataFolder + QStringLiteral("/Data/Clips")) {
    setObjectName(QStringLiteral("QvClipForm"));
    FPath = DataFolder + QStringLiteral("/Data/Clips");
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(1);
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setIconSize(QSize(16, 16));
    tbMiscMenu = new QToolButton(ToolBar);
    tbMiscMenu->setObjectName(QStringLiteral("tbMiscMenu"));
    tbMiscMenu->setText(QStringLiteral("\u2261"));
    ToolBar->addWidget(tbMiscMenu);
    auto addButton = [this](const char* Name) {
        QAction* a = ToolBar->addAction(QString());
        a->setObjectName(QLatin1String(Name));
        ToolBar->widgetForAction(a)->setObjectName(QLatin1String(Name) + QStringLiteral("Button"));
        return a;
    };
    tbAddFolder = addButton("tbAddFolder");
    tbEditFolder = addButton("tbEditFolder");
    tbAddItem = addButton("tbAddItem");
    tbEditItem = addButton("tbEditItem");
    tbDelete = addButton("tbDelete");
    // Nothing is selected yet, so these start off. UpdateButtons leaves the add buttons alone on
    // an empty selection, which makes this their state until the first node is picked.
    tbAddItem->setEnabled(false);
    tbEditItem->setEnabled(false);
    tbDelete->setEnabled(false);
    top->addWidget(ToolBar);
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setClearButtonEnabled(true);
    top->addWidget(txtSearch);
    ElClipTree = new TElClipTree(this, this);
    FModel = new TClipTreeModel(FLibrary.Root, this);
    // Asks for OnImage at each call instead of copying it now, so a callback set after
    // construction is still used.
    FModel->OnImage = [this](int Kind) { return OnImage ? OnImage(Kind) : QIcon(); };
    ElClipTree->setModel(FModel);
    top->addWidget(ElClipTree, 1);

    PopupMenu = new QMenu(this);
    mNewFolder = PopupMenu->addAction(QString(), this, &TQvClipForm::tbAddFolderClick);
    mEditFolder = PopupMenu->addAction(QString(), this, &TQvClipForm::tbEditFolderClick);
    PopupMenu->addSeparator();
    mNewItem = PopupMenu->addAction(QString(), this, &TQvClipForm::tbAddItemClick);
    mEditItem = PopupMenu->addAction(QString(), this, &TQvClipForm::tbEditItemClick);
    PopupMenu->addSeparator();
    mDelete = PopupMenu->addAction(QString(), this, &TQvClipForm::tbRemoveItemClick);
    for (QAction* a : {mNewItem, mEditItem, mDelete}) a->setEnabled(false);
    PopupMenu->addSeparator();
    mOpen = PopupMenu->addAction(QString(), this, [this] { OpenAll(true); });
    mClose = PopupMenu->addAction(QString(), this, [this] { OpenAll(false); });
    PopupMenu->addSeparator();
    mSort = PopupMenu->addAction(QString());
    mSort->setCheckable(true);
    // Sorting is on unless the settings say otherwise, and also when there are no settings.
    mSort->setChecked(FSettings ? FSettings->ReadBool(QStringLiteral("ClipViewForm"), QStringLiteral("Sort"), true) : true);

    MiscMenu = new QMenu(this);
    mSynchronize = MiscMenu->addMenu(QString());
    mManualSync = mSynchronize->addAction(QString(), this, &TQvClipForm::mSyncManualClick);
    mSyncOptions = mSynchronize->addAction(QString(), this, &TQvClipForm::mClipsSyncOptionsClick);
    mEnableSync = mSynchronize->addAction(QString());
    mEnableSync->setCheckable(true);
    // Connected to triggered, which only a user's choice raises. The setChecked in SetSyncOptions
    // therefore does not run the handler and does not write the setting back.
    connect(mEnableSync, &QAction::triggered, this, &TQvClipForm::mClipsEnableSyncClick);
    mManualSync->setObjectName(QStringLiteral("mManualSync"));
    mSyncOptions->setObjectName(QStringLiteral("mSyncOptions"));
    mEnableSync->setObjectName(QStringLiteral("mEnableSync"));
    MiscMenu->addSeparator();
    mImport = MiscMenu->addAction(QString(), this, &TQvClipForm::mClipsImportClick);
    mExport = MiscMenu->addAction(QString(), this, &TQvClipForm::mClipsExportClick);
    MiscMenu->addSeparator();
    mRestoreAbbrev = MiscMenu->addAction(QString(), this, &TQvClipForm::mAbbreviationRestoreClick);
    mRestore = MiscMenu->addAction(QString(), this, &TQvClipForm::mClipsRestoreClick);
    connect(MiscMenu, &QMenu::aboutToShow, this, [this] {
        // Looked up at each opening, because a backup can come into being while the panel is
        // running.
        mRestore->setEnabled(QFileInfo::exists(FLibrary.FilePath(QStringLiteral("Clips.XML.bak"))));
    });
    connect(tbMiscMenu, &QToolButton::clicked, this, [this] {
        MiscMenu->popup(tbMiscMenu->mapToGlobal(QPoint(0, tbMiscMenu->height())));
    });
    connect(tbAddFolder, &QAction::triggered, this, &TQvClipForm::tbAddFolderClick);
    connect(tbEditFolder, &QAction::triggered, this, &TQvClipForm::tbEditFolderClick);
    connect(tbAddItem, &QAction::triggered, this, &TQvClipForm::tbAddItemClick);
    connect(tbEditItem, &QAction::triggered, this, &TQvClipForm::tbEditItemClick);
    connect(tbDelete, &QAction::triggered, this, &TQvClipForm::tbRemoveItemClick);
    connect(ElClipTree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& P) { PopupMenu->popup(ElClipTree->viewport()->mapToGlobal(P)); });
    connect(ElClipTree, &QTreeView::expanded, this, [this](const QModelIndex& I) {
        // Keeps Kind in step with the view. Only plain folders have an open and a closed kind;
        // abbreviation and snippet containers are opened without a change. Rebuild later reads the
        // state from Kind.
        if (TClipNode* n = TClipTreeModel::Node(I); n && n->Kind == ckFolder) n->Kind = ckFolderOpen;
    });
    connect(ElClipTree, &QTreeView::collapsed, this, [this](const QModelIndex& I) {
        if (TClipNode* n = TClipTreeModel::Node(I); n && n->Kind == ckFolderOpen) n->Kind = ckFolder;
    });
    connect(FModel, &QAbstractItemModel::modelReset, this, [this] {
        // The selection is followed again after each model reset. The unique connection keeps a
        // selection model that is already connected from calling UpdateButtons several times for
        // one change.
        connect(ElClipTree->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TQvClipForm::UpdateButtons,
                Qt::UniqueConnection);
    });
    connect(ElClipTree->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TQvClipForm::UpdateButtons);

    SearchList = new QListWidget(this);
    SearchList->setObjectName(QStringLiteral("ClipSearchList"));
    // The list floats as a window of its own but takes neither activation nor focus, so typing
    // goes on in txtSearch while the list is up. A click on it must not take the focus either: the
    // FocusOut branch in eventFilter would hide the list before the click is handled.
    SearchList->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    SearchList->setAttribute(Qt::WA_ShowWithoutActivating);
    SearchList->setFocusPolicy(Qt::NoFocus);
    connect(SearchList, &QListWidget::itemClicked, this, [this](QListWidgetItem* It) {
        SearchList->setCurrentItem(It);
        SelectSearchResult();
    });
    connect(txtSearch, &QLineEdit::textChanged, this, [this](const QString& S) {
        if (S.isEmpty()) return HideSearch();
        ShowSearch();
    });
    txtSearch->installEventFilter(this);

    TimerFolderSync = new QTimer(this);
    connect(TimerFolderSync, &QTimer::timeout, this, &TQvClipForm::TimerFolderSyncTimer);
    // Has to come after mEnableSync and TimerFolderSync are made, since it uses both. The panel
    // runs on its own options until the owner hands in others.
    SetSyncOptions(&FOwnSyncOptions);
    SetTreeFocusTimer = new QTimer(this);
    SetTreeFocusTimer->setSingleShot(true);
    // SetTreeFocus only starts this timer, so the focus arrives a second later; calling it again
    // within that second begins the wait anew.
    SetTreeFocusTimer->setInterval(1000);
    connect(SetTreeFocusTimer, &QTimer::timeout, this, [this] { ElClipTree->setFocus(); });
    // The menus and buttons were made without text; this gives all of them their captions, so it
    // has to follow their creation.
    SetLanguage(FText);
}

TQvClipForm::~TQvClipForm() = default;

QString TQvClipForm::Tx(const char* Section, const char* Key, const char* Default) const {
    // Without a text source the built-in English default is shown.
    return FText ? FText(QLatin1String(Section), QLatin1String(Key), QString::fromUtf8(Default)) : QString::fromUtf8(Default);
}

bool TQvClipForm::Exec(QDialog& Dialog) {
    // A set OnExecDialog answers in place of the modal run. Every caller takes false as a cancel
    // and leaves its data as it was.
    if (OnExecDialog) return OnExecDialog(Dialog);
    return Dialog.exec() == QDialog::Accepted;
}

bool TQvClipForm::Ask(const QString& Question) {
    if (OnAsk) return OnAsk(Question);
    return QMessageBox::question(this, QApplication::applicationDisplayName(), Question,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool TQvClipForm::CheckShortcut(const QString& Key, bool FolderEditor, QString& Holder) {
    // With no callback to ask, every key counts as free and Holder stays untouched.
    return OnCheckShortcut ? OnCheckShortcut(Key, FolderEditor, Holder) : true;
}

void TQvClipForm::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    // The files are read at the first show, not at construction; later shows keep the tree in
    // memory.
    if (!FLoaded) LoadClips();
}

void TQvClipForm::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    // The list stands at a screen position worked out from txtSearch, so a resize would leave it
    // in the wrong place.
    if (SearchList->isVisible()) HideSearch();
}

void TQvClipForm::LoadClips() {
    // Set before anything else, because the sync step at the end of this method does nothing while
    // it is false. The method also runs again after a restore, and from a manual sync when the
    // panel was never shown.
    FLoaded = true;
    QDir().mkpath(FPath);
    const QList<TClipLibrary::TProblem> problems = FLibrary.Load();
    // Sorting comes before the reset and the tree state: the model has to show the final order,
    // and the saved state goes by row number.
    if (mSort->isChecked()) ClipTree::SortChildren(FLibrary.Root, true);
    FModel->Reset();
    LoadTreeState();
    FKeys = FLibrary.KeyLines();
    const QString keys = FLibrary.FilePath(QStringLiteral("Keys.txt"));
    // A missing Keys.txt is created without entries. FKeys comes from the tree just loaded, not
    // from this file.
    if (!QFileInfo::exists(keys)) Clips::WriteKeysFile(keys, {});
    for (const TClipLibrary::TProblem& p : problems)
        if (OnMessage)
            OnMessage(TClipLibrary::ProblemMessage(p, Tx("Messages", "8403", "The file %1 could not be read (line %2): %3")));
    UpdateButtons();
    // A sync left on starts with the panel, with one step at once.
    if (SyncOptions->FEnabled) {
        SetSyncTimer();
        TimerFolderSyncTimer();
    }
}

void TQvClipForm::SetTreeFocus() { SetTreeFocusTimer->start(); }

void TQvClipForm::SetLanguage(const TClipText& Text) {
    // An empty Text keeps the source in use, so the call then only sets the captions again.
    if (Text) FText = Text;
    mOpen->setText(Tx("Misc", "8427", "Open"));
    mClose->setText(Tx("Misc", "8428", "Close"));
    mSort->setText(Tx("Misc", "8426", "Sort"));
    const QString nf = Tx("Hints", "8400", "New folder..."), ef = Tx("Hints", "8401", "Edit folder..."),
                  ni = Tx("Hints", "8402", "New item..."), ei = Tx("Hints", "8403", "Edit item..."),
                  de = Tx("Hints", "028", "Delete");
    mNewFolder->setText(nf);
    mEditFolder->setText(ef);
    mNewItem->setText(ni);
    mEditItem->setText(ei);
    mDelete->setText(de);
    tbAddFolder->setToolTip(nf);
    tbEditFolder->setToolTip(ef);
    tbAddItem->setToolTip(ni);
    tbEditItem->setToolTip(ei);
    tbDelete->setToolTip(de);
    // Without images the buttons show their texts.
    tbAddFolder->setText(nf);
    tbEditFolder->setText(ef);
    tbAddItem->setText(ni);
    tbEditItem->setText(ei);
    tbDelete->setText(de);
    tbMiscMenu->setToolTip(Tx("Convert", "007", "More"));
    mExport->setText(Tx("Misc", "8429", "Export"));
    mImport->setText(Tx("Misc", "8430", "Import"));
    mRestore->setText(Tx("Misc", "8431", "Restore"));
    mRestoreAbbrev->setText(Tx("Misc", "8432", "Restore Abbrev"));
    mSynchronize->setTitle(Tx("Misc", "8433", "Synchronize"));
    mManualSync->setText(Tx("Misc", "8434", "Manual sync..."));
    mEnableSync->setText(Tx("Misc", "8435", "Enable Sync"));
    mSyncOptions->setText(Tx("Misc", "8436", "Options..."));
}

void TQvClipForm::SetCustomize() {
    // The tree follows the application's palette and font; images come from the window's toolbar list.
    if (OnImage) {
        tbAddFolder->setIcon(OnImage(ckFolder));
        tbEditFolder->setIcon(OnImage(ckFolderOpen));
        tbAddItem->setIcon(OnImage(ckClip));
        tbEditItem->setIcon(OnImage(ckAbbrev));
        for (QAction* a : {tbAddFolder, tbEditFolder, tbAddItem, tbEditItem})
            if (!a->icon().isNull()) ToolBar->widgetForAction(a)->setProperty("toolButtonStyle", Qt::ToolButtonIconOnly);
    }
    const QFontMetrics fm(ElClipTree->font());
    ElClipTree->setIconSize(QSize(16, 16));
    Q_UNUSED(fm);
    // The reset makes the view ask for images again but also closes every row, hence the state is
    // read back from the settings right after it.
    FModel->Reset();
    LoadTreeState();
}

void TQvClipForm::SaveSettings() {
    if (FSettings) FSettings->WriteBool(QStringLiteral("ClipViewForm"), QStringLiteral("Sort"), mSort->isChecked());
}

void TQvClipForm::SaveTreeState() {
    if (!FSettings) return;
    QString s;
    // One character for each top-level row, so "101" means the first and third are open. Nested
    // folders are not recorded, and the string goes by position, not by name.
    for (int i = 0; i < FModel->rowCount(); ++i) s += ElClipTree->isExpanded(FModel->index(i, 0)) ? u'1' : u'0';
    FSettings->WriteString(QStringLiteral("Window"), QStringLiteral("ClipNodes"), s);
}

void TQvClipForm::LoadTreeState() {
    if (!FSettings) return;
    const QString s = FSettings->ReadString(QStringLiteral("Window"), QStringLiteral("ClipNodes"), QString());
    // The string can be longer or shorter than the tree is now; both bounds are tested, and rows
    // beyond it keep their state. A "0" does not close a row.
    for (int i = 0; i < s.size() && i < FModel->rowCount(); ++i)
        if (s[i] == u'1') ElClipTree->expand(FModel->index(i, 0));
}

QList<TClipNode*> TQvClipForm::SelectedNodes() const {
    QList<TClipNode*> picked;
    // The selection model lists its indexes in the order of its own ranges, so they are only
    // collected here and put in order below.
    for (const QModelIndex& i : ElClipTree->selectionModel()->selectedIndexes())
        if (TClipNode* n = TClipTreeModel::Node(i)) picked << n;
    // In tree order.
    QList<TClipNode*> r;
    for (TClipNode* n : ClipTree::AllNodes(FLibrary.Root))
        if (picked.contains(n)) r << n;
    return r;
}

TClipNode* TQvClipForm::SelectedNode() const {
    const QList<TClipNode*> s = SelectedNodes();
    if (s.isEmpty()) return nullptr;
    // The current row need not be selected, for example after it was deselected with Ctrl. Then
    // the first selected node stands in for it.
    TClipNode* cur = TClipTreeModel::Node(ElClipTree->currentIndex());
    return s.contains(cur) ? cur : s.first();
}

// Replaces the selection and opens every folder above the given nodes so that they can be seen.
// Nodes the model does not know are passed over.
void TQvClipForm::SelectNodes(const QList<TClipNode*>& Nodes) {
    QItemSelectionModel* sm = ElClipTree->selectionModel();
    sm->clearSelection();
    for (TClipNode* n : Nodes) {
        const QModelIndex i = FModel->IndexOfNode(n);
        if (!i.isValid()) continue;
        for (QModelIndex p = i.parent(); p.isValid(); p = p.parent()) ElClipTree->expand(p);
        sm->select(i, QItemSelectionModel::Select);
        // NoUpdate moves the current row without touching the selection, so all given nodes stay
        // selected and the last one becomes current, the one SelectedNode prefers.
        sm->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
    }
    UpdateButtons();
}

void TQvClipForm::UpdateButtons() {
    const QList<TClipNode*> s = SelectedNodes();
    // The button and its entry of the tree's menu alike: an entry that would do nothing is off.
    auto set = [](QAction* Button, QAction* Entry, int V) {
        if (V < 0) return;
        Button->setEnabled(V == 1);
        Entry->setEnabled(V == 1);
    };
    // -1 leaves the button as it is.
    int ef = 0, ei = 0, af = -1, ai = -1, de = 0;
    // The values above hold for an empty selection: editing and deleting off, adding as it was.
    // For two or more nodes editing and adding are off, while deleting keeps its state: select a
    // clip, which turns it on, then add a second one, and it stays on.
    if (s.size() >= 2) {
        af = ai = 0;
        de = -1;
    } else if (s.size() == 1) {
        const int k = s.first()->Kind;
        // The snippet library holds no folders and keeps its items.
        if (k == ckSnippetRoot) { ai = 1; af = de = 0; }
        else if (k == ckSnippet) { ei = ai = 1; af = de = 0; }
        else if (k == ckFolder || k == ckFolderOpen) ef = af = ai = de = 1;
        else if (k == ckAbbrevRoot) { ef = af = de = 1; ai = 0; }
        else if (k == ckAbbrevFolder) ef = af = ai = de = 1;
        else if (k == ckAbbrev) { ei = ai = de = 1; af = 0; }
        else ei = af = ai = de = 1;
    }
    set(tbEditFolder, mEditFolder, ef);
    set(tbEditItem, mEditItem, ei);
    set(tbAddFolder, mNewFolder, af);
    set(tbAddItem, mNewItem, ai);
    set(tbDelete, mDelete, de);
}

QList<TClipNode*> TQvClipForm::ExpandedNodes() const {
    QList<TClipNode*> r;
    for (TClipNode* n : ClipTree::AllNodes(FLibrary.Root))
        if (ElClipTree->isExpanded(FModel->IndexOfNode(n))) r << n;
    return r;
}

// Shows the tree again after nodes were added, changed or removed. The open rows have to be
// collected before the reset, which forgets them. Select may name nodes that are gone; they are
// compared by address only and dropped.
void TQvClipForm::Rebuild(const QList<TClipNode*>& Select) {
    // Only nodes still in the tree.
    const QList<TClipNode*> all = ClipTree::AllNodes(FLibrary.Root);
    // For a clip folder Kind decides, not the view. A folder that DropSelection has just copied is
    // unknown to the view but carries its Kind along, so it opens again at its new place. The
    // other containers have no open kind, so the view is asked.
    QList<TClipNode*> open;
    for (TClipNode* n : all)
        if (n->Kind == ckFolderOpen || (n->Kind != ckFolder && ElClipTree->isExpanded(FModel->IndexOfNode(n)))) open << n;
    FModel->Reset();
    for (TClipNode* n : open) ElClipTree->expand(FModel->IndexOfNode(n));
    QList<TClipNode*> sel;
    for (TClipNode* n : Select)
        if (all.contains(n)) sel << n;
    SelectNodes(sel);
}

// Writes the library and then lets everything that depends on it follow. A failed save is reported
// and holds back the upload; FKeys and OnLibrarySaved still go by the tree in memory.
void TQvClipForm::SaveLibrary() {
    bool saved = true;
    try {
        FLibrary.Save(true);
    } catch (const Exception& e) {
        saved = false;
        if (OnMessage) OnMessage(e.Message());
    }
    FKeys = FLibrary.KeyLines();
    if (OnLibrarySaved) OnLibrarySaved();
    // Every library command ends here: the sync timer starts over, and a save outside a manual sync uploads.
    if (TimerFolderSync->isActive()) TimerFolderSync->start();
    // During a manual sync this method is called from within FSync->Manual, which is still at work
    // on the sync folder, so no second upload is started from here.
    if (saved && !FManualSyncing && SyncOptions->FEnabled && SyncOptions->FAllowSave) {
        QStringList errors;
        FSync->PutFiles(&errors);
        ReportSync(errors);
    }
}

// ---- folder synchronisation

void TQvClipForm::SetSyncOptions(Clips::TClipSyncOptions* O) {
    // Null returns to the panel's own options. The sync object is built on the options object, so
    // a change of options needs a new one.
    SyncOptions = O ? O : &FOwnSyncOptions;
    FSync = std::make_unique<Clips::TClipSync>(FLibrary, *SyncOptions);
    // The callback belongs to the object just made and has to be set again each time, or its times
    // would no longer reach the settings.
    FSync->OnStoreTime = [this](const QString& Key, double Value) { WriteSyncSetting(Key, Value); };
    mEnableSync->setChecked(SyncOptions->FEnabled);
    SetSyncTimer();
}

void TQvClipForm::WriteSyncSetting(const QString& Key, double Value) {
    if (FSettings) FSettings->WriteDateTime(QStringLiteral("Customize"), Key, Value);
}

// Every fault is logged each time, but the user sees the same text only once. The timer would
// otherwise repeat the message at each step while, say, the sync folder cannot be reached.
void TQvClipForm::ReportSync(const QStringList& Errors) {
    for (const QString& e : Errors) {
        qWarning("clip sync: %s", qUtf8Printable(e));
        if (FReportedSync.contains(e)) continue;
        FReportedSync.insert(e);
        if (OnMessage) OnMessage(Tx("Messages", "23115", "Clip synchronisation: %1").arg(e));
    }
}

void TQvClipForm::SetSyncTimer() {
    // The option counts minutes: 5 gives 300000 ms, and 0 or a negative value is raised to one
    // minute, so the timer cannot fire without pause.
    TimerFolderSync->setInterval(std::max(1, SyncOptions->FCheckSyncFolderTime) * 60000);
    if (SyncOptions->FEnabled && FSync->Active()) TimerFolderSync->start();
    else TimerFolderSync->stop();
}

void TQvClipForm::TimerFolderSyncTimer() {
    // Before LoadClips the tree does not hold the user's clips yet, and a sync must not work on
    // that.
    if (!FLoaded || !FSync->Active()) return;
    QStringList errors;
    FSync->Seed(&errors);
    // A true answer means the tree has to be shown and saved anew. Rebuild gets no nodes, so the
    // selection is empty after such a step. SaveLibrary then also uploads where the options allow
    // it.
    if (FSync->AutoSync(&errors)) {
        if (mSort->isChecked()) ClipTree::SortChildren(FLibrary.Root, true);
        Rebuild({});
        SaveLibrary();
    }
    ReportSync(errors);
}

void TQvClipForm::mClipsEnableSyncClick() {
    SyncOptions->FEnabled = mEnableSync->isChecked();
    if (FSettings) FSettings->WriteBool(QStringLiteral("Customize"), QStringLiteral("ClipSyncEnabled"), SyncOptions->FEnabled);
    SetSyncTimer();
    if (SyncOptions->FEnabled) {
        // The switch stays on and is stored even when the folder cannot be used. SetSyncTimer has
        // left the timer stopped in that case, and the message tells the user why nothing happens.
        if (!FSync->Active() && OnMessage)
            OnMessage(Tx("Misc", "23114", "Synchronisation stays off until the sync folder is set and exists."));
        TimerFolderSyncTimer();
    }
}

void TQvClipForm::mClipsSyncOptionsClick() {
    // Starting a running timer begins its interval anew, which puts the next automatic step a full
    // interval away from the opening of the dialog.
    if (TimerFolderSync->isActive()) TimerFolderSync->start();
    ShowSyncOptions();
}

bool TQvClipForm::ShowSyncOptions() {
    TClipSyncOptionsForm f(FText, this);
    f.Fill(*SyncOptions);
    if (!Exec(f)) return false;
    f.Store(*SyncOptions);
    // The options in memory have changed already; without settings they simply last no longer than
    // the panel. FEnabled is not among these values, as mClipsEnableSyncClick stores it.
    if (FSettings) {
        const Clips::TClipSyncOptions& o = *SyncOptions;
        const QString c = QStringLiteral("Customize");
        FSettings->WriteBool(c, QStringLiteral("ClipSyncAllowAdd"), o.FAllowAdd);
        FSettings->WriteBool(c, QStringLiteral("ClipSyncAllowDelete"), o.FAllowDelete);
        FSettings->WriteBool(c, QStringLiteral("ClipSyncAllowEdit"), o.FAllowEdit);
        FSettings->WriteBool(c, QStringLiteral("ClipSyncAllowSave"), o.FAllowSave);
        FSettings->WriteBool(c, QStringLiteral("ClipSyncManualAdd"), o.FManualAdd);
        FSettings->WriteBool(c, QStringLiteral("ClipSyncManualDelete"), o.FManualDelete);
        FSettings->WriteBool(c, QStringLiteral("ClipSyncManualEdit"), o.FManualEdit);
        FSettings->WriteBool(c, QStringLiteral("ClipSyncManualSave"), o.FManualSave);
        FSettings->WriteBool(c, QStringLiteral("ClipSyncAbbreviations"), o.FSyncAbreviations);
        FSettings->WriteBool(c, QStringLiteral("ClipSyncClips"), o.FSyncClips);
        FSettings->WriteInteger(c, QStringLiteral("ClipSyncFolderTime"), o.FCheckSyncFolderTime);
        FSettings->WriteString(c, QStringLiteral("ClipSyncFolder"), o.FSyncFolder);
    }
    // Interval and folder may both be new, so the timer is set up again and is started or stopped
    // to match.
    SetSyncTimer();
    return true;
}

int TQvClipForm::AskSyncScope() {
    const int stored = FSettings ? FSettings->ReadInteger(QStringLiteral("EditorMisc"), QStringLiteral("ClipSyncButton"), 2) : 2;
    // The last choice is the default: 0 for abbreviations, 1 for clips, 2 for both. Any other
    // stored number, such as 7, becomes 2, which keeps it a valid index for the three buttons
    // below.
    const int pre = stored == 0 || stored == 1 ? stored : 2;
    int choice = -1;
    if (OnAskSyncScope) {
        choice = OnAskSyncScope(pre);
    } else {
        // A plain three-button box until the two-view message dialog exists.
        QMessageBox box(QMessageBox::Question, Tx("Misc", "8433", "Synchronize"),
                        Tx("Misc", "23100", "What to synchronize?"), QMessageBox::NoButton, this);
        QPushButton* b[3] = {box.addButton(Tx("Misc", "23101", "Abbreviations"), QMessageBox::AcceptRole),
                             box.addButton(Tx("Misc", "23102", "Clips"), QMessageBox::AcceptRole),
                             box.addButton(Tx("Misc", "23103", "All"), QMessageBox::AcceptRole)};
        box.addButton(Tx("Buttons", "101", "Cancel"), QMessageBox::RejectRole);
        box.setDefaultButton(b[pre]);
        box.exec();
        // Cancel and closing the box match none of the three buttons, so choice stays at -1.
        for (int i = 0; i < 3; ++i)
            if (box.clickedButton() == b[i]) choice = i;
    }
    // An answer outside 0 to 2 counts as a cancel and is not stored, so the earlier choice remains
    // the default.
    if (choice < 0 || choice > 2) return -1;
    if (FSettings) FSettings->WriteInteger(QStringLiteral("EditorMisc"), QStringLiteral("ClipSyncButton"), choice);
    return choice;
}

void TQvClipForm::mSyncManualClick() {
    if (TimerFolderSync->isActive()) TimerFolderSync->start();
    // Only the folder is tested, not FEnabled: a manual sync works with the automatic one switched
    // off.
    if (!FSync || !Clips::SyncFolderUsable(SyncOptions->FSyncFolder)) {
        if (OnMessage) OnMessage(Tx("Misc", "23114", "Synchronisation stays off until the sync folder is set and exists."));
        return;
    }
    const int scope = AskSyncScope();
    if (scope < 0) return;
    if (!FLoaded) LoadClips();
    QStringList errors;
    // The flag is up for the whole run because the callback below ends in SaveLibrary, which would
    // otherwise upload by itself in the middle of it.
    FManualSyncing = true;
    FSync->Manual(scope, [this] {
        if (mSort->isChecked()) ClipTree::SortChildren(FLibrary.Root, true);
        Rebuild({});
        SaveLibrary();
    }, &errors);
    FManualSyncing = false;
    // Asked for: every fault is told again, and a sync without one says it is done.
    if (errors.isEmpty()) {
        if (OnMessage)
            OnMessage(Tx("Messages", "23116", "Clip synchronisation is done: %1 now match the sync folder.")
                          .arg(scope == 0   ? Tx("Messages", "23117", "the abbreviations")
                               : scope == 1 ? Tx("Messages", "23118", "the clips")
                                            : Tx("Messages", "23119", "the clips and the abbreviations")));
        return;
    }
    // Forgetting these texts makes ReportSync show them again even if a timer step has already
    // told them.
    for (const QString& e : errors) FReportedSync.remove(e);
    ReportSync(errors);
}

// Sets each folder's Kind from what the view shows, the opposite direction to Rebuild, which opens
// rows by their Kind.
void TQvClipForm::SyncImages() {
    for (TClipNode* n : ClipTree::AllNodes(FLibrary.Root))
        if (IsClipFolder(n)) n->Kind = ElClipTree->isExpanded(FModel->IndexOfNode(n)) ? ckFolderOpen : ckFolder;
}

void TQvClipForm::OpenAll(bool Expand) {
    for (int i = 0; i < FModel->rowCount(); ++i) {
        const QModelIndex idx = FModel->index(i, 0);
        if (Expand) ElClipTree->expandRecursively(idx);
        else {
            // Inner rows are closed before the outer one. Closing only the top row would keep the
            // folders below it marked as open, and they would be open again with it.
            std::function<void(const QModelIndex&)> close = [&](const QModelIndex& I) {
                for (int r = 0; r < FModel->rowCount(I); ++r) close(FModel->index(r, 0, I));
                ElClipTree->collapse(I);
            };
            close(idx);
        }
    }
}

// ---- inserting

void TQvClipForm::InsertText() {
    // An unset callback counts as visible; a hidden panel inserts nothing, whichever way the call
    // came.
    if (OnPanelVisible && !OnPanelVisible()) return;
    TClipNode* n = SelectedNode();
    if (!n || IsContainer(n)) return;
    TQvMemo* memo = OnActiveMemo ? OnActiveMemo() : nullptr;
    if (!memo) return;
    // A clip without any text only hands the focus back to the editor.
    if (n->Data.FValueA.isEmpty() && n->Data.FValueB.isEmpty()) {
        memo->setFocus();
        return;
    }
    TMemoClipVariableSource source(memo, FText, window());
    InsertClipText(memo, n->Caption, n->Data.FValueA, source);
    // The call came from the tree or the search box, so the focus has to be moved for the user to
    // go on typing in the text.
    memo->setFocus();
}

// ---- folders

void TQvClipForm::tbAddFolderClick() {
    TClipNode* s = SelectedNode();
    // Snippets live in a flat list without folders.
    if (IsSnippetNode(s)) return;
    const bool abbrev = s && IsAbbreviationKind(s->Kind);
    TClipFolderForm f(FText, window());
    f.setWindowTitle(Tx("Misc", "8422", "Add..."));
    f.FNewAbbrevFolder = abbrev;
    if (OnSyntaxList) f.SyntaxList = OnSyntaxList();
    f.Shortcut->OnCheckShortcut = [this](const QString& K, QString& H) { return CheckShortcut(K, true, H); };
    // Called by hand and only after the fields above are set, since it prepares the name field and
    // the shortcut group from them. This also makes the dialog ready when OnExecDialog answers
    // without showing it.
    f.FormShow();
    if (!Exec(f)) return;
    QString name = f.Name();
    if (name.isEmpty()) name = QStringLiteral("New");
    const QString shortcut = abbrev ? QString() : f.Shortcut->txtShortcut->text();
    // Where the folder goes: for an abbreviation at any depth up to its ckAbbrevRoot, so these
    // folders do not nest; into a selected clip folder; beside a selected clip, in that clip's
    // parent; and to the top level when nothing is selected.
    TClipNode* parent = &FLibrary.Root;
    if (abbrev) {
        TClipNode* r = s;
        while (r && r->Kind != ckAbbrevRoot) r = r->Parent;
        if (r) parent = r;
    } else if (IsClipFolder(s)) {
        parent = s;
    } else if (s && s->Parent) {
        parent = s->Parent;
    }
    TClipNode* n = parent->AddChild(name, abbrev ? ckAbbrevFolder : ckFolder);
    n->Data.FShortcut = shortcut;
    if (mSort->isChecked()) ClipTree::SortChildren(*parent, false);
    Rebuild({n});
    SaveLibrary();
}

void TQvClipForm::tbEditFolderClick() {
    TClipNode* s = SelectedNode();
    if (!s || !(IsClipFolder(s) || s->Kind == ckAbbrevFolder || s->Kind == ckAbbrevRoot)) return;
    TClipFolderForm f(FText, window());
    f.setWindowTitle(Tx("Misc", "8423", "Edit..."));
    // The kind decides what the dialog offers: the syntax list for an abbreviation folder, a name
    // for the abbreviation root, name and shortcut for a clip folder. As in tbAddFolderClick, all
    // of it is set before FormShow.
    f.FNewAbbrevFolder = s->Kind == ckAbbrevFolder;
    f.FAbbrevationName = s->Kind == ckAbbrevRoot;
    f.FSelectedHighlighter = s->Caption;
    if (OnSyntaxList) f.SyntaxList = OnSyntaxList();
    f.SetName(s->Caption);
    f.Shortcut->txtShortcut->setText(s->Data.FShortcut);
    f.Shortcut->OnCheckShortcut = [this](const QString& K, QString& H) { return CheckShortcut(K, true, H); };
    f.FormShow();
    if (!Exec(f)) return;
    s->Caption = f.Name().isEmpty() ? QStringLiteral("New") : f.Name();
    // The abbreviation library takes no shortcuts.
    s->Data.FShortcut = IsAbbreviationKind(s->Kind) ? QString() : f.Shortcut->txtShortcut->text();
    if (mSort->isChecked()) ClipTree::SortChildren(*s->Parent, false);
    Rebuild({s});
    SaveLibrary();
}

// ---- items

void TQvClipForm::tbAddItemClick() {
    TClipNode* s = SelectedNode();
    if (!s || s->Kind == ckAbbrevRoot) return;
    // A selected container takes the item itself, any other node stands for its parent. A node at
    // the top level leads to the root, which takes no items, so the command ends there; the
    // abbreviation root is refused above because its items belong in a folder.
    TClipNode* c = (IsClipFolder(s) || s->Kind == ckAbbrevFolder || s->Kind == ckSnippetRoot) ? s : s->Parent;
    if (!c || c == &FLibrary.Root) return;
    TUserMenuForm f(FText, window());
    f.setWindowTitle(Tx("Misc", "8424", "Add Item"));
    TQvMemo* memo = OnActiveMemo ? OnActiveMemo() : nullptr;
    // The editor's selection is offered as the text. The dialog's field works with LF, and
    // StoredFromEditor turns the breaks back into CR LF.
    if (memo && memo->CanCopy()) f.DataMemo->setPlainText(QString(memo->Selection()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    f.OnHelp = OnHelp;
    f.Shortcut->OnCheckShortcut = [this](const QString& K, QString& H) { return CheckShortcut(K, false, H); };
    if (!Exec(f)) return;
    const QString text = StoredFromEditor(f.DataMemo->toPlainText(), f.Variables());
    // While lblMessage shows anything the captured key is not taken over; the item is still added,
    // without a shortcut.
    const QString shortcut = f.lblMessage->text().isEmpty() ? f.Shortcut->txtShortcut->text() : QString();
    const QString name = f.txtItem->text();
    if (name.isEmpty()) return;
    // The container sets the kind, so an item has the right one for the file it is saved to from
    // the start.
    const int kind = c->Kind == ckAbbrevFolder ? ckAbbrev : c->Kind == ckSnippetRoot ? ckSnippet : ckClip;
    TClipNode* n = c->AddChild(name, kind);
    n->Data.FValueA = text;
    // Abbreviations take no shortcut (their file keeps none); a snippet's inserts it as a clip's does.
    n->Data.FShortcut = kind == ckAbbrev ? QString() : shortcut;
    if (mSort->isChecked()) ClipTree::SortChildren(*c, true);
    Rebuild({n});
    SaveLibrary();
}

void TQvClipForm::tbEditItemClick() {
    TClipNode* s = SelectedNode();
    if (!s) return;
    if (IsClipFolder(s) || s->Kind == ckAbbrevFolder || s->Kind == ckAbbrevRoot || s->Kind == ckSnippetRoot) return;
    TUserMenuForm f(FText, window());
    f.setWindowTitle(Tx("Misc", "8425", "Edit Code"));
    QString text = UnescapeClipText(s->Data.FValueA);
    if (text.size() > 2 && text.startsWith(QStringLiteral("%%"))) {
        // The block up to the closing "%%"; a text without one has no block (nothing is cut off).
        const qsizetype close = text.indexOf(QStringLiteral("%%"), 2);
        if (close >= 0) {
            const QStringList lines = text.left(close).split(QStringLiteral("\r\n"));
            for (int i = 1; i < lines.size() && i < 10; ++i) {
                const qsizetype eq = lines[i].indexOf(u'=');
                const QString name = eq >= 0 ? lines[i].left(eq) : lines[i];
                if (!name.isEmpty()) f.SetRow(i, name, eq >= 0 ? lines[i].mid(eq + 1) : QString());
            }
            // Skips the closing marks and the one line break that StoredFromEditor puts after
            // them. Further empty lines belong to the text and stay.
            text = text.mid(close + 2);
            if (text.startsWith(QStringLiteral("\r\n"))) text = text.mid(2);
        }
    }
    f.DataMemo->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    f.txtItem->setText(s->Caption);
    f.Shortcut->txtShortcut->setText(s->Data.FShortcut);
    f.OnHelp = OnHelp;
    f.Shortcut->OnCheckShortcut = [this](const QString& K, QString& H) { return CheckShortcut(K, false, H); };
    if (!Exec(f)) return;
    s->Data.FValueA = StoredFromEditor(f.DataMemo->toPlainText(), f.Variables());
    s->Caption = f.txtItem->text();
    // As when adding, a message in lblMessage means the key is not kept; here that also clears the
    // shortcut the item had before.
    const QString shortcut = f.lblMessage->text().isEmpty() ? f.Shortcut->txtShortcut->text() : QString();
    s->Data.FShortcut = s->Kind == ckAbbrev ? QString() : shortcut;
    if (mSort->isChecked() && s->Parent) ClipTree::SortChildren(*s->Parent, true);
    Rebuild({s});
    SaveLibrary();
}

// ---- removing

void TQvClipForm::tbRemoveItemClick() {
    const QList<TClipNode*> list = SelectedNodes();
    if (list.isEmpty()) return;
    if (!Ask(Tx("Messages", "8400", "Really remove the selected text clips?"))) return;
    // First only collected, then deleted below. Deleting at once would free nodes that the test
    // for an enclosing node still has to look at.
    QList<TClipNode*> gone;
    auto removed = [&](const TClipNode* N) {
        for (const TClipNode* g : gone)
            if (ClipTree::IsInside(N, g)) return true;
        return false;
    };
    for (TClipNode* n : list) {
        // A node inside one already collected goes with it; deleting it again later would use a
        // freed pointer. Snippets and the abbreviation root stay even when they are part of the
        // selection.
        if (removed(n) || IsSnippetNode(n) || n->Kind == ckAbbrevRoot) continue;
        // A folder goes with its children; its shortcut and theirs leave Keys.txt with the save.
        gone << n;
    }
    for (TClipNode* n : gone) Delete(n);
    Rebuild({});
    SaveLibrary();
}

// ---- drag and drop

void TQvClipForm::DropSelection(TClipNode* T, bool LeftOfText) {
    const QList<TClipNode*> sel = SelectedNodes();
    if (sel.isEmpty()) return;
    if (T && sel.contains(T)) return;
    // A folder dropped into its own subtree would be copied there and deleted with its copy: refused.
    for (TClipNode* n : sel)
        if (T && ClipTree::IsInside(T, n)) return;
    const bool sort = mSort->isChecked();
    bool before = false;
    // With sorting on, only a drop left of a folder's text goes beside that folder; the order
    // among neighbours is up to the sort. With it off, a drop on a clip, or left of any text, goes
    // in front of that node, and a drop on a folder's text goes inside.
    if (T) before = sort ? LeftOfText && IsClipFolder(T) : LeftOfText || !IsClipFolder(T);
    // With sorting on, a drop on a clip means the folder that clip is in, or the top level. This
    // runs after "before" is worked out, which needs the node that was really hit.
    if (sort && T && !IsClipFolder(T)) T = T->Parent == &FLibrary.Root ? nullptr : T->Parent;
    TClipNode* container = T ? (before ? T->Parent : T) : &FLibrary.Root;
    QList<TClipNode*> moved;
    for (TClipNode* n : sel) {
        // A node inside another moving node travels with it.
        bool inside = false;
        for (TClipNode* o : sel)
            if (o != n && ClipTree::IsInside(n, o)) inside = true;
        if (inside || IsAbbreviationKind(n->Kind) || n->Kind == ckSnippetRoot) continue;
        // The top level takes folders only; loose clips dropped there stay where they are.
        if (!T && !IsClipFolder(n)) continue;
        auto copy = CopyNode(*n);
        copy->Parent = container;
        TClipNode* c = copy.get();
        // The position of T is looked up again for each node, so several nodes keep their order: A
        // in front of T gives A T, then B gives A B T. Deleting the original comes last and finds
        // it by address, so the shift caused by the insertion does no harm.
        if (before)
            container->Children.insert(container->Children.begin() + ClipTree::IndexOf(*T), std::move(copy));
        else
            container->Children.push_back(std::move(copy));
        Delete(n);
        moved << c;
    }
    // If every node was held back there is nothing to show again and no reason to write the files.
    if (moved.isEmpty()) return;
    if (sort) ClipTree::SortChildren(*container, false);
    Rebuild(moved);
    SaveLibrary();
}

// ---- searching

QList<TQvClipForm::TSearchEntry> TQvClipForm::SearchClips(const QString& Text) {
    QList<TSearchEntry> r;
    if (Text.isEmpty()) return r;
    for (TClipNode* n : ClipTree::AllNodes(FLibrary.Root)) {
        // The search compares captions without regard to case; it does not look into the clips'
        // texts. Folders are left out because they cannot be inserted.
        if (IsClipFolder(n) || n->Kind == ckAbbrevFolder || n->Kind == ckAbbrevRoot) continue;
        if (!n->Caption.contains(Text, Qt::CaseInsensitive)) continue;
        r.append({n->Caption, n->Parent && n->Parent != &FLibrary.Root ? u'(' + ClipTree::PathOf(*n) + u')' : QString(), n});
    }
    return r;
}

void TQvClipForm::ShowSearch() {
    SearchList->clear();
    for (const TSearchEntry& e : SearchClips(txtSearch->text())) {
        auto* it = new QListWidgetItem(OnImage ? OnImage(ckClip) : QIcon(),
                                       QStringLiteral("[%1] %2").arg(e.Caption, e.Path), SearchList);
        // The entry keeps a bare pointer to the node. The tree can change while the list is open,
        // so SelectSearchResult checks it before use.
        it->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(e.Node)));
    }
    const QPoint at = txtSearch->mapToGlobal(QPoint(0, txtSearch->height() + 1));
    // Between one and twelve rows: 30 hits show twelve and scroll, no hit still shows one empty
    // row.
    const int rows = std::min(12, std::max(1, SearchList->count()));
    SearchList->setGeometry(at.x(), at.y(), std::max(txtSearch->width(), 240), rows * (SearchList->fontMetrics().height() + 6) + 4);
    if (SearchList->count() > 0) SearchList->setCurrentRow(0);
    SearchList->show();
    txtSearch->setFocus();
}

void TQvClipForm::HideSearch() { SearchList->hide(); }

void TQvClipForm::SelectSearchResult() {
    QListWidgetItem* it = SearchList->currentItem();
    if (!it) return;
    auto* n = static_cast<TClipNode*>(it->data(Qt::UserRole).value<void*>());
    // Clears the box without its textChanged signal; the list is hidden directly afterwards
    // instead. The node was read from the entry before that.
    txtSearch->blockSignals(true);
    txtSearch->clear();
    txtSearch->blockSignals(false);
    HideSearch();
    // A sync step may have removed the node since the list was filled. The pointer is only
    // compared with the nodes in the tree, and used once it has been found there.
    if (!n || !ClipTree::AllNodes(FLibrary.Root).contains(n)) return;
    SelectNodes({n});
    InsertText();
}

bool TQvClipForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == txtSearch) {
        if (Event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(Event);
            const bool shown = SearchList->isVisible();
            if (k->key() == Qt::Key_Down && shown) {
                // The list never has the focus, so the arrow keys typed in the box move its row.
                // The row stops at the last entry, and with an empty list the result is -1, which
                // selects nothing.
                SearchList->setCurrentRow(std::min(SearchList->currentRow() + 1, SearchList->count() - 1));
                return true;
            }
            if (k->key() == Qt::Key_Up && shown) {
                SearchList->setCurrentRow(std::max(SearchList->currentRow() - 1, 0));
                return true;
            }
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && shown) {
                SelectSearchResult();
                return true;
            }
            // Escape also clears the box when no list is showing.
            if (k->key() == Qt::Key_Escape) {
                HideSearch();
                txtSearch->blockSignals(true);
                txtSearch->clear();
                txtSearch->blockSignals(false);
                return true;
            }
        } else if (Event->type() == QEvent::FocusOut && SearchList->isVisible()) {
            // Leaving the box ends the search. The signals are blocked for the clearing, and the
            // list is hidden by its own call.
            txtSearch->blockSignals(true);
            txtSearch->clear();
            txtSearch->blockSignals(false);
            HideSearch();
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

// ---- import, export, restore

void TQvClipForm::mClipsImportClick() {
    QString file = OnImportFileName ? OnImportFileName()
                                    : QFileDialog::getOpenFileName(window(), QString(), FPath,
                                                                   Tx("Misc", "8438", "Text clips") + QStringLiteral(" (*.xml *.XML)"));
    if (file.isEmpty() || !QFileInfo(file).isFile()) return;
    // An imported file is outside input: the library's reader, and a file that does not parse imports nothing.
    TClipsCopyForm f(FText, true, window());
    f.OnImage = OnImage;
    // The file is read into a tree of its own, so the library stays untouched until the user has
    // confirmed the dialog.
    TClipNode read;
    const Clips::TReadResult r = Clips::ReadLibraryFile(file, read);
    if (!r.Ok) {
        if (OnMessage)
            OnMessage(TClipLibrary::ProblemMessage({file, r.Error, r.ErrorLine},
                                                   Tx("Messages", "8403", "The file %1 could not be read (line %2): %3")));
        return;
    }
    f.Fill(read, true);
    if (!Exec(f)) return;
    ImportCheckedNodes(f);
}

void TQvClipForm::ImportCheckedNodes(const TClipsCopyForm& Dialog) {
    TClipNode picked;
    // Imported nodes leave their shortcuts behind, so an import brings in no key that is already
    // in use here.
    Dialog.CheckedNodes(picked, false);
    if (picked.Children.empty()) return;
    TClipNode* target = nullptr;
    if (Dialog.cbImportToSelected->isChecked()) target = SelectedNode();
    // Used when the box is not checked, and also when it is but nothing is selected. Each such
    // import makes a new folder.
    if (!target) target = FLibrary.Root.AddChild(Tx("Misc", "8437", "Imported"), ckFolder);
    for (auto& c : picked.Children) {
        // Parent has to be moved over together with the ownership: it still points to the local
        // tree, which is gone when this method ends.
        c->Parent = target;
        target->Children.push_back(std::move(c));
    }
    if (mSort->isChecked()) ClipTree::SortChildren(*target, true);
    Rebuild({target});
    SaveLibrary();
}

// Makes the name end in a lower-case ".xml". "a" becomes "a.xml", "a.b.txt" becomes "a.b.xml",
// "a.XML" becomes "a.xml". In ".xml" there is no name in front of the suffix, so it is extended to
// ".xml.xml".
QString TQvClipForm::ExportFileName(const QString& Chosen) {
    const QFileInfo fi(Chosen);
    const QString suffix = fi.suffix();
    if (suffix == u"xml" && !fi.completeBaseName().isEmpty()) return Chosen;
    if (suffix.isEmpty() || fi.completeBaseName().isEmpty()) return Chosen + QStringLiteral(".xml");
    return Chosen.left(Chosen.size() - suffix.size()) + QStringLiteral("xml");
}

void TQvClipForm::mClipsExportClick() {
    TClipsCopyForm f(FText, false, window());
    f.OnImage = OnImage;
    f.Fill(FLibrary.Root, true);
    if (!Exec(f)) return;
    const QString proposed = FPath + QStringLiteral("/Clips.xml");
    QString file = OnExportFileName ? OnExportFileName(proposed)
                                    : QFileDialog::getSaveFileName(window(), QString(), proposed,
                                                                   Tx("Misc", "8438", "Text clips") + QStringLiteral(" (*.xml)"));
    if (file.isEmpty()) return;
    file = ExportFileName(file);
    TClipNode out;
    // Unlike an import, an export keeps the shortcuts.
    f.CheckedNodes(out, true);
    QString error;
    if (!Clips::WriteLibraryFile(file, out, &error) && OnMessage) OnMessage(error);
}

void TQvClipForm::RestoreFrom(const QString& Name, const char* QuestionKey, const char* Question) {
    const QString file = FLibrary.FilePath(Name), bak = file + QStringLiteral(".bak");
    if (!QFileInfo::exists(bak)) return;
    if (!Ask(Tx("Messages", QuestionKey, Question))) return;
    // QFile::copy does not overwrite, so a partial file left from an earlier try has to go first.
    // The backup is copied to this side file before the current one is touched: if the copy fails,
    // the library file is still as it was.
    QFile::remove(file + QStringLiteral(".part~"));
    if (!QFile::copy(bak, file + QStringLiteral(".part~"))) return;
    // QFile::rename does not replace an existing file either, so the old one is removed just
    // before. The backup itself stays in place and can be restored again.
    QFile::remove(file);
    QFile::rename(file + QStringLiteral(".part~"), file);
    // Reads both the clips and the abbreviations again and replaces the nodes in memory.
    // SaveLibrary is not part of this path, so the owner has to be told separately below.
    LoadClips();
    if (OnLibrarySaved) OnLibrarySaved();
}

void TQvClipForm::mClipsRestoreClick() {
    RestoreFrom(QStringLiteral("Clips.XML"), "8401", "Restore the text clips from the last backup?");
}

void TQvClipForm::mAbbreviationRestoreClick() {
    RestoreFrom(QStringLiteral("Abbreviations.XML"), "8402", "Restore the abbreviations from the last backup?");
}
