/*
 * Asks for one pairing of file extensions with a language id. The constructor builds the controls
 * and wires OK and Cancel straight to accept and reject, so no check stands between the typed text
 * and the caller. The list of ids is only a help for typing: the answer comes from the edit text,
 * whether or not it is in the list. The getters read the live controls, so the opener must call
 * them while the dialog object still exists.
 */
#include "LSPExtensionDlg.h"

#include "DialogEnvironment.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Default is decoded as UTF-8 and may hold any character; Section and Key are read as Latin-1, so
// they have to stay within that set.
QString LspExtTxt(const char* Section, const char* Key, const char* Default) {
    return DialogEnvironment().Text(QString::fromLatin1(Section), QString::fromLatin1(Key), QString::fromUtf8(Default));
}
}  // namespace

const QStringList& TLSPExtensionForm::LanguageIds() {
    // Built on the first call and kept for the program's life, which is why a reference can be
    // returned. The adjacent literals join into one string before the split, so a literal followed
    // by another must end in a space: without it "git-commit" and "git-rebase" would become one
    // id.
    static const QStringList ids = QStringLiteral(
        "abap bat bibtex clojure coffeescript c cpp csharp css diff dart dockerfile elixir erlang fsharp git-commit "
        "git-rebase go groovy handlebars html ini java javascript javascriptreact json latex less lua makefile "
        "markdown objective-c objective-cpp perl perl6 php powershell jade python r razor ruby rust scss sass scala "
        "shaderlab shellscript solidity sql swift typescript typescriptreact tex vb xml xsl yaml").split(u' ');
    return ids;
}

TLSPExtensionForm::TLSPExtensionForm(QWidget* Parent)
    : QDialog(Parent ? Parent : DialogEnvironment().MainWindow.data()) {
    setObjectName(QStringLiteral("LSPExtensionForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QVBoxLayout* outer = nullptr;
    // AddContentArea also hands back the dialog's layout through outer, which is null until then;
    // the button panel is appended to it further down.
    Shape1 = AddContentArea(this, outer);
    auto* grid = new QGridLayout(Shape1);
    grid->setContentsMargins(12, 12, 12, 12);
    LabelExtensions = new QLabel(LspExtTxt("Misc", "483", "File extensions (.cpp;.c;.h)"), Shape1);
    LabelExtensions->setObjectName(QStringLiteral("LabelExtensions"));
    txtExtension = new QLineEdit(Shape1);
    txtExtension->setObjectName(QStringLiteral("txtExtension"));
    LabelId = new QLabel(LspExtTxt("Misc", "482", "Language id"), Shape1);
    LabelId->setObjectName(QStringLiteral("LabelId"));
    cboLangId = new QComboBox(Shape1);
    cboLangId->setObjectName(QStringLiteral("cboLangId"));
    cboLangId->setEditable(true);
    // Enter in an editable combo box would otherwise add the typed text to the list.
    cboLangId->setInsertPolicy(QComboBox::NoInsert);
    cboLangId->addItems(LanguageIds());
    // Filling an empty combo box selects its first entry, which would leave "abap" in the edit
    // field as if the user had chosen it. With -1 the field starts empty.
    cboLangId->setCurrentIndex(-1);
    // The drop-down list only offers: a typed id stays as typed ("c" is not filled out to "clojure", the first id
    // it begins, nor "C" turned into "c"). A completion pop-up would take the first click on OK for itself.
    cboLangId->setCompleter(nullptr);
    grid->addWidget(LabelExtensions, 0, 0);
    grid->addWidget(txtExtension, 1, 0);
    grid->addWidget(LabelId, 2, 0);
    grid->addWidget(cboLangId, 3, 0);
    scGPPanel2 = new QWidget(this);
    scGPPanel2->setObjectName(QStringLiteral("scGPPanel2"));
    auto* row = new QHBoxLayout(scGPPanel2);
    row->setContentsMargins(8, 8, 8, 8);
    btnOk = new QPushButton(LspExtTxt("Buttons", "100", "OK"), scGPPanel2);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(LspExtTxt("Buttons", "101", "Cancel"), scGPPanel2);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Neither button is the default: Enter in the id box must not close the dialog half filled.
    for (QPushButton* b : {btnOk, btnCancel}) b->setAutoDefault(false);
    row->addStretch(1);
    row->addWidget(btnOk);
    row->addWidget(btnCancel);
    outer->addWidget(scGPPanel2);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setWindowTitle(DialogEnvironment().Caption(LspExtTxt("Misc", "478", "Extension")));
    resize(340, 170);
}

QString TLSPExtensionForm::Extensions() const { return txtExtension->text(); }
// For an editable combo box this is the edit text, not the selected entry, so an id outside the
// list comes back too and an untouched field gives an empty string.
QString TLSPExtensionForm::LanguageId() const { return cboLangId->currentText(); }

void TLSPExtensionForm::showEvent(QShowEvent* Event) {
    PaintDialogAreas(Shape1, scGPPanel2);
    CentreOnMainWindow(this);
    QDialog::showEvent(Event);
}
