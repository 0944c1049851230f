#include "LineForms.h"

#include "common/QvIniFiles.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QString LfText(const TToolText& Text, const char* S, const char* K, const char* D) {
    const QString d = QString::fromLatin1(D);
    return Text ? Text(QString::fromLatin1(S), QString::fromLatin1(K), d) : d;
}

QPushButton* LfButton(QDialog* Parent, const QString& Caption, const char* Name) {
    auto* b = new QPushButton(Caption, Parent);
    b->setObjectName(QString::fromLatin1(Name));
    return b;
}

QHBoxLayout* LfButtonRow(QPushButton* Ok, QPushButton* Cancel) {
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    row->addWidget(Ok);
    row->addWidget(Cancel);
    Ok->setDefault(true);
    Cancel->setAutoDefault(false);
    return row;
}

}  // namespace

// ---- align columns

TAlignColumnsForm::TAlignColumnsForm(const TToolText& Text, TCustomIniFile& Settings, bool Monospaced, QWidget* Parent)
    : QDialog(Parent), FSettings(Settings) {
    setObjectName(QStringLiteral("AlignColumnsForm"));
    setWindowTitle(LfText(Text, "Misc", "225", ""));
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    top->addLayout(grid);
    grid->addWidget(new QLabel(LfText(Text, "Misc", "226", ""), this), 0, 0);
    txtDel = new QLineEdit(this);
    txtDel->setObjectName(QStringLiteral("txtDel"));
    grid->addWidget(txtDel, 0, 1);
    cbSpaces = new QCheckBox(LfText(Text, "Misc", "227", ""), this);
    cbSpaces->setObjectName(QStringLiteral("cbSpaces"));
    grid->addWidget(cbSpaces, 1, 0, 1, 2);
    grid->addWidget(new QLabel(LfText(Text, "Misc", "254", ""), this), 2, 0);
    scSpinEdit1 = new QSpinBox(this);
    scSpinEdit1->setObjectName(QStringLiteral("scSpinEdit1"));
    scSpinEdit1->setRange(0, 20);
    scSpinEdit1->setValue(2);
    grid->addWidget(scSpinEdit1, 2, 1);
    cbRemove = new QCheckBox(LfText(Text, "Misc", "231", ""), this);
    cbRemove->setObjectName(QStringLiteral("cbRemove"));
    grid->addWidget(cbRemove, 3, 0, 1, 2);
    btnOk = LfButton(this, LfText(Text, "Buttons", "100", "OK"), "btnOk");
    btnCancel = LfButton(this, LfText(Text, "Buttons", "101", "Cancel"), "btnCancel");
    top->addLayout(LfButtonRow(btnOk, btnCancel));
    const QString S = QStringLiteral("AlignColumns");
    txtDel->setText(FSettings.ReadString(S, QStringLiteral("Delimiter"), QString()));
    cbRemove->setChecked(FSettings.ReadBool(S, QStringLiteral("RemoveDelimiter"), false));
    cbSpaces->setChecked(FSettings.ReadBool(S, QStringLiteral("UseSpaces"), false));
    scSpinEdit1->setValue(FSettings.ReadInteger(S, QStringLiteral("TabSize"), 2));
    if (!Monospaced) {
        cbSpaces->setChecked(false);
        cbSpaces->setEnabled(false);
    }
    scSpinEdit1->setEnabled(cbSpaces->isChecked());
    btnOk->setEnabled(!txtDel->text().isEmpty());
    connect(cbSpaces, &QCheckBox::toggled, scSpinEdit1, &QSpinBox::setEnabled);
    connect(txtDel, &QLineEdit::textChanged, this, [this](const QString& T) { btnOk->setEnabled(!T.isEmpty()); });
    connect(btnOk, &QPushButton::clicked, this, [this, S] {
        FSettings.WriteString(S, QStringLiteral("Delimiter"), txtDel->text());
        FSettings.WriteBool(S, QStringLiteral("RemoveDelimiter"), cbRemove->isChecked());
        FSettings.WriteBool(S, QStringLiteral("UseSpaces"), cbSpaces->isChecked());
        FSettings.WriteInteger(S, QStringLiteral("TabSize"), scSpinEdit1->value());
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TAlignColumnsForm::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    txtDel->setFocus();
}

// ---- wrap lines

TWrapLinesForm::TWrapLinesForm(const TToolText& Text, TCustomIniFile& Settings, bool WordWrap, bool IndentWrapped,
                               QWidget* Parent)
    : QDialog(Parent), FSettings(Settings) {
    setObjectName(QStringLiteral("WrapLinesForm"));
    setWindowTitle(LfText(Text, "Misc", "366", ""));
    auto* top = new QVBoxLayout(this);
    Label1 = new QLabel(LfText(Text, "Misc", "367", ""), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    top->addWidget(Label1);
    scGroupBox1 = new QGroupBox(LfText(Text, "Misc", "368", ""), this);
    scGroupBox1->setObjectName(QStringLiteral("scGroupBox1"));
    auto* g = new QGridLayout(scGroupBox1);
    auto radio = [this, g](QRadioButton*& R, const char* Name, const QString& Caption, int Row) {
        R = new QRadioButton(Caption, scGroupBox1);
        R->setObjectName(QString::fromLatin1(Name));
        g->addWidget(R, Row, 0);
    };
    radio(rbWrapAtWindowEdge, "rbWrapAtWindowEdge", LfText(Text, "Misc", "369", ""), 0);
    radio(rbWrapAtRightMargin, "rbWrapAtRightMargin", LfText(Text, "Misc", "370", ""), 1);
    radio(rbWrapAtColumn, "rbWrapAtColumn", LfText(Text, "Misc", "371", ""), 2);
    radio(rbWrapAsDisplayed, "rbWrapAsDisplayed", LfText(Text, "Misc", "372", ""), 3);
    txtColumn = new QLineEdit(QStringLiteral("80"), scGroupBox1);
    txtColumn->setObjectName(QStringLiteral("txtColumn"));
    txtColumn->setAlignment(Qt::AlignRight);
    txtColumn->setMaximumWidth(70);
    txtColumn->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), txtColumn));
    g->addWidget(txtColumn, 2, 1);
    top->addWidget(scGroupBox1);
    cbIndentWrapped = new QCheckBox(LfText(Text, "Misc", "373", ""), this);
    cbIndentWrapped->setObjectName(QStringLiteral("cbIndentWrapped"));
    top->addWidget(cbIndentWrapped);
    btnOk = LfButton(this, LfText(Text, "Buttons", "100", "OK"), "btnOk");
    btnCancel = LfButton(this, LfText(Text, "Buttons", "101", "Cancel"), "btnCancel");
    top->addLayout(LfButtonRow(btnOk, btnCancel));
    // The editor's state first, then the stored choice over it ("As displayed" keeps its enabled state).
    rbWrapAsDisplayed->setEnabled(WordWrap);
    (WordWrap ? rbWrapAsDisplayed : rbWrapAtRightMargin)->setChecked(true);
    cbIndentWrapped->setChecked(IndentWrapped);
    const QString S = QStringLiteral("EditorMisc");
    QRadioButton* stored[4] = {rbWrapAtWindowEdge, rbWrapAtRightMargin, rbWrapAtColumn, rbWrapAsDisplayed};
    const int option = FSettings.ReadInteger(S, QStringLiteral("FormatWrapLinesOption"), 1);
    if (option >= 0 && option < 4) stored[option]->setChecked(true);
    txtColumn->setText(FSettings.ReadString(S, QStringLiteral("FormatWrapLinesColumn"), QStringLiteral("80")));
    connect(btnOk, &QPushButton::clicked, this, [this, S] {
        const int choice = rbWrapAtWindowEdge->isChecked() ? 0 : rbWrapAtRightMargin->isChecked() ? 1
                           : rbWrapAtColumn->isChecked()   ? 2 : 3;
        FSettings.WriteInteger(S, QStringLiteral("FormatWrapLinesOption"), choice);
        FSettings.WriteString(S, QStringLiteral("FormatWrapLinesColumn"), txtColumn->text());
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// ---- join lines

TJoinLinesPromptForm::TJoinLinesPromptForm(const TToolText& Text, QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("JoinLinesPromptForm"));
    setWindowTitle(LfText(Text, "Misc", "427", ""));
    auto* top = new QVBoxLayout(this);
    scLabel1 = new QLabel(LfText(Text, "Misc", "428", ""), this);
    scLabel1->setObjectName(QStringLiteral("scLabel1"));
    top->addWidget(scLabel1);
    auto box = [this, top](QCheckBox*& B, const char* Name, const QString& Caption) {
        B = new QCheckBox(Caption, this);
        B->setObjectName(QString::fromLatin1(Name));
        top->addWidget(B);
    };
    box(scGPCheckBox1, "scGPCheckBox1", LfText(Text, "Misc", "429", ""));
    box(scGPCheckBox2, "scGPCheckBox2", LfText(Text, "Misc", "430", ""));
    box(scGPCheckBox3, "scGPCheckBox3", LfText(Text, "Misc", "431", ""));
    scButton1 = LfButton(this, LfText(Text, "Buttons", "100", "OK"), "scButton1");
    scButton2 = LfButton(this, LfText(Text, "Buttons", "101", "Cancel"), "scButton2");
    top->addLayout(LfButtonRow(scButton1, scButton2));
    connect(scButton1, &QPushButton::clicked, this, &QDialog::accept);
    connect(scButton2, &QPushButton::clicked, this, &QDialog::reject);
}
