// The local panes of the file manager: the folder's entries as our own list (the shell list's stand-in), with a
// " .. " row, four fixed columns, five view styles, hidden files by the dot rule and a sort kept across folders.
#include "FMFormUnit.h"

#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

// Builds one folder pane around a single item model that the detailed and the icon view share, so
// a change of view style needs no second list. SetFolder, Refresh and the setters for style, sort
// and filters end in Fill, which reads the folder again, sorts the entries and rebuilds the rows.
// While it works, FFilling silences the handlers for selection and item changes, so that they
// react to the user and not to the rebuild. Item pointers and row numbers do not outlive a Fill;
// the path kept in each name item is what identifies an entry. Results leave through callbacks,
// which are tested before they are called.
const char* const kFMColumnNames[4] = {"System.ItemNameDisplay", "System.Size", "System.ItemTypeText", "System.DateModified"};

namespace {

// These roles are set on the name item in column 0 only, so lookups go through CaptionItem and not
// through the cell that was clicked.
constexpr int kPathRole = Qt::UserRole + 1;
constexpr int kDirRole = Qt::UserRole + 2;
constexpr int kParentRole = Qt::UserRole + 3;
// The spaces are part of the caption. Code that must leave this row out tests kParentRole and not
// the text.
const QString kParentCaption = QStringLiteral(" .. ");

QString SizeText(qint64 Bytes, const QString& BytesWord) {
    // Below a kilobyte the bytes themselves (a 4-byte file is no "1 KB"); above, whole kilobytes as a shell list
    // shows them.
    if (Bytes < 1024) return QLocale().toString(Bytes) + u' ' + BytesWord;
    // Rounds up: 1024 bytes give 2047 / 1024 = 1 KB, and 1025 bytes give 2048 / 1024 = 2 KB.
    const qint64 kb = (Bytes + 1023) / 1024;
    return QLocale().toString(kb) + QStringLiteral(" KB");
}

// Returns a null icon when the file is no readable image or is larger than 32 MB, and Fill then
// falls back to the ordinary file icon. It runs for each file during a fill in the thumbnail
// style, so its cost decides how long the pane blocks.
QIcon Thumbnail(const QFileInfo& Info, int Size) {
    // The format is asked for first because it needs little more than the start of the file; files
    // that are no images drop out here without being decoded.
    const QByteArray fmt = QImageReader::imageFormat(Info.filePath());
    if (fmt.isEmpty() || Info.size() > 32 * 1024 * 1024) return QIcon();
    QImageReader r(Info.filePath());
    const QSize s = r.size();
    // The scaled size is set before read, so a format that supports it can decode straight to the
    // small size. With Size 96 a picture of 1920 x 1080 becomes 96 x 54. When the reader can't
    // tell the size beforehand, the picture is read unscaled.
    if (s.isValid()) r.setScaledSize(s.scaled(Size, Size, Qt::KeepAspectRatio));
    const QImage img = r.read();
    return img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img));
}

// Mouse presses of the lists activate their pane; the detailed view's header shows the column switches.
class TPaneEvents : public QObject {
public:
    // One filter serves both a list and its viewport, since mouse presses arrive at the viewport
    // and keys at the list. The pane is its parent and deletes it, so P stays valid for the
    // filter's life.
    TPaneEvents(TFMLocalPane* Pane) : QObject(Pane), P(Pane) {}
    bool eventFilter(QObject* O, QEvent* E) override {
        if (E->type() == QEvent::MouseButtonPress || E->type() == QEvent::FocusIn)
            if (P->OnActivated) P->OnActivated();
        // Keys count only when the list itself has them: a name editor's Enter passed on to the viewport is not
        // a double-click.
        if (!qobject_cast<QAbstractItemView*>(O) || QApplication::focusWidget() != O) return false;
        // The list's own keys win over the window's shortcuts while it has the focus.
        if (E->type() == QEvent::ShortcutOverride) {
            auto* k = static_cast<QKeyEvent*>(E);
            if (k->modifiers() == Qt::NoModifier && (k->key() == Qt::Key_F2 || k->key() == Qt::Key_Delete)) {
                // Accepting the override makes Qt deliver the key as a normal KeyPress instead of
                // firing a shortcut; the branch below then handles it.
                E->accept();
                return true;
            }
        }
        if (E->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(E);
            if (k->key() == Qt::Key_F2 && k->modifiers() == Qt::NoModifier) {
                P->EditCurrent();
                return true;
            }
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                P->Activate();
                return true;
            }
            // Without a handler the key falls through to the view's own processing.
            if (k->key() == Qt::Key_Delete && P->OnDeleteKey) {
                P->OnDeleteKey();
                return true;
            }
            if (k->key() == Qt::Key_Backspace) {
                P->GoUp();
                return true;
            }
        }
        return false;
    }
    TFMLocalPane* P;
};

}  // namespace

// Creates the widgets, joins both views to one model and wires the events. No folder is set yet,
// so the list stays empty until SetFolder succeeds. Text and the other callbacks are still unset
// here too, which is why the handlers look them up when they run.
TFMLocalPane::TFMLocalPane(bool Left, QWidget* Parent) : QWidget(Parent), FLeft(Left) {
    setObjectName(Left ? QStringLiteral("LeftPane") : QStringLiteral("RightPane"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(1);
    Toolbar = new QToolBar(this);
    Toolbar->setObjectName(Left ? QStringLiteral("RzToolbar1") : QStringLiteral("RzToolbar2"));
    Toolbar->setIconSize(QSize(16, 16));
    auto button = [this](const char* Name) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(Name));
        Toolbar->addWidget(b);
        return b;
    };
    RzToolButtonUp = button(Left ? "RzToolButtonUp" : "RzToolButtonRightUp");
    RzToolButtonView = button(Left ? "RzToolButtonView" : "RzToolButtonRightView");
    RzToolButtonFavorites = button(Left ? "RzToolButtonFavorites" : "RzToolButtonRightFavorites");
    ShellCombo = new QComboBox(this);
    ShellCombo->setObjectName(Left ? QStringLiteral("ShellComboLeft") : QStringLiteral("ShellComboRight"));
    ShellCombo->setEditable(true);
    // Typed text must not become an entry: FillCombo alone decides what the combo holds.
    ShellCombo->setInsertPolicy(QComboBox::NoInsert);
    ShellCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ShellCombo->setMinimumContentsLength(10);
    Toolbar->addWidget(ShellCombo);
    lay->addWidget(Toolbar);
    connect(RzToolButtonUp, &QToolButton::clicked, this, [this] {
        if (OnActivated) OnActivated();
        GoUp();
    });
    connect(ShellCombo, &QComboBox::activated, this, [this](int I) {
        if (OnActivated) OnActivated();
        SetFolder(ShellCombo->itemData(I).toString().isEmpty() ? ShellCombo->itemText(I) : ShellCombo->itemData(I).toString());
    });
    connect(ShellCombo->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        const QString typed = QDir::fromNativeSeparators(ShellCombo->lineEdit()->text().trimmed());
        // A relative entry is taken from the shown folder: with /srv/data open, "logs" leads to
        // /srv/data/logs and ".." to /srv. When the folder can't be opened, FillCombo puts the
        // current path back over the typed text.
        if (!SetFolder(QDir::isAbsolutePath(typed) ? typed : FFolder + u'/' + typed)) FillCombo();
    });

    Model = new QStandardItemModel(0, 4, this);
    FStack = new QStackedWidget(this);
    DetailView = new QTreeView(FStack);
    DetailView->setObjectName(Left ? QStringLiteral("ShellListLeft") : QStringLiteral("ShellListRight"));
    DetailView->setModel(Model);
    DetailView->setRootIsDecorated(false);
    DetailView->setUniformRowHeights(true);
    DetailView->setItemsExpandable(false);
    DetailView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DetailView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DetailView->setAllColumnsShowFocus(true);
    DetailView->header()->setSectionsClickable(true);
    DetailView->header()->setSortIndicatorShown(true);
    DetailView->header()->setStretchLastSection(false);
    DetailView->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    // Defaults that fit a half window: the date column stays in view.
    DetailView->setColumnWidth(0, 160);
    DetailView->setColumnWidth(1, 70);
    DetailView->setColumnWidth(2, 90);
    // The date as the rows write it, in the list's font, with room for the cell's margins.
    const QString sampleDate = QLocale().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58)), QLocale::ShortFormat);
    DetailView->setColumnWidth(3, std::max(120, DetailView->fontMetrics().horizontalAdvance(sampleDate) + 24));
    IconView = new QListView(FStack);
    IconView->setObjectName(Left ? QStringLiteral("ShellListLeftIcons") : QStringLiteral("ShellListRightIcons"));
    IconView->setModel(Model);
    // Has to follow setModel, which gives the view a selection model of its own. The methods below
    // ask DetailView for the current row and the selection even while IconView is the one on
    // screen, and that works only because this object is shared.
    IconView->setSelectionModel(DetailView->selectionModel());
    IconView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    IconView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    IconView->setResizeMode(QListView::Adjust);
    // Static keeps the user from dragging icons about. Because it is set explicitly, setViewMode
    // leaves it alone when the style changes later.
    IconView->setMovement(QListView::Static);
    FStack->addWidget(DetailView);
    FStack->addWidget(IconView);
    lay->addWidget(FStack, 1);
    InfoPanel = new QLabel(this);
    InfoPanel->setObjectName(Left ? QStringLiteral("InfoPanel1") : QStringLiteral("InfoPanel2"));
    lay->addWidget(InfoPanel);

    connect(DetailView->header(), &QHeaderView::sectionClicked, this, [this](int C) { HeaderClick(C); });
    connect(DetailView->header(), &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
        QMenu m(this);
        m.setObjectName(QStringLiteral("popFMColumns"));
        static const char* const kColumnEntries[] = {"fmColumnName", "fmColumnSize", "fmColumnType", "fmColumnDate"};
        const QStringList names{Text ? Text("FTP", "623", "Name") : QStringLiteral("Name"),
                                Text ? Text("FTP", "624", "Size") : QStringLiteral("Size"),
                                Text ? Text("FTP", "625", "Type") : QStringLiteral("Type"),
                                Text ? Text("FTP", "626", "Date") : QStringLiteral("Date")};
        // Starts at 1 because the name column can't be switched off; SetColumnShown refuses it as
        // well.
        for (int c = 1; c < 4; ++c) {
            QAction* a = m.addAction(names[c]);
            a->setObjectName(QLatin1String(kColumnEntries[c]));
            a->setCheckable(true);
            // Set before toggled is connected, so that showing the present state is not reported
            // as a change by the user.
            a->setChecked(ColumnShown(c));
            connect(a, &QAction::toggled, this, [this, c](bool On) {
                SetColumnShown(c, On);
                if (OnColumnChanged) OnColumnChanged(c, On);
            });
        }
        m.exec(DetailView->header()->mapToGlobal(At));
    });
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(DetailView), static_cast<QAbstractItemView*>(IconView)}) {
        connect(v, &QAbstractItemView::doubleClicked, this, [this] { Activate(); });
        auto* ev = new TPaneEvents(this);
        v->viewport()->installEventFilter(ev);
        v->installEventFilter(ev);
    }
    // Reports the current row and not the whole selection. The focus tests keep selections made by
    // code, such as those after a refill, from activating the pane or announcing a file while the
    // user works elsewhere.
    connect(DetailView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (FFilling) return;
        const QModelIndex cur = DetailView->selectionModel()->currentIndex();
        QStandardItem* it = cur.isValid() ? CaptionItem(cur.row()) : nullptr;
        if (!it || it->data(kParentRole).toBool()) return;
        if (OnActivated && ListHasFocus()) OnActivated();
        if (OnSelectFile && ListHasFocus() && HasSelection()) {
            const QString p = it->data(kPathRole).toString();
            // A folder or an entry that has since vanished is reported as an empty path.
            OnSelectFile(QFileInfo(p).isFile() ? p : QString());
        }
    });

    DetailView->setEditTriggers(QAbstractItemView::EditKeyPressed);
    IconView->setEditTriggers(QAbstractItemView::EditKeyPressed);
    // Carries out the rename once the editor has written the new name into the item. The path role
    // still holds the old path at that moment, and that is how the source is known.
    connect(Model, &QStandardItemModel::itemChanged, this, [this](QStandardItem* It) {
        if (FFilling || It->column() != 0 || It->data(kParentRole).toBool()) return;
        const QString old = It->data(kPathRole).toString(), name = It->text();
        // itemChanged also comes for changes of other data; an unchanged name means there is
        // nothing to rename.
        if (name == QFileInfo(old).fileName()) return;
        // The checks below keep the target in this folder: a "/" in the name would address another
        // one, and "." and ".." are no names of their own. The first check that fails puts the
        // text to be shown into why; an empty why means the rename went through.
        const QString target = FFolder + u'/' + name;
        QString why;
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(u'/'))
            why = name;
        else if (QFileInfo::exists(target))
            why = target;
        else if (!QFile::rename(old, target))
            why = old;
        if (!why.isEmpty()) {
            // Putting the old name back raises itemChanged again; the flag stops this handler from
            // treating that as another rename.
            FFilling = true;
            It->setText(QFileInfo(old).fileName());
            FFilling = false;
            if (OnError) OnError((Text ? Text("Messages", "21004", "Cannot rename to:") : QStringLiteral("Cannot rename to:")) + u' ' + why);
            return;
        }
        // Refilled once the editor has let go of the row.
        QTimer::singleShot(0, this, [this, name] {
            Refresh();
            SelectCaption(name);
        });
    });

    FWatcher = new QFileSystemWatcher(this);
    FRefresh.setSingleShot(true);
    // Each change restarts the timer, so a burst of changes, such as many files being copied in,
    // leads to one refill 250 ms after the last of them.
    FRefresh.setInterval(250);
    connect(&FRefresh, &QTimer::timeout, this, [this] { Refresh(); });
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { FRefresh.start(); });
    SetViewStyle(4);
}

QWidget* TFMLocalPane::List() const { return FStack->currentWidget(); }
// An open name editor or the header counts too, as a descendant of its view.
bool TFMLocalPane::ListHasFocus() const {
    QWidget* f = QApplication::focusWidget();
    return f && (f == DetailView || f == IconView || DetailView->isAncestorOf(f) || IconView->isAncestorOf(f));
}
void TFMLocalPane::FocusList() { List()->setFocus(Qt::OtherFocusReason); }

// Values outside 0 to 3 mean the detailed view. The icon sizes are 96, 48 and 16 pixels for
// thumbnails, icons and the two small styles; the 96 must agree with the thumbnail size in Fill.
// An invalid grid size, used for the small styles, lets the view lay items out by their own size.
void TFMLocalPane::SetViewStyle(int Style) {
    FViewStyle = Style;
    if (Detailed()) {
        FStack->setCurrentWidget(DetailView);
    } else {
        FStack->setCurrentWidget(IconView);
        IconView->setViewMode(Style == 3 ? QListView::ListMode : QListView::IconMode);
        IconView->setFlow(Style == 3 ? QListView::TopToBottom : QListView::LeftToRight);
        IconView->setWrapping(true);
        const int size = Style == 0 ? 96 : Style == 1 ? 48 : 16;
        IconView->setIconSize(QSize(size, size));
        IconView->setGridSize(Style == 0 ? QSize(120, 130) : Style == 1 ? QSize(90, 80) : QSize());
        IconView->setWordWrap(Style <= 1);
    }
    // Folders first and thumbnails depend on the style.
    if (!FFolder.isEmpty()) Fill();
}

// Returns false and changes nothing when the folder is empty text or no existing directory, so
// callers can keep the old view. The path is stored absolute and cleaned, which the comparison
// with the old folder's parent below relies on.
bool TFMLocalPane::SetFolder(const QString& Folder) {
    const QFileInfo fi(Folder);
    if (Folder.isEmpty() || !fi.isDir()) return false;
    const QString clean = QDir::cleanPath(fi.absoluteFilePath());
    const QString old = FFolder;
    FFolder = clean;
    // Only the shown folder is watched. The test avoids handing removePaths an empty list, which
    // Qt answers with a warning.
    if (!FWatcher->directories().isEmpty()) FWatcher->removePaths(FWatcher->directories());
    if (FWatcher->property("Auto").toBool()) FWatcher->addPath(FFolder);
    Fill();
    FillCombo();
    // Back up one level: the folder we came from is the current row.
    if (!old.isEmpty() && QDir::cleanPath(QFileInfo(old).path()) == FFolder) SelectCaption(QFileInfo(old).fileName());
    return true;
}

void TFMLocalPane::GoUp() {
    QDir d(FFolder);
    if (d.cdUp()) SetFolder(d.absolutePath());
}

// Rebuilds the list and keeps the user's place: selected rows are found again by path, the current
// row by its caption. Entries that have gone from the disk simply drop out of the selection.
void TFMLocalPane::Refresh() {
    // A name being edited keeps its row: the refill waits until the editor has closed.
    const QWidget* focus = QApplication::focusWidget();
    if (focus && (DetailView->viewport()->isAncestorOf(focus) || IconView->viewport()->isAncestorOf(focus))) {
        FRefresh.start();
        return;
    }
    // Taken before Fill, which deletes the items these values come from.
    const QStringList sel = SelectedPaths();
    const QModelIndex cur = DetailView->currentIndex();
    const QString curText = cur.isValid() ? CaptionItem(cur.row())->text() : QString();
    Fill();
    for (int r = 0; r < Model->rowCount(); ++r) {
        QStandardItem* it = CaptionItem(r);
        if (sel.contains(it->data(kPathRole).toString()))
            DetailView->selectionModel()->select(Model->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // NoUpdate moves the current row without selecting it, so a row that was current but not
        // selected stays that way, " .. " included.
        if (it->text() == curText) DetailView->selectionModel()->setCurrentIndex(Model->index(r, 0), QItemSelectionModel::NoUpdate);
    }
}

void TFMLocalPane::SetShowHidden(bool On) {
    if (FShowHidden == On) return;
    FShowHidden = On;
    if (!FFolder.isEmpty()) Fill();
}
void TFMLocalPane::SetFoldersFirst(bool On) {
    if (FFoldersFirst == On) return;
    FFoldersFirst = On;
    if (!FFolder.isEmpty()) Fill();
}
void TFMLocalPane::SetAutoRefresh(bool On) {
    // The switch is kept as a property of the watcher, where SetFolder reads it to decide whether
    // the next folder is watched.
    FWatcher->setProperty("Auto", On);
    if (!FWatcher->directories().isEmpty()) FWatcher->removePaths(FWatcher->directories());
    if (On && !FFolder.isEmpty()) FWatcher->addPath(FFolder);
}
void TFMLocalPane::SetShowHints(bool On) {
    if (FHints == On) return;
    FHints = On;
    if (!FFolder.isEmpty()) Fill();
}
void TFMLocalPane::SetListFont(const QFont& Font) {
    DetailView->setFont(Font);
    IconView->setFont(Font);
    ShellCombo->setFont(Font);
}

void TFMLocalPane::SortBy(int Column, bool Ascending) {
    FSortColumn = Column >= 0 && Column < 4 ? Column : 0;
    FAscending = Ascending;
    if (!FFolder.isEmpty()) Fill();
}

void TFMLocalPane::HeaderClick(int Column) {
    if (OnActivated) OnActivated();
    // A second click on the same column turns the order round; a new column starts ascending.
    if (Column == FSortColumn) SortBy(Column, !FAscending);
    else SortBy(Column, true);
}

// "System.Size=0" hides the size column and "System.Size=1" shows it. Names that match no column
// are skipped, and columns the record doesn't mention keep their state.
void TFMLocalPane::ApplyColumns(const QStringList& Record) {
    for (const QString& e : Record) {
        const QString name = e.section(u'=', 0, 0), value = e.section(u'=', 1);
        for (int c = 1; c < 4; ++c)
            if (name == QLatin1String(kFMColumnNames[c])) SetColumnShown(c, value.toInt() != 0);
    }
}
void TFMLocalPane::SetColumnShown(int Column, bool Shown) {
    if (Column > 0 && Column < 4) DetailView->setColumnHidden(Column, !Shown);
}
bool TFMLocalPane::ColumnShown(int Column) const { return !DetailView->isColumnHidden(Column); }
int TFMLocalPane::ColumnWidth(int Column) const { return DetailView->columnWidth(Column); }
void TFMLocalPane::SetColumnWidth(int Column, int Width) {
    // Qt gives 0 as the width of a hidden column, so a stored 0 is ignored here and the width
    // already set remains.
    if (Width > 0) DetailView->setColumnWidth(Column, Width);
}

QStandardItem* TFMLocalPane::CaptionItem(int Row) const { return Model->item(Row, 0); }

QStringList TFMLocalPane::Captions() const {
    QStringList l;
    for (int r = 0; r < Model->rowCount(); ++r) l << CaptionItem(r)->text();
    return l;
}

// Paths come in the order of the rows, since the selection model promises none, and the " .. " row
// is left out even when selected. HasSelection builds on this, so a lone " .. " counts as no
// selection.
QStringList TFMLocalPane::SelectedPaths() const {
    QStringList l;
    const QModelIndexList rows = DetailView->selectionModel()->selectedRows(0);
    QList<int> order;
    for (const QModelIndex& i : rows) order << i.row();
    std::sort(order.begin(), order.end());
    for (int r : order)
        if (!CaptionItem(r)->data(kParentRole).toBool()) l << CaptionItem(r)->data(kPathRole).toString();
    return l;
}

QStringList TFMLocalPane::SelectedFiles() const {
    QStringList l;
    for (const QString& p : SelectedPaths())
        if (QFileInfo(p).isFile()) l << p;
    return l;
}

bool TFMLocalPane::HasSelection() const { return !SelectedPaths().isEmpty(); }
void TFMLocalPane::ClearSelection() { DetailView->selectionModel()->clearSelection(); }

// Compares the exact text, case included, and takes the first match. Any earlier selection is
// replaced.
bool TFMLocalPane::SelectCaption(const QString& Caption) {
    for (int r = 0; r < Model->rowCount(); ++r)
        if (CaptionItem(r)->text() == Caption) {
            DetailView->selectionModel()->setCurrentIndex(Model->index(r, 0),
                                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            DetailView->scrollTo(Model->index(r, 0));
            IconView->scrollTo(Model->index(r, 0));
            return true;
        }
    return false;
}

// A file needs a selection to be opened, while a folder or " .. " opens as soon as it is current.
void TFMLocalPane::Activate() {
    const QModelIndex cur = DetailView->selectionModel()->currentIndex();
    if (!cur.isValid()) return;
    QStandardItem* it = CaptionItem(cur.row());
    // A copy of the path, because SetFolder refills the model and deletes the item it came from.
    const QString path = it->data(kPathRole).toString();
    if (it->data(kParentRole).toBool()) {
        GoUp();
        return;
    }
    if (HasSelection() && QFileInfo(path).isFile()) {
        if (OnOpenFile) OnOpenFile(path);
        return;
    }
    if (QFileInfo(path).isDir()) SetFolder(path);
}

QString TFMLocalPane::CurrentPath() const {
    const QModelIndex cur = DetailView->selectionModel()->currentIndex();
    if (!cur.isValid() || CaptionItem(cur.row())->data(kParentRole).toBool()) return QString();
    return CaptionItem(cur.row())->data(kPathRole).toString();
}

void TFMLocalPane::EditCurrent() {
    const QModelIndex cur = DetailView->selectionModel()->currentIndex();
    if (!cur.isValid() || CaptionItem(cur.row())->data(kParentRole).toBool()) return;
    // The editor must open in the visible view. It takes the focus from the list, and from then on
    // the event filter leaves Enter, Delete and Backspace to the editor.
    QAbstractItemView* v = Detailed() ? static_cast<QAbstractItemView*>(DetailView) : IconView;
    v->setFocus(Qt::OtherFocusReason);
    v->edit(Model->index(cur.row(), 0));
}

// For /srv/data the entries are /srv/data, /srv and /, followed by the home folder if it isn't
// among them. The shown folder is at index 0, so selecting that index also puts its path into the
// edit line.
void TFMLocalPane::FillCombo() {
    const QSignalBlocker b(ShellCombo);
    ShellCombo->clear();
    // The folder and its parents, then home and the root, as a shell's folder combo lists them.
    QStringList chain;
    for (QDir d(FFolder);;) {
        chain << d.absolutePath();
        if (!d.cdUp()) break;
    }
    for (const QString& p : chain) ShellCombo->addItem(QFileIconProvider().icon(QFileIconProvider::Folder), QDir::toNativeSeparators(p), p);
    for (const QString& extra : {QDir::homePath(), QDir::rootPath()})
        if (!chain.contains(extra)) ShellCombo->addItem(QFileIconProvider().icon(QFileIconProvider::Folder), extra, extra);
    ShellCombo->setCurrentIndex(0);
    ShellCombo->setToolTip(FFolder);
}

// Reads the folder and replaces all rows. The selection and the current row are lost, so callers
// that want them back restore them afterwards, as Refresh does. FFilling is cleared only on the
// last line; a return added in between would leave the handlers switched off.
void TFMLocalPane::Fill() {
    FFilling = true;
    // System brings in entries such as broken links and sockets, which the plain filter leaves
    // out. Sorting is left to the code below.
    QDir::Filters f = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System;
    if (FShowHidden) f |= QDir::Hidden;
    QFileInfoList entries = QDir(FFolder).entryInfoList(f, QDir::NoSort);
    if (!FShowHidden)  // the dot rule, whatever the file system says
        entries.erase(std::remove_if(entries.begin(), entries.end(), [](const QFileInfo& I) { return I.fileName().startsWith(u'.'); }),
                      entries.end());
    // Numeric mode puts "file2" before "file10". Names that differ only in case compare equal, and
    // the stable sort then keeps them in the order they were read.
    static QCollator coll = [] {
        QCollator c;
        c.setNumericMode(true);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    QFileIconProvider icons;
    // Serves both the type column and the sort by type, so the order matches what is shown.
    // "photo.jpg" gives "JPG File", "a.tar.gz" gives "GZ File", and ".profile" gives plain "File".
    auto typeText = [&](const QFileInfo& I) {
        if (I.isDir()) return Text ? Text("FTP", "21004", "File folder") : QStringLiteral("File folder");
        // A dot file's name is no extension.
        const QString s = I.fileName().lastIndexOf(u'.') > 0 ? I.suffix() : QString();
        return s.isEmpty() ? (Text ? Text("FTP", "21005", "File") : QStringLiteral("File"))
                           : s.toUpper() + u' ' + (Text ? Text("FTP", "21005", "File") : QStringLiteral("File"));
    };
    const int col = FSortColumn;
    const bool asc = FAscending, keepFolders = FFoldersFirst && Detailed();
    // With folders a, b and files c, d sorted by name, descending gives d, c, b, a, and b, a, d, c
    // when folders always come first. Equal sizes, types or dates are decided by name, in the same
    // direction.
    std::stable_sort(entries.begin(), entries.end(), [&](const QFileInfo& A, const QFileInfo& B) {
        const bool da = A.isDir(), db = B.isDir();
        if (da != db) {
            // Folders lead an ascending list; a descending one leads with them only when they always come first.
            if (asc || keepFolders) return da;
            return db;
        }
        int c = 0;
        switch (col) {
        case 1: c = A.size() < B.size() ? -1 : A.size() > B.size() ? 1 : 0; break;
        case 2: c = coll.compare(typeText(A), typeText(B)); break;
        case 3: c = A.lastModified() < B.lastModified() ? -1 : A.lastModified() > B.lastModified() ? 1 : 0; break;
        default: break;
        }
        if (c == 0) c = coll.compare(A.fileName(), B.fileName());
        return asc ? c < 0 : c > 0;
    });
    // Only the rows are removed. Clearing the whole model would drop the columns too, and with
    // them the widths and hidden states held by the header.
    Model->removeRows(0, Model->rowCount());
    Model->setHorizontalHeaderLabels({Text ? Text("FTP", "623", "Name") : QStringLiteral("Name"),
                                      Text ? Text("FTP", "624", "Size") : QStringLiteral("Size"),
                                      Text ? Text("FTP", "625", "Type") : QStringLiteral("Type"),
                                      Text ? Text("FTP", "626", "Date") : QStringLiteral("Date")});
    // The header moves its arrow by itself on a click; setting it here keeps it in step with the
    // order really used, also after SortBy was called from code.
    DetailView->header()->setSortIndicator(FSortColumn, FAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    const int thumb = FViewStyle == 0 ? 96 : 0;
    const QString bytesWord = Text ? Text("FTP", "21013", "bytes") : QStringLiteral("bytes");
    auto flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The root has no parent, so it gets no " .. " row.
    if (QDir(FFolder).absolutePath() != QDir::rootPath()) {
        auto* up = new QStandardItem(icons.icon(QFileIconProvider::Folder), kParentCaption);
        up->setData(QFileInfo(FFolder).path(), kPathRole);
        up->setData(true, kParentRole);
        up->setData(true, kDirRole);
        // Without the editable flag the view opens no name editor on this row.
        up->setFlags(flags);
        QList<QStandardItem*> row{up};
        for (int c = 1; c < 4; ++c) {
            auto* e = new QStandardItem;
            e->setFlags(flags);
            row << e;
        }
        Model->appendRow(row);
    }
    for (const QFileInfo& i : entries) {
        QIcon ic = thumb && i.isFile() ? Thumbnail(i, thumb) : QIcon();
        if (ic.isNull()) ic = icons.icon(i);
        auto* name = new QStandardItem(ic, i.fileName());
        name->setData(i.absoluteFilePath(), kPathRole);
        name->setData(i.isDir(), kDirRole);
        // Only the name cell can be edited, and itemChanged turns such an edit into a rename.
        name->setFlags(flags | Qt::ItemIsEditable);
        if (FHints) name->setToolTip(i.absoluteFilePath());
        auto* size = new QStandardItem(i.isDir() ? QString() : SizeText(i.size(), bytesWord));
        size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* type = new QStandardItem(typeText(i));
        auto* date = new QStandardItem(QLocale().toString(i.lastModified(), QLocale::ShortFormat));
        for (QStandardItem* e : {size, type, date}) e->setFlags(flags);
        // The model takes ownership of the four items and deletes them with the row.
        Model->appendRow({name, size, type, date});
    }
    InfoPanel->setText(QDir::toNativeSeparators(FFolder));
    FFilling = false;
}
