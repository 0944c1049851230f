/*
 * Builds the match count box and copies its text to the clipboard. The constructor only creates
 * and wires the widgets; the labels, the memo and the clipboard function are public members left
 * empty here. The Close button, Esc through the event filter and reject all end the dialog with
 * mrClose, while copying leaves it open.
 */
#include "SearchCount.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSearchCountForm::TSearchCountForm(const TSearchDialogLook& Look, QWidget* Parent)
    : QDialog(Parent), FBody(new TSearchDialogBody(this, Look))
{
    resize(493, 384);
    auto* body = new QVBoxLayout(FBody->Body());
    body->setContentsMargins(12, 8, 12, 8);
    lblInfo1 = new QLabel(FBody->Body());
    lblInfo2 = new QLabel(FBody->Body());
    memo = new QPlainTextEdit(FBody->Body());
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(15);
    memo->setFont(f);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    body->addWidget(lblInfo1);
    body->addWidget(lblInfo2);
    body->addWidget(memo, 1);
    auto* buttons = new QHBoxLayout(FBody->ButtonPanel());
    buttons->setContentsMargins(8, 8, 8, 8);
    btnCopy = new QPushButton(Look.Text("Buttons", "152", "Copy to Clipboard"), FBody->ButtonPanel());
    btnClose = new QPushButton(Look.Text("Buttons", "108", "Close"), FBody->ButtonPanel());
    buttons->addWidget(btnCopy);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    btnClose->setDefault(true);
    setWindowTitle(Look.Caption(Look.Text("Hints", "298", "Count")));
    connect(btnCopy, &QPushButton::clicked, this, [this] { Copy(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { done(mrClose); });
    // Keys are seen by the form first: Esc closes from anywhere, also from the text box.
    memo->installEventFilter(this);
    // btnClose needs no filter: Esc on it reaches QDialog, which calls reject, and that gives
    // mrClose as well.
    btnCopy->installEventFilter(this);
}

void TSearchCountForm::Copy()
{
    const QString selected = memo->textCursor().selectedText();
    QString text = selected.isEmpty() ? memo->toPlainText() : selected;
    // selectedText separates lines with U+2029 where toPlainText has LF, so a selection over
    // several lines would otherwise be copied without real line breaks.
    text.replace(QChar::ParagraphSeparator, u'\n');
    if (OnPutClipboardText)
        OnPutClipboardText(text);
    else
        QApplication::clipboard()->setText(text);
}

bool TSearchCountForm::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
        done(mrClose);
        // True ends the event here, so the memo or button doesn't get the key after the dialog is
        // done.
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}
