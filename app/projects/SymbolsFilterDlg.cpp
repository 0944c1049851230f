/*
 * Builds a fixed-size dialog of 26 check boxes and keeps their state in a bit mask. Showing the
 * dialog ticks the boxes from FSymbolsSetting, and done writes the boxes back into it. OK and
 * Cancel both end in done, so the mask follows the boxes either way and only the dialog's result
 * tells the two apart.
 */
#include "SymbolsFilterDlg.h"

#include "DocumentSymbols.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TSymbolsFilterForm::TSymbolsFilterForm(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("SymbolsFilterForm"));
    setWindowTitle(QStringLiteral("Symbols"));
    auto* lay = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Select what to display in the tree view"), this);
    lay->addWidget(Label1);
    auto* grid = new QGridLayout;
    // Three columns, filled top to bottom.
    for (int i = 0; i < 26; ++i) {
        CheckBoxes[i] = new QCheckBox(TDocumentSymbolsForm::KindCaption(i + 1), this);
        CheckBoxes[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        // Box i = 10 lands in row 1 of column 1; the columns hold 9, 9 and 8 boxes.
        grid->addWidget(CheckBoxes[i], i % 9, i / 9);
    }
    lay->addLayout(grid);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    bottom->addWidget(btnOk);
    bottom->addWidget(btnCancel);
    lay->addLayout(bottom);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(sizeHint());
}

void TSymbolsFilterForm::SetLanguage(const std::function<QString(const QString&, const QString&, const QString&)>& Text)
{
    // Without a text function the captions set by the constructor stay.
    if (!Text) return;
    setWindowTitle(Text(QStringLiteral("Misc"), QStringLiteral("503"), QStringLiteral("Symbols")));
    Label1->setText(Text(QStringLiteral("Misc"), QStringLiteral("504"), Label1->text()));
    btnOk->setText(Text(QStringLiteral("Buttons"), QStringLiteral("100"), QStringLiteral("OK")));
    btnCancel->setText(Text(QStringLiteral("Buttons"), QStringLiteral("101"), QStringLiteral("Cancel")));
}

void TSymbolsFilterForm::LoadBoxes()
{
    for (int i = 0; i < 26; ++i) CheckBoxes[i]->setChecked((FSymbolsSetting & (1u << i)) != 0);
}

void TSymbolsFilterForm::SaveBoxes()
{
    std::uint32_t v = 0;
    for (int i = 0; i < 26; ++i)
        if (CheckBoxes[i]->isChecked()) v |= 1u << i;
    // Only bits 0 to 25 can be set here, so the initial 0xFFFFFFFF comes back as 0x03FFFFFF with
    // every box ticked.
    FSymbolsSetting = v;
}

void TSymbolsFilterForm::showEvent(QShowEvent* Event)
{
    LoadBoxes();
    QDialog::showEvent(Event);
}

void TSymbolsFilterForm::done(int Result)
{
    // The mask is stored first because QDialog::done emits the finished signals, whose receivers
    // may read it.
    SaveBoxes();
    QDialog::done(Result);
}
