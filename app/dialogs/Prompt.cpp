#include "Prompt.h"

#include "DialogEnvironment.h"

#include "platform/MessageBoxTexts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <exception>

namespace PromptBox {

namespace {

namespace mbt = MessageBoxTexts;

struct TPromptButton {
    TPromptButtons Bit;
    int Result;
    QMessageBox::ButtonRole Role;
    int Text;  // a MessageBoxTexts entry, -1 for the close button's language text
};

// In the order the bits count.
const TPromptButton kPromptButtons[] = {
    {pbYes, mrYes, QMessageBox::YesRole, mbt::mbtYes},
    {pbNo, mrNo, QMessageBox::NoRole, mbt::mbtNo},
    {pbOK, mrOk, QMessageBox::AcceptRole, mbt::mbtOK},
    {pbCancel, mrCancel, QMessageBox::RejectRole, mbt::mbtCancel},
    {pbAbort, mrAbort, QMessageBox::RejectRole, mbt::mbtAbort},
    {pbRetry, mrRetry, QMessageBox::AcceptRole, mbt::mbtRetry},
    {pbIgnore, mrIgnore, QMessageBox::AcceptRole, mbt::mbtIgnore},
    {pbAll, mrAll, QMessageBox::YesRole, mbt::mbtAll},
    {pbNoToAll, mrNoToAll, QMessageBox::NoRole, mbt::mbtNoToAll},
    {pbYesToAll, mrYesToAll, QMessageBox::YesRole, mbt::mbtYesToAll},
    {pbHelp, mrHelp, QMessageBox::HelpRole, mbt::mbtHelp},
    {pbClose, mrClose, QMessageBox::RejectRole, -1},
};

QMessageBox::Icon PromptIcon(TPromptType Type) {
    switch (Type) {
    case TPromptType::Warning: return QMessageBox::Warning;
    case TPromptType::Error: return QMessageBox::Critical;
    case TPromptType::Information: return QMessageBox::Information;
    case TPromptType::Confirmation: return QMessageBox::Question;
    case TPromptType::Custom: break;
    }
    return QMessageBox::NoIcon;
}

QString PromptCaption(TPromptType Type) {
    switch (Type) {
    case TPromptType::Warning: return mbt::Text(mbt::mbtWarning);
    case TPromptType::Error: return mbt::Text(mbt::mbtError);
    case TPromptType::Information: return mbt::Text(mbt::mbtInformation);
    case TPromptType::Confirmation: return mbt::Text(mbt::mbtConfirm);
    case TPromptType::Custom: break;
    }
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Quillon") : name;
}

int PromptAnswer(const QMessageBox& Box) {
    if (QAbstractButton* clicked = Box.clickedButton()) {
        const QVariant r = clicked->property("PromptResult");
        if (r.isValid()) return r.toInt();
    }
    // Closed without a button (Escape with no escape button, the window's close button).
    return mrClose;
}

}  // namespace

int ResultOf(TPromptButtons Button) {
    for (const TPromptButton& b : kPromptButtons)
        if (b.Bit == Button) return b.Result;
    return mrNone;
}

void Build(QMessageBox& Box, const QString& Caption, const QString& Text, int Buttons, TPromptType Type) {
    Box.setIcon(PromptIcon(Type));
    Box.setText(Text);
    Box.setWindowTitle(Caption.isEmpty() ? PromptCaption(Type) : Caption);
    // A set without buttons still needs one to answer with.
    if ((Buttons & 0xFFF) == 0) Buttons = pbOK;
    QPushButton* defaultButton = nullptr;
    QPushButton* yes = nullptr;
    QPushButton* escape = nullptr;
    int escapeRank = 9;
    for (const TPromptButton& b : kPromptButtons) {
        if (!(Buttons & b.Bit)) continue;
        const QString caption = b.Text >= 0 ? MessageBoxTexts::Text(MessageBoxTexts::TText(b.Text))
                                            : DialogEnvironment().Text(QStringLiteral("Buttons"), QStringLiteral("108"),
                                                                       QStringLiteral("Close"));
        QPushButton* button = Box.addButton(caption, b.Role);
        button->setProperty("PromptResult", b.Result);
        button->setObjectName(QStringLiteral("PromptButton%1").arg(b.Result));
        if (b.Bit == pbOK) defaultButton = button;
        if (b.Bit == pbYes) yes = button;
        if (b.Bit == pbHelp) button->setAutoDefault(false);
        // Escape answers cancel, else no, else OK, else close: what the box's own escape rule gives.
        const int rank = b.Bit == pbCancel ? 0 : b.Bit == pbNo ? 1 : b.Bit == pbOK ? 2 : b.Bit == pbClose ? 3 : 9;
        if (rank < escapeRank) {
            escape = button;
            escapeRank = rank;
        }
    }
    if (!defaultButton) defaultButton = yes;
    if (defaultButton) Box.setDefaultButton(defaultButton);
    if (escape) Box.setEscapeButton(escape);
}

int Show(QWidget* Parent, const QString& Caption, const QString& Text, int Buttons, TPromptType Type) {
    if (!Parent) Parent = DialogEnvironment().MainWindow.data();
    try {
        QMessageBox box(Parent);
        Build(box, Caption, Text, Buttons, Type);
        box.adjustSize();
        QScreen* screen = Parent ? Parent->screen() : QGuiApplication::primaryScreen();
        if (screen) box.move(screen->availableGeometry().center() - box.rect().center());
        box.exec();
        return PromptAnswer(box);
    } catch (const std::exception&) {
    }
    try {
        QMessageBox box(PromptIcon(Type), PromptCaption(Type), Text, QMessageBox::NoButton, Parent);
        Build(box, QString(), Text, Buttons, Type);
        box.exec();
        return PromptAnswer(box);
    } catch (const std::exception& e) {
        try {
            QMessageBox::critical(Parent, MessageBoxTexts::Text(MessageBoxTexts::mbtError), QString::fromUtf8(e.what()));
        } catch (...) {
        }
    }
    return mrClose;
}

}  // namespace PromptBox
