/*
 * Checks that Language::FitMessageToScreen keeps a message box and its button within the available
 * screen area for a short, a long and a very long text.
 */
#include "app/language/MessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>

namespace {

QString FileList(int files) {
    QString text = QStringLiteral("These files were left unchanged:");
    for (int i = 0; i < files; ++i)
        text += QStringLiteral("\r\n/home/user/projects/tree/sub%1/file%1.dat: it is a binary file").arg(i);
    return text;
}

}  // namespace

// A list of 40 files scrolls inside the box: the box and its OK button stay on the screen; a short text is left as
// Qt lays it out.
TEST(MessageBoxFit, ALongListScrollsInsideTheBoxWithItsButtonOnScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (int files : {2, 40, 400}) {
        SCOPED_TRACE(files);
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Quillon"), FileList(files), QMessageBox::Ok);
        Language::FitMessageToScreen(box);
        auto* area = box.findChild<QScrollArea*>();
        // A scroll area exists only where the text was moved into one, so finding it or not tells
        // which way the function went.
        EXPECT_EQ(area != nullptr, files > 2);
        box.show();
        // The sizes and the button's place are measured after the show events are handled, since
        // the layout is settled only then.
        QCoreApplication::processEvents();
        EXPECT_LE(box.frameGeometry().height(), screen.height());
        QAbstractButton* ok = box.button(QMessageBox::Ok);
        ASSERT_TRUE(ok);
        const QRect okOnScreen(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        EXPECT_TRUE(screen.contains(okOnScreen)) << okOnScreen.y() << " of " << screen.height();
        if (area) {
            EXPECT_GT(area->widget()->height(), area->viewport()->height()) << "the text scrolls";
            // The last line of the list must still be there: the text is scrolled, not cut.
            EXPECT_TRUE(qobject_cast<QLabel*>(area->widget())->text().endsWith(QStringLiteral("binary file")));
        }
        box.hide();
    }
}
