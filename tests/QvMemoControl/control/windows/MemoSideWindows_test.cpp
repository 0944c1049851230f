// The editor's small windows on a real editor: the document-map handle hands the mouse to the editor and never
// takes the focus; the image hint finds pictures beside the edited file, refuses what it must not read and passes
// keys on; the right-to-left dialog edits right to left and gives its text only on Ok.
#include "tests/QvMemoControl/control/MemoTestSupport.h"
#include "QvMemoControl/control/windows/ImageHint.h"
#include "QvMemoControl/control/windows/MemoRTL.h"
#include "QvMemoControl/control/paint/QvMemoMapHandle.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <sys/stat.h>

namespace memo_side_windows_test {

QString ShotDir()
{
    const QString dir = qEnvironmentVariableIsSet("QV_SHOT_DIR") ? qEnvironmentVariable("QV_SHOT_DIR")
                                                                 : QDir::tempPath() + QStringLiteral("/qv-shots");
    QDir().mkpath(dir);
    return dir;
}

// An editor that notes the mouse input its own handling receives, in its client coordinates.
class TMouseNotingMemo : public TQvMemo {
public:
    using TQvMemo::TQvMemo;
    void MouseDown(Qt::MouseButton b, TShiftState s, int x, int y) override
    {
        Presses << QPoint(x, y);
        TQvMemo::MouseDown(b, s, x, y);
    }
    void MouseMove(TShiftState s, int x, int y) override
    {
        if (s & ssLeft) Drags << QPoint(x, y);
        TQvMemo::MouseMove(s, x, y);
    }
    void MouseUp(Qt::MouseButton b, TShiftState s, int x, int y) override
    {
        Releases << QPoint(x, y);
        TQvMemo::MouseUp(b, s, x, y);
    }
    QList<QPoint> Presses, Drags, Releases;
};

class SideWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Host.resize(640, 400);
        Memo = new TMouseNotingMemo(&Host);
        Memo->SetFont(TestFont());
        Memo->setGeometry(0, 0, 640, 400);
        Memo->SetHasLoaded(true);
        Host.show();
        Host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Host));
        Memo->setFocus();
    }
    QWidget Host;
    TMouseNotingMemo* Memo = nullptr;
};

// ---- document-map handle ----

TEST_F(SideWindowFixture, MapHandleHandsClicksAndDragsToTheEditorAndKeepsTheFocusThere)
{
    QStringList lines;
    for (int i = 0; i < 400; ++i) lines << QStringLiteral("line %1 with some text to show on the map").arg(i);
    Memo->SetText(lines.join(QStringLiteral("\r\n")));
    Memo->SetShowDocumentMap(true);
    Memo->SetMemoActive(true);
    // The first paint lays out the bars (a queued call); the map paint after it places and shows the handle.
    Memo->repaint();
    QApplication::processEvents();
    Memo->repaint();
    auto* handle = Memo->findChild<TQvMemoMapHandleForm*>();
    ASSERT_NE(handle, nullptr) << "the editor makes its handle when it is made";
    ASSERT_TRUE(handle->isVisible()) << "the map shows it";
    EXPECT_EQ(handle->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(handle->testAttribute(Qt::WA_ShowWithoutActivating));
    ASSERT_EQ(QApplication::focusWidget(), Memo);

    const QPoint inHandle(handle->width() / 2, handle->height() / 2);
    const QPoint inEditor = handle->mapTo(Memo, inHandle);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, inHandle);
    ASSERT_EQ(Memo->Presses, QList<QPoint>{inEditor}) << "the press reaches the editor at the same screen point";
    EXPECT_EQ(QApplication::focusWidget(), Memo);
    const int top = Memo->TopLine();
    // The drag: moves with the button held, as the handle receives them while it has the mouse.
    for (int dy : {10, 30, 60}) {
        const QPoint p = inHandle + QPoint(0, dy);
        QMouseEvent move(QEvent::MouseMove, p, handle->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
    }
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, inHandle + QPoint(0, 60));
    EXPECT_EQ(Memo->Drags, (QList<QPoint>{inEditor + QPoint(0, 10), inEditor + QPoint(0, 30), inEditor + QPoint(0, 60)}));
    EXPECT_EQ(Memo->Releases, QList<QPoint>{inEditor + QPoint(0, 60)});
    EXPECT_GT(Memo->TopLine(), top) << "dragging the handle down scrolls like dragging the map";
    EXPECT_EQ(QApplication::focusWidget(), Memo) << "the keyboard stays in the editor";
    EXPECT_FALSE(handle->hasFocus());

    Memo->repaint();
    Host.grab().toImage().save(ShotDir() + QStringLiteral("/map-handle.png"));
}

TEST(MemoMapHandleForm, ColoursAndTheKeyedFace)
{
    QWidget owner;
    owner.resize(120, 120);
    TQvMemoMapHandleForm h(&owner);
    EXPECT_EQ(h.BorderColor(), clBlue);
    h.setGeometry(10, 10, 60, 60);
    h.SetBackgroundColor(0x0000FF);   // red
    h.SetBorderColor(0x00FF00);
    h.show();
    const QImage shot = owner.grab().toImage();
    const QColor face = shot.pixelColor(40, 40), frame = shot.pixelColor(10, 40);
    EXPECT_GT(face.red(), face.green()) << "the face is the background colour blended in";
    EXPECT_GT(face.green(), 100) << "at alpha 80 the page below shows through";
    EXPECT_GT(frame.green(), frame.red());
    // Keyed: the face shows nothing of its own.
    h.SetRunningWine(true);
    EXPECT_EQ(h.BackgroundColor(), TColor(0x0000FF));
    const QColor keyed = owner.grab().toImage().pixelColor(40, 40);
    EXPECT_EQ(keyed, owner.grab().toImage().pixelColor(100, 100));
}

// ---- image hint ----

quint32 Crc32(const char* data, int len)
{
    quint32 c = 0xFFFFFFFFu;
    for (int i = 0; i < len; ++i) {
        c ^= quint8(data[i]);
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A PNG that claims Width x Height pixels in its header: small on disk, too large to decode.
QByteArray PngClaiming(int width, int height)
{
    QImage img(1, 1, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    // IHDR data starts at byte 16 (8 signature, 4 length, 4 type); its CRC covers type and data.
    qToBigEndian<quint32>(quint32(width), png.data() + 16);
    qToBigEndian<quint32>(quint32(height), png.data() + 20);
    const quint32 crc = Crc32(png.constData() + 12, 17);
    qToBigEndian<quint32>(crc, png.data() + 29);
    return png;
}

QByteArray PngOf(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(30, 120, 200));
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return png;
}

TEST_F(SideWindowFixture, ImageHintFindsAPictureBesideTheEditedFileAndShowsItsSize)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    PutTestFile(tmp.filePath(QStringLiteral("images/pic.png")), PngOf(30, 20));
    PutTestFile(tmp.filePath(QStringLiteral("site/page.html")), "<img src=\"../images/pic.png\">");
    const QString docFolder = tmp.filePath(QStringLiteral("site"));
    ASSERT_FALSE(QFileInfo::exists(QStringLiteral("../images/pic.png"))) << "not found from the current folder";

    TImageHintForm hint(Memo);
    EXPECT_EQ(hint.size(), QSize(298, 220));
    EXPECT_TRUE(hint.LoadImage(QStringLiteral("../images/pic.png"), docFolder)) << "found from the file's folder";
    EXPECT_EQ(hint.lblImageSize->text(), QStringLiteral("30x20"));
    EXPECT_EQ(hint.Picture().size(), QSize(30, 20));
    EXPECT_TRUE(hint.LoadImage(QStringLiteral("./../site/../images/pic.png"), docFolder)) << "dot parts resolved";
    // The path as given wins when it exists.
    EXPECT_TRUE(hint.LoadImage(tmp.filePath(QStringLiteral("images/pic.png")), QStringLiteral("/nonexistent")));
    // A picture whose extension lies still loads from its content.
    PutTestFile(tmp.filePath(QStringLiteral("images/really-png.jpg")), PngOf(7, 5));
    EXPECT_TRUE(hint.LoadImage(QStringLiteral("images/really-png.jpg"), tmp.path()));
    EXPECT_EQ(hint.lblImageSize->text(), QStringLiteral("7x5"));

    // Placed above the row, centred on the point, inside the editor.
    hint.PlaceAt(300, 260, 275);
    EXPECT_EQ(hint.geometry(), QRect(300 - 149, 260 - 4 - 220, 298, 220));
    hint.PlaceAt(5, 100, 115);
    EXPECT_EQ(hint.pos(), QPoint(1, 119)) << "no room above: below the row; kept inside on the left";
    hint.PlaceAt(630, 300, 315);
    EXPECT_EQ(hint.x() + hint.width(), Memo->width() - 1);
    hint.LoadImage(QStringLiteral("../images/pic.png"), docFolder);
    hint.PlaceAt(200, 260, 275);
    hint.show();
    Host.grab().toImage().save(ShotDir() + QStringLiteral("/image-hint.png"));
}

TEST_F(SideWindowFixture, ImageHintRefusesWhatItMustNotReadAtOnce)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString fifo = tmp.filePath(QStringLiteral("pipe.png"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = tmp.filePath(QStringLiteral("big.png"));
    {
        // Sparse: over the cap on paper, nothing on disk. A real PNG start, so only the size refuses it.
        PutTestFile(big, PngOf(2, 2));
        QFile f(big);
        ASSERT_TRUE(f.resize(TImageHintForm::MaxImageFileBytes + 1));
    }
    PutTestFile(tmp.filePath(QStringLiteral("huge.png")), PngClaiming(40000, 40000));
    PutTestFile(tmp.filePath(QStringLiteral("junk.png")), "not a picture");
    QDir(tmp.path()).mkpath(QStringLiteral("folder.png"));
    ASSERT_TRUE(QFile::link(fifo, tmp.filePath(QStringLiteral("link-to-pipe.png"))));

    TImageHintForm hint(Memo);
    ASSERT_TRUE(hint.LoadImage(QStringLiteral("ok.png"), QString()) == false);
    // A FIFO would block the read until a writer comes: these calls return, or the test never ends.
    for (const char* name : {"pipe.png", "link-to-pipe.png", "missing.png", "big.png", "huge.png", "junk.png",
                             "folder.png"}) {
        hint.lblImageSize->setText(QStringLiteral("old"));
        EXPECT_FALSE(hint.LoadImage(QString::fromLatin1(name), tmp.path())) << name;
        EXPECT_FALSE(hint.LoadImage(tmp.filePath(QString::fromLatin1(name)), QString())) << name;
        EXPECT_EQ(hint.lblImageSize->text(), QString()) << name;
    }
    EXPECT_GT(QImageReader::allocationLimit(), 0) << "Qt's allocation limit stays on";
}

TEST_F(SideWindowFixture, AKeyWhileTheImageHintShowsReachesTheEditorAndHidesTheHint)
{
    QTemporaryDir tmp;
    PutTestFile(tmp.filePath(QStringLiteral("p.png")), PngOf(4, 4));
    Memo->SetText(QString());
    TImageHintForm hint(Memo);
    ASSERT_TRUE(hint.LoadImage(QStringLiteral("p.png"), tmp.path()));
    hint.show();
    ASSERT_TRUE(hint.isVisible());
    ASSERT_EQ(QApplication::focusWidget(), Memo) << "the hint takes no focus";
    EXPECT_EQ(hint.focusPolicy(), Qt::NoFocus);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
    EXPECT_EQ(Memo->LineText(0), QStringLiteral("x"));
    EXPECT_FALSE(hint.isVisible()) << "the key's release hides the hint";

    // Keys that reach the hint itself go on to the editor's key handling.
    hint.show();
    QTest::keyClick(&hint, Qt::Key_Y);
    EXPECT_EQ(Memo->LineText(0), QStringLiteral("xy"));
    EXPECT_FALSE(hint.isVisible());
    hint.show();
    QTest::keyClick(&hint, Qt::Key_Left);
    EXPECT_EQ(Memo->CurX(), 1) << "a key without a character moves the editor's caret";
}

// ---- right-to-left dialog ----

// Runs the dialog modally, with Act done once it shows; the dialog's result.
int RunModal(TRTLForm& dlg, const std::function<void()>& act)
{
    QTimer::singleShot(0, &dlg, [&] {
        QTest::qWaitForWindowExposed(&dlg);
        act();
    });
    return dlg.exec();
}

TEST_F(SideWindowFixture, RightToLeftDialogEditsRightToLeftAndGivesTheTextOnlyOnOk)
{
    {
        TRTLForm dlg(Memo);
        EXPECT_EQ(dlg.size(), QSize(635, 299));
        EXPECT_EQ(dlg.btnOk->text(), QStringLiteral("Ok"));
        EXPECT_EQ(dlg.btnCancel->text(), QStringLiteral("Cancel"));
        EXPECT_EQ(dlg.Memo1->document()->defaultTextOption().textDirection(), Qt::RightToLeft);
        EXPECT_EQ(dlg.Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
        dlg.Memo1->setPlainText(QStringLiteral("abc"));
        QImage shot;
        const int result = RunModal(dlg, [&] {
            dlg.Memo1->setFocus();
            dlg.Memo1->moveCursor(QTextCursor::End);
            QTest::keyClick(dlg.Memo1, Qt::Key_Tab);
            QTest::keyClicks(dlg.Memo1, QStringLiteral("def!"));
            shot = dlg.grab().toImage();
            QTest::mouseClick(dlg.btnOk, Qt::LeftButton);
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(dlg.Memo1->toPlainText(), QStringLiteral("abc\tdef!")) << "tabs are text";
        shot.save(ShotDir() + QStringLiteral("/rtl-dialog.png"));
        // The line stands at the right of the box.
        const QRect box = dlg.Memo1->viewport()->geometry().translated(dlg.Memo1->pos());
        int leftmostInk = box.right();
        for (int x = box.left(); x < box.right(); ++x)
            for (int y = box.top(); y < box.top() + 20; ++y)
                if (shot.pixelColor(x, y).lightness() < 100) leftmostInk = std::min(leftmostInk, x);
        EXPECT_GT(leftmostInk, box.left() + box.width() / 2) << "right-to-left text is right-aligned";
    }
    struct TDismiss {
        const char* how;
        std::function<void(TRTLForm&)> act;
    };
    const std::vector<TDismiss> dismissals = {
        {"Esc", [](TRTLForm& d) { QTest::keyClick(d.Memo1, Qt::Key_Escape); }},
        {"Cancel", [](TRTLForm& d) { QTest::mouseClick(d.btnCancel, Qt::LeftButton); }},
    };
    for (const TDismiss& d : dismissals) {
        TRTLForm dlg(Memo);
        dlg.Memo1->setPlainText(QStringLiteral("abc"));
        const int result = RunModal(dlg, [&] {
            QTest::keyClicks(dlg.Memo1, QStringLiteral("zz"));
            d.act(dlg);
        });
        EXPECT_EQ(result, QDialog::Rejected) << d.how;
    }
}

}  // namespace memo_side_windows_test
