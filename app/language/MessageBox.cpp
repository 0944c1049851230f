/*
 * Builds QMessageBox dialogs, puts the language's texts on their titles and standard buttons, and
 * keeps a long message from outgrowing the screen. ShowMessageBox creates the box, sets the texts,
 * names the buttons, fits the message and then runs the box; all of this has to precede exec,
 * which blocks until the box closes. The text and fitting steps take any QMessageBox, so they also
 * serve a box built elsewhere.
 */
#include "MessageBox.h"

#include "platform/MessageBoxTexts.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMetaEnum>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace Language {

using namespace MessageBoxTexts;

namespace {
QMessageBox::Icon IconOf(TBoxKind Kind) {
    switch (Kind) {
    case TBoxKind::Warning: return QMessageBox::Warning;
    case TBoxKind::Error: return QMessageBox::Critical;
    case TBoxKind::Information: return QMessageBox::Information;
    case TBoxKind::Confirmation: return QMessageBox::Question;
    case TBoxKind::Plain: break;
    }
    return QMessageBox::NoIcon;
}

// Plain gets the Information caption only so that there is a result; ApplyMessageBoxTexts does not
// ask for a caption for that kind.
TText CaptionOf(TBoxKind Kind) {
    switch (Kind) {
    case TBoxKind::Warning: return mbtWarning;
    case TBoxKind::Error: return mbtError;
    case TBoxKind::Information: return mbtInformation;
    case TBoxKind::Confirmation: return mbtConfirm;
    case TBoxKind::Plain: break;
    }
    return mbtInformation;
}
}  // namespace

void ApplyMessageBoxTexts(QMessageBox& Box, TBoxKind Kind) {
    // A title already set is kept, and a Plain box without one stays untitled.
    if (Box.windowTitle().isEmpty() && Kind != TBoxKind::Plain) Box.setWindowTitle(Text(CaptionOf(Kind)));
    const struct {
        QMessageBox::StandardButton Button;
        TText Text;
    } map[] = {{QMessageBox::Yes, mbtYes},     {QMessageBox::No, mbtNo},         {QMessageBox::Ok, mbtOK},
               {QMessageBox::Cancel, mbtCancel}, {QMessageBox::Help, mbtHelp},   {QMessageBox::Abort, mbtAbort},
               {QMessageBox::Retry, mbtRetry}, {QMessageBox::Ignore, mbtIgnore}, {QMessageBox::YesToAll, mbtYesToAll},
               {QMessageBox::NoToAll, mbtNoToAll}};
    // button() gives null for a standard button the box does not hold, so the table can list more
    // than are present. A button outside the table, such as Save, keeps Qt's text.
    for (const auto& m : map)
        if (QAbstractButton* b = Box.button(m.Button)) b->setText(Text(m.Text));
}

void FitMessageToScreen(QMessageBox& Box) {
    // This is the name Qt itself gives the message label, not part of its documented interface. If
    // the label or the grid layout is not found as expected, the box is left unchanged.
    auto* label = Box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(Box.layout());
    if (!label || !grid || label->parentWidget() != &Box) return;
    const QScreen* screen = Box.screen() ? Box.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // Half the screen's height for the text: the icon, the buttons and the frame fit beside it on any screen.
    const QRect avail = screen->availableGeometry();
    // An available height of 1040 gives a limit of 520; a height of 200 gives the floor of 120.
    const int limit = std::max(120, avail.height() / 2);
    if (label->sizeHint().height() <= limit) return;
    const int at = grid->indexOf(label);
    if (at < 0) return;
    int row = 0, column = 0, rows = 1, columns = 1;
    // The cell and its span are read before the label leaves the grid, because the scroll area has
    // to take over the same place.
    grid->getItemPosition(at, &row, &column, &rows, &columns);
    grid->removeWidget(label);
    auto* area = new QScrollArea(&Box);
    area->setObjectName(QStringLiteral("qt_msgbox_scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // With wrapping off, the size hint gives the full width of the longest line, which is then
    // capped at two thirds of the screen: a 3000-pixel line on a 1920-pixel screen gets 1280.
    // Wrapping is turned on again afterwards so that the text breaks at that width.
    label->setWordWrap(false);
    label->setTextInteractionFlags(label->textInteractionFlags() | Qt::TextSelectableByMouse);
    const int width = std::min(label->sizeHint().width(), avail.width() * 2 / 3);
    label->setWordWrap(true);
    // The label becomes a child of the scroll area's viewport, so a second call for the same box
    // stops at the parent check above.
    area->setWidget(label);
    area->setWidgetResizable(true);
    // The vertical bar is always shown, so its width is added and not taken from the text.
    area->setFixedSize(width + area->verticalScrollBar()->sizeHint().width() + 4, limit);
    grid->addWidget(area, row, column, rows, columns);
}

QMessageBox::StandardButton ShowMessageBox(QWidget* Parent, TBoxKind Kind, const QString& Caption, const QString& Text,
                                           QMessageBox::StandardButtons Buttons, QMessageBox::StandardButton Default) {
    QMessageBox box(IconOf(Kind), Caption, Text, Buttons, Parent);
    if (Default != QMessageBox::NoButton) box.setDefaultButton(Default);
    ApplyMessageBoxTexts(box, Kind);
    // Named by their role ("MessageButtonOk", "MessageButtonYes"), so that the dialog trace gives their places.
    const QMetaEnum roles = QMessageBox::staticMetaObject.enumerator(QMessageBox::staticMetaObject.indexOfEnumerator("StandardButtons"));
    for (QAbstractButton* b : box.buttons())
        if (const char* key = roles.valueToKey(int(box.standardButton(b))))
            b->setObjectName(QStringLiteral("MessageButton") + QLatin1String(key));
    FitMessageToScreen(box);
    return QMessageBox::StandardButton(box.exec());
}

}  // namespace Language
