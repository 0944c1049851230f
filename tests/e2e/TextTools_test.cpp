// The real program under Xvfb: Tools > Expression evaluator > Paste result and Replace with result (answering
// the name prompt), Tools > Hash generator on a selection with Enter, and a click in the symbol picker that the
// arrow of the characters button opens; the saved file shows each step.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace text_tools_e2e {

QString TtTrace(const TPortableCopy& Copy) { return QString::fromLocal8Bit(ReadAll(Copy.TraceFile())); }

// The window that holds the keyboard focus once it is not Other and keeps it for a moment.
qulonglong TtFocusOtherThan(const QString& Display, qulonglong Other) {
    qulonglong w = 0, seen = 0;
    int stable = 0;
    WaitFor([&] {
        w = Xdotool(Display, {"getwindowfocus"}, 2000).trimmed().toULongLong();
        if (w == 0 || w == Other) {
            stable = 0;
            return false;
        }
        stable = w == seen ? stable + 1 : 0;
        seen = w;
        return stable >= 8;
    }, 10000);
    return w == Other ? 0 : w;
}

}  // namespace text_tools_e2e

using namespace text_tools_e2e;

TEST(TextToolsXvfb, EvaluateHashAndPickASymbol) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.txt=PlainText\r\n"));
    // The picker's characters and their names.
    for (const char* f : {"/Data/Symbols.txt", "/Data/UnicodeData.ini"})
        ASSERT_TRUE(QFile::copy(QvTestSourceDir() + "/InstallData" + f, copy.DataFolder + f));
    const QString path = copy.Root() + "/docs/calc.txt";
    PutTestFile(path, "3 * 4 =\nx * x + x\nabc\n");
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {path}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 60000)) << q->readAll().constData();
    ASSERT_TRUE(WaitFor([&] { return TtTrace(copy).contains("LoadFile() - Loaded: " + path + " |"); }, 30000));
    QThread::msleep(500);

    auto click = [&x](qulonglong W, int X, int Y) {
        Xdotool(x.Display, {"mousemove", "--window", QString::number(W), QString::number(X), QString::number(Y), "click", "1"});
        QThread::msleep(400);
    };
    // Tools, then its Expression evaluator submenu (hovered open), then the entry at Y.
    auto evaluateMenu = [&](int Y) {
        click(window, 443, 9);
        Xdotool(x.Display, {"mousemove", "--window", QString::number(window), "515", "161"});
        QThread::msleep(700);
        Xdotool(x.Display, {"mousemove", "--window", QString::number(window), "680", "161"});
        QThread::msleep(200);
        click(window, 700, Y);
    };
    // Line 1 selected, Paste result.
    click(window, 400, 400);
    Keys(x.Display, window, {"ctrl+Home", "shift+End"});
    evaluateMenu(161);
    // Line 2 selected, Replace with result, the prompt for x answered 2.
    Keys(x.Display, window, {"Down", "Home", "shift+End"});
    evaluateMenu(183);
    const qulonglong prompt = TtFocusOtherThan(x.Display, window);
    ASSERT_NE(prompt, 0u);
    Xdotool(x.Display, {"type", "2"});
    Keys(x.Display, prompt, {"Return"});
    QThread::msleep(500);
    // Line 3 selected, Tools > Hash generator, Enter pastes.
    Keys(x.Display, window, {"Down", "Home", "shift+End"});
    click(window, 443, 9);
    click(window, 500, 205);
    const qulonglong hash = TtFocusOtherThan(x.Display, window);
    ASSERT_NE(hash, 0u);
    Keys(x.Display, hash, {"Return"});
    QThread::msleep(500);
    // The last (empty) line, the picker under the arrow of the characters button, its first cell.
    Keys(x.Display, window, {"ctrl+End"});
    click(window, 286, 41);
    QThread::msleep(400);
    if (qEnvironmentVariableIsSet("QV_E2E_SHOTS")) {
        QProcess shot;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", x.Display);
        shot.setProcessEnvironment(env);
        shot.start("import", {"-window", "root", qEnvironmentVariable("QV_E2E_SHOTS") + "/i115-picker.png"});
        shot.waitForFinished(10000);
    }
    click(window, 286, 73);
    Keys(x.Display, window, {"ctrl+s"});
    // The file keeps its code page: the dash is byte 96 in Windows-1252, or UTF-8 where that is the default.
    const QByteArray want = "3 * 4 =12\n6\nA9993E364706816ABA3E25717850C26C9CD0D89D\n";
    EXPECT_TRUE(WaitFor([&] {
        const QByteArray saved = ReadAll(path);
        return saved == want + "\x96" || saved == want + "\xE2\x80\x93";
    }, 8000)) << ReadAll(path).toHex().constData();
}
