// The real program under Xvfb, as a new user turns the mouse wheel: in Settings > File the wheel over an unfocused
// spin box scrolls the page and leaves the value; over the unfocused association list it scrolls three rows per
// notch; with AlwaysMouseScrollMemo=1 the editor scrolls three lines while the menu search box has the focus.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace WheelUnderPointer_test {

QImage WheelShot(const QString& Display, qulonglong Window, const QRect& R) {
    QThread::msleep(500);
    return GrabWindow(Display, Window, R);
}

// The upward shift (in pixels) that best maps Before onto After within their common rows; -1 when none fits.
int ShiftOf(const QImage& Before, const QImage& After) {
    int best = -1;
    qint64 bestDiff = -1;
    for (int s = 0; s < Before.height() / 2; ++s) {
        qint64 diff = 0;
        for (int y = 0; y + s < Before.height(); ++y)
            for (int x = 0; x < Before.width(); ++x) diff += Before.pixel(x, y + s) != After.pixel(x, y);
        const qint64 rows = Before.height() - s;
        if (bestDiff < 0 || diff * 1000 / rows < bestDiff) {
            bestDiff = diff * 1000 / rows;
            best = s;
        }
    }
    return best;
}

// The distance between the tops of the second and third text rows (the first may be cut by the edge).
int RowPitch(const QImage& Img) {
    const auto rows = InkRows(Img, Img.rect());
    return rows.size() < 3 ? 0 : rows[2].first - rows[1].first;
}

void SearchIn(const QString& Display, qulonglong Dialog, const QString& Text) {
    Xdotool(Display, {"windowfocus", "--sync", QString::number(Dialog)}, 5000);
    Xdotool(Display, {"mousemove", "--window", QString::number(Dialog), "120", "18", "click", "1"}, 5000);
    QThread::msleep(200);
    Xdotool(Display, {"type", "--delay", "10", Text}, 10000);
    QThread::msleep(500);
    Xdotool(Display, {"key", "Return"}, 5000);
    QThread::msleep(500);
}

void WheelAt(const QString& Display, qulonglong Window, int X, int Y, int Notches) {
    Xdotool(Display, {"mousemove", "--window", QString::number(Window), QString::number(X), QString::number(Y)}, 5000);
    QThread::msleep(300);
    for (int i = 0; i < Notches; ++i) {
        Xdotool(Display, {"click", "5"}, 5000);
        QThread::msleep(150);
    }
}

QString WheelUtf16(const QString& Path) {
    const QByteArray b = ReadAll(Path);
    return b.size() < 2 ? QString() : QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + 2), (b.size() - 2) / 2);
}

}  // namespace WheelUnderPointer_test

using namespace WheelUnderPointer_test;

TEST(WheelUnderPointerXvfb, SettingsPageScrollsOverASpinBoxListsAndEditorByThreeLines) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLanguage=eng.ini\r\n[EditorMisc]\r\nAlwaysMouseScrollMemo=1\r\n")));
    // Twenty of our associations, so the list has rows to scroll.
    const QString data = copy.Root() + "/xdg-data";
    for (int i = 0; i < 20; ++i)
        PutTestFile(data + QString("/applications/QvQuillon.ext%1.desktop").arg(i, 2, 10, QChar('0')),
                    QString("[Desktop Entry]\nType=Application\nName=ext%1 file\nExec=true %F\nNoDisplay=true\n"
                            "X-QvQuillon-ImageIndex=-1\n").arg(i, 2, 10, QChar('0')).toUtf8());
    QByteArray text;
    for (int i = 1; i <= 300; ++i) text += "line " + QByteArray::number(i) + "\n";
    const QString file = copy.Root() + "/lines.txt";
    PutTestFile(file, text);
    QProcessEnvironment env = copy.Environment("xcb", x.Display);
    env.insert("XDG_DATA_HOME", data);
    env.insert("XDG_CONFIG_HOME", copy.Root() + "/xdg-config");
    TChild q;
    copy.Start(q, {file}, env);
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000));
    QThread::msleep(800);

    const qulonglong dialog = OpenSettingsDialog(x.Display, window, copy.TraceFile());
    ASSERT_NE(dialog, 0u);
    // The spin box beside "Open large files as plain text" (the search leaves the focus on the check box): two
    // notches move the page, the value stays.
    SearchIn(x.Display, dialog, "Open large files");
    const QRect page(230, 40, 690, 520);
    const QImage before = WheelShot(x.Display, dialog, page);
    before.save(QCoreApplication::applicationDirPath() + "/wheel-page-before.png");
    WheelAt(x.Display, dialog, 451, 522, 2);
    const QImage after = WheelShot(x.Display, dialog, page);
    after.save(QCoreApplication::applicationDirPath() + "/wheel-page-after.png");
    const int pageShift = ShiftOf(before, after);
    EXPECT_GT(pageShift, 20) << "the page did not scroll";
    // The association list: the search gives it the focus, Tab takes it away to the extension box.
    SearchIn(x.Display, dialog, "Association");
    Xdotool(x.Display, {"key", "Tab"});
    const QRect list(245, 400, 300, 110);
    const QImage listBefore = WheelShot(x.Display, dialog, list);
    listBefore.save(QCoreApplication::applicationDirPath() + "/wheel-list-before.png");
    WheelAt(x.Display, dialog, 400, 450, 1);
    const QImage listAfter = WheelShot(x.Display, dialog, list);
    listAfter.save(QCoreApplication::applicationDirPath() + "/wheel-list-after.png");
    const int pitch = RowPitch(listBefore);
    ASSERT_GT(pitch, 10);
    EXPECT_EQ(ShiftOf(listBefore, listAfter), 3 * pitch);
    // OK: the spin box's value was not changed by the wheel.
    Xdotool(x.Display, {"key", "--clearmodifiers", "Escape"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, "^Settings") == 0; }, 5000));
    EXPECT_FALSE(WheelUtf16(copy.DataFolder + "/Quillon.ini").contains(QRegularExpression("LargeFileLimitValue=(?!300)")));

    // The editor without the focus (the menu search box has it): one notch, three lines.
    ASSERT_TRUE(FocusMenuSearch(x.Display, window, copy.TraceFile()));
    const QRect editor(60, 120, 300, 260);  // below the ruler and the first line
    const QImage edBefore = WheelShot(x.Display, window, editor);
    edBefore.save(QCoreApplication::applicationDirPath() + "/wheel-editor-before.png");
    WheelAt(x.Display, window, 200, 230, 1);
    const QImage edAfter = WheelShot(x.Display, window, editor);
    edAfter.save(QCoreApplication::applicationDirPath() + "/wheel-editor-after.png");
    const int linePitch = RowPitch(edBefore);
    ASSERT_GT(linePitch, 8);
    EXPECT_EQ(ShiftOf(edBefore, edAfter), 3 * linePitch);
    q.Kill();
}
