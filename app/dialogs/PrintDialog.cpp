/*
 * Lets the user choose printer, range and print options, and gives a running print a small window
 * with an abort button. The constructor ends in FormCreate, which loads the printers and saved
 * options; SetPreviewMode and SetDocument belong before the dialog is shown, because showEvent
 * reads the state they leave, fills in the texts and settles what is enabled. Both confirm buttons
 * go through btnOkClick, which checks the page numbers and stores the options before the dialog
 * closes. The abort window is separate and signals through a program-wide flag and the printer
 * object.
 */
#include "PrintDialog.h"

#include "ContextHelpHint.h"
#include "DialogEnvironment.h"
#include "DigitsEdit.h"
#include "Prompt.h"

#include "common/MemIni.h"
#include "common/print/QvPrinter.h"
#include "common/print/QvPrinterDevice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWhatsThis>

namespace PrintDialogTexts {
// Section of the interface texts; the names below it belong to the settings.
const QString kPrint = QStringLiteral("Print");
// FormCreate reads under these names and btnOkClick writes under them. A changed name would lose
// the choices users have already stored.
const QString kPrinterSection = QStringLiteral("Printer");
const QString kSyntaxKey = QStringLiteral("Syntax print");
const QString kWordwrapKey = QStringLiteral("Wordwrap");
const QString kAutoAdjustKey = QStringLiteral("AutoAdjustFontSize");
}  // namespace PrintDialogTexts
using namespace PrintDialogTexts;

// Made on the first call, so it can be used whatever the order in which globals are built. Its
// hooks may stay empty and are tested before they are called.
TPrintDialogHost& PrintDialogHost() {
    static TPrintDialogHost h;
    return h;
}

// Read by FormCreate inside the constructor, so it has to be set before a dialog is made. When
// empty, Qt is asked for the default printer.
std::function<QString()> TQvPrintDialog::DefaultPrinterName;

// Returned by reference so that the abort window can set it and other code can read or clear it.
// BtnAbortClick only ever sets it.
bool& PrintAbortFlag() {
    static bool flag = false;
    return flag;
}

TQvPrintDialog::TQvPrintDialog(IQvPrinterDevice& Device, QWidget* Parent)
    : QDialog(Parent ? Parent : DialogEnvironment().MainWindow.data()), FDevice(Device) {
    // The device has to outlive the dialog. A printer picked in the list goes to it at once, not
    // on OK, so cancelling does not bring the former one back.
    setObjectName(QStringLiteral("QvPrintDialog"));
    // Replaces the whole set of window flags, so each wanted title bar element is named, including
    // the context help button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowContextHelpButtonHint);
    setFixedSize(462, 437);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    FContent = new QFrame(this);
    FContent->setObjectName(QStringLiteral("Shape1"));
    auto* content = new QVBoxLayout(FContent);
    content->setContentsMargins(12, 10, 12, 10);

    // The device.
    GroupBox2 = new QGroupBox(FContent);
    auto* device = new QGridLayout(GroupBox2);
    Label3 = new QLabel(QStringLiteral("Name:"), GroupBox2);
    ComboBox = new QComboBox(GroupBox2);
    ComboBox->setObjectName(QStringLiteral("ComboBox"));
    // The HelpContext numbers are the keys under which FormHelp looks up hints in the ContextHints
    // texts.
    ComboBox->setProperty("HelpContext", 50001);
    BtnSetup = new QPushButton(GroupBox2);
    BtnSetup->setObjectName(QStringLiteral("BtnSetup"));
    BtnSetup->setProperty("HelpContext", 50002);
    // Push buttons in a QDialog are auto-default; with the focus here, Enter would otherwise press
    // this button instead of confirming.
    BtnSetup->setAutoDefault(false);
    Label2 = new QLabel(GroupBox2);
    FileLabel = new QLabel(GroupBox2);
    FileLabel->setObjectName(QStringLiteral("FileLabel"));
    device->addWidget(Label3, 0, 0);
    device->addWidget(ComboBox, 0, 1);
    device->addWidget(BtnSetup, 0, 2);
    device->addWidget(Label2, 1, 0);
    device->addWidget(FileLabel, 1, 1, 1, 2);
    device->setColumnStretch(1, 1);
    content->addWidget(GroupBox2);

    // The range.
    GroupBox3 = new QGroupBox(FContent);
    auto* range = new QGridLayout(GroupBox3);
    // The three radio buttons share one parent, and that alone makes them exclusive.
    PrintAll = new QRadioButton(GroupBox3);
    PrintAll->setObjectName(QStringLiteral("PrintAll"));
    PrintAll->setProperty("HelpContext", 50003);
    PrintPages = new QRadioButton(GroupBox3);
    PrintPages->setObjectName(QStringLiteral("PrintPages"));
    PrintPages->setProperty("HelpContext", 50004);
    PrintSelection = new QRadioButton(GroupBox3);
    PrintSelection->setObjectName(QStringLiteral("PrintSelection"));
    PrintSelection->setProperty("HelpContext", 50005);
    Label4 = new QLabel(GroupBox3);
    Label5 = new QLabel(GroupBox3);
    EditFrom = new TDigitsEdit(GroupBox3);
    EditFrom->setObjectName(QStringLiteral("EditFrom"));
    EditFrom->setProperty("HelpContext", 50006);
    EditTo = new TDigitsEdit(GroupBox3);
    EditTo->setObjectName(QStringLiteral("EditTo"));
    EditTo->setProperty("HelpContext", 50007);
    EditFrom->setFixedWidth(70);
    EditTo->setFixedWidth(70);
    // More than an access key: btnOkClick finds the edit to check through its label's buddy.
    Label4->setBuddy(EditFrom);
    Label5->setBuddy(EditTo);
    range->addWidget(PrintAll, 0, 0);
    range->addWidget(PrintPages, 1, 0);
    range->addWidget(Label4, 1, 1);
    range->addWidget(EditFrom, 1, 2);
    range->addWidget(Label5, 1, 3);
    range->addWidget(EditTo, 1, 4);
    range->addWidget(PrintSelection, 2, 0);
    range->setColumnStretch(0, 1);
    content->addWidget(GroupBox3);

    // The options.
    GroupBox1 = new QGroupBox(FContent);
    auto* options = new QGridLayout(GroupBox1);
    Syntax = new QCheckBox(GroupBox1);
    Syntax->setObjectName(QStringLiteral("Syntax"));
    Syntax->setProperty("HelpContext", 50008);
    WordWrap = new QCheckBox(GroupBox1);
    WordWrap->setObjectName(QStringLiteral("WordWrap"));
    WordWrap->setProperty("HelpContext", 50009);
    cbAllOpen = new QCheckBox(GroupBox1);
    cbAllOpen->setObjectName(QStringLiteral("cbAllOpen"));
    cbAllOpen->setProperty("HelpContext", 50011);
    cbAutoAdjustFontSize = new QCheckBox(GroupBox1);
    cbAutoAdjustFontSize->setObjectName(QStringLiteral("cbAutoAdjustFontSize"));
    cbAutoAdjustFontSize->setProperty("HelpContext", 50012);
    lblOptions = new QLabel(GroupBox1);
    // Same number as the button beside it, so both lead to one hint.
    lblOptions->setProperty("HelpContext", 50010);
    btnOptions = new QPushButton(QStringLiteral("..."), GroupBox1);
    btnOptions->setObjectName(QStringLiteral("btnOptions"));
    btnOptions->setProperty("HelpContext", 50010);
    btnOptions->setAutoDefault(false);
    btnOptions->setFixedWidth(32);
    options->addWidget(Syntax, 0, 0, 1, 2);
    options->addWidget(WordWrap, 1, 0, 1, 2);
    options->addWidget(cbAllOpen, 2, 0, 1, 2);
    options->addWidget(cbAutoAdjustFontSize, 3, 0, 1, 2);
    options->addWidget(lblOptions, 4, 0);
    options->addWidget(btnOptions, 4, 1);
    options->setColumnStretch(0, 1);
    content->addWidget(GroupBox1);
    content->addStretch(1);
    outer->addWidget(FContent, 1);

    // The button bar.
    FBar = new QWidget(this);
    FBar->setObjectName(QStringLiteral("ButtonBar"));
    auto* bar = new QHBoxLayout(FBar);
    bar->setContentsMargins(12, 8, 12, 8);
    btnHelp = new QPushButton(QStringLiteral("?"), FBar);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setAutoDefault(false);
    btnHelp->setFixedWidth(32);
    btnOk = new QPushButton(QStringLiteral("OK"), FBar);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnPreview = new QPushButton(QStringLiteral("Preview"), FBar);
    btnPreview->setObjectName(QStringLiteral("btnPreview"));
    btnPreview->setDefault(true);
    // Hidden until SetPreviewMode swaps it with btnOk.
    btnPreview->hide();
    BitBtn2 = new QPushButton(QStringLiteral("Cancel"), FBar);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    bar->addWidget(btnHelp);
    bar->addStretch(1);
    bar->addWidget(btnOk);
    bar->addWidget(btnPreview);
    bar->addWidget(BitBtn2);
    outer->addWidget(FBar);

    FHelpHint = new TContextHelpHint(this);
    TimerHelpHints = FHelpHint->Timer();

    // activated comes only from the user's choice, so filling the list or setting its index in
    // code does not call back into the device.
    connect(ComboBox, &QComboBox::activated, this, [this] { ComboBoxChange(); });
    connect(BtnSetup, &QPushButton::clicked, this, [this] { BtnSetupClick(); });
    connect(PrintAll, &QRadioButton::clicked, this, [this] { PrintAllClick(); });
    connect(PrintPages, &QRadioButton::clicked, this, [this] { PrintPagesClick(); });
    connect(PrintSelection, &QRadioButton::clicked, this, [this] { PrintSelectionClick(); });
    connect(btnOptions, &QPushButton::clicked, this, [this] { btnOptionsClick(); });
    // A failed check leaves the dialog open for correction.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        if (btnOkClick()) done(mrOk);
    });
    connect(btnPreview, &QPushButton::clicked, this, [this] {
        if (btnOkClick()) done(mrOk);
    });
    // Cancel answers abort, as the callers expect of this dialog.
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(mrAbort); });
    // In this mode the next click on a control arrives as a help event, which event() passes on to
    // the hint.
    connect(btnHelp, &QPushButton::clicked, this, [] { QWhatsThis::enterWhatsThisMode(); });
    FormCreate();
}

TQvPrintDialog::~TQvPrintDialog() = default;

void TQvPrintDialog::FormCreate() {
    PaintDialogAreas(FContent, FBar);
    // The platform's default printer becomes the current one when it is listed and not current already. The
    // desktop's default printer stands for the profile's device entry here.
    const QString name = DefaultPrinterName ? DefaultPrinterName() : QPrinterInfo::defaultPrinterName();
    const QStringList printers = FDevice.Printers();
    // The printer's name is what stands before the first comma: "Laser,x,y" is searched for as
    // "Laser". An unlisted or empty name leaves the device's own choice in place.
    const int at = name.isEmpty() ? -1 : int(printers.indexOf(name.section(u',', 0, 0)));
    if (at >= 0 && at != FDevice.PrinterIndex()) FDevice.SetPrinterIndex(at);
    // The list is filled only after the device has its printer, so the entry shown is the current
    // one.
    if (!printers.isEmpty()) {
        ComboBox->addItems(printers);
        ShowCurrentPrinter();
    }
    // setChecked emits no clicked signal, so PrintAllClick does not run and the edits are disabled
    // by hand.
    PrintAll->setChecked(true);
    EditFrom->setEnabled(false);
    EditTo->setEnabled(false);
    TMemIniFileW* ini = DialogEnvironment().Settings ? DialogEnvironment().Settings() : nullptr;
    // Without settings, or without a stored value, all three options start ticked.
    Syntax->setChecked(!ini || ini->ReadBool(kPrinterSection, kSyntaxKey, true));
    WordWrap->setChecked(!ini || ini->ReadBool(kPrinterSection, kWordwrapKey, true));
    cbAutoAdjustFontSize->setChecked(!ini || ini->ReadBool(kPrinterSection, kAutoAdjustKey, true));
}

// The device decides what is shown. With two printers, an index of 2 or -1 shows no entry, and
// showEvent then disables the confirm button.
void TQvPrintDialog::ShowCurrentPrinter() {
    const int index = FDevice.PrinterIndex();
    ComboBox->setCurrentIndex(index >= 0 && index < ComboBox->count() ? index : -1);
}

void TQvPrintDialog::SetCursorPos(std::function<QPoint()> Pos) { FHelpHint->CursorPos = std::move(Pos); }

// Just one of the two buttons is visible at a time. Code that enables or focuses the confirm
// button asks here, so it works in both modes.
QPushButton* TQvPrintDialog::VisibleConfirm() const { return FPreview ? btnPreview : btnOk; }

// Call it before the dialog is shown: showEvent uses the mode to pick the button that gets the
// focus and to decide on cbAllOpen.
void TQvPrintDialog::SetPreviewMode(bool Preview) {
    FPreview = Preview;
    btnOk->setVisible(!Preview);
    btnPreview->setVisible(Preview);
    if (Preview) btnPreview->setText(DialogEnvironment().Text(QStringLiteral("Buttons"), QStringLiteral("103"),
                                                              QStringLiteral("Preview")));
}

bool TQvPrintDialog::PreviewMode() const { return FPreview; }

void TQvPrintDialog::SetDocument(const QString& FileName, bool HasSelection, bool BinaryMode, bool HexView) {
    // Keeps what follows the last slash, "b.txt" of "/a/b.txt"; a name without a slash is shown
    // whole.
    FileLabel->setText(FileName.section(u'/', -1));
    if (HasSelection) {
        PrintSelection->setEnabled(true);
        PrintSelection->setChecked(true);
        // Called by hand because setChecked does not emit clicked; it disables the page edits and
        // cbAllOpen.
        PrintSelectionClick();
    } else {
        PrintAll->setChecked(true);
        PrintSelection->setEnabled(false);
        EditFrom->setEnabled(false);
        EditTo->setEnabled(false);
    }
    // The boxes are only greyed and keep their ticks, so btnOkClick stores the user's usual
    // setting again even after a hex or binary print.
    if (BinaryMode || HexView) WordWrap->setEnabled(false);
    if (HexView) cbAutoAdjustFontSize->setEnabled(false);
}

// Runs at each show, so the texts follow the present interface language and those from the
// constructor are mere placeholders. The caption of btnPreview is set in SetPreviewMode instead.
void TQvPrintDialog::SetLanguage() {
    const TDialogEnvironment& env = DialogEnvironment();
    auto text = [&env](const QString& Key, const QString& Default = QString()) {
        return env.Text(kPrint, Key, Default);
    };
    setWindowTitle(env.Caption(text(QStringLiteral("000"))));
    GroupBox2->setTitle(text(QStringLiteral("001")));
    GroupBox3->setTitle(text(QStringLiteral("002")));
    GroupBox1->setTitle(text(QStringLiteral("003")));
    Label3->setText(text(QStringLiteral("010"), QStringLiteral(":")));
    Label2->setText(text(QStringLiteral("011")));
    BtnSetup->setText(text(QStringLiteral("012")));
    PrintAll->setText(text(QStringLiteral("013")));
    PrintPages->setText(text(QStringLiteral("014")));
    PrintSelection->setText(text(QStringLiteral("015")));
    Label4->setText(text(QStringLiteral("016")));
    Label5->setText(text(QStringLiteral("017")));
    Syntax->setText(text(QStringLiteral("018")));
    WordWrap->setText(text(QStringLiteral("022")));
    lblOptions->setText(text(QStringLiteral("023")));
    cbAllOpen->setText(text(QStringLiteral("024")));
    cbAutoAdjustFontSize->setText(text(QStringLiteral("034")));
    BitBtn2->setText(env.Text(QStringLiteral("Buttons"), QStringLiteral("101"), QStringLiteral("Cancel")));
    btnOk->setText(env.Text(QStringLiteral("Buttons"), QStringLiteral("100"), QStringLiteral("OK")));
}

void TQvPrintDialog::showEvent(QShowEvent* Event) {
    SetLanguage();
    if (PrintDialogHost().WindowIcon) setWindowIcon(PrintDialogHost().WindowIcon());
    QPushButton* confirm = VisibleConfirm();
    // Only switches off. With no printer listed or none current, the button stays disabled until
    // ComboBoxChange finds a valid one.
    if (FDevice.Printers().isEmpty() || ComboBox->currentIndex() < 0) confirm->setEnabled(false);
    // Printing all open documents goes only with the full range and not with a preview. The three
    // range click handlers keep the same rule while the dialog is open.
    cbAllOpen->setEnabled(!FPreview && PrintAll->isChecked());
    confirm->raise();
    confirm->setFocus();
    QDialog::showEvent(Event);
}

// Asks the device again instead of relying on the list's index, so the dialog can be confirmed
// only if the device ends up with a current printer.
void TQvPrintDialog::ComboBoxChange() {
    FDevice.SetPrinterIndex(ComboBox->currentIndex());
    VisibleConfirm()->setEnabled(FDevice.PrinterIndex() >= 0);
}

// Does nothing without a chosen printer. RunPrinterSetup, when set, takes the place of Qt's page
// setup, and a device without a QPrinter opens no dialog.
void TQvPrintDialog::BtnSetupClick() {
    if (ComboBox->count() == 0 || ComboBox->currentIndex() < 0 || ComboBox->currentText().isEmpty()) return;
    if (RunPrinterSetup) {
        RunPrinterSetup();
    } else if (QPrinter* printer = FDevice.QtPrinter()) {
        QPageSetupDialog setup(printer, this);
        setup.exec();
    }
    // The setup may have left another printer current, so the list is matched to the device again.
    ShowCurrentPrinter();
}

void TQvPrintDialog::PrintAllClick() {
    EditFrom->setEnabled(false);
    EditTo->setEnabled(false);
    cbAllOpen->setEnabled(!FPreview);
}

// A click puts both numbers back to 1, even when this range was chosen already, so typed pages are
// lost. The other two handlers disable the edits but leave their text.
void TQvPrintDialog::PrintPagesClick() {
    EditFrom->setEnabled(true);
    EditTo->setEnabled(true);
    EditFrom->setText(QStringLiteral("1"));
    EditTo->setText(QStringLiteral("1"));
    cbAllOpen->setEnabled(false);
}

void TQvPrintDialog::PrintSelectionClick() {
    EditFrom->setEnabled(false);
    EditTo->setEnabled(false);
    cbAllOpen->setEnabled(false);
}

void TQvPrintDialog::btnOptionsClick() {
    if (PrintDialogHost().ConfigurePrinter) PrintDialogHost().ConfigurePrinter();
}

// Stops at the first problem, puts the focus on the edit concerned and answers false before
// anything is stored. The edits count only when the page range is chosen.
bool TQvPrintDialog::btnOkClick() {
    // The callers read the page numbers as integers: an emptied edit would fail there.
    if (PrintPages->isChecked()) {
        // The first page is checked before the last, so with both edits empty the message names
        // the first.
        for (QLabel* label : {Label4, Label5}) {
            // The cast holds because the constructor makes line edits the buddies of both labels.
            auto* edit = static_cast<QLineEdit*>(label->buddy());
            if (!edit->text().isEmpty()) continue;
            // Turns the label into a plain field name for the message: "&From:" becomes "From".
            QString field = label->text();
            field.remove(u'&');
            if (field.endsWith(u':')) field.chop(1);
            const QString text = DialogEnvironment()
                                     .Text(kPrint, QStringLiteral("035"), QStringLiteral("Enter a page number in \"%1\"."))
                                     .replace(QStringLiteral("%1"), field);
            // OnMessage, when set, receives the text in place of the message box, so no second
            // modal window opens.
            if (OnMessage) OnMessage(text);
            else PromptBox::Show(this, QString(), text, pbOK, TPromptType::Warning);
            edit->setFocus();
            return false;
        }
        // A last page before the first would print nothing at all, silently.
        if (EditTo->text().toInt() < EditFrom->text().toInt()) {
            // Equal numbers pass: 5 to 5 goes on, 5 to 4 ends here.
            const QString text = DialogEnvironment()
                                     .Text(kPrint, QStringLiteral("28001"),
                                           QStringLiteral("The last page comes before the first page: nothing would be printed."));
            if (OnMessage) OnMessage(text);
            else PromptBox::Show(this, QString(), text, pbOK, TPromptType::Warning);
            EditTo->setFocus();
            return false;
        }
    }
    // Stored on confirming only, for a print as well as a preview, so a cancelled dialog leaves
    // the earlier choices.
    if (TMemIniFileW* ini = DialogEnvironment().Settings ? DialogEnvironment().Settings() : nullptr) {
        ini->WriteBool(kPrinterSection, kSyntaxKey, Syntax->isChecked());
        ini->WriteBool(kPrinterSection, kWordwrapKey, WordWrap->isChecked());
        ini->WriteBool(kPrinterSection, kAutoAdjustKey, cbAutoAdjustFontSize->isChecked());
    }
    return true;
}

// Escape answers mrCancel while the Cancel button answers mrAbort, so a caller has to treat both
// as a refusal. With a modifier held, the key goes to QDialog.
void TQvPrintDialog::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        Event->accept();
        done(mrCancel);
        return;
    }
    QDialog::keyPressEvent(Event);
}

// The buttons, Escape and the close box all end here, so the hint is hidden whichever way the
// dialog closes.
void TQvPrintDialog::done(int Result) {
    FHelpHint->Hide();
    QDialog::done(Result);
}

// The hint gets each event first. If it answers true, the event is finished and QDialog does not
// see it; otherwise handling goes on as usual.
bool TQvPrintDialog::event(QEvent* Event) {
    if (FHelpHint->HandleHelpEvent(
            Event, [](int Number) { return Number > 0; },
            [this](int Number, const QPoint& At) { return FormHelp(Number, At); }))
        return true;
    return QDialog::event(Event);
}

bool TQvPrintDialog::FormHelp(int HelpContext, const QPoint& GlobalPos) {
    // The platform's help is never called.
    if (HelpContext < 1) return false;
    FHelpHint->Show(DialogEnvironment().Text(QStringLiteral("ContextHints"), QString::number(HelpContext)), GlobalPos);
    return true;
}

QLabel* TQvPrintDialog::HintWnd() const { return FHelpHint->HintWnd(); }

// ---- the progress window ----

TPrintAbort::TPrintAbort(TQvPrinter* Printer, QWidget* Parent)
    : QDialog(Parent ? Parent : DialogEnvironment().MainWindow.data()), FPrinter(Printer) {
    setObjectName(QStringLiteral("PrintAbort"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    // The printing routine has to go on working while this window is up, so it must not wait in a
    // modal run.
    setModal(false);
    setFixedSize(305, 107);
    const TDialogEnvironment& env = DialogEnvironment();
    setWindowTitle(env.Caption(env.Text(QStringLiteral("Messages"), QStringLiteral("007"), QStringLiteral("Printing..."))));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 12, 24, 12);
    Label1 = new QLabel(env.Text(QStringLiteral("Messages"), QStringLiteral("008"), QStringLiteral("Working...")), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setFixedWidth(257);
    ProgressBar->setTextVisible(false);
    BtnAbort = new QPushButton(env.Text(QStringLiteral("Buttons"), QStringLiteral("107"), QStringLiteral("Abort")), this);
    BtnAbort->setObjectName(QStringLiteral("BtnAbort"));
    // Enter presses this button, so it aborts just as Escape does.
    BtnAbort->setDefault(true);
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar, 0, Qt::AlignHCenter);
    layout->addWidget(BtnAbort, 0, Qt::AlignHCenter);
    connect(BtnAbort, &QPushButton::clicked, this, [this] { BtnAbortClick(); });
    if (QWidget* main = env.MainWindow.data()) {
        // Centres the window over the main window, frame included: at 305 x 107 it goes 152 pixels
        // left and 53 up from the centre. The size must be fixed before this, as it is above.
        // Without a main window, the placing is left to the system.
        const QRect r = main->frameGeometry();
        move(r.center() - QPoint(width() / 2, height() / 2));
    }
}

// The base method is left out on purpose of the flow: the window stays visible and gets no result
// until the print has noticed the abort.
void TPrintAbort::reject() {
    // Escape and the close box are the button: the printing routine closes the window.
    BtnAbortClick();
}

void TPrintAbort::BtnAbortClick() {
    // Raised before Abort is called, so code that runs during that call already sees it. Without a
    // printer object the flag is the only signal.
    PrintAbortFlag() = true;
    if (FPrinter) FPrinter->Abort();
}
