/*
 * Builds a modal question dialog in one pass: a framed body with the header, message and three
 * radio buttons, and below it a panel with the check box and the two buttons. The constructor
 * fills the captions last, through T, which asks the caller's text function first and falls back
 * to a built-in text. Nothing sets the captions again, so those a caller changes after
 * construction stay. Each show only adjusts the message's font size.
 */
#include "app/startpage/DualViewDlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Text is moved into FText before the body runs, so captions must be fetched through T; the
// parameter is empty by then.
TDualViewMessage::TDualViewMessage(QWidget* Parent, TTextFunc Text, bool CustomStyle, bool StyleBorder)
    : QDialog(Parent), FText(std::move(Text)) {
    setObjectName(QStringLiteral("DualViewMessage"));
    setModal(true);
    setWindowTitle(CustomStyle ? QStringLiteral(" Qv Quillon") : QStringLiteral("Qv Quillon"));
    // (The border belongs to the window manager here: StyleBorder has nothing to switch.)
    (void)StyleBorder;
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // The background shape: white (the window colour) with the active-border colour as frame under the system
    // style, the style's panel colour under a custom one.
    auto* shape = new QFrame(this);
    shape->setObjectName(QStringLiteral("Shape1"));
    shape->setFrameShape(QFrame::Box);
    // Without this the frame would not paint its Window colour, and the palette set below would
    // not show.
    shape->setAutoFillBackground(true);
    QPalette sp = shape->palette();
    // palette() here is the dialog's own palette, while sp is a copy of the frame's that takes
    // effect only once it is set back.
    sp.setColor(QPalette::Window, CustomStyle ? palette().color(QPalette::Window) : palette().color(QPalette::Base));
    shape->setPalette(sp);
    auto* body = new QVBoxLayout(shape);
    body->setContentsMargins(16, 12, 16, 12);
    LabelHeader = new QLabel(shape);
    LabelHeader->setObjectName(QStringLiteral("LabelHeader"));
    QFont hf = LabelHeader->font();
    hf.setBold(true);
    LabelHeader->setFont(hf);
    QPalette hp = LabelHeader->palette();
    hp.setColor(QPalette::WindowText, palette().color(QPalette::Highlight));
    LabelHeader->setPalette(hp);
    TntLabel1 = new QLabel(shape);
    TntLabel1->setObjectName(QStringLiteral("TntLabel1"));
    TntLabel1->setWordWrap(true);
    rbClose = new QRadioButton(shape);
    rbClose->setObjectName(QStringLiteral("rbClose"));
    rbMove = new QRadioButton(shape);
    rbMove->setObjectName(QStringLiteral("rbMove"));
    rbHide = new QRadioButton(shape);
    rbHide->setObjectName(QStringLiteral("rbHide"));
    // The group is exclusive: checking rbMove, by the user or by a caller before the show,
    // unchecks rbClose.
    auto* group = new QButtonGroup(this);
    for (QRadioButton* r : {rbClose, rbMove, rbHide}) group->addButton(r);
    rbClose->setChecked(true);
    body->addWidget(LabelHeader);
    body->addWidget(TntLabel1);
    body->addSpacing(6);
    body->addWidget(rbClose);
    body->addWidget(rbMove);
    body->addWidget(rbHide);
    root->addWidget(shape, 1);
    BottomPanel = new QFrame(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    BottomPanel->setAutoFillBackground(true);
    QPalette bp = BottomPanel->palette();
    bp.setColor(QPalette::Window, palette().color(QPalette::Button));
    BottomPanel->setPalette(bp);
    auto* bottom = new QHBoxLayout(BottomPanel);
    bottom->setContentsMargins(12, 8, 12, 8);
    cbAlways = new QCheckBox(BottomPanel);
    cbAlways->setObjectName(QStringLiteral("cbAlways"));
    bottom->addWidget(cbAlways);
    // The stretch keeps the buttons at the right edge even when a caller hides the check box.
    bottom->addStretch(1);
    btnOk = new QPushButton(BottomPanel);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(BottomPanel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    bottom->addWidget(btnOk);
    bottom->addWidget(btnCancel);
    root->addWidget(BottomPanel);
    // Both slots only hide the dialog and set its result. Cancel does not reset the radio buttons,
    // so a caller must test the result before it reads an answer.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Texts on creation.
    LabelHeader->setText(T("Messages", "104", ""));
    TntLabel1->setText(T("Messages", "105", "The right view has open files. What do you want to do?"));
    rbClose->setText(T("Misc", "14120", "Close the files"));
    rbMove->setText(T("Misc", "14121", "Move the files to the left"));
    rbHide->setText(T("Misc", "14122", "Hide the files"));
    cbAlways->setText(T("Misc", "14123", "Do not show again"));
    btnOk->setText(T("Buttons", "100", "Ok"));
    btnCancel->setText(T("Buttons", "101", "Cancel"));
}

// An empty text counts as missing: if 14122 is absent or blank, rbHide shows "Hide the files". The
// built-in text is decoded as UTF-8, the section and key as Latin-1.
QString TDualViewMessage::T(const char* Section, const char* Key, const char* BuiltIn) const {
    const QString s = FText ? FText(QString::fromLatin1(Section), QString::fromLatin1(Key)) : QString();
    return s.isEmpty() ? QString::fromUtf8(BuiltIn) : s;
}

void TDualViewMessage::showEvent(QShowEvent* Event) {
    // The message takes the application's default font size.
    QFont f = TntLabel1->font();
    // Only the point size is replaced, on every show; the label's family and weight stay.
    f.setPointSizeF(QApplication::font().pointSizeF());
    TntLabel1->setFont(f);
    QDialog::showEvent(Event);
}
