// The convert files dialog.
#include "ConvertFilesForm.h"

#include "common/unitCharsetMap.h"
#include "platform/AnsiCodePage.h"

#include <QCheckBox>
#include <QComboBox>
#include "app/dialogs/OpenSaveDialog.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Gathers paths and conversion choices in a dialog and has FBatch carry them out on a worker
// thread. btnRunClick copies the list and Options() while still on the window's thread,
// RunProgress follows the steps through queued calls, and RunFinished takes over the batch's
// result lists and gives the controls back. A non-null FWorker marks a run in progress. The worker
// uses FBatch and FAbort, which belong to the dialog, so StopWorker has to end it before the
// dialog goes. In project mode the paths come from the record OnProject returns, and the list
// stays empty.
TConvertFilesForm::TConvertFilesForm(const TReadText& ReadText, QWidget* Parent) : QDialog(Parent), FReadText(ReadText) {
    setObjectName(QStringLiteral("ConvertFilesForm"));
    setWindowTitle(Text("Convert", "250", "Convert files"));

    // Created in the order the Tab key visits them.
    lbFiles = new QListWidget(this);
    lbFiles->setObjectName(QStringLiteral("lbFiles"));
    lbFiles->setMinimumSize(420, 160);

    TntGroupBox1 = new QGroupBox(Text("Convert", "251", "Convert encodings"), this);
    TntGroupBox1->setObjectName(QStringLiteral("TntGroupBox1"));
    QStringList names;
    // Both boxes take this one list, so an index means the same encoding in either. Projects store
    // indexes and not names, so their presets depend on the order of this list.
    unitCharsetMap::FillEncodingList(names, false, false);
    cboEncodingsFrom = new QComboBox(TntGroupBox1);
    cboEncodingsFrom->setObjectName(QStringLiteral("cboEncodingsFrom"));
    cboEncodingsFrom->addItems(names);
    cboEncodingsFrom->setMaxVisibleItems(20);
    cboEncodingsFrom->setCurrentIndex(0);
    cboEncodingsTo = new QComboBox(TntGroupBox1);
    cboEncodingsTo->setObjectName(QStringLiteral("cboEncodingsTo"));
    cboEncodingsTo->addItems(names);
    cboEncodingsTo->setMaxVisibleItems(20);
    // Source and target start on different entries; with a single name the target falls back to
    // index 0.
    cboEncodingsTo->setCurrentIndex(names.size() > 1 ? 1 : 0);
    // Some code page names are long: the boxes keep a steady width and the open list shows them whole.
    for (QComboBox* box : {cboEncodingsFrom, cboEncodingsTo}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(26);
    }
    cbBOM = new QCheckBox(Text("Convert", "254", "BOM"), TntGroupBox1);
    cbBOM->setObjectName(QStringLiteral("cbBOM"));
    cbBOM->setChecked(true);
    cboNewline = new QComboBox(TntGroupBox1);
    cboNewline->setObjectName(QStringLiteral("cboNewline"));
    // The order is fixed: Options() casts the index straight to TNewlineChoice, so Unix (LF) at
    // index 2 becomes TNewlineChoice(2).
    cboNewline->addItems({Text("Convert", "258", "No change"), Text("Options EditMisc", "089", "Windows (CRLF)"),
                          Text("Options EditMisc", "090", "Unix (LF)"), Text("Options EditMisc", "091", "Mac (CR)")});
    cboNewline->setCurrentIndex(0);
    auto* enc = new QGridLayout(TntGroupBox1);
    enc->addWidget(new QLabel(Text("Convert", "252", "From:"), TntGroupBox1), 0, 0);
    enc->addWidget(cboEncodingsFrom, 0, 1, 1, 2);
    enc->addWidget(new QLabel(Text("Convert", "253", "To:"), TntGroupBox1), 1, 0);
    enc->addWidget(cboEncodingsTo, 1, 1);
    enc->addWidget(cbBOM, 1, 2);
    enc->addWidget(new QLabel(Text("Convert", "259", "Newline format:"), TntGroupBox1), 2, 0);
    enc->addWidget(cboNewline, 2, 1, 1, 2);
    enc->setColumnStretch(1, 1);

    TntGroupBox2 = new QGroupBox(Text("Convert", "255", "Files"), this);
    TntGroupBox2->setObjectName(QStringLiteral("TntGroupBox2"));
    TntLabel3 = new QLabel(Text("Convert", "256", "Select files:"), TntGroupBox2);
    TntLabel3->setObjectName(QStringLiteral("TntLabel3"));
    btnFiles = new QToolButton(TntGroupBox2);
    btnFiles->setObjectName(QStringLiteral("btnFiles"));
    btnFiles->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    btnFiles->setToolTip(TntLabel3->text());
    // A QToolButton takes focus by Tab only unless told otherwise; this lets a click focus it too.
    btnFiles->setFocusPolicy(Qt::StrongFocus);
    TntLabel3->setBuddy(btnFiles);
    cbBackup = new QCheckBox(Text("Convert", "257", "Backup"), TntGroupBox2);
    cbBackup->setObjectName(QStringLiteral("cbBackup"));
    cbBackup->setChecked(true);
    cbProject = new QCheckBox(Text("Convert", "260", "Project files"), TntGroupBox2);
    cbProject->setObjectName(QStringLiteral("cbProject"));
    auto* files = new QGridLayout(TntGroupBox2);
    files->addWidget(TntLabel3, 0, 0);
    files->addWidget(btnFiles, 0, 1, Qt::AlignLeft);
    files->addWidget(cbBackup, 1, 0, 1, 2);
    files->addWidget(cbProject, 2, 0, 1, 2);
    files->setColumnStretch(2, 1);

    btnRun = new QPushButton(Text("Buttons", "109", "Run"), this);
    btnRun->setObjectName(QStringLiteral("btnRun"));
    btnRun->setEnabled(false);
    btnUndo = new QPushButton(Text("Buttons", "135", "Undo"), this);
    btnUndo->setObjectName(QStringLiteral("btnUndo"));
    btnUndo->setEnabled(false);
    btnClose = new QPushButton(Text("Buttons", "108", "Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    btnHelp = new QPushButton(Text("Buttons", "102", "Help"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    // Push buttons in a QDialog are auto-default, so a focused one would take Enter for itself.
    // With that off, Enter goes to Close, the default button.
    for (QPushButton* b : {btnRun, btnUndo, btnHelp}) b->setAutoDefault(false);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // A range of 0 to 0 would make Qt draw a moving busy bar, hence the 1 while there is nothing
    // to show.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {btnRun, btnUndo, btnClose, btnHelp}) buttons->addWidget(b);
    buttons->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(lbFiles, 1);
    top->addLayout(buttons);
    auto* groups = new QHBoxLayout;
    groups->addWidget(TntGroupBox1, 3);
    groups->addWidget(TntGroupBox2, 2);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top, 1);
    outer->addWidget(ProgressBar1);
    outer->addLayout(groups);

    connect(btnFiles, &QToolButton::clicked, this, [this] { btnFilesClick(); });
    connect(btnRun, &QPushButton::clicked, this, [this] { btnRunClick(); });
    connect(btnUndo, &QPushButton::clicked, this, [this] { btnUndoClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    // OnHelp is tested on each click, so it may be assigned after construction; while it is unset
    // the click does nothing.
    connect(btnHelp, &QPushButton::clicked, this, [this] {
        if (OnHelp) OnHelp();
    });
    // clicked comes from the user only, not from setChecked, so cbProjectClick can untick the box
    // without calling itself again.
    connect(cbProject, &QCheckBox::clicked, this, [this] { cbProjectClick(); });
    btnFiles->setFocus();
}

// Covers a dialog that is destroyed without passing through done(): the thread must have ended
// before FBatch and FAbort are destroyed.
TConvertFilesForm::~TConvertFilesForm() { StopWorker(); }

// btnFiles is disabled in project mode and a disabled widget cannot take the focus, so Run gets it
// then.
void TConvertFilesForm::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    (btnFiles->isEnabled() ? static_cast<QWidget*>(btnFiles) : btnRun)->setFocus();
}

QString TConvertFilesForm::Text(const char* Section, const char* Key, const char* Default) const {
    const QString d = QString::fromUtf8(Default);
    return FReadText ? FReadText(QString::fromLatin1(Section), QString::fromLatin1(Key), d) : d;
}

// Asks afresh on each call, since the open project may change while the dialog exists. Null means
// either no callback or no project, so callers test the result.
TConvertProjectSettings* TConvertFilesForm::Project() const { return OnProject ? OnProject() : nullptr; }

void TConvertFilesForm::SetFilesIcon(const QIcon& Icon) {
    if (!Icon.isNull()) btnFiles->setIcon(Icon);
}

// Paths are appended as given, without a check for duplicates: a path passed twice gets two rows.
// The list owns the items, as it is their parent. An empty Files still resets the bar and
// refreshes Run.
void TConvertFilesForm::AddFiles(const QStringList& Files) {
    for (const QString& f : Files) {
        auto* item = new QListWidgetItem(f, lbFiles);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    ProgressBar1->setValue(ProgressBar1->minimum());
    UpdateRunButton();
}

// A cancelled choice leaves chosen empty, and AddFiles then adds no rows.
void TConvertFilesForm::btnFilesClick() {
    if (Running()) return;
    QStringList chosen;
    if (OnChooseFiles) {
        chosen = OnChooseFiles();
    } else {
        TOpenSaveDialog& dlg = OpenSaveDialog();
        // The dialog object outlives this call, so its filter is kept and put back, after a cancel
        // as well.
        const QString filter = dlg.Filter;
        dlg.Filter = QStringLiteral("All Files|*.*");
        if (dlg.ExecuteOpen(this, false, true, false)) chosen = dlg.Files;
        dlg.Filter = filter;
    }
    AddFiles(chosen);
}

// An empty project list is not looked at here; btnRunClick returns by itself when it finds no
// paths.
void TConvertFilesForm::UpdateRunButton() {
    const bool project = cbProject->isChecked() && Project();
    btnRun->setEnabled(!Running() && (lbFiles->count() > 0 || project));
}

// The box already has its new state when this runs. Without an open project the tick is taken back
// at once. Ticking drops the hand-picked list, and unticking later does not bring it back.
void TConvertFilesForm::cbProjectClick() {
    TConvertProjectSettings* p = Project();
    if (cbProject->isChecked()) {
        if (!p) {
            cbProject->setChecked(false);
            return;
        }
        ProgressBar1->setValue(ProgressBar1->minimum());
        lbFiles->clear();
        TntLabel3->setEnabled(false);
        btnFiles->setEnabled(false);
        btnRun->setEnabled(!p->FFileList.isEmpty());
        return;
    }
    ProgressBar1->setValue(ProgressBar1->minimum());
    TntLabel3->setEnabled(true);
    btnFiles->setEnabled(true);
    btnRun->setEnabled(lbFiles->count() > 0);
}

// setChecked emits no clicked signal, so cbProjectClick is called by hand. If no project is open
// it unticks the box again and the presets below are skipped.
void TConvertFilesForm::SetForProjectConvertion() {
    cbProject->setChecked(true);
    cbProjectClick();
    if (TConvertProjectSettings* p = Project()) {
        cbBackup->setChecked(p->FConvertBackup);
        cbBOM->setChecked(p->FConvertEncodeBOM);
        // A stored index that does not fit leaves the box as it is: cboNewline has four entries,
        // so -1 or 4 changes nothing.
        auto place = [](QComboBox* Box, int Index) {
            if (Index >= 0 && Index < Box->count()) Box->setCurrentIndex(Index);
        };
        place(cboEncodingsFrom, p->FConvertFromEncodeIndex);
        place(cboEncodingsTo, p->FConvertToEncodeIndex);
        place(cboNewline, p->FConvertNewlineIndex);
    }
}

// Reads widgets, so it must run on the window's thread; btnRunClick calls it before the worker
// starts and hands over a copy.
TFileConvertOptions TConvertFilesForm::Options() const {
    TFileConvertOptions o;
    o.SourceCodePage = unitCharsetMap::NameToCodePage(cboEncodingsFrom->currentText(), 50001);
    o.TargetCodePage = unitCharsetMap::NameToCodePage(cboEncodingsTo->currentText(), AnsiCodePage::SystemAnsiCodePage());
    o.Bom = cbBOM->isChecked();
    // A box with no selection reports -1, which the clamp turns into 0, "No change".
    o.Newline = TNewlineChoice(std::clamp(cboNewline->currentIndex(), 0, 3));
    o.Backup = cbBackup->isChecked();
    return o;
}

void TConvertFilesForm::SetBusy(bool Busy) {
    for (QWidget* w : std::initializer_list<QWidget*>{btnUndo, btnClose, btnHelp, TntGroupBox1, TntGroupBox2, lbFiles})
        w->setEnabled(!Busy);
    // Run is only switched off here. Whether it comes back depends on the list or project, which
    // UpdateRunButton decides after the run.
    if (Busy) btnRun->setEnabled(false);
    if (!Busy && cbProject->isChecked()) {
        TntLabel3->setEnabled(false);
        btnFiles->setEnabled(false);
    }
}

void TConvertFilesForm::btnRunClick() {
    if (Running()) return;
    TConvertProjectSettings* p = Project();
    // The mode is fixed for the whole run; RunProgress and RunFinished read this field and not the
    // check box.
    FProjectConvert = cbProject->isChecked() && p;
    FUndoList.clear();
    FErrorList.clear();
    FNotConvertible.clear();
    FWriteErrors.clear();
    QStringList paths;
    QList<bool> convert;
    if (FProjectConvert) {
        paths = p->FFileList;
        convert = QList<bool>(paths.size(), true);
        FRunCount = 0;
    } else {
        for (int i = 0; i < lbFiles->count(); ++i) {
            paths << lbFiles->item(i)->text();
            // Unticked rows are passed too, with false, so that paths and convert keep the same
            // length and order.
            convert << (lbFiles->item(i)->checkState() == Qt::Checked);
        }
        FRunCount = int(paths.size());
    }
    // Leaves before SetBusy, so no control has to be given back.
    if (paths.isEmpty()) return;
    // Steps count from 0, so five files need the range 0 to 4. One file would give 0 to 0, the
    // busy bar, so the upper end is at least 1.
    ProgressBar1->setRange(0, std::max(1, int(paths.size()) - 1));
    ProgressBar1->setValue(0);
    const TFileConvertOptions options = Options();
    SetBusy(true);
    // Must come before the start: a true left by an earlier StopWorker would otherwise still stand
    // when the new run begins.
    FAbort = false;
    // The files are read and written off the window's thread; each step comes back as a queued call, which Qt
    // drops once the dialog is gone.
    FWorker = QThread::create([this, paths, convert, options] {
        FBatch.Run(paths, convert, options, [this](int i) {
            QMetaObject::invokeMethod(this, [this, i] { RunProgress(i); }, Qt::QueuedConnection);
        }, &FAbort);
    });
    // Connected before start(), so that even a very short run cannot finish unnoticed.
    connect(FWorker, &QThread::finished, this, [this] { RunFinished(); }, Qt::QueuedConnection);
    FWorker->start();
}

// Trims the list to FRunCount - 1 - Index rows: with three files, index 0 leaves two rows, index 1
// leaves one and index 2 none. takeItem hands the item to the caller, hence the delete.
void TConvertFilesForm::RunProgress(int Index) {
    ProgressBar1->setValue(Index);
    // List mode: each entry leaves the list once it has had its turn.
    if (!FProjectConvert)
        while (lbFiles->count() > 0 && lbFiles->count() > FRunCount - 1 - Index) delete lbFiles->takeItem(0);
}

// The order matters: raise the flag, wait, then delete, since destroying a running QThread aborts
// the program. The window is blocked while waiting. With no worker it returns at once, so done()
// and the destructor can both call it.
void TConvertFilesForm::StopWorker() {
    if (!FWorker) return;
    FAbort = true;
    FWorker->wait();
    delete FWorker;
    FWorker = nullptr;
}

void TConvertFilesForm::RunFinished() {
    // A queued finished signal can still arrive after StopWorker has deleted the thread.
    if (!FWorker) return;
    // finished is emitted shortly before the thread really ends; the wait covers that rest before
    // the delete.
    FWorker->wait();
    delete FWorker;
    FWorker = nullptr;
    if (!FProjectConvert) lbFiles->clear();
    ProgressBar1->setValue(ProgressBar1->maximum());
    // The thread has ended, so FBatch can be read without a lock.
    FUndoList = FBatch.UndoList;
    FErrorList = FBatch.ErrorList;
    FNotConvertible = FBatch.NotConvertible;
    FWriteErrors = FBatch.WriteErrors;
    SetBusy(false);
    // Needs FWorker to be null already, or Running() would keep Run disabled.
    UpdateRunButton();
    // Has to follow SetBusy(false), which enables Undo whether or not there are backups.
    btnUndo->setEnabled(!FUndoList.isEmpty());
    // The keyboard comes back where files are added (or to Run for the project).
    (btnFiles->isEnabled() ? static_cast<QWidget*>(btnFiles) : btnRun)->setFocus();
    QStringList parts;
    // Adds a block only for a list with entries: heading, blank line, then one path per line. If
    // all three are empty, no message appears.
    auto add = [&](const QString& Heading, const QStringList& Paths) {
        if (!Paths.isEmpty()) parts << Heading + QStringLiteral("\n\n") + Paths.join(u'\n');
    };
    add(Text("Messages", "164", "The following files could not be read:"), FErrorList);
    add(Text("Messages", "950", "These files were left unchanged: their text would not survive the conversion:"),
        FNotConvertible);
    add(Text("Messages", "951", "These files could not be written and were left unchanged:"), FWriteErrors);
    if (parts.isEmpty()) return;
    const QString message = parts.join(QStringLiteral("\n\n"));
    if (OnMessage) OnMessage(message);
    else QMessageBox::information(this, windowTitle(), message);
}

// Runs on the window's thread, unlike a conversion. The bar starts full and falls as Undo reports
// what is left. Restored files return to the list, except in project mode, where it stays empty.
// Clearing FUndoList afterwards means a run can be undone once.
void TConvertFilesForm::btnUndoClick() {
    if (Running()) return;
    lbFiles->clear();
    FBatch.UndoList = FUndoList;
    const int n = int(FUndoList.size());
    ProgressBar1->setRange(0, std::max(1, n - 1));
    ProgressBar1->setValue(ProgressBar1->maximum());
    const QStringList restored = FBatch.Undo([this](int Left) { ProgressBar1->setValue(Left); });
    ProgressBar1->setValue(0);
    if (!(cbProject->isChecked() && Project())) AddFiles(restored);
    FUndoList.clear();
    btnUndo->setEnabled(false);
    UpdateRunButton();
}

// Only this button stores the choices in the project; Esc goes through reject() and leaves the
// record as it was. accept() then leads to done().
void TConvertFilesForm::btnCloseClick() {
    if (TConvertProjectSettings* p = cbProject->isChecked() ? Project() : nullptr) {
        p->FConvertBackup = cbBackup->isChecked();
        p->FConvertEncodeBOM = cbBOM->isChecked();
        p->FConvertFromEncodeIndex = cboEncodingsFrom->currentIndex();
        p->FConvertToEncodeIndex = cboEncodingsTo->currentIndex();
        p->FConvertNewlineIndex = cboNewline->currentIndex();
    }
    accept();
}

// accept() and reject() both end here, so a run is stopped whichever way the dialog closes.
// Dropping FUndoList means undo reaches no further than the closing.
void TConvertFilesForm::done(int Result) {
    // Closing during a run lets the file at hand finish; the rest is not touched.
    StopWorker();
    FUndoList.clear();
    QDialog::done(Result);
}
