#include "DiffReportForm.h"

#include "DialogEnvironment.h"
#include "common/MemIni.h"
#include "common/print/QvPrinterDevice.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>

namespace {
const QString kSection = QStringLiteral("DiffReport");
QString PrintText(const char* Key, const char* Default = "")
{
    return DialogEnvironment().Text(QStringLiteral("Print"), QLatin1String(Key), QLatin1String(Default));
}
}  // namespace

TDiffReportForm::TDiffReportForm(IQvPrinterDevice& Device, QWidget* Parent)
    : QDialog(Parent ? Parent : DialogEnvironment().MainWindow.data()), FDevice(Device)
{
    setObjectName(QStringLiteral("DiffReportForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    FContent = new QFrame(this);
    auto* grid = new QGridLayout(FContent);
    grid->setContentsMargins(16, 12, 16, 12);
    Label1 = new QLabel(FContent);
    ComboBox = new QComboBox(FContent);
    Label2 = new QLabel(FContent);
    txtTitle = new QLineEdit(FContent);
    GroupBox1 = new QGroupBox(FContent);
    rbPrinter = new QRadioButton(GroupBox1);
    rbHTML = new QRadioButton(GroupBox1);
    auto* g1 = new QVBoxLayout(GroupBox1);
    g1->addWidget(rbPrinter);
    g1->addWidget(rbHTML);
    g1->addStretch();
    GroupBox2 = new QGroupBox(FContent);
    rbIncludeAll = new QRadioButton(GroupBox2);
    rbIncludeDiff = new QRadioButton(GroupBox2);
    rbIncludeSame = new QRadioButton(GroupBox2);
    auto* g2 = new QVBoxLayout(GroupBox2);
    g2->addWidget(rbIncludeAll);
    g2->addWidget(rbIncludeDiff);
    g2->addWidget(rbIncludeSame);
    cbSyntax = new QCheckBox(FContent);
    cbWrap = new QCheckBox(FContent);
    cbLineNumbers = new QCheckBox(FContent);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(ComboBox, 0, 1, 1, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(txtTitle, 1, 1, 1, 2);
    grid->addWidget(GroupBox1, 2, 0);
    grid->addWidget(GroupBox2, 2, 1);
    auto* checks = new QVBoxLayout;
    checks->addWidget(cbSyntax);
    checks->addWidget(cbWrap);
    checks->addWidget(cbLineNumbers);
    checks->addStretch();
    grid->addLayout(checks, 2, 2);
    outer->addWidget(FContent, 1);
    FBar = new QWidget(this);
    FBar->setFixedHeight(46);
    auto* bar = new QHBoxLayout(FBar);
    bar->setContentsMargins(12, 6, 12, 6);
    bar->addStretch();
    btnPreview = new QPushButton(FBar);
    btnOk = new QPushButton(FBar);
    BitBtn2 = new QPushButton(FBar);
    for (auto [b, name] : {std::pair{btnPreview, "btnPreview"}, std::pair{btnOk, "btnOk"}, std::pair{BitBtn2, "BitBtn2"}}) {
        b->setObjectName(QLatin1String(name));
        bar->addWidget(b);
    }
    outer->addWidget(FBar);
    for (auto [w, name] : {std::pair<QWidget*, const char*>{ComboBox, "ComboBox"}, {txtTitle, "txtTitle"},
                            {rbPrinter, "rbPrinter"}, {rbHTML, "rbHTML"}, {rbIncludeAll, "rbIncludeAll"},
                            {rbIncludeDiff, "rbIncludeDiff"}, {rbIncludeSame, "rbIncludeSame"}, {cbSyntax, "cbSyntax"},
                            {cbWrap, "cbWrap"}, {cbLineNumbers, "cbLineNumbers"}})
        w->setObjectName(QLatin1String(name));
    btnOk->setDefault(true);
    connect(btnPreview, &QPushButton::clicked, this, [this] { done(101); });
    connect(btnOk, &QPushButton::clicked, this, [this] { done(1); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(3); });
    connect(rbPrinter, &QRadioButton::clicked, this, [this] { rbPrinterClick(); });
    connect(rbHTML, &QRadioButton::clicked, this, [this] { rbHTMLClick(); });
    connect(ComboBox, &QComboBox::activated, this, [this] { ComboBoxChange(); });
    resize(587, 281);
    FormCreate();
    CentreOnMainWindow(this);
}

void TDiffReportForm::FormCreate()
{
    const TDialogEnvironment& env = DialogEnvironment();
    PaintDialogAreas(FContent, FBar);
    setWindowTitle(env.Caption(PrintText("050", "Compare report")));
    Label1->setText(PrintText("001"));
    Label2->setText(PrintText("042"));
    GroupBox2->setTitle(PrintText("043"));
    rbIncludeAll->setText(PrintText("044"));
    rbIncludeDiff->setText(PrintText("045"));
    rbIncludeSame->setText(PrintText("046"));
    GroupBox1->setTitle(PrintText("047"));
    rbPrinter->setText(PrintText("048"));
    rbHTML->setText(PrintText("049"));
    cbSyntax->setText(PrintText("018"));
    cbWrap->setText(PrintText("022"));
    cbLineNumbers->setText(PrintText("051"));
    BitBtn2->setText(env.Text(QStringLiteral("Buttons"), QStringLiteral("101"), QStringLiteral("Cancel")));
    txtTitle->setText(QStringLiteral("Compare report"));
    // The desktop's default printer stands for the profile's device entry.
    const QString name = QPrinterInfo::defaultPrinterName().section(u',', 0, 0);
    const QStringList printers = FDevice.Printers();
    const int at = name.isEmpty() ? -1 : int(printers.indexOf(name));
    if (at >= 0 && at != FDevice.PrinterIndex()) FDevice.SetPrinterIndex(at);
    ComboBox->addItems(printers);
    if (FDevice.PrinterIndex() >= 0 && FDevice.PrinterIndex() < ComboBox->count()) ComboBox->setCurrentIndex(FDevice.PrinterIndex());
    rbPrinter->setChecked(true);
    rbIncludeAll->setChecked(true);
    TMemIniFileW* ini = env.Settings ? env.Settings() : nullptr;
    if (ini) {
        const int output = ini->ReadInteger(kSection, QStringLiteral("Output"), 0);
        if (output == 1) rbHTML->setChecked(true);
        const int include = ini->ReadInteger(kSection, QStringLiteral("Include"), 0);
        if (include == 1) rbIncludeDiff->setChecked(true);
        else if (include == 2) rbIncludeSame->setChecked(true);
    }
    cbSyntax->setChecked(!ini || ini->ReadBool(kSection, QStringLiteral("Syntax print"), true));
    cbWrap->setChecked(!ini || ini->ReadBool(kSection, QStringLiteral("Wordwrap"), true));
    cbLineNumbers->setChecked(!ini || ini->ReadBool(kSection, QStringLiteral("LineNumbers"), true));
    if (rbHTML->isChecked()) rbHTMLClick();
    else rbPrinterClick();
}

void TDiffReportForm::rbPrinterClick()
{
    Label1->setEnabled(true);
    ComboBox->setEnabled(true);
    btnOk->setText(PrintText("000", "Print"));
    btnPreview->setText(PrintText("031", "Preview"));
}

void TDiffReportForm::rbHTMLClick()
{
    Label1->setEnabled(false);
    ComboBox->setEnabled(false);
    btnOk->setText(PrintText("053", "Save"));
    btnPreview->setText(PrintText("052", "Open"));
}

void TDiffReportForm::ComboBoxChange()
{
    FDevice.SetPrinterIndex(ComboBox->currentIndex());
    const bool any = FDevice.PrinterIndex() >= 0;
    btnOk->setEnabled(any);
    btnPreview->setEnabled(any);
}

void TDiffReportForm::FormClose()
{
    TMemIniFileW* ini = DialogEnvironment().Settings ? DialogEnvironment().Settings() : nullptr;
    if (!ini) return;
    if (rbPrinter->isChecked() || rbHTML->isChecked())
        ini->WriteInteger(kSection, QStringLiteral("Output"), rbHTML->isChecked() ? 1 : 0);
    if (rbIncludeAll->isChecked() || rbIncludeDiff->isChecked() || rbIncludeSame->isChecked())
        ini->WriteInteger(kSection, QStringLiteral("Include"), rbIncludeDiff->isChecked() ? 1 : rbIncludeSame->isChecked() ? 2 : 0);
    ini->WriteBool(kSection, QStringLiteral("Syntax print"), cbSyntax->isChecked());
    ini->WriteBool(kSection, QStringLiteral("Wordwrap"), cbWrap->isChecked());
    ini->WriteBool(kSection, QStringLiteral("LineNumbers"), cbLineNumbers->isChecked());
}

void TDiffReportForm::done(int Result)
{
    // The close box and Escape answer 2 (QDialog's reject gives 0).
    if (!FClosed) {
        FClosed = true;
        FormClose();
    }
    QDialog::done(Result == QDialog::Rejected ? 2 : Result);
}
