// The encoding chooser.
#include "EncodingsForm.h"

#include "common/unitCharsetMap.h"
#include "platform/AnsiCodePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TEncodingsForm::TEncodingsForm(const TReadText& ReadText, QWidget* Parent) : QDialog(Parent) {
    // With no ReadText every label shows its built-in default, so the form also works when
    // constructed without arguments.
    auto text = [&](const char* Section, const char* Key, const char* Default) {
        const QString d = QString::fromUtf8(Default);
        return ReadText ? ReadText(QString::fromLatin1(Section), QString::fromLatin1(Key), d) : d;
    };
    setObjectName(QStringLiteral("EncodingsForm"));
    // Titled by what it asks, as the window list and the window manager show it.
    setWindowTitle(text("Misc", "154", "Encoding"));
    TntGroupBox1 = new QGroupBox(text("Misc", "154", "Encoding"), this);
    TntGroupBox1->setObjectName(QStringLiteral("TntGroupBox1"));
    cboEncodingsTo = new QComboBox(TntGroupBox1);
    cboEncodingsTo->setObjectName(QStringLiteral("cboEncodingsTo"));
    cboEncodingsTo->setMaxVisibleItems(20);
    cboEncodingsTo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboEncodingsTo->setMinimumContentsLength(26);
    QStringList names;
    // The order of this list matters: the preselection below and cboEncodingsToChange pick entries
    // by position, not by name.
    unitCharsetMap::FillEncodingList(names, false, false);
    cboEncodingsTo->addItems(names);
    cbBOM = new QCheckBox(text("Options Customize", "087", "BOM"), TntGroupBox1);
    cbBOM->setObjectName(QStringLiteral("cbBOM"));
    auto* group = new QHBoxLayout(TntGroupBox1);
    group->addWidget(cboEncodingsTo, 1);
    group->addWidget(cbBOM);

    btnOk = new QPushButton(text("Buttons", "100", "OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(text("Buttons", "101", "Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(TntGroupBox1);
    outer->addLayout(buttons);
    setMinimumWidth(380);

    connect(cboEncodingsTo, &QComboBox::currentIndexChanged, this, [this](int i) { cboEncodingsToChange(i); });
    // UTF-8, the second entry.
    cboEncodingsTo->setCurrentIndex(cboEncodingsTo->count() > 1 ? 1 : 0);
    // Filling the box has already made entry 0 current, so with a single entry setCurrentIndex
    // changes nothing and sends no signal. This call sets the state of the BOM box in that case
    // too.
    cboEncodingsToChange(cboEncodingsTo->currentIndex());
    cboEncodingsTo->setFocus();
}

// Changes the enabled state alone. A check mark survives a visit to an entry that greys the box,
// for example from entry 1 to entry 0 and back.
void TEncodingsForm::cboEncodingsToChange(int Index) {
    // Only the Unicode forms (second to fourth entries) can carry a mark.
    cbBOM->setEnabled(Index >= 1 && Index <= 3);
}

// Writes the field as well as the box, so UseBOM() already answers with Value before done has run.
void TEncodingsForm::SetUseBOM(bool Value) {
    cbBOM->setChecked(Value);
    FUseBOM = Value;
}

QString TEncodingsForm::EncodingName() const { return cboEncodingsTo->currentText(); }

// Names without a code page come back as -1 here and so do not match a real page number. The first
// match wins and updates the BOM box through the index signal; without a match the selection stays
// as it was.
bool TEncodingsForm::SelectCodePage(int CodePage) {
    for (int i = 0; i < cboEncodingsTo->count(); ++i)
        if (unitCharsetMap::NameToCodePage(cboEncodingsTo->itemText(i), -1) == CodePage) {
            cboEncodingsTo->setCurrentIndex(i);
            return true;
        }
    return false;
}

// Runs for OK and Cancel alike, so the caller has to check the dialog's result before using the
// stored values.
void TEncodingsForm::done(int Result) {
    FCodePage = unitCharsetMap::NameToCodePage(cboEncodingsTo->currentText(), AnsiCodePage::SystemAnsiCodePage());
    FUseBOM = cbBOM->isChecked();
    QDialog::done(Result);
}
