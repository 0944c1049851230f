// The Tab-character warning.
#include "TabCharsForm.h"

#include "DialogEnvironment.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Without a Parent the dialog belongs to the main window. The controls are built with English
// texts first, and the language lookups at the end replace them.
TTabCharsForm::TTabCharsForm(QWidget* Parent) : QDialog(Parent ? Parent : DialogEnvironment().MainWindow.data()) {
    setObjectName(QStringLiteral("TabCharsForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);
    QVBoxLayout* outer = nullptr;
    // AddContentArea hands back the dialog's outer layout through outer, so it must run before the
    // button bar is added to that layout below.
    Shape1 = AddContentArea(this, outer);
    auto* content = new QVBoxLayout(Shape1);
    content->setContentsMargins(16, 12, 16, 12);
    lblHead = new QLabel(QStringLiteral("Tab characters where found in the file."), Shape1);
    lblHead->setObjectName(QStringLiteral("lblHead"));
    lblHead->setWordWrap(true);
    lblHead->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for two lines is kept even when the text fits on one, since a translated text may wrap.
    lblHead->setMinimumHeight(2 * lblHead->fontMetrics().lineSpacing());
    content->addWidget(lblHead);
    Shape2 = new QFrame(Shape1);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setFrameShape(QFrame::HLine);
    Shape2->setFrameShadow(QFrame::Sunken);
    content->addWidget(Shape2);
    auto* counts = new QGridLayout;
    // Copied from the dialog's font after setFont, so the captions differ from the numbers only in
    // weight.
    QFont bold = font();
    bold.setBold(true);
    lblTabs = new QLabel(QStringLiteral("Tab characters found:"), Shape1);
    lblLines = new QLabel(QStringLiteral("Lines changed:"), Shape1);
    lblTabNr = new QLabel(Shape1);
    lblLineNr = new QLabel(Shape1);
    lblTabs->setObjectName(QStringLiteral("lblTabs"));
    lblLines->setObjectName(QStringLiteral("lblLines"));
    lblTabNr->setObjectName(QStringLiteral("lblTabNr"));
    lblLineNr->setObjectName(QStringLiteral("lblLineNr"));
    lblTabs->setFont(bold);
    lblLines->setFont(bold);
    counts->addWidget(lblTabs, 0, 0);
    counts->addWidget(lblTabNr, 0, 1);
    counts->addWidget(lblLines, 1, 0);
    counts->addWidget(lblLineNr, 1, 1);
    counts->setColumnStretch(1, 1);
    content->addLayout(counts);
    content->addStretch(1);
    // A QLabel is a QFrame, and a Qt style sheet set on a parent also reaches its children. The
    // labels' own sheet keeps a frame or background given to Shape1 from showing on them.
    for (QLabel* l : {lblHead, lblTabs, lblLines, lblTabNr, lblLineNr})
        l->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    auto* bar = new QHBoxLayout(Bevel1);
    bar->setContentsMargins(12, 8, 8, 8);
    cbDontShow = new QCheckBox(QStringLiteral("Don't show this dialog"), Bevel1);
    cbDontShow->setObjectName(QStringLiteral("cbDontShow"));
    btnOk = new QPushButton(QStringLiteral("OK"), Bevel1);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    bar->addWidget(cbDontShow);
    bar->addStretch(1);
    bar->addWidget(btnOk);
    outer->addWidget(Bevel1);
    // OK only closes the dialog; the state of cbDontShow is not stored by this class.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    // Only the language file's own texts: a key it lacks leaves its text empty, and the file decides the wording.
    const TDialogEnvironment& env = DialogEnvironment();
    // Each call passes the control's present text as Builtin, so the English wording stands in one
    // place.
    auto text = [&env](const char* Section, const char* Key, const QString& Builtin) {
        return env.ActiveText(QString::fromLatin1(Section), QString::fromLatin1(Key), Builtin);
    };
    setWindowTitle(env.Caption(text("Messages", "021", QStringLiteral("Warning"))));
    lblHead->setText(text("Messages", "080", lblHead->text()));
    lblTabs->setText(text("Messages", "081", lblTabs->text()));
    lblLines->setText(text("Messages", "082", lblLines->text()));
    cbDontShow->setText(text("Messages", "083", cbDontShow->text()));
    btnOk->setText(text("Buttons", "100", btnOk->text()));
    setFixedSize(410, 217);
}

// Colours and position are set at each showing, so they follow changes made since the dialog was
// built. The focus goes to btnOk because cbDontShow comes before it in the tab order, and a press
// of Space would otherwise tick the box.
void TTabCharsForm::showEvent(QShowEvent* Event) {
    PaintDialogAreas(Shape1, Bevel1);
    CentreOnMainWindow(this);
    QDialog::showEvent(Event);
    btnOk->setFocus();
}
