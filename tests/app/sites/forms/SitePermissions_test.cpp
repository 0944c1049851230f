// The site permissions dialog through real clicks and keys, offscreen, with a screenshot of each state
// (QV_SCREENSHOTS=<folder>).
#include "app/sites/forms/SitePermissions.h"
#include "app/dialogs/DialogEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The grab and its null check run even when QV_SCREENSHOTS is unset, so a dialog that can't be
// rendered fails the test either way. The variable only decides whether the PNG is written.
void Shot(QWidget& W, const char* Name) {
    const QString out = qEnvironmentVariable("QV_SCREENSHOTS");
    const QImage img = W.grab().toImage();
    EXPECT_FALSE(img.isNull());
    if (!out.isEmpty()) img.save(out + u'/' + QLatin1String(Name) + QStringLiteral(".png"));
}

// exec() blocks until the dialog closes, so Steps is queued first with a zero timer and runs
// inside the dialog's own event loop. Capturing by reference works because this frame outlives
// that loop.
int RunWith(QDialog& D, const std::function<void()>& Steps) {
    QTimer::singleShot(0, &D, [&] {
        if (QTest::qWaitForWindowExposed(&D)) Steps();
        // A dialog still open here would keep exec() from returning. The -1 differs from both
        // Accepted and Rejected, so callers can tell that the steps, or a window never exposed,
        // didn't close it.
        if (D.isVisible()) D.done(-1);
    });
    return D.exec();
}

// A check box reacts only over its indicator and label, so the click goes near the left edge; the
// centre of a stretched box could miss.
void Click(QCheckBox* C) { QTest::mouseClick(C, Qt::LeftButton, {}, QPoint(6, C->height() / 2)); }

// Order is owner, group, world, each as read, write, execute, so characters 0-2, 3-5 and 6-8 match
// the three digits of the number.
QString Boxes(TSitePermissionsForm& D) {
    QString s;
    for (QCheckBox* c : {D.cbOwnerRead, D.cbOwnerWrite, D.cbOwnerExecute, D.cbGroupRead, D.cbGroupWrite,
                         D.cbGroupExecute, D.cbWorldRead, D.cbWorldWrite, D.cbWorldExecute})
        s += c->isChecked() ? u'x' : u'-';
    return s;
}

// One key event per character, so the field judges each on its own, as with real typing.
// Characters must be Latin-1.
void Type(QWidget* W, const QString& Text) {
    for (QChar c : Text) QTest::keyClick(W, c.toLatin1());
}

TEST(SitePermissionsForm, BoxesAndNumberFollowEachOther) {
    TSitePermissionsForm d;
    // A plain decimal int whose digits are read as permission digits, not the octal literal 0755:
    // 7 gives xxx, each 5 gives x-x.
    d.PermissionsNr = 755;
    d.CallerCaption = QStringLiteral("/www/index.html");
    const int r = RunWith(d, [&] {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Permissions - /www/index.html"));
        EXPECT_EQ(Boxes(d), QStringLiteral("xxxx-xx-x"));
        EXPECT_EQ(d.txtNumeric->text(), QStringLiteral("755"));
        Shot(d, "SitePermissions755");
        Click(d.cbOwnerExecute);
        // Execute counts 1 in the owner digit, so 7 becomes 6 and the whole number drops by 100.
        EXPECT_EQ(d.txtNumeric->text(), QStringLiteral("655"));
        EXPECT_EQ(d.PermissionsNr, 655);
        // Typing 6 into the emptied field: public read and write only.
        d.txtNumeric->setFocus();
        d.txtNumeric->selectAll();
        QTest::keyClick(d.txtNumeric, Qt::Key_Backspace);
        EXPECT_EQ(Boxes(d), QStringLiteral("---------"));
        EXPECT_EQ(d.PermissionsNr, 0);
        Type(d.txtNumeric, QStringLiteral("6"));
        EXPECT_EQ(Boxes(d), QStringLiteral("------xx-"));
        EXPECT_EQ(d.PermissionsNr, 6);
        // 8 and 9 cannot be typed.
        Type(d.txtNumeric, QStringLiteral("89"));
        EXPECT_EQ(d.txtNumeric->text(), QStringLiteral("6"));
        // The refused 8 and 9 left the 6 in place, so these keys append to it: 6 is xx-, 4 is x--,
        // 0 is ---.
        Type(d.txtNumeric, QStringLiteral("40"));
        EXPECT_EQ(d.txtNumeric->text(), QStringLiteral("640"));
        EXPECT_EQ(Boxes(d), QStringLiteral("xx-x-----"));
        Shot(d, "SitePermissions640");
        QTest::mouseClick(d.btnOk, Qt::LeftButton);
    });
    EXPECT_EQ(r, QDialog::Accepted);
    EXPECT_EQ(d.PermissionsNr, 640);
}

TEST(SitePermissionsForm, ZeroCancelAndPaste) {
    TSitePermissionsForm d;
    d.PermissionsNr = 0;
    QStringList messages;
    d.txtNumeric->ShowMessage = [&](const QString& T) { messages << T; };
    const int r = RunWith(d, [&] {
        EXPECT_EQ(Boxes(d), QStringLiteral("---------"));
        EXPECT_EQ(d.txtNumeric->text(), QStringLiteral("0"));
        d.txtNumeric->setFocus();
        d.txtNumeric->selectAll();
        QApplication::clipboard()->setText(QStringLiteral("rwx"));
        QTest::keyClick(d.txtNumeric, Qt::Key_V, Qt::ControlModifier);
        // A refused paste reports once and leaves the old text and number alone.
        EXPECT_EQ(messages.size(), 1);
        EXPECT_EQ(d.txtNumeric->text(), QStringLiteral("0"));
        QApplication::clipboard()->setText(QStringLiteral("751"));
        QTest::keyClick(d.txtNumeric, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(d.txtNumeric->text(), QStringLiteral("751"));
        EXPECT_EQ(Boxes(d), QStringLiteral("xxxx-x--x"));
        // Escape yields Rejected rather than RunWith's -1, which proves that the key itself closed
        // the dialog.
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(r, QDialog::Rejected);
}

TEST(SitePermissionsForm, ALanguageFileRetitlesEveryControl) {
    TDialogEnvironment& env = DialogEnvironment();
    // The environment is shared beyond this test, so the reader is put back at the end. It is
    // replaced before the form is constructed, so texts fetched at any stage pass through the
    // stub.
    auto old = env.ReadText;
    // Returning section and key instead of the default makes each caption show which entry it was
    // looked up under.
    env.ReadText = [](const QString& S, const QString& K, const QString&) { return S + u'/' + K; };
    TSitePermissionsForm d;
    d.CallerCaption = QStringLiteral("/a");
    RunWith(d, [&] {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("FTP/15000 - /a"));
        EXPECT_EQ(d.lblNumeric->text(), QStringLiteral("FTP/15001"));
        EXPECT_EQ(d.gbOwner->title(), QStringLiteral("FTP/15002"));
        EXPECT_EQ(d.gbGroup->title(), QStringLiteral("FTP/15003"));
        EXPECT_EQ(d.gbPublic->title(), QStringLiteral("FTP/15004"));
        // One box of each kind, each from a different group.
        EXPECT_EQ(d.cbWorldRead->text(), QStringLiteral("FTP/15005"));
        EXPECT_EQ(d.cbGroupWrite->text(), QStringLiteral("FTP/15006"));
        EXPECT_EQ(d.cbOwnerExecute->text(), QStringLiteral("FTP/15007"));
        EXPECT_EQ(d.btnOk->text(), QStringLiteral("Buttons/100"));
        EXPECT_EQ(d.btnCancel->text(), QStringLiteral("Buttons/101"));
        Shot(d, "SitePermissionsLanguage");
    });
    env.ReadText = old;
}

}  // namespace
