/*
 * Shows a small captioned popup for as long as a TWorkingScope lives. The scope creates and shows
 * the popup and handles pending paint events once; destroying the scope destroys the popup.
 */
#include "Working.h"

#include "DialogEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

TWorking::TWorking() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Working"));
    // Keeps Qt from counting this popup among the windows whose closing ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(262, 58);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scPanel1 = new QLabel(
        DialogEnvironment().Text(QStringLiteral("Messages"), QStringLiteral("008"), QStringLiteral("Working...")), this);
    scPanel1->setObjectName(QStringLiteral("scPanel1"));
    scPanel1->setAlignment(Qt::AlignCenter);
    scPanel1->setFrameShape(QFrame::Box);
    scPanel1->setAutoFillBackground(true);
    layout->addWidget(scPanel1);
    if (QWidget* main = DialogEnvironment().MainWindow.data()) {
        const QRect r = main->frameGeometry();
        // The popup's centre goes on the centre of the main window including its frame; without a
        // main window no position is set.
        move(r.center() - QPoint(width() / 2, height() / 2));
    }
}

TWorkingScope::TWorkingScope() : FForm(std::make_unique<TWorking>()) {
    FForm->show();
    FForm->raise();
    // Painted before the work keeps the event loop from running.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TWorkingScope::~TWorkingScope() = default;
