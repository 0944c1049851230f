/*
 * Takes the user through one folder synchronization: options, a background scan, a checkable list
 * of the planned actions, then the run and its verdict. The first press of btnScan saves the
 * options and starts the worker, whose plan comes back through SyncReport. The second press lets
 * that worker go on with the checked rows, and SyncThreadsDone closes the run for good by setting
 * FEnded. A plan position ties FActions, the rows and the worker's results together, so FActions
 * must keep its order. Progress is gathered in FTold and drawn by a timer.
 */
#include "app/remote/SyncReportDialog.h"
#include "app/remote/engine/RemoteTransfer.h"

#include <QRegularExpression>

#include "app/dialogs/DialogEnvironment.h"
#include "app/dialogs/OpenSaveDialog.h"
#include "app/remote/engine/RemoteConnection.h"
#include "app/remote/engine/RemoteProfiles.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Holds, on column 0 of a report row, the position of its action in FActions; rows for folders
// that could not be listed hold -1.
enum { kSyncIndexRole = Qt::UserRole + 1 };

// Enter in the exclude edit adds its text instead of pressing the default button.
class TSyncExcludeEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // While this is unset, Enter takes the normal QLineEdit path. The add button calls it too, so
    // both ways of adding an exclude behave the same.
    std::function<void()> OnEnter;

protected:
    void keyPressEvent(QKeyEvent* E) override {
        // Return is the main key and Enter the one on the number pad. Returning before QLineEdit
        // sees the key, with the event accepted, keeps it from travelling on to the dialog.
        if ((E->key() == Qt::Key_Return || E->key() == Qt::Key_Enter) && OnEnter) {
            OnEnter();
            E->accept();
            return;
        }
        QLineEdit::keyPressEvent(E);
    }
};

// Space toggles the check mark of the current report item, so the review works from the keyboard.
class TSyncCheckKeys : public QObject {
public:
    // The view is the parent, so the filter lives exactly as long as the view it points to.
    explicit TSyncCheckKeys(QTreeWidget* View) : QObject(View), V(View) {}

protected:
    bool eventFilter(QObject*, QEvent* E) override {
        if (E->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(E)->key() != Qt::Key_Space) return false;
        QTreeWidgetItem* i = V->currentItem();
        // Rows without a check box, such as the scan error rows, let the key pass on to the view.
        if (!i || !(i->flags() & Qt::ItemIsUserCheckable)) return false;
        i->setCheckState(0, i->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        // The key is consumed here; passed on, the view could handle the same press again and undo
        // the toggle.
        return true;
    }

private:
    QTreeWidget* V;
};

}  // namespace

// Builds the three pages and the button row without visible texts. Those come from SetLanguage and
// the stored options from LoadSyncSettings, both called by showEvent. Without a parent the
// application's main window takes that place.
TSyncReportDialog::TSyncReportDialog(QWidget* Parent)
    : QDialog(Parent ? Parent : DialogEnvironment().MainWindow.data()) {
    setObjectName(QStringLiteral("SyncReportDialog"));
    // The first progress told starts the 50 ms wait, and what is told during it only overwrites
    // FTold. However fast the worker reports, the labels are thus redrawn about 20 times a second
    // at most.
    FProgressTimer.setSingleShot(true);
    FProgressTimer.setInterval(50);
    connect(&FProgressTimer, &QTimer::timeout, this, [this] { ShowToldProgress(); });
    setModal(true);
    FDataFolder = DialogEnvironment().DataFolder;
    auto* outer = new QVBoxLayout(this);
    ElPageControl1 = new QStackedWidget(this);
    ElPageControl1->setObjectName(QStringLiteral("ElPageControl1"));
    outer->addWidget(ElPageControl1, 1);

    // Options page.
    auto* page0 = new QWidget(ElPageControl1);
    page0->setObjectName(QStringLiteral("ElTabSheet1"));
    auto* p0 = new QVBoxLayout(page0);
    scGroupBox1 = new QGroupBox(page0);
    scGroupBox1->setObjectName(QStringLiteral("scGroupBox1"));
    auto* g1 = new QVBoxLayout(scGroupBox1);
    auto* dirRow = new QHBoxLayout;
    scLabel1 = new QLabel(scGroupBox1);
    scLabel1->setObjectName(QStringLiteral("scLabel1"));
    scComboBox1 = new QComboBox(scGroupBox1);
    scComboBox1->setObjectName(QStringLiteral("scComboBox1"));
    // The three rows must exist before SetLanguage, since setItemText does nothing for a missing
    // row. The row number itself is the direction that is saved and ordered: 0 upload, 1 download,
    // 2 both.
    scComboBox1->addItems({QString(), QString(), QString()});
    scLabel1->setBuddy(scComboBox1);
    dirRow->addWidget(scLabel1);
    dirRow->addWidget(scComboBox1, 1);
    g1->addLayout(dirRow);
    cbSelected = new QCheckBox(scGroupBox1);
    cbSelected->setObjectName(QStringLiteral("cbSelected"));
    cbSub = new QCheckBox(scGroupBox1);
    cbSub->setObjectName(QStringLiteral("cbSub"));
    cbSub->setChecked(true);
    cbDelExtra = new QCheckBox(scGroupBox1);
    cbDelExtra->setObjectName(QStringLiteral("cbDelExtra"));
    cbDelExtra->setChecked(true);
    for (QCheckBox* c : {cbSelected, cbSub, cbDelExtra}) g1->addWidget(c);
    p0->addWidget(scGroupBox1);
    scGroupBox2 = new QGroupBox(page0);
    scGroupBox2->setObjectName(QStringLiteral("scGroupBox2"));
    auto* g2 = new QVBoxLayout(scGroupBox2);
    auto* exRow = new QHBoxLayout;
    auto* edit = new TSyncExcludeEdit(scGroupBox2);
    // Reads txtExclude when it runs, not when it is created, so the member may be assigned after
    // this. Empty text is ignored; other text is added as typed, and the changed list is saved at
    // once.
    edit->OnEnter = [this] {
        if (txtExclude->text().isEmpty()) return;
        lboExclude->addItem(txtExclude->text());
        txtExclude->clear();
        ExcludeChanged();
    };
    txtExclude = edit;
    txtExclude->setObjectName(QStringLiteral("txtExclude"));
    exRow->addWidget(txtExclude, 1);
    // The style's icon is a fallback that showEvent replaces when OnImage supplies a picture.
    auto button = [this](const char* Name, QStyle::StandardPixmap Fallback) {
        auto* b = new QToolButton(scGroupBox2);
        b->setObjectName(QLatin1String(Name));
        b->setIcon(style()->standardIcon(Fallback));
        b->setAutoRaise(true);
        return b;
    };
    btnExcludeAdd = button("btnExcludeAdd", QStyle::SP_FileDialogNewFolder);
    btnExcludeDel = button("btnExcludeDel", QStyle::SP_TrashIcon);
    btnExcludeFiles = button("btnExcludeFiles", QStyle::SP_FileIcon);
    btnExcludeFolder = button("btnExcludeFolder", QStyle::SP_DirIcon);
    for (QToolButton* b : {btnExcludeAdd, btnExcludeDel, btnExcludeFiles, btnExcludeFolder}) exRow->addWidget(b);
    g2->addLayout(exRow);
    lboExclude = new QListWidget(scGroupBox2);
    lboExclude->setObjectName(QStringLiteral("lboExclude"));
    g2->addWidget(lboExclude, 1);
    p0->addWidget(scGroupBox2, 1);
    ElPageControl1->addWidget(page0);

    // Progress page.
    auto* page1 = new QWidget(ElPageControl1);
    page1->setObjectName(QStringLiteral("ElTabSheet2"));
    auto* p1 = new QVBoxLayout(page1);
    lblAction = new QLabel(page1);
    lblAction->setObjectName(QStringLiteral("lblAction"));
    lblAction->setWordWrap(true);
    QFont big = lblAction->font();
    big.setBold(true);
    lblAction->setFont(big);
    // A wrapped label whose text can be copied (a path, a reason).
    auto textLabel = [](QWidget* Page, const char* Name) {
        auto* l = new QLabel(Page);
        l->setObjectName(QLatin1String(Name));
        l->setWordWrap(true);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    lblMessage = textLabel(page1, "lblMessage");
    ProgressBar1 = new QProgressBar(page1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // An empty range makes Qt draw a moving bar without a value; ShowToldProgress switches to 0 to
    // 1000 once a file's size is known.
    ProgressBar1->setRange(0, 0);  // marquee
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    p1->addStretch(1);
    p1->addWidget(lblAction);
    p1->addWidget(lblMessage);
    p1->addWidget(ProgressBar1);
    p1->addStretch(2);
    ElPageControl1->addWidget(page1);

    // Report page.
    auto* page2 = new QWidget(ElPageControl1);
    page2->setObjectName(QStringLiteral("ElTabSheet3"));
    auto* p2 = new QVBoxLayout(page2);
    ListView1 = new QTreeWidget(page2);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setColumnCount(6);
    // Lets the view measure one row instead of every one, which matters for plans with thousands
    // of actions. It holds only while rows stay equally high.
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->header()->setStretchLastSection(false);
    ListView1->setColumnWidth(0, 80);
    ListView1->setColumnWidth(1, 80);
    ListView1->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    ListView1->header()->setSectionResizeMode(3, QHeaderView::Stretch);
    // The full paths the worker acts on are never shown.
    ListView1->setColumnHidden(4, true);
    ListView1->setColumnHidden(5, true);
    // The filter sits on the view, which has the keyboard focus during the review, and is owned by
    // it.
    ListView1->installEventFilter(new TSyncCheckKeys(ListView1));
    p2->addWidget(ListView1);
    lblEnd = textLabel(page2, "lblEnd");
    lblEnd->hide();
    p2->addWidget(lblEnd);
    ElPageControl1->addWidget(page2);

    // The buttons lie outside the page stack, so the same two serve the options, the progress and
    // the report, changing their texts and state on the way.
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    btnScan = new QPushButton(this);
    btnScan->setObjectName(QStringLiteral("btnScan"));
    btnScan->setDefault(true);
    btnAbort = new QPushButton(this);
    btnAbort->setObjectName(QStringLiteral("btnAbort"));
    bar->addWidget(btnScan);
    bar->addWidget(btnAbort);
    outer->addLayout(bar);

    connect(btnScan, &QPushButton::clicked, this, [this] { btnScanClick(); });
    connect(btnAbort, &QPushButton::clicked, this, [this] { btnAbortClick(); });
    connect(btnExcludeAdd, &QToolButton::clicked, this, [edit] { edit->OnEnter(); });
    connect(btnExcludeDel, &QToolButton::clicked, this, [this] {
        if (QListWidgetItem* i = lboExclude->currentItem()) {
            // Deleting a QListWidgetItem also takes it out of its list, so no separate removal is
            // needed.
            delete i;
            ExcludeChanged();
        }
    });
    connect(btnExcludeFiles, &QToolButton::clicked, this, [this] {
        TOpenSaveDialog d;
        d.InitialDir = LocalRoot();
        d.Filter = QStringLiteral("All Files (*.*)|*");
        if (!d.ExecuteOpen(this, false, true, false)) return;
        // When the dialog fills no list of files, the single file name is taken instead.
        for (const QString& f : d.Files.isEmpty() ? QStringList{d.FileName} : d.Files) {
            // An empty entry means the local root itself was chosen; it is skipped, here and for
            // folders.
            const QString e = ExcludeEntry(LocalRoot(), f);
            if (!e.isEmpty()) lboExclude->addItem(e);
        }
        ExcludeChanged();
    });
    connect(btnExcludeFolder, &QToolButton::clicked, this, [this] {
        // The variable goes in as the starting folder and is read afterwards as the chosen one; a
        // cancelled choice returns before it is used.
        QString folder = LocalRoot();
        if (!TOpenSaveDialog::SelectFolder(this, Tx("Misc", "411", "Select a folder"), folder)) return;
        const QString e = ExcludeEntry(LocalRoot(), folder);
        if (!e.isEmpty()) lboExclude->addItem(e);
        ExcludeChanged();
    });
    resize(560, 420);
}

TSyncReportDialog::~TSyncReportDialog() {
    // The worker reports to this dialog: it goes first.
    FThread.reset();
}

QString TSyncReportDialog::Tx(const char* Section, const char* Key, const char* Default) const {
    return DialogEnvironment().Text(QString::fromLatin1(Section), QString::fromLatin1(Key), QString::fromUtf8(Default));
}

QString TSyncReportDialog::Text(const QString& Section, const QString& Key, const QString& Default) {
    return DialogEnvironment().Text(Section, Key, Default);
}

// Names the profile whose sync settings are loaded and saved: the one in FSyncOptions for a site
// sync, otherwise the shared connection's. Without a shared connection the name is empty.
QString TSyncReportDialog::ProfileName() const {
    if (FSyncSites) return FSyncOptions.SiteProfile;
    return FShared ? FShared->ProfileName() : QString();
}

QString TSyncReportDialog::LocalRoot() const { return FSyncSites ? FSyncOptions.LocalPath : FLocalRoot; }

// Turns a chosen path into one relative to Root. With Root /w/site, the path /w/site/img gives
// "img", and /w/site itself gives ".", which becomes an empty string.
QString TSyncReportDialog::ExcludeEntry(const QString& Root, const QString& Path) {
    QString rel = QDir(Root).relativeFilePath(Path);
    const qsizetype dots = rel.indexOf(QLatin1String(".."));
    if (dots >= 0) rel = rel.mid(dots);
    while (rel.endsWith(u'/')) rel.chop(1);
    return rel == QLatin1String(".") ? QString() : rel;
}

// Sets every fixed text of the dialog. It also puts btnScan and btnAbort back to Scan and Close,
// so it belongs before a worker exists; StartFTPSynchronize changes both.
void TSyncReportDialog::SetLanguage() {
    setWindowTitle(DialogEnvironment().Caption(Tx("FTP", "220", "Synchronize")));
    btnExcludeFolder->setToolTip(Tx("Misc", "411", ""));
    btnExcludeFiles->setToolTip(Tx("Misc", "016", ""));
    btnExcludeAdd->setToolTip(Tx("Hints", "033", ""));
    btnExcludeDel->setToolTip(Tx("Hints", "028", ""));
    scGroupBox1->setTitle(Tx("FTP", "224", "Options"));
    scLabel1->setText(Tx("FTP", "226", "Direction"));
    scGroupBox2->setTitle(Tx("FTP", "227", "Excludes"));
    scComboBox1->setItemText(0, Tx("FTP", "240", "Upload"));
    scComboBox1->setItemText(1, Tx("FTP", "241", "Download"));
    scComboBox1->setItemText(2, Tx("FTP", "242", "Upload and download"));
    cbSelected->setText(Tx("FTP", "254", "Only selected"));
    cbSub->setText(Tx("FTP", "243", "Include subfolders"));
    cbDelExtra->setText(Tx("FTP", "244", "Delete extra files and dirs"));
    btnScan->setText(Tx("Buttons", "115", "Scan"));
    btnAbort->setText(Tx("Buttons", "108", "Close"));
    ListView1->setHeaderLabels({Tx("FTP", "250", "Action"), Tx("FTP", "30001", "Folder"), Tx("FTP", "252", "File"),
                                Tx("FTP", "30002", "To"), QString(), QString()});
}

void TSyncReportDialog::showEvent(QShowEvent* Event) {
    // Once a worker has been made, FThread stays set until the destructor. Showing the dialog
    // again then leaves the page, the report and the options as they are.
    if (!FThread) {
        SetPage(0);
        lblAction->clear();
        if (OnImage) {
            // A picture the image list lacks keeps the style's own.
            auto set = [this](QToolButton* B, int Image) {
                const QIcon i = OnImage(Image);
                // An icon can be non-null and still hold no picture, hence the second test.
                if (!i.isNull() && !i.availableSizes().isEmpty()) B->setIcon(i);
            };
            const QIcon w = OnImage(73);
            if (!w.isNull()) setWindowIcon(w);
            set(btnExcludeAdd, 112);
            set(btnExcludeDel, 113);
            set(btnExcludeFiles, 1);
            set(btnExcludeFolder, 84);
        }
        SetLanguage();
        LoadSyncSettings();
        // "Only selected" has a meaning only when the caller handed over a selection; the stored
        // check mark may still be set while the box is disabled.
        cbSelected->setEnabled(!FFileList.isEmpty());
    }
    QDialog::showEvent(Event);
}

void TSyncReportDialog::LoadSyncSettings() {
    // The leading :: picks the free function; without it the member of the same name, which takes
    // no arguments, would be found.
    const TSyncSettings s = ::LoadSyncSettings(ProfilesFilePath(FDataFolder), ProfileName());
    lboExclude->clear();
    lboExclude->addItems(s.Exclude);
    scComboBox1->setCurrentIndex(s.Directions);
    cbSelected->setChecked(s.Selected);
    cbSub->setChecked(s.IncludeSub);
    cbDelExtra->setChecked(s.Delete);
}

// Writes the complete state of the options page, not just what changed. It runs after each change
// of the excludes, before a scan and on the ways out of the dialog, so the stored settings follow
// the page.
void TSyncReportDialog::SaveSyncSettings() {
    TSyncSettings s;
    for (int i = 0; i < lboExclude->count(); ++i) s.Exclude << lboExclude->item(i)->text();
    s.Directions = scComboBox1->currentIndex();
    s.Selected = cbSelected->isChecked();
    s.IncludeSub = cbSub->isChecked();
    s.Delete = cbDelExtra->isChecked();
    // Only a profile of the store gets the keys.
    ::SaveSyncSettings(ProfilesFilePath(FDataFolder), ProfileName(), s);
}

void TSyncReportDialog::ExcludeChanged() {
    SaveSyncSettings();
}

// Page 0 holds the options, 1 the progress, 2 the report.
void TSyncReportDialog::SetPage(int Page) {
    ElPageControl1->setCurrentIndex(Page);
    // The bar follows the worker's state at this very moment, so the first scan must call Start
    // before it turns to this page; otherwise the bar would stay hidden.
    if (Page == 1) ProgressBar1->setVisible(Busy());
    if (Page == 2) ProgressBar1->hide();
}

// The pointer alone is not enough, because the worker object is kept after its run has ended.
bool TSyncReportDialog::Busy() const { return FThread && FThread->Running(); }

void TSyncReportDialog::btnScanClick() { StartFTPSynchronize(); }

// One button does both jobs. After an abort the dialog stays open until SyncThreadsDone reports
// the end, and the next press closes it.
void TSyncReportDialog::btnAbortClick() {
    if (Busy()) StopFTPSynchronize();
    else CloseDialog();
}

// Serves both presses of btnScan: without a worker it scans, with one it lets the reviewed plan
// run. After the run has ended it does nothing, so another synchronization needs a new dialog.
void TSyncReportDialog::StartFTPSynchronize() {
    if (FEnded) return;
    btnScan->setText(Tx("Buttons", "109", "Run"));
    // Stays disabled during the scan, although it already reads Run; ShowSyncReport enables it
    // once there are actions to review.
    btnScan->setEnabled(false);
    btnAbort->setText(Tx("Buttons", "107", "Abort"));
    if (FThread) {
        // The press after the review: the paused worker carries out the checked items.
        SetPage(1);
        FThread->Run();
        return;
    }
    SaveSyncSettings();
    TSyncOrder o;
    o.DataFolder = FDataFolder;
    o.Direction = scComboBox1->currentIndex();
    o.IncludeSub = cbSub->isChecked();
    o.DeleteExtra = cbDelExtra->isChecked();
    // With an empty FFileList this equals the unchecked case, as the order's list is empty either
    // way.
    if (cbSelected->isChecked()) o.FileList = FFileList;
    if (FSyncSites) {
        o.LocalRoot = FSyncOptions.LocalPath;
        o.RemoteRoot = FSyncOptions.RemotePath;
        o.Profile = FSyncOptions.SiteProfile;
        o.IncludeHidden = FSyncOptions.IncludeHidden;
    } else {
        o.LocalRoot = FLocalRoot;
        o.RemoteRoot = FRemoteRoot;
        o.Profile = ProfileName();
        o.IncludeHidden = true;
        // Only a shared connection supplies this value; otherwise the order keeps its own default.
        if (FShared) o.ResumeMax = FShared->ResumeMax();
    }
    // The worker works on this very flag, as an atomic cannot be copied. Using the shared
    // connection's flag lets an abort set there reach the worker; a site sync, or a dialog without
    // a connection, uses its own.
    std::atomic<bool>& abort = !FSyncSites && FShared ? FShared->FAbortFTP : FOwnAbort;
    FThread = MakeSynchronizeThread(*this, abort, FSyncSites ? nullptr : FShared, o);
    // Emptied before Start, because the new worker's report fills the same members.
    FActions.clear();
    ListView1->clear();
    FHadScanErrors = false;
    FThread->Start([this](const TSyncOutcome& O) { SyncThreadsDone(O); });
    SetPage(1);
    ShowSyncTransferFile(Tx("FTP", "230", "Checking..."), QString());
}

// Changes nothing on screen; the buttons and the page follow when the worker reports its end
// through SyncThreadsDone.
void TSyncReportDialog::StopFTPSynchronize() {
    if (FThread) FThread->Stop();
}

// Stores what the worker is doing and leaves the drawing to the timer. Any kind other than copying
// or deleting counts as checking, which shows the path alone. The other two add the file count
// when there is one, as "a.txt" with "3 of 12 files" below it.
void TSyncReportDialog::SyncProgress(int What, const QString& File) {
    const char* key = What == spCopying ? "231" : What == spDeleting ? "232" : "230";
    const char* def = What == spCopying ? "Copying..." : What == spDeleting ? "Deleting..." : "Checking...";
    FTold.Busy = true;  // until the file's bytes are told
    FTold.Action = Tx("FTP", key, def);
    FTold.Message = FTold.Files.isEmpty() || What == spChecking ? File : File + u'\n' + FTold.Files;
    // A running timer is not started again: restarting it on each report would postpone the redraw
    // for as long as reports come faster than every 50 ms.
    if (!FProgressTimer.isActive()) FProgressTimer.start();
}

// Only remembers the count; it appears with the next SyncProgress or SyncBytes.
void TSyncReportDialog::SyncStep(int Number, int Count) {
    if (FEnded) return;
    FTold.Files = Tx("FTP", "43001", "%1 of %2 files").arg(Number).arg(Count);
}

void TSyncReportDialog::SyncBytes(const QString& File, qint64 Done, qint64 Total, qint64 PerSecond) {
    if (FEnded) return;
    FTold.Busy = Total <= 0;
    // The bar counts in thousandths: 512 of 2048 bytes gives 250. The bounds keep it at 1000 if
    // more bytes arrive than were announced, and the test on Total prevents a division by zero.
    if (Total > 0) FTold.Value = int(qBound(qint64(0), Done * 1000 / Total, qint64(1000)));
    QString bytes = TransferBytesText(Done, Total, PerSecond, Tx("FTP", "21012", "of"));
    if (!FTold.Files.isEmpty()) bytes += QStringLiteral(" – ") + FTold.Files;
    FTold.Message = File + u'\n' + bytes;
    if (!FProgressTimer.isActive()) FProgressTimer.start();
}

void TSyncReportDialog::ShowToldProgress() {
    // A report that arrives late may still start the timer; this keeps it from overwriting the
    // final verdict.
    if (FEnded) return;
    if (FTold.Busy) {
        ProgressBar1->setRange(0, 0);
    } else {
        ProgressBar1->setRange(0, 1000);
        ProgressBar1->setValue(FTold.Value);
    }
    // An unchanged text is not set again, which spares the wrapped label a new layout on each
    // tick.
    if (!FTold.Action.isEmpty() && lblAction->text() != FTold.Action) lblAction->setText(FTold.Action);
    lblMessage->setText(FTold.Message);
}

void TSyncReportDialog::ShowSyncTransferFile(const QString& Action, const QString& File) {
    // Shown now; progress told before it is not shown after it.
    FProgressTimer.stop();
    // Kept in FTold as well, so that a later SyncBytes, which tells no action, redraws the same
    // heading.
    FTold.Action = Action;
    if (lblAction->text() != Action) lblAction->setText(Action);
    lblMessage->setText(File);
}

void TSyncReportDialog::SyncReport(const QList<TSyncAction>& Actions, const QStringList& ScanErrors) {
    ShowSyncReport(Actions, ScanErrors);
}

// Fills the review list, one row per action in plan order, then one per scan error. Afterwards the
// user may clear check marks, and the worker's results are matched by the stored position.
void TSyncReportDialog::ShowSyncReport(const QList<TSyncAction>& Actions, const QStringList& ScanErrors) {
    FActions = Actions;
    ListView1->clear();
    const QString localRoot = LocalRoot(), remoteRoot = FSyncSites ? FSyncOptions.RemotePath : FRemoteRoot;
    for (int i = 0; i < Actions.size(); ++i) {
        const TSyncAction& a = Actions[i];
        const bool localSource = a.Side == TSyncSide::Local;
        // Source and Dest lie on opposite sides, so each is shortened by its own root: for a local
        // source, Source by the local root and Dest by the remote one.
        const QString srcRoot = localSource ? localRoot : remoteRoot, dstRoot = localSource ? remoteRoot : localRoot;
        auto* item = new QTreeWidgetItem(ListView1);
        item->setText(0, a.Kind == TSyncKind::Copy ? Tx("FTP", "233", "Copy") : Tx("FTP", "234", "Delete"));
        item->setText(1, localSource ? Tx("FTP", "235", "Local") : Tx("FTP", "236", "Remote"));
        item->setText(2, SyncRelativePath(a.Source, srcRoot));
        // An action may have no destination; its column then stays blank.
        item->setText(3, a.Dest.isEmpty() ? QString() : SyncRelativePath(a.Dest, dstRoot));
        const QString source = SyncSingleSlashes(a.Source), dest = SyncSingleSlashes(a.Dest);
        item->setText(4, source);
        item->setText(5, dest);
        item->setToolTip(2, source);
        item->setToolTip(3, dest);
        item->setData(0, kSyncIndexRole, i);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Everything starts checked, so pressing Run without a review carries out the whole plan,
        // deletions included.
        item->setCheckState(0, Qt::Checked);
    }
    // Folders that could not be listed: nothing below them is planned, and the list says which they are.
    for (const QString& e : ScanErrors) {
        auto* item = new QTreeWidgetItem(ListView1);
        item->setText(0, Tx("FTP", "30003", "ERROR: ").trimmed());
        item->setText(2, e);
        item->setToolTip(2, e);
        // With -1 the row matches no action: GetActionItemList passes over it and SyncThreadsDone
        // keeps it.
        item->setData(0, kSyncIndexRole, -1);
        item->setFlags(Qt::ItemIsEnabled);
        item->setForeground(0, QColor(0xC0, 0, 0));
    }
    // Set before the early return below, because SyncThreadsDone needs it even when no action was
    // planned.
    FHadScanErrors = !ScanErrors.isEmpty();
    if (Actions.isEmpty()) return;  // the worker ends the run itself
    SetPage(2);
    btnScan->setEnabled(true);
    if (FHadScanErrors)
        ShowSyncTransferFile(Tx("FTP", "246", "WARNING: There where problems when scaning the remote server!!!"), QString());
}

// Returns the plan with the user's decisions. Every action is first unchecked, so one without a
// row is not reported as wanted, and rows are matched by stored position rather than by their
// place in the list.
QList<TSyncAction> TSyncReportDialog::GetActionItemList() const {
    QList<TSyncAction> out = FActions;
    for (TSyncAction& a : out) a.Checked = false;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ListView1->topLevelItem(i);
        const int k = item->data(0, kSyncIndexRole).toInt();
        if (k >= 0 && k < out.size()) out[k].Checked = item->checkState(0) == Qt::Checked;
    }
    return out;
}

// Index counts rows, error rows included; outside the list the answer is null.
QTreeWidgetItem* TSyncReportDialog::GetActionItem(int Index) const {
    return Index >= 0 && Index < ListView1->topLevelItemCount() ? ListView1->topLevelItem(Index) : nullptr;
}

int TSyncReportDialog::GetSyncActionCount() const { return isVisible() ? ListView1->topLevelItemCount() : 0; }

void TSyncReportDialog::SyncThreadsDone(const TSyncOutcome& O) {
    // Set first, as it turns away later progress and a further press of btnScan.
    FEnded = true;
    FProgressTimer.stop();
    ProgressBar1->hide();
    btnAbort->setText(Tx("Buttons", "108", "Close"));
    btnScan->hide();
    QString verdict = Tx("FTP", "253", "Synchronization finished.");
    bool failed = false;
    // An error outranks an abort, and both outrank the single results; after an error the list is
    // left untouched.
    if (!O.Error.isEmpty()) {
        verdict = Tx("FTP", "30003", "ERROR: ") + O.Error;
    } else if (O.Aborted) {
        verdict = O.Reported ? Tx("FTP", "248", "Synchronization was aborted!") : Tx("FTP", "249", "Nothing to synchronize.");
        if (!O.Reported && FHadScanErrors)
            verdict = Tx("FTP", "246", "WARNING: There where problems when scaning the remote server!!!");
        // The rows survive only for an unreported run with scan errors. They are then what the
        // user has to see, and they lead to the report page further down.
        if (O.Reported || !FHadScanErrors) ListView1->clear();
    } else {
        // Done items go; checked items that failed are marked; unchecked ones stay as they were. The items are
        // taken out of the list and the rest put back at once: deleted one by one from a list of thousands, each
        // took the view a pass over all of them.
        QList<QTreeWidgetItem*> kept;
        // takeChildren hands over ownership, so each item must be either deleted or put into kept;
        // one forgotten here would leak.
        for (QTreeWidgetItem* item : ListView1->invisibleRootItem()->takeChildren()) {
            const int k = item->data(0, kSyncIndexRole).toInt();
            // Scan error rows and actions the worker gave no result for are kept unchanged.
            if (k < 0 || k >= O.Results.size()) {
                kept << item;
                continue;
            }
            if (O.Results[k] == QLatin1String("1")) {
                delete item;
                continue;
            }
            kept << item;
            if (item->checkState(0) == Qt::Checked) {
                // The reason stands in the wide column (the action's column is too narrow for it).
                QString why = k < O.Reasons.size() && !O.Reasons[k].isEmpty() ? O.Reasons[k] : Tx("FTP", "43002", "The transfer failed.");
                // What matters most first, where the column shows it: the server's copy was left as it was.
                static const QRegularExpression unchanged(QStringLiteral(";? the server's file is unchanged\\.?"), QRegularExpression::CaseInsensitiveOption);
                // Moves the remark to the front: "Timeout; the server's file is unchanged."
                // becomes "The server's file is unchanged. Timeout".
                if (why.contains(unchanged))
                    why = Tx("FTP", "43003", "The server's file is unchanged.") + u' ' + QString(why).remove(unchanged).trimmed();
                item->setText(0, Tx("FTP", "30003", "ERROR: ") + item->text(0));
                // Replaces the shown destination; the full path remains in the hidden column 5.
                item->setText(3, why);
                for (int c = 0; c < 4; ++c) item->setToolTip(c, why);
                item->setForeground(0, QColor(0xC0, 0, 0));
                item->setForeground(3, QColor(0xC0, 0, 0));
                failed = true;
            }
        }
        ListView1->addTopLevelItems(kept);
        if (FHadScanErrors) verdict = Tx("FTP", "246", "WARNING: There where problems when scaning the remote server!!!");
        // The prefix added to failed rows makes the first column's text longer than its starting
        // width allows.
        if (failed) ListView1->resizeColumnToContents(0);
    }
    // The handler runs before the verdict is shown, and this method goes on using the dialog, so
    // the handler must not destroy it.
    if (OnRunEnded) OnRunEnded();
    // What the run did, once it ran (a run that ended before any action says nothing more than its verdict).
    const QString counts = O.Copied + O.Deleted + O.Failed > 0
                               ? Tx("FTP", "43005", "%1 copied, %2 deleted, %3 failed.").arg(O.Copied).arg(O.Deleted).arg(O.Failed)
                               : QString();
    // Comes after the scan warning on purpose: when both happened, the failed actions are the ones
    // named.
    if (failed) verdict = Tx("FTP", "247", "WARNING: There where problems executing the actions!!!");
    // The report page is shown only if rows are left to look at, either failed actions or folders
    // that could not be listed; otherwise the verdict stands on the progress page.
    SetPage(failed || (FHadScanErrors && ListView1->topLevelItemCount() > 0) ? 2 : 1);
    lblAction->setText(verdict);
    lblMessage->setText(counts);
    // The report page has no progress labels: the verdict and the counts stand below its list.
    if (ElPageControl1->currentIndex() == 2) {
        lblEnd->setText(counts.isEmpty() ? verdict : verdict + u'\n' + counts);
        lblEnd->show();
    }
}

void TSyncReportDialog::SyncFileDone(const QString& LocalPath) {
    if (OnFileDone) OnFileDone(LocalPath);
}

// A set OnAskPassword answers alone. Otherwise an input box opens, empty whatever Value holds, and
// Value changes only when the user confirms.
bool TSyncReportDialog::AskPassword(const QString& Title, const QString& Prompt, QString& Value) {
    if (OnAskPassword) return OnAskPassword(Title, Prompt, Value);
    bool ok = false;
    const QString v = QInputDialog::getText(this, Title, Prompt, QLineEdit::Password, QString(), &ok);
    if (ok) Value = v;
    return ok;
}

bool TSyncReportDialog::AcceptHostKey(const TRemoteHostKey& Key, bool Changed, bool& Store) {
    // Cleared first, so a handler that does not touch Store leaves the key unstored. Without a
    // handler the key is refused.
    Store = false;
    return OnAcceptHostKey ? OnAcceptHostKey(Key, Changed, Store) : false;
}

// Without a handler the prompts count as declined and Answers stays as it was.
bool TSyncReportDialog::AskPrompts(const QString& Name, const QString& Instruction, const QList<TRemotePrompt>& Prompts,
                                   QStringList& Answers) {
    return OnAskPrompts ? OnAskPrompts(Name, Instruction, Prompts, Answers) : false;
}

QString TSyncReportDialog::TrustedFingerprint(const QString& Profile) {
    return OnTrustedFingerprint ? OnTrustedFingerprint(Profile) : QString();
}

void TSyncReportDialog::CloseDialog() {
    if (Busy()) return;
    SaveSyncSettings();
    accept();
}

void TSyncReportDialog::closeEvent(QCloseEvent* Event) {
    // The worker writes into this dialog until it has ended: Abort first.
    if (Busy()) {
        Event->ignore();
        return;
    }
    SaveSyncSettings();
    // For a visible dialog QDialog calls reject() from here, so the same settings are simply
    // written once more.
    QDialog::closeEvent(Event);
}

// Returning without the base call is what keeps the dialog open: the first Esc stops the worker,
// and one pressed after its end closes the dialog.
void TSyncReportDialog::reject() {
    // Esc and the close box: while a scan or run goes on, Esc aborts and the dialog stays.
    if (Busy()) {
        StopFTPSynchronize();
        return;
    }
    SaveSyncSettings();
    QDialog::reject();
}
