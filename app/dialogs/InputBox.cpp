/*
 * Asks the user for one line of text, or for one item of a list, in a modal dialog. ShowInputBox
 * sets up a form on the stack, runs it and hands the text back only on OK; it does not use the
 * list, so code that calls SetChoices runs the form itself and reads the combo box. The edit field
 * can be limited to number characters, and then filters typed keys, pasted text and input method
 * text separately. Button captions and colours are fetched as the form shows.
 */
#include "InputBox.h"

#include "DialogEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Tests single characters only, so "12:30" and also "1..2" pass, while a minus sign, a space and
// digits outside 0 to 9 do not.
bool NumberCharacter(QChar C) { return C == u',' || C == u'.' || C == u':' || (C >= u'0' && C <= u'9'); }
}  // namespace

TInputEdit::TInputEdit(QWidget* Parent) : QLineEdit(Parent) {}

// Limits what the user enters, not what code sets: setText still shows its text unfiltered.
void TInputEdit::SetNumbersOnly(bool Value) {
    FNumbersOnly = Value;
    // The context menu's paste and a drop would bring any text in.
    setContextMenuPolicy(Value ? Qt::NoContextMenu : Qt::DefaultContextMenu);
    setAcceptDrops(!Value);
}

// Drops the other characters and keeps the order: "1 234,50 kg" becomes "1234,50". The result may
// be empty.
QString TInputEdit::NumbersOnlyText(const QString& Text) {
    QString out;
    for (QChar c : Text)
        if (NumberCharacter(c)) out += c;
    return out;
}

void TInputEdit::keyPressEvent(QKeyEvent* Event) {
    if (!FNumbersOnly) return QLineEdit::keyPressEvent(Event);
    // Masking out the remaining flags, such as the keypad one, lets the exact comparisons below
    // match whichever key sent the event.
    const Qt::KeyboardModifiers mods = Event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if ((Event->key() == Qt::Key_V && mods == Qt::ControlModifier) ||
        (Event->key() == Qt::Key_Insert && mods == Qt::ShiftModifier)) {
        const QString text = NumbersOnlyText(QApplication::clipboard()->text());
        // Inserting an empty string would still delete the selected text, so a paste with nothing
        // usable leaves the field alone.
        if (!text.isEmpty()) insert(text);
        Event->accept();
        return;
    }
    const QString typed = Event->text();
    // Keys without a printable character (arrows, Delete, backspace, Enter, Escape) work as usual.
    const bool printable =
        !typed.isEmpty() && std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isPrint(); });
    if (!printable || (mods & (Qt::ControlModifier | Qt::AltModifier))) return QLineEdit::keyPressEvent(Event);
    // A refused character is accepted as an event, so it goes no further: "a" ends here, "7"
    // reaches QLineEdit below.
    if (!std::all_of(typed.begin(), typed.end(), NumberCharacter)) {
        Event->accept();
        return;
    }
    QLineEdit::keyPressEvent(Event);
}

void TInputEdit::inputMethodEvent(QInputMethodEvent* Event) {
    // Composed text (an input method) obeys the same rule as typed characters.
    if (FNumbersOnly) Event->setCommitString(NumbersOnlyText(Event->commitString()));
    QLineEdit::inputMethodEvent(Event);
}

TInputQ::TInputQ(QWidget* Parent) : QDialog(Parent ? Parent : DialogEnvironment().MainWindow.data()) {
    setObjectName(QStringLiteral("InputQ"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QVBoxLayout* outer = nullptr;
    // AddContentArea has to set outer, which starts as null and takes the button bar further down.
    Shape1 = AddContentArea(this, outer);
    auto* content = new QVBoxLayout(Shape1);
    content->setContentsMargins(16, 12, 16, 12);
    Prompt = new QLabel(Shape1);
    Prompt->setObjectName(QStringLiteral("Prompt"));
    Prompt->setWordWrap(true);
    Prompt->setFixedHeight(70);
    Prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Prompt->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    content->addWidget(Prompt);
    Edit = new TInputEdit(Shape1);
    Edit->setObjectName(QStringLiteral("Edit"));
    content->addWidget(Edit);
    ComboBox1 = new QComboBox(Shape1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    ComboBox1->hide();
    content->addWidget(ComboBox1);
    content->addStretch(1);
    scGPPanel2 = new QWidget(this);
    scGPPanel2->setObjectName(QStringLiteral("scGPPanel2"));
    scGPPanel2->setFixedHeight(44);
    auto* bar = new QHBoxLayout(scGPPanel2);
    bar->setContentsMargins(8, 8, 8, 8);
    bar->addStretch(1);
    btnOk = new QPushButton(scGPPanel2);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(scGPPanel2);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Keeps Cancel from becoming the default button when it gets the focus.
    btnCancel->setAutoDefault(false);
    bar->addWidget(btnOk);
    bar->addWidget(btnCancel);
    outer->addWidget(scGPPanel2);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(349, 175);
}

// Swaps the edit field for the list. With three items, a Selected of 2 picks the last, while 3
// becomes -1 and nothing is picked.
void TInputQ::SetChoices(const QStringList& Items, int Selected) {
    Edit->hide();
    ComboBox1->clear();
    ComboBox1->addItems(Items);
    ComboBox1->setCurrentIndex(Selected < Items.size() ? Selected : -1);
    ComboBox1->show();
}

void TInputQ::showEvent(QShowEvent* Event) {
    const TDialogEnvironment& env = DialogEnvironment();
    btnOk->setText(env.Text(QStringLiteral("Buttons"), QStringLiteral("100"), QStringLiteral("OK")));
    btnCancel->setText(env.Text(QStringLiteral("Buttons"), QStringLiteral("101"), QStringLiteral("Cancel")));
    PaintDialogAreas(Shape1, scGPPanel2);
    CentreOnMainWindow(this);
    QDialog::showEvent(Event);
    // Focus goes to the field in use: the edit field unless SetChoices has hidden it.
    if (!Edit->isHidden()) Edit->setFocus();
    else if (!ComboBox1->isHidden()) ComboBox1->setFocus();
}

// Value is both the starting text and the result; on Cancel it stays as it was. True means OK was
// chosen, even with an empty text.
bool ShowInputBox(const QString& Caption, const QString& Prompt, QString& Value, bool Password, bool NumbersOnly,
                  QWidget* Parent) {
    TInputQ box(Parent);
    box.Edit->SetNumbersOnly(NumbersOnly);
    if (Password) box.Edit->setEchoMode(QLineEdit::Password);
    // An empty caption stays empty (the window shows no title).
    box.setWindowTitle(Caption);
    box.Prompt->setText(Prompt);
    box.Edit->setText(Value);
    box.Edit->selectAll();
    // The hook runs before exec, with the fields already filled but the dialog not yet on screen.
    if (InputBoxShown) InputBoxShown(box);
    const bool ok = box.exec() == QDialog::Accepted;
    // Has to come before the clearing below, which empties the field.
    if (ok) Value = box.Edit->text();
    // Nothing of a password stays behind in the freed form's memory longer than needed.
    box.Edit->setEchoMode(QLineEdit::Normal);
    box.setWindowTitle(QString());
    box.Prompt->clear();
    box.Edit->clear();
    return ok;
}
