/*
 * Runs a dialog that shows the digest of a typed text or a chosen file and recomputes it whenever
 * the input or the algorithm changes. The source is held in FText, FFileBytes, FFilePath and
 * FHasFile: typing switches to the text, ChooseFile to the file, and ComputeResult reads these
 * fields to decide what to hash. The memo holds the only copy of the result, which ResultText
 * hands to the copy callback. The owner sets the callbacks, and each is tested before it is
 * called.
 */
#include "HashForm.h"

#include "app/dialogs/DialogEnvironment.h"
#include "platform/Exception.h"

#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// With a translator the English text goes along as its third argument; without one it is the
// result.
QString HfText(const TToolText& Text, const char* S, const char* K, const char* D) {
    const QString d = QString::fromLatin1(D);
    return Text ? Text(QString::fromLatin1(S), QString::fromLatin1(K), d) : d;
}

// Same order as THashKind, since the constructor uses one index for the name, the caption and the
// algorithm.
const char* const kHashButtonNames[kHashKindCount] = {"cbSHA1",      "cbSHA256",    "cbSHA512",  "cbRIPEMD160",
                                                      "cbRIPEMD256", "cbRIPEMD320", "cbSnefru",  "cbWhirlpool",
                                                      "cbGOST",      "cbMD5",       "cbCRC32"};

}  // namespace

THashForm::THashForm(const TToolText& Text, QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("HashForm"));
    setWindowTitle(DialogEnvironment().Caption(HfText(Text, "Misc", "439", "Hash Generator")));
    auto* top = new QVBoxLayout(this);
    auto* editRow = new QHBoxLayout();
    scEdit1 = new QLineEdit(this);
    scEdit1->setObjectName(QStringLiteral("scEdit1"));
    scEdit1->setClearButtonEnabled(true);
    scEdit1->setPlaceholderText(HfText(Text, "Misc", "440", "Enter string..."));
    btnOpenFile = new QToolButton(this);
    btnOpenFile->setObjectName(QStringLiteral("btnOpenFile"));
    btnOpenFile->setIcon(QIcon::fromTheme(QStringLiteral("document-open")));
    btnOpenFile->setText(QStringLiteral("..."));
    editRow->addWidget(scEdit1, 1);
    editRow->addWidget(btnOpenFile);
    top->addLayout(editRow);
    auto* grid = new QGridLayout();
    for (int i = 0; i < kHashKindCount; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(kHashButtonNames[i]));
        b->setText(HashKindCaption(THashKind(i)));
        b->setCheckable(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Six buttons to a row: index 7 lands in row 1, column 1.
        grid->addWidget(b, i / 6, i % 6);
        Buttons[i] = b;
        connect(b, &QToolButton::clicked, this, [this, i] { AlgorithmClicked(i); });
    }
    Buttons[0]->setChecked(true);
    top->addLayout(grid);
    scMemo1 = new QPlainTextEdit(this);
    scMemo1->setObjectName(QStringLiteral("scMemo1"));
    scMemo1->setReadOnly(true);
    top->addWidget(scMemo1, 1);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    btnPaste = new QPushButton(HfText(Text, "Buttons", "133", "Paste"), this);
    btnPaste->setObjectName(QStringLiteral("btnPaste"));
    btnCopy = new QPushButton(HfText(Text, "Buttons", "152", "Copy to clipboard"), this);
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    btnClose = new QPushButton(HfText(Text, "Buttons", "108", "Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    row->addWidget(btnPaste);
    row->addWidget(btnCopy);
    row->addWidget(btnClose);
    top->addLayout(row);
    btnPaste->setDefault(true);
    // An auto-default button becomes the default one when it gets the focus. Turning that off
    // keeps Enter with Paste.
    btnCopy->setAutoDefault(false);
    btnClose->setAutoDefault(false);
    resize(618, 333);
    CentreOnMainWindow(this);

    // Typing (also a paste or the clear button) switches to the edit's text.
    connect(scEdit1, &QLineEdit::textEdited, this, [this](const QString& T) {
        // setText does not emit textEdited, so SetSourceText and ChooseFile can fill the edit
        // without ending up here and losing their source.
        FText = T;
        FFileBytes.clear();
        FFilePath.clear();
        FHasFile = false;
        ComputeResult();
    });
    connect(btnOpenFile, &QToolButton::clicked, this, [this] {
        QString path;
        if (OnChooseFile) path = OnChooseFile();
        else path = QFileDialog::getOpenFileName(this);
        if (!path.isEmpty()) ChooseFile(path);
    });
    // The lambda is local to the constructor, so both connections below capture it by value.
    auto copy = [this] {
        if (OnCopy) OnCopy(ResultText());
    };
    connect(btnPaste, &QPushButton::clicked, this, [this, copy] {
        copy();
        accept();
    });
    connect(btnCopy, &QPushButton::clicked, this, [this, copy] {
        copy();
        // CopyResult is 2 and so differs from Rejected (0) and Accepted (1), which lets the caller
        // tell copying from pasting.
        done(CopyResult);
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    scEdit1->setFocus();
}

// FText keeps the text as given, while the edit is only its one-line view.
void THashForm::SetSourceText(const QString& Text) {
    FText = Text;
    scEdit1->setText(Text);
    if (!Text.isEmpty()) ComputeResult();
}

QString THashForm::ResultText() const { return scMemo1->toPlainText(); }

// clicked arrives after the button has toggled, so isChecked gives the new state. setChecked on
// the others emits no clicked, so this method is not entered again.
void THashForm::AlgorithmClicked(int Index) {
    // One group: a button pressed down raises the others; pressed again it goes up, and none is down.
    if (Buttons[Index]->isChecked())
        for (int i = 0; i < kHashKindCount; ++i)
            if (i != Index) Buttons[i]->setChecked(false);
    ComputeResult();
}

void THashForm::ChooseFile(const QString& Path) {
    scEdit1->setText(Path);
    FText = Path;
    FFileBytes.clear();
    FFilePath.clear();
    FHasFile = false;
    QFile f(Path);
    // A failure names the file and leaves no result of another input standing.
    auto fail = [&](const Exception& e) {
        scMemo1->clear();
        if (OnMessage) OnMessage(e.ClassName() + QStringLiteral(" : ") + e.Message());
    };
    if (!f.open(QIODevice::ReadOnly)) {
        fail(EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(Path, f.errorString())));
        return;
    }
    // A file of exactly the limit is still kept in memory.
    FInMemory = f.size() <= FMemoryLimit;
    f.close();
    FFilePath = Path;
    // With no button down kind stays -1. The file is then still read once, with CRC32, which fills
    // FFileBytes for a later choice and reports an unreadable file at once; that digest is not
    // shown.
    int kind = -1;
    for (int i = 0; i < kHashKindCount; ++i)
        if (Buttons[i]->isChecked()) kind = i;
    try {
        // The first digest comes with the one read that keeps the bytes.
        const QString digest = HashFile(kind < 0 ? THashKind::CRC32 : THashKind(kind), Path, FInMemory ? &FFileBytes : nullptr);
        // Set only after the whole file was read, so ComputeResult does not see a half-read one.
        FHasFile = true;
        if (kind < 0) scMemo1->clear();
        else scMemo1->setPlainText(digest);
    } catch (const Exception& e) {
        // A read that failed midway may have left its first pieces here.
        FFileBytes.clear();
        FFilePath.clear();
        fail(e);
    }
}

void THashForm::ComputeResult() {
    int kind = -1;
    for (int i = 0; i < kHashKindCount; ++i)
        if (Buttons[i]->isChecked()) kind = i;
    // Empty text gives no result, but an empty file does: FHasFile is then true and the digest of
    // zero bytes is shown.
    if (kind < 0 || (!FHasFile && FText.isEmpty())) {
        scMemo1->clear();
        return;
    }
    if (!FHasFile) {
        scMemo1->setPlainText(HashBytes(THashKind(kind), FText.toUtf8()));
        return;
    }
    if (FInMemory) {
        scMemo1->setPlainText(HashBytes(THashKind(kind), FFileBytes));
        return;
    }
    // The file is opened again on each call and may have gone since it was chosen. FHasFile stays
    // set, so the next click tries again.
    try {
        scMemo1->setPlainText(HashFile(THashKind(kind), FFilePath));
    } catch (const Exception& e) {
        scMemo1->clear();
        if (OnMessage) OnMessage(e.ClassName() + QStringLiteral(" : ") + e.Message());
    }
}
