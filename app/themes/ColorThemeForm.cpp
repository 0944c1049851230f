/*
 * Builds a modal-style dialog that asks for a name, an author and a description, and leaves the
 * answers in its public edit fields for the caller. The constructor creates the widgets without
 * any texts; showEvent fetches these through the lookup on each showing, then paints and centres
 * the dialog. Every change of the name runs txtNameChange, which switches the OK button.
 */
#include "ColorThemeForm.h"

#include "app/dialogs/DialogEnvironment.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TColorThemeForm::TColorThemeForm(const TTextLookup& Text, QWidget* Parent) : QDialog(Parent), FText(Text) {
    setObjectName(QStringLiteral("ColorThemeForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QVBoxLayout* outer = nullptr;
    // Outer goes in as null and is used below for the button bar, so this call has to set it.
    Shape1 = AddContentArea(this, outer);
    auto* content = new QVBoxLayout(Shape1);
    content->setContentsMargins(16, 12, 16, 12);
    // Each call appends to the layout at once, so the order of calls is the order on screen.
    auto label = [&](const char* Name) {
        auto* l = new QLabel(Shape1);
        l->setObjectName(QString::fromLatin1(Name));
        l->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
        content->addWidget(l);
        return l;
    };
    TntLabel1 = label("TntLabel1");
    TntLabel1->setWordWrap(true);
    content->addSpacing(6);
    TntLabel4 = label("TntLabel4");
    txtName = new QLineEdit(Shape1);
    txtName->setObjectName(QStringLiteral("txtName"));
    content->addWidget(txtName);
    TntLabel2 = label("TntLabel2");
    txtAuthor = new QLineEdit(Shape1);
    txtAuthor->setObjectName(QStringLiteral("txtAuthor"));
    content->addWidget(txtAuthor);
    TntLabel3 = label("TntLabel3");
    memoDesc = new QPlainTextEdit(Shape1);
    memoDesc->setObjectName(QStringLiteral("memoDesc"));
    memoDesc->setFixedHeight(74);
    // Tab moves on to the next control instead of typing a tab into the description.
    memoDesc->setTabChangesFocus(true);
    content->addWidget(memoDesc);
    content->addStretch(1);
    TntLabel4->setBuddy(txtName);
    TntLabel2->setBuddy(txtAuthor);
    TntLabel3->setBuddy(memoDesc);

    scGPPanel2 = new QWidget(this);
    scGPPanel2->setObjectName(QStringLiteral("scGPPanel2"));
    scGPPanel2->setFixedHeight(43);
    auto* bar = new QHBoxLayout(scGPPanel2);
    bar->setContentsMargins(8, 8, 8, 8);
    bar->addStretch(1);
    btnOk = new QPushButton(scGPPanel2);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnOk->setEnabled(false);
    btnCancel = new QPushButton(scGPPanel2);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Keeps Cancel from becoming the default button when it gets the focus.
    btnCancel->setAutoDefault(false);
    bar->addWidget(btnOk);
    bar->addWidget(btnCancel);
    outer->addWidget(scGPPanel2);
    // The chain runs author, description, name, OK, Cancel, although the name stands on top; each
    // call builds on the one before.
    setTabOrder(txtAuthor, memoDesc);
    setTabOrder(memoDesc, txtName);
    setTabOrder(txtName, btnOk);
    setTabOrder(btnOk, btnCancel);
    connect(txtName, &QLineEdit::textChanged, this, [this] { txtNameChange(); });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(443, 325);
}

// Only an empty text counts as no name; the text is not trimmed.
void TColorThemeForm::txtNameChange() { btnOk->setEnabled(!txtName->text().isEmpty()); }

void TColorThemeForm::showEvent(QShowEvent* Event) {
    auto text = [this](const char* Section, const char* Key) {
        return FText ? FText(Section, Key, QString()) : QString();
    };
    const TDialogEnvironment& env = DialogEnvironment();
    setWindowTitle(env.Caption(text("Misc", "306")));
    TntLabel1->setText(text("Misc", "308"));
    TntLabel4->setText(text("Misc", "315"));
    TntLabel2->setText(text("Misc", "309"));
    TntLabel3->setText(text("Misc", "310"));
    btnOk->setText(text("Buttons", "100"));
    btnCancel->setText(text("Buttons", "101"));
    // Brings OK in line with a name filled in before the dialog is shown.
    txtNameChange();
    PaintDialogAreas(Shape1, scGPPanel2);
    CentreOnMainWindow(this);
    QDialog::showEvent(Event);
    // The name is not first in the tab order, so it gets the focus explicitly, unless the caller
    // has disabled it.
    if (txtName->isEnabled()) txtName->setFocus();
}
