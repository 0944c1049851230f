/*
 * Builds two dialogs that collect the settings for inserting running numbers or text, and checks
 * them before closing with OK. In both, OkClick parses the number fields with ToolWholeNumber; a
 * bad value is reported through OnMessage and keeps the dialog open, a good one is stored in
 * members and followed by accept. The text dialog works in one of two modes, and ApplyMode and
 * UpdateOk keep the enabled fields and the OK button in step with it. It also loads its last
 * choice from the settings on construction and writes it back on OK.
 */
#include "InsertForms.h"

#include "common/QvIniFiles.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Enter belongs to OK. Cancel gives up auto-default so that it does not take over as the default
// button when it has the focus.
QHBoxLayout* InsertButtonRow(QPushButton* Ok, QPushButton* Cancel) {
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    row->addWidget(Ok);
    row->addWidget(Cancel);
    Ok->setDefault(true);
    Cancel->setAutoDefault(false);
    return row;
}

}  // namespace

// Empty text counts as Default and succeeds. Otherwise the whole text must be an int: "-3" is
// accepted, while "1.5" and "2147483648" (one above the largest int) return false and leave Value
// as it was.
bool ToolWholeNumber(const QString& Text, int Default, int& Value) {
    if (Text.isEmpty()) {
        Value = Default;
        return true;
    }
    bool ok = false;
    const int v = Text.toInt(&ok);
    if (ok) Value = v;
    return ok;
}

// ---- insert numbers

TInsertNumbersForm::TInsertNumbersForm(const TToolText& Text, QWidget* Parent) : QDialog(Parent), FText(Text) {
    // D is used only when there is no translator. With one, an empty default is passed and its
    // answer is taken as it comes. FText is read rather than the parameter, so it has to be
    // initialized before this point.
    auto T = [this](const char* S, const char* K, const char* D) {
        return FText ? FText(QString::fromLatin1(S), QString::fromLatin1(K), QString()) : QString::fromLatin1(D);
    };
    setObjectName(QStringLiteral("InsertNumbersForm"));
    setWindowTitle(T("Misc", "263", "Insert numbers"));
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    top->addLayout(grid);
    auto* l1 = new QLabel(T("Misc", "264", "Start at"), this);
    l1->setObjectName(QStringLiteral("TntLabel1"));
    auto* l2 = new QLabel(T("Misc", "265", "Increment by"), this);
    l2->setObjectName(QStringLiteral("TntLabel2"));
    txtStart = new TToolNumberEdit(this);
    txtStart->setObjectName(QStringLiteral("txtStart"));
    txtInc = new TToolNumberEdit(this);
    txtInc->setObjectName(QStringLiteral("txtInc"));
    grid->addWidget(l1, 0, 0);
    grid->addWidget(txtStart, 0, 1);
    grid->addWidget(l2, 1, 0);
    grid->addWidget(txtInc, 1, 1);
    auto box = [this, grid](QCheckBox*& B, const char* Name, const QString& Caption, int Row, int Col) {
        B = new QCheckBox(Caption, this);
        B->setObjectName(QString::fromLatin1(Name));
        grid->addWidget(B, Row, Col);
    };
    box(cbRoman, "cbRoman", T("Misc", "295", "Roman"), 2, 0);
    box(cbAlpha, "cbAlpha", T("Misc", "296", "Alpha"), 2, 1);
    box(cbLowerCase, "cbLowerCase", T("Misc", "297", "Lowercase"), 3, 0);
    box(cbRightAlign, "cbRightAlign", T("Misc", "266", "RightAlign"), 4, 0);
    box(cbLeadingZeros, "cbLeadingZeros", T("Misc", "311", "Leading zero's"), 4, 1);
    // Both start disabled because the boxes they depend on start unchecked, and toggled is emitted
    // only on a change.
    cbLowerCase->setEnabled(false);
    cbLeadingZeros->setEnabled(false);
    btnOk = new QPushButton(T("Buttons", "100", "OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(T("Buttons", "101", "Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    top->addLayout(InsertButtonRow(btnOk, btnCancel));
    auto styles = [this] { cbLowerCase->setEnabled(cbRoman->isChecked() || cbAlpha->isChecked()); };
    // Roman and Alpha exclude each other, yet both may be off, which radio buttons would not
    // allow. Checking Roman while Alpha is on unchecks Alpha; its handler then runs with On false,
    // unchecks nothing and only refreshes cbLowerCase, so the two do not chase each other.
    connect(cbRoman, &QCheckBox::toggled, this, [this, styles](bool On) {
        if (On) cbAlpha->setChecked(false);
        styles();
    });
    connect(cbAlpha, &QCheckBox::toggled, this, [this, styles](bool On) {
        if (On) cbRoman->setChecked(false);
        styles();
    });
    // Disabling a box does not clear its check mark, so the checked state of cbLeadingZeros alone
    // does not tell that cbRightAlign is on.
    connect(cbRightAlign, &QCheckBox::toggled, cbLeadingZeros, &QCheckBox::setEnabled);
    connect(btnOk, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TInsertNumbersForm::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    txtStart->setFocus();
}

void TInsertNumbersForm::OkClick() {
    // The fields take "," "." and ":" as typed, but only whole numbers count: anything else is named and the
    // dialog stays open.
    struct {
        TToolNumberEdit* Edit;
        int* Value;
        const char* Key;
    } fields[] = {{txtStart, &FStart, "264"}, {txtInc, &FInc, "265"}};
    // The fields are tested from top to bottom and the first bad one ends the loop. An empty field
    // counts as 1. A good value is stored at once, so FStart may already be new when the increment
    // is refused; both are settled only once accept is reached.
    for (const auto& f : fields) {
        if (ToolWholeNumber(f.Edit->text(), 1, *f.Value)) continue;
        const QString name = FText ? FText(QStringLiteral("Misc"), QString::fromLatin1(f.Key), QString()) : QString();
        const QString msg = FText ? FText(QStringLiteral("Messages"), QStringLiteral("NotWholeNumber"), QString())
                                  : QStringLiteral("\"%1\" is not a whole number: %2");
        // The field's label serves as its name, without the accelerator mark and the colon:
        // "&Start at:" becomes "Start at". The number is put in before the name, both into a copy
        // of the message.
        if (OnMessage) OnMessage(QString(msg).replace(QLatin1String("%1"), f.Edit->text()).replace(QLatin1String("%2"), QString(name).remove(u'&').remove(u':')));
        f.Edit->setFocus();
        f.Edit->selectAll();
        return;
    }
    accept();
}

// ---- insert text

TInsertTextForm::TInsertTextForm(const TToolText& Text, TCustomIniFile& Settings, QWidget* Parent)
    : QDialog(Parent), FText(Text), FSettings(Settings) {
    auto T = [this](const char* S, const char* K, const char* D) {
        return FText ? FText(QString::fromLatin1(S), QString::fromLatin1(K), QString()) : QString::fromLatin1(D);
    };
    setObjectName(QStringLiteral("InsertTextForm"));
    setWindowTitle(T("Misc", "274", "Insert text"));
    auto* top = new QVBoxLayout(this);
    auto* modes = new QHBoxLayout();
    rbText = new QRadioButton(T("Misc", "275", "Text"), this);
    rbText->setObjectName(QStringLiteral("rbText"));
    rbNumber = new QRadioButton(T("Misc", "276", "Number"), this);
    rbNumber->setObjectName(QStringLiteral("rbNumber"));
    rbText->setChecked(true);
    modes->addWidget(rbText);
    modes->addWidget(rbNumber);
    modes->addStretch(1);
    top->addLayout(modes);
    auto* grid = new QGridLayout();
    top->addLayout(grid);
    auto row = [this, grid](QLabel*& L, const char* LName, const QString& Caption, QLineEdit* E, const char* EName, int Row) {
        L = new QLabel(Caption, this);
        L->setObjectName(QString::fromLatin1(LName));
        E->setObjectName(QString::fromLatin1(EName));
        grid->addWidget(L, Row, 0);
        grid->addWidget(E, Row, 1);
    };
    txtText1 = new QLineEdit(this);
    txtText2 = new QLineEdit(this);
    // These starting values remain when the settings hold nothing for number mode.
    txtNumber = new QLineEdit(QStringLiteral("1. "), this);
    txtInc = new TToolNumberEdit(QStringLiteral("1"), this);
    row(TntLabel1, "TntLabel1", T("Misc", "277", "Start text"), txtText1, "txtText1", 0);
    row(TntLabel2, "TntLabel2", T("Misc", "278", "End text"), txtText2, "txtText2", 1);
    row(TntLabel3, "TntLabel3", T("Misc", "279", "Number"), txtNumber, "txtNumber", 2);
    row(TntLabel4, "TntLabel4", T("Misc", "280", "Increment"), txtInc, "txtInc", 3);
    auto box = [this, top](QCheckBox*& B, const char* Name, const QString& Caption) {
        B = new QCheckBox(Caption, this);
        B->setObjectName(QString::fromLatin1(Name));
        top->addWidget(B);
    };
    box(cbStartAtTextStart, "cbStartAtTextStart", T("Misc", "281", "Text start"));
    box(cbTrimEnd, "cbTrimEnd", T("Misc", "282", "Trim end"));
    box(cbTrimStart, "cbTrimStart", T("Misc", "283", "Trim start"));
    box(cbSkipBlankLines, "cbSkipBlankLines", T("Misc", "284", "Skip blank lines"));
    btnOk = new QPushButton(T("Buttons", "100", "OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(T("Buttons", "101", "Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    top->addLayout(InsertButtonRow(btnOk, btnCancel));

    // The last OK's choice.
    const QString S = QStringLiteral("InsertText");
    // Read first, because the mode decides what Text1 and Text2 mean below.
    const bool number = FSettings.ReadBool(S, QStringLiteral("Number"), false);
    (number ? rbNumber : rbText)->setChecked(true);
    cbStartAtTextStart->setChecked(FSettings.ReadBool(S, QStringLiteral("SpacePosition"), false));
    cbTrimEnd->setChecked(FSettings.ReadBool(S, QStringLiteral("TrimEnd"), false));
    cbTrimStart->setChecked(FSettings.ReadBool(S, QStringLiteral("TrimBeginning"), false));
    cbSkipBlankLines->setChecked(FSettings.ReadBool(S, QStringLiteral("SkipBlank"), false));
    const QString t1 = FSettings.ReadString(S, QStringLiteral("Text1"), QString());
    const QString t2 = FSettings.ReadString(S, QStringLiteral("Text2"), QString());
    // Both modes share the two keys: in number mode Text1 is the pattern and Text2 the increment.
    // ValueExists separates a missing key, which keeps "1. " and "1", from a stored empty string,
    // which clears the field.
    if (number) {
        if (FSettings.ValueExists(S, QStringLiteral("Text1"))) txtNumber->setText(t1);
        if (FSettings.ValueExists(S, QStringLiteral("Text2"))) txtInc->setText(t2);
    } else {
        txtText1->setText(t1);
        txtText2->setText(t2);
    }
    // Connected after the fields are loaded, so loading does not call UpdateOk for each of them.
    // The cast gives the list a single element type.
    for (QLineEdit* e : {txtText1, txtText2, txtNumber, static_cast<QLineEdit*>(txtInc)})
        connect(e, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    // clicked comes from the user and not from setChecked, so restoring the mode above does not
    // move the focus.
    connect(rbText, &QRadioButton::clicked, this, [this] { ApplyMode(true); });
    connect(rbNumber, &QRadioButton::clicked, this, [this] { ApplyMode(true); });
    connect(btnOk, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Brings the fields and the OK button in line with the restored mode. The focus is left to
    // showEvent.
    ApplyMode(false);
}

void TInsertTextForm::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    (rbNumber->isChecked() ? txtNumber : txtText1)->setFocus();
}

void TInsertTextForm::ApplyMode(bool Focus) {
    const bool number = rbNumber->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{TntLabel1, TntLabel2, txtText1, txtText2}) w->setEnabled(!number);
    for (QWidget* w : std::initializer_list<QWidget*>{TntLabel3, TntLabel4, txtNumber, txtInc}) w->setEnabled(number);
    UpdateOk();
    // Comes after the enabling above, since a disabled field cannot take the focus.
    if (Focus) (number ? txtNumber : txtText1)->setFocus();
}

void TInsertTextForm::UpdateOk() {
    // Number mode inserts a running number, so it needs both a pattern and an increment; a text at the end
    // alone would insert the pattern as plain text and the increment's text after every line.
    const bool number = rbNumber->isChecked();
    // Tests only for emptiness. An increment such as "0" or "1.5" enables OK and is refused in
    // OkClick.
    btnOk->setEnabled(number ? !txtNumber->text().isEmpty() && !txtInc->text().isEmpty()
                             : !txtText1->text().isEmpty() || !txtText2->text().isEmpty());
}

QString TInsertTextForm::StartText() const { return rbNumber->isChecked() ? txtNumber->text() : txtText1->text(); }
// Number mode has no end text; the second stored value is then the increment, not something to
// insert.
QString TInsertTextForm::EndText() const { return rbNumber->isChecked() ? QString() : txtText2->text(); }

void TInsertTextForm::OkClick() {
    const bool number = rbNumber->isChecked();
    // Stays 0 in text mode. As number mode demands at least 1, a positive FInc after OK means
    // running numbers.
    FInc = 0;
    if (number) {
        int inc = 0;
        // The default 0 makes an empty field fail the same test as "0" or "-2": each parses but
        // lies below 1.
        if (!ToolWholeNumber(txtInc->text(), 0, inc) || inc < 1) {
            const QString name = FText ? FText(QStringLiteral("Misc"), QStringLiteral("280"), QString()) : QString();
            const QString msg = FText ? FText(QStringLiteral("Messages"), QStringLiteral("NotWholeNumber"), QString())
                                      : QStringLiteral("\"%1\" is not a whole number: %2");
            if (OnMessage)
                OnMessage(QString(msg).replace(QLatin1String("%1"), txtInc->text())
                              .replace(QLatin1String("%2"), QString(name).remove(u'&').remove(u':')));
            txtInc->setFocus();
            txtInc->selectAll();
            return;
        }
        FInc = inc;
    }
    const QString S = QStringLiteral("InsertText");
    // Written only after the increment has passed, so a refused OK leaves the stored choice alone.
    FSettings.WriteBool(S, QStringLiteral("Number"), number);
    FSettings.WriteBool(S, QStringLiteral("SpacePosition"), cbStartAtTextStart->isChecked());
    FSettings.WriteBool(S, QStringLiteral("TrimEnd"), cbTrimEnd->isChecked());
    FSettings.WriteBool(S, QStringLiteral("TrimBeginning"), cbTrimStart->isChecked());
    FSettings.WriteBool(S, QStringLiteral("SkipBlank"), cbSkipBlankLines->isChecked());
    // The counterpart of the loading in the constructor: the keys take the fields of the active
    // mode, so an OK in one mode replaces what the other had stored. The increment is saved as
    // typed, not as the parsed number.
    FSettings.WriteString(S, QStringLiteral("Text1"), number ? txtNumber->text() : txtText1->text());
    FSettings.WriteString(S, QStringLiteral("Text2"), number ? txtInc->text() : txtText2->text());
    try {
        FSettings.UpdateFile();
    } catch (...) {
        // The choice is kept in memory; the settings are written again when the program saves them.
    }
    accept();
}
