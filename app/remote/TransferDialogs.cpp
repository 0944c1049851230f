/*
 * Builds three Qt dialogs for remote file work: a progress window with an Abort button, a question
 * about an existing file, and a choice of where a document is saved. Small helpers supply their
 * texts, owner window, heading style and size from shared code. The progress window is fed by its
 * caller: file counts drive the bar until byte figures arrive, after which the bytes take it over.
 * The two questions hand their choice back differently, one through a member read after the dialog
 * closes and one as the dialog's result code.
 */
#include "app/remote/TransferDialogs.h"

#include "app/dialogs/DialogEnvironment.h"

#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString Tr(const char* Section, const char* Key, const char* Default) {
    // Section and key are read as Latin-1, but the default as UTF-8, so only defaults may hold
    // accented or other non-ASCII characters.
    return DialogEnvironment().Text(QString::fromLatin1(Section), QString::fromLatin1(Key), QString::fromUtf8(Default));
}

QWidget* TransferOwner(QWidget* Parent) { return Parent ? Parent : DialogEnvironment().MainWindow.data(); }

// The title line: larger and in the highlight colour.
void TransferTitleLine(QLabel* L) {
    QFont f = L->font();
    f.setPixelSize(16);
    L->setFont(f);
    QPalette p = L->palette();
    p.setColor(QPalette::WindowText, p.color(QPalette::Highlight));
    L->setPalette(p);
}

void TransferSizeAt96(QDialog* D, int W, int H) {
    // Sizes are given for 96 dpi and the products are cut to whole pixels: 415 x 262 at 144 dpi
    // has scale 1.5 and becomes 622 x 393. A reported dpi of 0 falls back to scale 1 instead of
    // collapsing the window.
    const double scale = D->logicalDpiX() > 0 ? D->logicalDpiX() / 96.0 : 1.0;
    D->resize(int(W * scale), int(H * scale));
}

}  // namespace

TTransferDialog::TTransferDialog(QWidget* Parent) : QDialog(TransferOwner(Parent)) {
    setObjectName(QStringLiteral("TransferDialog"));
    auto* l = new QVBoxLayout(this);
    lblMessage = new QLabel(Tr("FTP", "13027", "Downloading") + QStringLiteral("..."), this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    TransferTitleLine(lblMessage);
    lblFile = new QLabel(this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblFile->setWordWrap(true);
    lblBytes = new QLabel(this);
    lblBytes->setObjectName(QStringLiteral("lblBytes"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    // The casts give the braced list one common element type, without which the loop could not
    // deduce it from mixed label and bar pointers.
    for (QWidget* w : {static_cast<QWidget*>(lblMessage), static_cast<QWidget*>(lblFile), static_cast<QWidget*>(lblBytes),
                       static_cast<QWidget*>(ProgressBar1)})
        l->addWidget(w);
    l->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    TntBitBtn1 = new QPushButton(this);
    TntBitBtn1->setObjectName(QStringLiteral("TntBitBtn1"));
    TntBitBtn1->setDefault(true);
    row->addWidget(TntBitBtn1);
    row->addStretch(1);
    l->addLayout(row);
    // The flag outlives the closing of the dialog, so a caller can still read it after the result
    // kAbort; the next show clears it.
    connect(TntBitBtn1, &QPushButton::clicked, this, [this] {
        Abort = true;
        done(kAbort);
    });
    setFixedSize(380, 165);
    TransferSizeAt96(this, 380, 165);
}

// Resets the state so that one dialog can serve several runs. Counts or bytes told before the show
// are wiped here, so progress has to be reported after it.
void TTransferDialog::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    ProgressBar1->setValue(ProgressBar1->minimum());
    Abort = false;
    ClearProgress();
    TntBitBtn1->setText(Tr("Buttons", "107", "Abort"));
}

void TTransferDialog::SetPosition(int Start, int Stop, int Position) {
    // Position counts from zero: position 0 with Stop 12 reads "1 of 12 files".
    const int shown = Position + 1;
    FFileCount = Stop;
    FFilesText = Tr("FTP", "43001", "%1 of %2 files").arg(shown).arg(Stop);
    // Once bytes are told the bar follows the file under way, and the count stands beside them.
    if (!FBytesText.isEmpty()) {
        ShowBytesLine();
        return;
    }
    // Equal bounds leave the range alone, since a range of 0 to 0 would turn the bar into a busy
    // indicator.
    if (Start != Stop) ProgressBar1->setRange(Start, Stop);
    // A value above the maximum would be ignored by the bar, so the maximum grows first: with Stop
    // 12, position 12 shows 13 and raises it to 13.
    if (shown > ProgressBar1->maximum()) ProgressBar1->setMaximum(shown);
    ProgressBar1->setValue(shown);
    lblBytes->setText(FFilesText);
    // Paints at once, so the count appears even if the caller does not return to the event loop
    // between files.
    repaint();
}

void TTransferDialog::SetBytes(qint64 Done, qint64 Total, qint64 PerSecond, const QString& Of) {
    if (Total > 0) {
        ProgressBar1->setRange(0, 1000);
        // The share is in thousandths: 512 of 2048 bytes gives 250. The bound keeps the value in
        // range when Done exceeds Total.
        ProgressBar1->setValue(int(qBound(qint64(0), Done * 1000 / Total, qint64(1000))));
    } else {
        // A total of zero lands here too, which also avoids dividing by it.
        ProgressBar1->setRange(0, 0);
    }
    FBytesText = TransferBytesText(Done, Total, PerSecond, Of);
    ShowBytesLine();
}

void TTransferDialog::ShowBytesLine() {
    // A run of a single file shows its bytes alone, as "1 of 1 files" would add nothing.
    lblBytes->setText(FFileCount > 1 && !FFilesText.isEmpty() ? FBytesText + QStringLiteral(" – ") + FFilesText : FBytesText);
}

// Emptying the byte text is what lets SetPosition drive the bar again; the bar's own range and
// value stay untouched.
void TTransferDialog::ClearProgress() {
    FBytesText.clear();
    FFilesText.clear();
    FFileCount = 0;
    lblBytes->clear();
}

TOverwritePrompt::TOverwritePrompt(QWidget* Parent) : QDialog(TransferOwner(Parent)) {
    setObjectName(QStringLiteral("OverwritePrompt"));
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowCloseButtonHint);
    auto* l = new QVBoxLayout(this);
    TntLabel1 = new QLabel(this);
    TntLabel1->setObjectName(QStringLiteral("TntLabel1"));
    TransferTitleLine(TntLabel1);
    TntLabel3 = new QLabel(this);
    TntLabel3->setObjectName(QStringLiteral("TntLabel3"));
    l->addWidget(TntLabel1);
    l->addWidget(TntLabel3);
    auto radio = [&](const char* Name) {
        auto* r = new QRadioButton(this);
        r->setObjectName(QLatin1String(Name));
        l->addWidget(r);
        return r;
    };
    rbYes = radio("rbYes");
    rbYesAll = radio("rbYesAll");
    rbYesOlder = radio("rbYesOlder");
    rbNo = radio("rbNo");
    rbNever = radio("rbNever");
    rbYes->setChecked(true);
    l->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    TntBitBtn1 = new QPushButton(this);
    TntBitBtn1->setObjectName(QStringLiteral("TntBitBtn1"));
    TntBitBtn1->setDefault(true);
    TntBitBtn4 = new QPushButton(this);
    TntBitBtn4->setObjectName(QStringLiteral("TntBitBtn4"));
    row->addWidget(TntBitBtn1);
    row->addWidget(TntBitBtn4);
    l->addLayout(row);
    connect(TntBitBtn1, &QPushButton::clicked, this, [this] {
        // One radio button is always checked, so the last branch can only mean rbNever. The dialog
        // is accepted even for a No, so the caller must read Answer and not just the result code.
        Answer = rbYes->isChecked() ? owYes : rbYesAll->isChecked() ? owAll : rbYesOlder->isChecked() ? owNewer
                 : rbNo->isChecked() ? owNo : owNever;
        accept();
    });
    connect(TntBitBtn4, &QPushButton::clicked, this, &QDialog::reject);
    TransferSizeAt96(this, 415, 262);
}

void TOverwritePrompt::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    // Cleared at each show, so leaving by the Abort button yields owNone and not the previous
    // answer. The checked radio button is kept from the last time.
    Answer = owNone;
    setWindowTitle(DialogEnvironment().Caption(Tr("FTP", "13020", "Overwrite file(s)?")));
    TntBitBtn1->setText(Tr("Buttons", "100", "OK"));
    TntBitBtn4->setText(Tr("Buttons", "107", "Abort"));
    TntLabel1->setText(Tr("Messages", "13020", "A file with the same name already exists!"));
    // The question names the file it is about.
    TntLabel3->setText(Tr("Messages", "13021", "Do you wish to overwrite the file?") +
                       (FileName.isEmpty() ? QString() : QStringLiteral("\n") + FileName));
    rbYes->setText(Tr("FTP", "13021", "Yes"));
    rbYesAll->setText(Tr("FTP", "13022", "Yes to all"));
    rbYesOlder->setText(Tr("FTP", "13023", "Yes, when the source is newer"));
    rbNo->setText(Tr("FTP", "13024", "No"));
    rbNever->setText(Tr("FTP", "13025", "No to all"));
}

TSaveUploadDialog::TSaveUploadDialog(QWidget* Parent) : QDialog(TransferOwner(Parent)) {
    setObjectName(QStringLiteral("SaveUploadDialog"));
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowCloseButtonHint);
    setWindowTitle(DialogEnvironment().Caption(Tr("Messages", "13025", "Save...")));
    auto* l = new QVBoxLayout(this);
    TntLabel1 = new QLabel(Tr("Messages", "13026", "Where should the document be saved?"), this);
    TntLabel1->setObjectName(QStringLiteral("TntLabel1"));
    TntLabel1->setWordWrap(true);
    TransferTitleLine(TntLabel1);
    l->addWidget(TntLabel1);
    auto radio = [&](const char* Name, const char* Key, const char* Default) {
        auto* r = new QRadioButton(Tr("FTP", Key, Default), this);
        r->setObjectName(QLatin1String(Name));
        l->addWidget(r);
        return r;
    };
    rbLocal = radio("rbLocal", "160", "Save to local");
    rbRemote = radio("rbRemote", "161", "Save to remote");
    rbBoth = radio("rbBoth", "162", "Save to both local and remote");
    rbLocal->setChecked(true);
    l->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    btnOk = new QPushButton(Tr("Buttons", "100", "OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(Tr("Buttons", "101", "Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    row->addWidget(btnOk);
    row->addWidget(btnCancel);
    l->addLayout(row);
    // The choice itself becomes the result code, so callers compare with 100 to 102 and not with
    // QDialog::Accepted; none of these equals Rejected, which is 0.
    connect(btnOk, &QPushButton::clicked, this, [this] { done(Location()); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(438, 206);
    TransferSizeAt96(this, 438, 206);
    setMinimumSize(size());
    setMaximumSize(size());
}

// Checking one button unchecks its siblings, so Location returns the same value for 100 to 102,
// and 100 for any other number passed in.
void TSaveUploadDialog::SetPath(int Location) {
    (Location == 101 ? rbRemote : Location == 102 ? rbBoth : rbLocal)->setChecked(true);
}

int TSaveUploadDialog::Location() const { return rbRemote->isChecked() ? 101 : rbBoth->isChecked() ? 102 : 100; }
