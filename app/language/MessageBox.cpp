#include "MessageBox.h"

#include "platform/MessageBoxTexts.h"

#include <QAbstractButton>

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
    if (Box.windowTitle().isEmpty() && Kind != TBoxKind::Plain) Box.setWindowTitle(Text(CaptionOf(Kind)));
    const struct {
        QMessageBox::StandardButton Button;
        TText Text;
    } map[] = {{QMessageBox::Yes, mbtYes},     {QMessageBox::No, mbtNo},         {QMessageBox::Ok, mbtOK},
               {QMessageBox::Cancel, mbtCancel}, {QMessageBox::Help, mbtHelp},   {QMessageBox::Abort, mbtAbort},
               {QMessageBox::Retry, mbtRetry}, {QMessageBox::Ignore, mbtIgnore}, {QMessageBox::YesToAll, mbtYesToAll},
               {QMessageBox::NoToAll, mbtNoToAll}};
    for (const auto& m : map)
        if (QAbstractButton* b = Box.button(m.Button)) b->setText(Text(m.Text));
}

QMessageBox::StandardButton ShowMessageBox(QWidget* Parent, TBoxKind Kind, const QString& Caption, const QString& Text,
                                           QMessageBox::StandardButtons Buttons, QMessageBox::StandardButton Default) {
    QMessageBox box(IconOf(Kind), Caption, Text, Buttons, Parent);
    if (Default != QMessageBox::NoButton) box.setDefaultButton(Default);
    ApplyMessageBoxTexts(box, Kind);
    return QMessageBox::StandardButton(box.exec());
}

}  // namespace Language
