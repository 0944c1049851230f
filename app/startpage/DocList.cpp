/*
 * Keeps a list widget in step with the tabs that a set of host callbacks reports, and turns
 * clicks, menu choices and drags on its rows back into host calls. Each row carries the index of
 * its tab as item data, so the rows can be sorted and still name their tab. The timer and the
 * commands go through UpdateList to an incremental sync, while a changed setting rebuilds the rows
 * from nothing. FActiveIndex holds the page last selected in the list, and -1 makes the next sync
 * select the active page again. Each host callback is tested before its call, so a partly filled
 * host only offers fewer functions.
 */
#include "DocList.h"

#include "app/dialogs/MinimumRowDelegate.h"
#include "common/MemIni.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kSection = QStringLiteral("SidebarDocumentList");
// The document's path, kept apart from the row text because the text is either the path or the
// caption, depending on FShowPath.
constexpr int kHintRole = Qt::UserRole + 1;
// The index of the row's tab in the list that FHost.Tabs returns. It says nothing about the row's
// place in the list box, which differs from it while the list is sorted.
constexpr int kPageRole = Qt::UserRole + 2;

}  // namespace

// Walks both strings with one index each, since equal numbers may be written with different
// lengths. For "file2" and "file10" the letters match, then the runs "2" and "10" differ in
// length, so "file2" comes first.
bool DocListLess(const QString& A, const QString& B) {
    // Runs of digits compare by their value, everything else letter by letter without regard to case (the
    // desktop's logical order of file names); a tie falls back to the plain order, so that the order is total.
    qsizetype i = 0, j = 0;
    while (i < A.size() && j < B.size()) {
        if (A[i].isDigit() && B[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < A.size() && A[ei].isDigit()) ++ei;
            while (ej < B.size() && B[ej].isDigit()) ++ej;
            // The runs stay text and are never turned into integers, so a number of any length
            // can't overflow. Leading zeros go first, but one digit is kept, so that "000" becomes
            // "0" and not an empty run.
            QStringView da = QStringView(A).mid(i, ei - i), db = QStringView(B).mid(j, ej - j);
            while (da.size() > 1 && da.front() == u'0') da = da.mid(1);
            while (db.size() > 1 && db.front() == u'0') db = db.mid(1);
            // Without leading zeros the longer run is the larger number; only runs of equal length
            // need a comparison digit by digit.
            if (da.size() != db.size()) return da.size() < db.size();
            if (const int c = da.compare(db); c != 0) return c < 0;
            i = ei;
            j = ej;
            continue;
        }
        // A digit against a letter also lands here and is ordered by character code.
        const QChar ca = A[i].toCaseFolded(), cb = B[j].toCaseFolded();
        if (ca != cb) return ca < cb;
        ++i;
        ++j;
    }
    // What is left after the common part decides, so "file" comes before "file1". The full lengths
    // would not do: "file01" and "file1" both have nothing left here, although their lengths
    // differ.
    if ((A.size() - i) != (B.size() - j)) return (A.size() - i) < (B.size() - j);
    // Reached by names that differ only in case or in leading zeros. "file01" and "file1" are told
    // apart here, and "file01" comes first because '0' is less than '1'.
    return A < B;
}

// Builds the toolbar, the list, the menu and the timer, then loads the settings. The host must be
// ready before the call, because SetCustomize at the end already asks it for the tabs. The English
// captions set here stay until the first showEvent calls SetLanguage.
TDocumentListForm::TDocumentListForm(TDocListHost Host, QWidget* Parent) : QWidget(Parent), FHost(std::move(Host)) {
    setObjectName(QStringLiteral("DocumentListForm"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(1, 1, 1, 1);
    l->setSpacing(1);
    ElToolbar4 = new QToolBar(this);
    ElToolbar4->setObjectName(QStringLiteral("ElToolbar4"));
    ElToolbar4->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The desktop's icon theme where it has the picture, else the style's own drawing: never a bare caption.
    auto image = [this](const char* Theme, QStyle::StandardPixmap Drawn) {
        return QIcon::fromTheme(QLatin1String(Theme), style()->standardIcon(Drawn));
    };
    tbNewDoc = ElToolbar4->addAction(image("document-new", QStyle::SP_FileIcon), QStringLiteral("New"));
    tbDeleteSelected = ElToolbar4->addAction(image("window-close", QStyle::SP_DialogCloseButton), QStringLiteral("Close"));
    ElToolbar4->addSeparator();
    tbMoveLeftDocs = ElToolbar4->addAction(image("go-previous", QStyle::SP_ArrowLeft), QStringLiteral("<"));
    tbMoveRightDocs = ElToolbar4->addAction(image("go-next", QStyle::SP_ArrowRight), QStringLiteral(">"));
    // Nothing is selected yet; UpdateButtons enables these three once there is a selection to work
    // on.
    for (QAction* a : {tbDeleteSelected, tbMoveLeftDocs, tbMoveRightDocs}) a->setEnabled(false);
    l->addWidget(ElToolbar4);
    Listbox1 = new QListWidget(this);
    Listbox1->setObjectName(QStringLiteral("Listbox1"));
    Listbox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Listbox1->setUniformItemSizes(true);
    Listbox1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The viewport, not the list widget itself, receives the mouse events of an item view, so the
    // filter for Ctrl+drag has to sit there.
    Listbox1->viewport()->installEventFilter(this);
    l->addWidget(Listbox1, 1);

    connect(tbNewDoc, &QAction::triggered, this, [this] { if (FHost.NewDocument) FHost.NewDocument(); });
    connect(tbDeleteSelected, &QAction::triggered, this, [this] { CloseSelected(); });
    connect(tbMoveLeftDocs, &QAction::triggered, this, [this] { MoveSelected(false); });
    connect(tbMoveRightDocs, &QAction::triggered, this, [this] { MoveSelected(true); });
    connect(Listbox1, &QListWidget::itemClicked, this, [this](QListWidgetItem* Item) {
        // Ctrl and Shift extend the selection only.
        if (QApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
            UpdateButtons();
            return;
        }
        RowClicked(Item);
    });
    connect(Listbox1, &QListWidget::itemActivated, this, [this](QListWidgetItem* Item) { RowClicked(Item); });
    // Selections made by the program come through here too. They only refresh the buttons and
    // don't activate a tab, so a sync can't feed back into the host.
    connect(Listbox1, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });

    PopupMenu = new QMenu(this);
    mNew = PopupMenu->addAction(QStringLiteral("New"));
    mOpen = PopupMenu->addAction(QStringLiteral("Open"));
    PopupMenu->addSeparator();
    tabClose = PopupMenu->addAction(QStringLiteral("Close"));
    tabCloseAll = PopupMenu->addAction(QStringLiteral("Close all"));
    PopupMenu->addSeparator();
    mMoveRight = PopupMenu->addAction(QStringLiteral("Move"));
    mMoveLeft = PopupMenu->addAction(QStringLiteral("Move left"));
    tabCloseAllNotThis = PopupMenu->addAction(QStringLiteral("Close all except current"));
    PopupMenu->addSeparator();
    mCompare = PopupMenu->addMenu(QStringLiteral("Compare"));
    mTabReadOnly = PopupMenu->addAction(QStringLiteral("Read Only"));
    mTabReadOnly->setCheckable(true);
    tabOpenInNew = PopupMenu->addAction(QStringLiteral("Open in Notepad"));
    tabReload = PopupMenu->addAction(QStringLiteral("Reload"));
    ElMenuItem360 = PopupMenu->addMenu(QStringLiteral("File"));
    tabPrintPreview = PopupMenu->addAction(QStringLiteral("Print preview"));
    tabPrint = PopupMenu->addAction(QStringLiteral("Print"));
    PopupMenu->addSeparator();
    tabAddToProject = PopupMenu->addAction(QStringLiteral("Add to Project"));
    tabCopyPath = PopupMenu->addAction(QStringLiteral("Copy file path"));
    tabCopyFileName = PopupMenu->addAction(QStringLiteral("Copy file name"));
    PopupMenu->addSeparator();
    // The command's name serves both as the action's object name and as the argument to the host.
    // The lambda keeps the bare pointer, so Command must be a string literal, which lives as long
    // as the program.
    auto command = [this](QAction* A, const char* Command) {
        A->setObjectName(QLatin1String(Command));
        connect(A, &QAction::triggered, this, [this, Command] {
            if (FHost.TabCommand) FHost.TabCommand(QLatin1String(Command));
        });
    };
    // SetLanguage finds the entries of this submenu and of the next one by position. A new entry
    // or another order here needs the same change there.
    command(mCompare->addAction(QStringLiteral("Right")), "mTabCompareRight");
    command(mCompare->addAction(QStringLiteral("Open")), "mTabCompareWithOpen");
    command(mCompare->addAction(QStringLiteral("File...")), "mTabCompareWithFile");
    command(mCompare->addAction(QStringLiteral("Saved")), "mTabCompareWithSaved");
    command(ElMenuItem360->addAction(QStringLiteral("Rename")), "tabFileRename");
    command(ElMenuItem360->addAction(QStringLiteral("Rename and move")), "tabFileRenameMove");
    command(ElMenuItem360->addAction(QStringLiteral("Delete")), "tabFileDelete");
    command(tabCloseAllNotThis, "tabCloseAllNotThis");
    command(mTabReadOnly, "mTabReadOnly");
    command(tabOpenInNew, "tabOpenInNew");
    command(tabReload, "tabReload");
    command(tabPrintPreview, "tabPrintPreview");
    command(tabPrint, "tabPrint");
    command(tabAddToProject, "tabAddToProject");
    command(tabCopyPath, "tabCopyPath");
    command(tabCopyFileName, "tabCopyFileName");
    mOptions = PopupMenu->addMenu(QStringLiteral("Options"));
    mOptSortNone = mOptions->addAction(QStringLiteral("No sort"));
    mOptSortAsc = mOptions->addAction(QStringLiteral("Asc sort"));
    mOptions->addSeparator();
    mOptShowPath = mOptions->addAction(QStringLiteral("Show path"));
    // The two sort entries are not in an action group, so Qt doesn't keep them exclusive;
    // SetSorted sets both check marks itself.
    for (QAction* a : {mOptSortNone, mOptSortAsc, mOptShowPath}) a->setCheckable(true);
    connect(mNew, &QAction::triggered, this, [this] { if (FHost.NewDocument) FHost.NewDocument(); });
    connect(mOpen, &QAction::triggered, this, [this] { if (FHost.OpenDocument) FHost.OpenDocument(); });
    connect(tabClose, &QAction::triggered, this, [this] { CloseSelected(); });
    connect(tabCloseAll, &QAction::triggered, this, [this] { if (FHost.CloseAll) FHost.CloseAll(); });
    connect(mMoveRight, &QAction::triggered, this, [this] { MoveSelected(true); });
    connect(mMoveLeft, &QAction::triggered, this, [this] { MoveSelected(false); });
    connect(mOptShowPath, &QAction::triggered, this, [this] { SetShowPath(mOptShowPath->isChecked()); });
    connect(mOptSortAsc, &QAction::triggered, this, [this] { SetSorted(true); });
    connect(mOptSortNone, &QAction::triggered, this, [this] { SetSorted(false); });
    // The position arrives in viewport coordinates, hence the mapping through the viewport. The
    // menu is prepared at each opening, because the selection and the active group may have
    // changed since the last one.
    connect(Listbox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { PreparePopup()->popup(Listbox1->viewport()->mapToGlobal(At)); });

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { UpdateList(); });
    Timer1->start();
    // Comes last because it sets the check marks of the option actions and fills the list, which
    // must all exist by now.
    SetCustomize();
}

TDocumentListForm::~TDocumentListForm() = default;

// Without a translator in the host the English default is returned, so callers get a usable
// caption in both cases.
QString TDocumentListForm::T(const char* Section, const char* Key, const char* Default) const {
    const QString d = QString::fromUtf8(Default);
    return FHost.Text ? FHost.Text(QString::fromLatin1(Section), QString::fromLatin1(Key), d) : d;
}

// Sets the captions again from the host's texts. It runs at each show, so a language changed while
// the panel was hidden appears when it opens.
void TDocumentListForm::SetLanguage() {
    tbNewDoc->setToolTip(T("Hints", "001", "New"));
    tbDeleteSelected->setToolTip(T("Hints", "286", "Close selected documents"));
    tbMoveLeftDocs->setToolTip(T("Hints", "288", "Move to the left tab group"));
    tbMoveRightDocs->setToolTip(T("Hints", "287", "Move to the right tab group"));
    mNew->setText(T("Menu", "0000", "New"));
    mOpen->setText(T("Menu", "0001", "Open"));
    tabClose->setText(T("Menu", "0015", "Close"));
    tabCloseAll->setText(T("Menu", "0016", "Close all"));
    mMoveLeft->setText(T("Menu", "10010", "Move left"));
    mMoveRight->setText(T("Menu", "10011", "Move"));
    mOptions->setTitle(T("Misc", "061", "Options"));
    mOptSortNone->setText(T("Options EditMisc", "118", "No sort"));
    mOptSortAsc->setText(T("Options EditMisc", "116", "Asc sort"));
    mOptShowPath->setText(T("Options EditMisc", "119", "Show path"));
    tabCloseAllNotThis->setText(T("Menu", "10014", "Close all except current"));
    mCompare->setTitle(T("Menu", "6009", "Compare"));
    // The indexes below follow the order in which the constructor filled the two submenus: four
    // entries in the first, three in the second.
    const QList<QAction*> compare = mCompare->actions(), file = ElMenuItem360->actions();
    compare[0]->setText(T("Menu", "10025", "Right"));
    compare[1]->setText(T("Menu", "10026", "Open"));
    compare[2]->setText(T("Menu", "6010", "File..."));
    compare[3]->setText(T("Menu", "6011", "Saved"));
    file[0]->setText(T("Menu", "0027", "Rename"));
    file[1]->setText(T("Menu", "0028", "Rename and move"));
    file[2]->setText(T("Menu", "0025", "Delete"));
    ElMenuItem360->setTitle(T("Misc", "249", "File"));
    tabPrint->setText(T("Menu", "0009", "Print"));
    tabPrintPreview->setText(T("Menu", "0008", "Print preview"));
    mTabReadOnly->setText(T("Messages", "016", "Read only"));
    tabReload->setText(T("Misc", "046", "Reload"));
    tabAddToProject->setText(T("Misc", "058", "Add to Project"));
    tabCopyPath->setText(T("Misc", "059", "Copy file path"));
    tabCopyFileName->setText(T("Misc", "233", "Copy file name"));
    tabOpenInNew->setText(T("Misc", "124", "Open in Notepad"));
}

// Reads the settings into the fields, the check marks and the row height, then rebuilds the rows.
// It can be called again at any time after construction; without a settings object it goes back to
// captions in sorted order.
void TDocumentListForm::SetCustomize() {
    bool path = false;
    int sort = 1;
    if (FHost.Settings) {
        path = FHost.Settings->ReadBool(kSection, QStringLiteral("ShowPath"), false);
        sort = FHost.Settings->ReadInteger(kSection, QStringLiteral("SortType"), 1);
    }
    FShowPath = path;
    // Any value but 0 counts as sorted, although SetSorted writes only 0 and 1.
    FSorted = sort != 0;
    mOptShowPath->setChecked(FShowPath);
    mOptSortAsc->setChecked(FSorted);
    mOptSortNone->setChecked(!FSorted);
    // The font's height plus 4, but at least 20: a height of 15 gives 19 and is raised to 20, a
    // height of 18 gives 22.
    const int h = std::max(fontMetrics().height() + 4, 20);
    // A second call finds the delegate of the first one and only changes its height. The list
    // widget doesn't take ownership through setItemDelegate, so the delegate gets it as its
    // parent.
    auto* rows = dynamic_cast<TMinimumRowDelegate*>(Listbox1->itemDelegate());
    if (!rows) {
        rows = new TMinimumRowDelegate(Listbox1);
        Listbox1->setItemDelegate(rows);
    }
    rows->Height = h;
    // The view doesn't notice a changed field of the delegate, so the layout has to be asked for.
    Listbox1->doItemsLayout();
    RebuildList();
}

// setChecked doesn't emit triggered, so the action's own handler, which calls this method, isn't
// entered again.
void TDocumentListForm::SetShowPath(bool On) {
    FShowPath = On;
    mOptShowPath->setChecked(On);
    if (FHost.Settings) FHost.Settings->WriteBool(kSection, QStringLiteral("ShowPath"), On);
    RebuildList();
}

void TDocumentListForm::SetSorted(bool On) {
    FSorted = On;
    // A click on the entry that is already checked has just unchecked it. Setting both marks from
    // On restores it and keeps exactly one of the two checked.
    mOptSortAsc->setChecked(On);
    mOptSortNone->setChecked(!On);
    if (FHost.Settings) FHost.Settings->WriteInteger(kSection, QStringLiteral("SortType"), On ? 1 : 0);
    RebuildList();
}

// While the panel is hidden the timer's calls change nothing, so the list may be out of date; it
// is synced here at once instead of at the next tick.
void TDocumentListForm::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    SetLanguage();
    UpdateList();
}

// A tab without a path, such as a document not saved yet, shows its caption even when paths are
// switched on.
QString TDocumentListForm::RowText(const TDocListTab& Tab) const {
    return FShowPath && !Tab.Hint.isEmpty() ? Tab.Hint : Tab.Caption;
}

// The entry for the timer, the show event and the commands. The commands pass Force, because they
// have just changed the tabs and the rows must follow even in a hidden panel.
void TDocumentListForm::UpdateList(bool Force) {
    if (IsClosing() || (!Force && !isVisible())) return;
    SyncWithPageControl();
    UpdateButtons();
}

// Sets the three selection buttons from the list and the active group. Without a host callback the
// group counts as 0, which leaves only the move to the right.
void TDocumentListForm::UpdateButtons() {
    const int group = FHost.ActiveGroup ? FHost.ActiveGroup() : 0;
    const bool any = Listbox1->count() > 0 && !Listbox1->selectedItems().isEmpty();
    // Groups run from 0 to 5: in group 0 nothing lies to the left, in group 5 nothing to the
    // right.
    tbMoveLeftDocs->setEnabled(any && group > 0);
    tbMoveRightDocs->setEnabled(any && group < 5);
    tbDeleteSelected->setEnabled(any && Listbox1->currentItem());
}

// Compares rows and tabs page by page and rewrites only what differs. When B is closed out of A,
// B, C, the row of page 2 is deleted and the row of page 1 changes from B to C, so FLastChanges
// becomes 2 and the rows are sorted again.
void TDocumentListForm::SyncWithPageControl() {
    FLastChanges = 0;
    if (IsClosing()) return;
    const QList<TDocListTab> tabs = FHost.Tabs ? FHost.Tabs() : QList<TDocListTab>();
    if (tabs.isEmpty()) {
        if (Listbox1->count() > 0) {
            FLastChanges = Listbox1->count();
            Listbox1->clear();
        }
        FActiveIndex = -1;
        return;
    }
    // Rows are matched to tabs by their page; a row of a page that no longer exists goes.
    bool changed = false;
    // Holds back painting while rows are removed, added and sorted, so that no half-done state
    // shows. Each path from here on must reach the matching call at the end.
    Listbox1->setUpdatesEnabled(false);
    // Backwards, because taking a row out moves the rows after it up by one.
    for (int r = Listbox1->count() - 1; r >= 0; --r)
        if (Listbox1->item(r)->data(kPageRole).toInt() >= tabs.size()) {
            delete Listbox1->takeItem(r);
            changed = true;
            ++FLastChanges;
        }
    for (int i = 0; i < tabs.size(); ++i) {
        QListWidgetItem* row = nullptr;
        for (int r = 0; r < Listbox1->count() && !row; ++r)
            if (Listbox1->item(r)->data(kPageRole).toInt() == i) row = Listbox1->item(r);
        if (!row) {
            // The constructor with the list as parent appends the row at the end; SortAndSelect
            // puts it in its place afterwards.
            row = new QListWidgetItem(Listbox1);
            row->setData(kPageRole, i);
        } else if (row->data(kHintRole).toString() == tabs[i].Hint && row->text() == RowText(tabs[i])) {
            // The row is up to date and keeps its place, its selection and its painting.
            continue;
        }
        row->setText(RowText(tabs[i]));
        row->setData(kHintRole, tabs[i].Hint);
        row->setToolTip(tabs[i].Hint.isEmpty() ? row->text() : tabs[i].Hint);
        row->setIcon(tabs[i].Icon);
        changed = true;
        ++FLastChanges;
    }
    const int active = FHost.ActivePage ? FHost.ActivePage() : -1;
    if (changed) {
        FActiveIndex = -1;
        // A rewritten text may belong elsewhere in the sorted order, so the whole list is sorted
        // again, and the selection goes back to the active page alone.
        SortAndSelect();
    } else if (active != FActiveIndex || Listbox1->selectedItems().isEmpty()) {
        // Reached only when the active page has changed or nothing is selected. In other cases the
        // selection stays as it is, otherwise each tick of the timer would undo a selection of
        // several rows.
        FActiveIndex = active;
        if (active >= 0 && active < tabs.size())
            for (int r = 0; r < Listbox1->count(); ++r)
                if (Listbox1->item(r)->data(kPageRole).toInt() == active) {
                    Listbox1->clearSelection();
                    Listbox1->setCurrentRow(r);
                    // In extended selection mode a row made current isn't certain to be selected
                    // as well, so this is done explicitly.
                    Listbox1->item(r)->setSelected(true);
                    break;
                }
    }
    Listbox1->setUpdatesEnabled(true);
}

// Used when the settings change, since then the text or the order of all rows may be different.
// Unlike the sync it drops the old rows and doesn't ask whether the panel is visible.
void TDocumentListForm::RebuildList() {
    Listbox1->setUpdatesEnabled(false);
    Listbox1->clear();
    const QList<TDocListTab> tabs = FHost.Tabs ? FHost.Tabs() : QList<TDocListTab>();
    for (int i = 0; i < tabs.size(); ++i) {
        auto* row = new QListWidgetItem(RowText(tabs[i]), Listbox1);
        row->setData(kPageRole, i);
        row->setData(kHintRole, tabs[i].Hint);
        row->setToolTip(tabs[i].Hint.isEmpty() ? row->text() : tabs[i].Hint);
        row->setIcon(tabs[i].Icon);
    }
    // The new rows carry no selection; SortAndSelect sets the field again unless it returns early,
    // and then -1 lets the next sync select.
    FActiveIndex = -1;
    SortAndSelect();
    Listbox1->setUpdatesEnabled(true);
}

// Takes the rows out, orders them and puts the same items back, then selects the active page.
// Between takeItem and addItem the list doesn't own the rows, so nothing in between may return
// early.
void TDocumentListForm::SortAndSelect() {
    if (IsClosing() || Listbox1->count() == 0) return;
    const int active = FHost.ActivePage ? FHost.ActivePage() : -1;
    QList<QListWidgetItem*> rows;
    while (Listbox1->count() > 0) rows << Listbox1->takeItem(0);
    // Both sorts are stable, so rows that compare equal keep their earlier order and don't jump
    // about between two refreshes.
    if (FSorted)
        std::stable_sort(rows.begin(), rows.end(),
                         [](QListWidgetItem* A, QListWidgetItem* B) { return DocListLess(A->text(), B->text()); });
    else
        std::stable_sort(rows.begin(), rows.end(), [](QListWidgetItem* A, QListWidgetItem* B) {
            return A->data(kPageRole).toInt() < B->data(kPageRole).toInt();
        });
    for (QListWidgetItem* r : rows) Listbox1->addItem(r);
    Listbox1->clearSelection();
    for (int r = 0; r < Listbox1->count(); ++r)
        if (Listbox1->item(r)->data(kPageRole).toInt() == active) {
            Listbox1->setCurrentRow(r);
            Listbox1->item(r)->setSelected(true);
            break;
        }
    FActiveIndex = active;
}

// Finds the row's tab again in a fresh list from the host instead of using the stored page, which
// may be out of date since the last sync. If no tab matches, nothing is activated and the next
// sync corrects the row.
void TDocumentListForm::RowClicked(QListWidgetItem* Item) {
    if (!Item) {
        tbDeleteSelected->setEnabled(false);
        return;
    }
    tbDeleteSelected->setEnabled(true);
    // The timer rests while the host activates the tab, so that a tick can't sync the list in the
    // middle of the call. Each way out below has to start it again.
    Timer1->stop();
    // The tab whose caption is the row's file name and whose path is the row's: two documents of one name in
    // different folders are told apart by the path.
    const QList<TDocListTab> tabs = FHost.Tabs ? FHost.Tabs() : QList<TDocListTab>();
    // Everything needed from the row is read before the host is called, as the item might be
    // deleted by a refresh during that call.
    const QString hint = Item->data(kHintRole).toString();
    // With paths shown, the file name is cut from the text: "dir/a.txt" gives "a.txt", which is
    // compared with the caption. The whole text is compared too, for rows that show a caption in
    // spite of the setting.
    const QString name = FShowPath ? QFileInfo(Item->text()).fileName() : Item->text();
    int found = -1;
    for (int i = 0; i < tabs.size() && found < 0; ++i)
        if (tabs[i].Hint == hint && (tabs[i].Caption == name || tabs[i].Caption == Item->text())) found = i;
    if (found >= 0 && FHost.ActivateTab) FHost.ActivateTab(found);
    // Recording the page here keeps the next sync from selecting it once more. After a miss this
    // is -1, so the sync selects the page that is really active.
    FActiveIndex = found;
    UpdateButtons();
    Timer1->start();
}

void TDocumentListForm::CloseSelected() {
    QList<int> pages;
    for (int r = Listbox1->count() - 1; r >= 0; --r)
        if (Listbox1->item(r)->isSelected()) pages << Listbox1->item(r)->data(kPageRole).toInt();
    if (pages.isEmpty() || !FHost.CloseTabs) return;
    // From the last page down, so that each index still names its tab when it closes.
    std::sort(pages.begin(), pages.end(), std::greater<int>());
    FHost.CloseTabs(pages);
    // Reads the tabs again instead of assuming that all of them closed, since the host may have
    // kept some open.
    UpdateList(true);
}

// Moves the selected tabs one group on, from group 2 to 3 or to 1. At the first and last group, or
// when the host says that the target isn't visible, nothing happens.
void TDocumentListForm::MoveSelected(bool Right) {
    const int group = FHost.ActiveGroup ? FHost.ActiveGroup() : 0;
    if ((Right && group >= 5) || (!Right && group <= 0) || !FHost.MoveTabs) return;
    const int target = Right ? group + 1 : group - 1;
    if (FHost.GroupVisible && !FHost.GroupVisible(target)) return;
    QList<int> pages;
    for (int r = 0; r < Listbox1->count(); ++r)
        if (Listbox1->item(r)->isSelected()) pages << Listbox1->item(r)->data(kPageRole).toInt();
    if (pages.isEmpty()) return;
    // From the last page down, as in CloseSelected: when pages 1 and 3 move, taking out 3 first
    // leaves 1 valid.
    std::sort(pages.begin(), pages.end(), std::greater<int>());
    FHost.MoveTabs(target, pages);
    UpdateList(true);
}

// Sets what the menu shows from the selection, the active group and the host, and returns the one
// menu the panel owns. It doesn't open it, so the result can be examined without a popup.
QMenu* TDocumentListForm::PreparePopup() {
    const int selected = int(Listbox1->selectedItems().size());
    const bool empty = Listbox1->count() == 0;
    const int group = FHost.ActiveGroup ? FHost.ActiveGroup() : 0;
    const bool one = !empty && selected <= 1;
    tabClose->setVisible(!empty);
    tabCloseAll->setVisible(!empty);
    // The menu offers one direction only: right from group 0, left from all others. The toolbar
    // offers both where they exist.
    mMoveRight->setVisible(group == 0);
    mMoveLeft->setVisible(group > 0);
    // The commands on one document only while at most one row is selected.
    for (QAction* a : {tabCloseAllNotThis, mCompare->menuAction(), mTabReadOnly, tabOpenInNew, tabReload, ElMenuItem360->menuAction(),
                       tabPrintPreview, tabPrint, tabCopyPath, tabCopyFileName})
        a->setVisible(one);
    // A click toggles the check mark by itself, so it is set again from the document's real state
    // before each opening.
    mTabReadOnly->setChecked(one && FHost.ActiveReadOnly && FHost.ActiveReadOnly());
    tabAddToProject->setVisible(!empty);
    // A single document needs an open project, while for two or more selected rows the entry is
    // enabled in any case.
    tabAddToProject->setEnabled(!empty && (selected > 1 || (FHost.ProjectOpen && FHost.ProjectOpen())));
    return PopupMenu;
}

// Translates rows into pages and lets the host move the tab. In sorted order a dropped row would
// go straight back to its place, so the call is ignored there.
void TDocumentListForm::DragRow(int From, int To) {
    if (FSorted || !FHost.ReorderTab || From < 0 || From >= Listbox1->count()) return;
    const int from = Listbox1->item(From)->data(kPageRole).toInt();
    const int last = Listbox1->count() - 1;
    // A drop below the rows, or a row number too large, means the last row: with 5 rows, -1
    // becomes row 4.
    const int to = Listbox1->item(To < 0 || To > last ? last : To)->data(kPageRole).toInt();
    if (from == to) return;
    FHost.ReorderTab(from, to);
    // The host has changed the order of the tabs, so the page remembered as active may now be
    // another document; -1 forces a new selection.
    FActiveIndex = -1;
    UpdateList(true);
}

// Follows a Ctrl+drag through press, move and release. Press and move are passed on, so the list
// handles its selection as usual; only the release that ends a drag is kept from it.
bool TDocumentListForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Listbox1 && Watched == Listbox1->viewport()) {
        switch (Event->type()) {
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(Event);
            // Each press starts afresh, in case the release of an earlier drag never arrived.
            FDragging = false;
            FDragRow = -1;
            if (m->button() == Qt::LeftButton && (m->modifiers() & Qt::ControlModifier)) {
                // A press beside the rows finds no item and gives row -1, and the move handler
                // then starts no drag.
                FDragRow = Listbox1->row(Listbox1->itemAt(m->position().toPoint()));
                FDragStart = m->position().toPoint();
            }
            break;
        }
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(Event);
            // The pointer must travel more than 5 pixels, counted as horizontal plus vertical
            // distance: 3 and 2 is still a click, 3 and 3 is a drag.
            if (FDragRow >= 0 && (m->position().toPoint() - FDragStart).manhattanLength() > 5) FDragging = true;
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* m = static_cast<QMouseEvent*>(Event);
            if (FDragging) {
                QListWidgetItem* target = Listbox1->itemAt(m->position().toPoint());
                // The row is copied and the state cleared before DragRow runs, because that calls
                // the host and may cause further events.
                const int from = FDragRow;
                FDragging = false;
                FDragRow = -1;
                DragRow(from, target ? Listbox1->row(target) : -1);
                return true;  // a drop is no click
            }
            FDragRow = -1;
            break;
        }
        default: break;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}
