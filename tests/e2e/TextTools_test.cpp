// The real program under Xvfb: Tools > Expression evaluator > Paste result and Replace with result (answering
// the name prompt), Tools > Hash generator on a selection with Enter, and a click in the symbol picker that the
// arrow of the characters button opens; the saved file shows each step.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QRegularExpression>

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

// The X clipboard's text, read with xclip; empty when xclip is missing.
QString TtClipboard(const QString& Display) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", Display);
    p.setProcessEnvironment(env);
    p.start("xclip", {"-o", "-selection", "clipboard"});
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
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
    auto entryAt = [&](qsizetype From, const QString& Menu, const QString& Field) {
        return TracedMenuEntry(copy.TraceFile(), From, Menu, Field);
    };
    auto screenMove = [&](const QPoint& At) {
        Xdotool(x.Display, {"mousemove", QString::number(At.x()), QString::number(At.y())}, 3000);
        QThread::msleep(200);
    };
    // Tools, then its Expression evaluator submenu (hovered open), then its entry Name.
    auto evaluateMenu = [&](const QString& Name) {
        const qsizetype from = TtTrace(copy).size();
        click(window, 443, 9);
        const QRect sub = entryAt(from, "ToolsMenu", "Sub=ElMenuItem359");
        ASSERT_TRUE(sub.isValid()) << TtTrace(copy).mid(from).right(2000).toStdString();
        screenMove(sub.center());
        const QRect entry = entryAt(from, "ElMenuItem359", "Name=" + Name);
        ASSERT_TRUE(entry.isValid()) << TtTrace(copy).mid(from).right(2000).toStdString();
        screenMove(QPoint(sub.right() - 2, sub.center().y()));
        screenMove(entry.center());
        Xdotool(x.Display, {"click", "1"});
        QThread::msleep(400);
    };
    // Line 1 selected, Paste result.
    click(window, 400, 400);
    Keys(x.Display, window, {"ctrl+Home", "shift+End"});
    evaluateMenu("ElMenuItem358");
    // Line 2 selected, Replace with result, the prompt for x answered 2.
    Keys(x.Display, window, {"Down", "Home", "shift+End"});
    evaluateMenu("mReplaceExpression");
    const qulonglong prompt = TtFocusOtherThan(x.Display, window);
    ASSERT_NE(prompt, 0u);
    Xdotool(x.Display, {"type", "2"});
    Keys(x.Display, prompt, {"Return"});
    QThread::msleep(500);
    // Line 3 selected, Tools > Hash generator, Enter pastes.
    Keys(x.Display, window, {"Down", "Home", "shift+End"});
    {
        const qsizetype from = TtTrace(copy).size();
        click(window, 443, 9);
        const QRect hashEntry = entryAt(from, "ToolsMenu", "Name=ToolsHashGenerator");
        ASSERT_TRUE(hashEntry.isValid()) << TtTrace(copy).mid(from).right(2000).toStdString();
        screenMove(hashEntry.center());
        Xdotool(x.Display, {"click", "1"});
        QThread::msleep(400);
    }
    const qulonglong hash = TtFocusOtherThan(x.Display, window);
    ASSERT_NE(hash, 0u);
    Keys(x.Display, hash, {"Return"});
    QThread::msleep(500);
    // The last (empty) line, the picker under the arrow of the characters button, its first cell.
    Keys(x.Display, window, {"ctrl+End"});
    const QRect chars = MainToolbarButton(copy.TraceFile(), QStringLiteral("TBChars"));
    ASSERT_TRUE(chars.isValid()) << "the characters button is not traced";
    click(window, chars.right() - 5, chars.center().y());
    QThread::msleep(400);
    if (qEnvironmentVariableIsSet("QV_E2E_SHOTS")) {
        SaveScreenshot(x.Display, qEnvironmentVariable("QV_E2E_SHOTS") + "/i115-picker.png");
    }
    click(window, chars.right() - 5, chars.bottom() + 23);
    Keys(x.Display, window, {"ctrl+s"});
    // The file keeps its code page: the dash is byte 96 in Windows-1252, or UTF-8 where that is the default.
    const QByteArray want = "3 * 4 =12\n6\nA9993E364706816ABA3E25717850C26C9CD0D89D\n";
    EXPECT_TRUE(WaitFor([&] {
        const QByteArray saved = ReadAll(path);
        return saved == want + "\x96" || saved == want + "\xE2\x80\x93";
    }, 8000)) << ReadAll(path).toHex().constData();
}

// View > Panels > Converter: the Length family, the "in" row edited to 1 and its mm value inserted over the
// selection; then the Time span page with both dates picked in their calendars and Calc, whose result is copied
// from the view.
TEST(TextToolsXvfb, ConverterPanelInsertsAValueAndCalculatesASpan) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.txt=PlainText\r\n"));
    const QString path = copy.Root() + "/docs/units.txt";
    PutTestFile(path, "[x]\n");
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {path}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 60000)) << q->readAll().constData();
    ASSERT_TRUE(WaitFor([&] { return TtTrace(copy).contains("LoadFile() - Loaded: " + path + " |"); }, 30000));
    QThread::msleep(500);

    const QString w = QString::number(window);
    auto click = [&](int X, int Y) {
        Xdotool(x.Display, {"mousemove", "--window", w, QString::number(X), QString::number(Y), "click", "1"});
        QThread::msleep(400);
    };
    auto key = [&](const QStringList& Names) {
        Xdotool(x.Display, QStringList{"key", "--clearmodifiers"} + Names);
        QThread::msleep(300);
    };
    auto shot = [&](const QString& Name) {
        if (!qEnvironmentVariableIsSet("QV_E2E_SHOTS")) return;
        SaveScreenshot(x.Display, qEnvironmentVariable("QV_E2E_SHOTS") + "/i115-" + Name + ".png");
    };
    // The x selected, then View > Panels (hovered open) > Converter.
    click(400, 400);
    Keys(x.Display, window, {"ctrl+Home", "Right", "shift+Right"});
    click(152, 9);
    Xdotool(x.Display, {"mousemove", "--window", w, "182", "51"});
    QThread::msleep(700);
    Xdotool(x.Display, {"mousemove", "--window", w, "400", "51"});
    QThread::msleep(200);
    shot("panels");
    click(530, 183);
    QThread::msleep(600);
    shot("panel");
    // The unit list opened and Length chosen; the "in" row edited (a click, a pause, a click starts the edit).
    click(850, 86);
    key({"Home", "Down", "Down", "Down", "Return"});
    shot("length");
    click(760, 223);
    QThread::msleep(900);
    click(760, 223);
    key({"ctrl+a"});
    Xdotool(x.Display, {"type", "1"});
    key({"Return"});
    shot("edited");
    // The mm row chosen and Insert, the button above the status bar.
    key({"Up", "Up", "Up", "Up", "Up", "Up"});
    const QString geometry = Xdotool(x.Display, {"getwindowgeometry", w});
    const QRegularExpressionMatch size = QRegularExpression("Geometry: (\\d+)x(\\d+)").match(geometry);
    ASSERT_TRUE(size.hasMatch()) << geometry.toLocal8Bit().constData();
    click(835, size.captured(2).toInt() - 41);
    shot("inserted");
    Keys(x.Display, window, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(path) == "[25.4]\n"; }, 8000)) << ReadAll(path).constData();

    // The Time span page: From on 1 January, To on 31 January of this year, then Calc.
    click(850, 86);
    key({"End", "Return"});
    const QDate today = QDate::currentDate();
    auto pick = [&](int Y, int DaysBack) {
        click(867, Y);
        QThread::msleep(300);
        if (DaysBack > 0)
            key({"--repeat", QString::number(DaysBack), "--delay", "5", "Left"});
        else if (DaysBack < 0)
            key({"--repeat", QString::number(-DaysBack), "--delay", "5", "Right"});
        shot(QString("calendar-%1").arg(Y));
        key({"Return"});
    };
    pick(114, today.dayOfYear() - 1);
    pick(142, today.dayOfYear() - 31);
    click(835, 198);
    shot("span");
    click(835, 380);
    key({"ctrl+a", "ctrl+c"});
    QString copied;
    EXPECT_TRUE(WaitFor([&] { return (copied = TtClipboard(x.Display)).contains("30 days"); }, 5000))
        << copied.toLocal8Bit().constData();
}
