/*
 * Builds a dialog that collects the description of a new extension and lets OK through only when
 * the entries are usable. The constructor creates the fields and buttons, then routes edits of the
 * three required fields to txtDisplayNameChange, which judges them through NameProblem and
 * switches btnOk. Author, date and description are optional and play no part in that decision.
 */
#include "NewExtensionForm.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TNewExtensionForm::TNewExtensionForm(QWidget* Parent, const TTextFn& Text) : QDialog(Parent) {
    setObjectName(QStringLiteral("NewExtensionForm"));
    // An empty Text function leaves the built-in English default in place, so the form also works
    // without a translation source.
    auto text = [&](const char* Section, const char* Key, const char* Default) {
        return Text ? Text(QLatin1String(Section), QLatin1String(Key), QLatin1String(Default)) : QString::fromLatin1(Default);
    };
    setWindowTitle(text("Misc", "330", "New extension"));
    auto* layout = new QVBoxLayout(this);
    TntLabel7 = new QLabel(text("Misc", "330", "New extension"), this);
    TntLabel7->setObjectName(QStringLiteral("TntLabel7"));
    QFont bold = TntLabel7->font();
    bold.setBold(true);
    TntLabel7->setFont(bold);
    layout->addWidget(TntLabel7);
    auto* form = new QFormLayout;
    // Edit points at the member pointer itself, so the loop below can store each new field in the
    // form.
    struct TRow {
        QLineEdit** Edit;
        const char* Name;
        const char* Label;
        const char* Key;
        const char* Default;
    } rows[] = {{&txtName, "txtName", "TntLabel2", "331", "Name (folder):"},
                {&txtDisplayName, "txtDisplayName", "TntLabel1", "332", "Display name:"},
                {&txtFile, "txtFile", "TntLabel3", "333", "Script file:"},
                {&txtAuthor, "txtAuthor", "TntLabel4", "334", "Author:"},
                {&txtDate, "txtDate", "TntLabel5", "335", "Date:"},
                {&txtDescription, "txtDescription", "TntLabel6", "336", "Description:"}};
    for (const TRow& r : rows) {
        *r.Edit = new QLineEdit(this);
        (*r.Edit)->setObjectName(QLatin1String(r.Name));
        auto* label = new QLabel(text("Misc", r.Key, r.Default), this);
        label->setObjectName(QLatin1String(r.Label));
        label->setBuddy(*r.Edit);
        form->addRow(label, *r.Edit);
    }
    txtName->setMinimumWidth(320);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    btnOk = buttons->addButton(text("Buttons", "100", "OK"), QDialogButtonBox::AcceptRole);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    // All fields start empty and no textChanged has fired yet, so the state must be set by hand
    // here.
    btnOk->setEnabled(false);
    btnCancel = buttons->addButton(text("Buttons", "101", "Cancel"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    for (QLineEdit* e : {txtName, txtDisplayName, txtFile})
        connect(e, &QLineEdit::textChanged, this, [this] { txtDisplayNameChange(); });
}

// Returns a phrase naming the first problem found, or an empty string when there is none. For
// example "a/b" gives "a folder separator", and ".." is caught by the leading dot test.
QString TNewExtensionForm::NameProblem(const QString& Name) {
    if (Name.trimmed().isEmpty()) return QStringLiteral("empty");
    if (Name.contains(u'/') || Name.contains(u'\\')) return QStringLiteral("a folder separator");
    if (Name.startsWith(u'.')) return QStringLiteral("a leading \".\"");
    for (const QChar c : Name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return QStringLiteral("a control character");
    return QString();
}

// Display name only has to be non-empty, since it never becomes a path.
void TNewExtensionForm::txtDisplayNameChange() {
    btnOk->setEnabled(!txtDisplayName->text().isEmpty() && NameProblem(txtName->text()).isEmpty() &&
                      NameProblem(txtFile->text()).isEmpty());
}
