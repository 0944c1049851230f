// The real program under Xvfb answering a document editor's events as a user meets them: the incremental find
// bar's text across the status bar and the panels back after Escape, and the choice among the encodings detected
// for a Windows-1252 file whose detection is uncertain (another row, and Cancel).
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include "common/unitCharsetMap.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

using namespace e2e;

namespace memo_events_e2e {

QString TraceText(const TPortableCopy& Copy) { return QString::fromLocal8Bit(ReadAll(Copy.TraceFile())); }

// SHA-1 of the lines as UTF-16, joined by LF: what the program traces for a loaded document.
QString Digest(const QString& Text) {
    return QString::fromLatin1(QCryptographicHash::hash(QByteArrayView(reinterpret_cast<const char*>(Text.utf16()),
                                                                       Text.size() * 2), QCryptographicHash::Sha1).toHex());
}

// The window's status bar strip.
QImage StatusStrip(const QString& Display, qulonglong Window) {
    const QString geo = Xdotool(Display, {"getwindowgeometry", QString::number(Window)}, 3000);
    const QRegularExpression re("Geometry: (\\d+)x(\\d+)");
    const auto m = re.match(geo);
    if (!m.hasMatch()) return QImage();
    const int w = m.captured(1).toInt(), h = m.captured(2).toInt();
    return GrabWindow(Display, Window, QRect(0, h - 20, w, 18));
}

// The program on a two-line document with "abc" in both lines, loaded, and its window.
void StartOnFindText(TPortableCopy& copy, TXvfb& x, TChild& q, qulonglong& window) {
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.txt=PlainText\r\n"));
    const QString path = copy.Root() + "/docs/find.txt";
    PutTestFile(path, "one two abc three\nfour abc\n");
    ASSERT_TRUE(x.Start());
    copy.Start(q, {path}, copy.Environment("xcb", x.Display));
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000)) << q->readAll().constData();
    ASSERT_TRUE(WaitFor([&] { return TraceText(copy).contains("Loaded: " + path); }, 60000));
    // The start-up timer makes the visible panels and loads the keyboard map after the document is in: keys sent
    // before it has done can meet a focus it moves.
    ASSERT_TRUE(WaitFor([&] { return TraceText(copy).contains("StartupTimer() - Done!"); }, 60000));
}

TEST(MemoEventsXvfb, IncrementalFindTextAcrossTheStatusBarAndThePanelsBackAfterEscape) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    TXvfb x;
    TChild q;
    qulonglong window = 0;
    StartOnFindText(copy, x, q, window);
    if (HasFatalFailure()) return;
    QThread::msleep(600);
    const QImage panels = StatusStrip(x.Display, window);
    ASSERT_FALSE(panels.isNull());

    Keys(x.Display, window, {"ctrl+e"});
    QThread::msleep(400);
    Xdotool(x.Display, {"type", "--delay", "60", "abc"}, 10000);
    const QString shown = "IncrementalChange() - Text=Incremental search: abc";
    EXPECT_TRUE(WaitFor([&] { return TraceText(copy).contains(shown); }, 30000))
        << TraceText(copy).right(1500).toStdString();
    QThread::msleep(300);
    const QImage simple = StatusStrip(x.Display, window);
    EXPECT_GT(DifferentPixels(panels, simple), 100) << "the text stands across the bar in place of the panels";

    // Escape again only while the search still stands in the bar: on a loaded machine an Escape was lost.
    bool panelsBack = false;
    for (int i = 0; i < 4 && !panelsBack; ++i) {
        Xdotool(x.Display, {"key", "Escape"}, 5000);
        panelsBack = WaitFor([&] { return TraceText(copy).contains("IncrementalChange() - Panels"); }, 10000);
    }
    EXPECT_TRUE(panelsBack) << TraceText(copy).right(1500).toStdString();
    QThread::msleep(300);
    // The panels as they were, but for the position field the search moved.
    EXPECT_LT(DifferentPixels(panels, StatusStrip(x.Display, window)), DifferentPixels(panels, simple));
    Keys(x.Display, window, {"ctrl+q"});
    ASSERT_TRUE(q->waitForFinished(10000));
}

// The bar stays open when the text takes the focus back (a click in it): Escape there ends the search all the same.
TEST(MemoEventsXvfb, EscapeInTheTextWhileTheFindBarIsOpenEndsTheIncrementalSearch) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    TXvfb x;
    TChild q;
    qulonglong window = 0;
    StartOnFindText(copy, x, q, window);
    if (HasFatalFailure()) return;
    Keys(x.Display, window, {"ctrl+e"});
    const QString shown = "IncrementalChange() - Text=Incremental search: abc";
    QThread::msleep(400);
    Xdotool(x.Display, {"type", "--delay", "60", "abc"}, 10000);
    ASSERT_TRUE(WaitFor([&] { return TraceText(copy).contains(shown); }, 30000)) << TraceText(copy).right(1500).toStdString();
    // A click in the middle of the window lands in the text, below the bar.
    const QRegularExpression re("Geometry: (\\d+)x(\\d+)");
    const auto m = re.match(Xdotool(x.Display, {"getwindowgeometry", QString::number(window)}, 3000));
    ASSERT_TRUE(m.hasMatch());
    ClickInWindow(x.Display, window, QPoint(m.captured(1).toInt() / 2, m.captured(2).toInt() / 2));
    // The spell command is offered only while the text has the focus (once the dictionary is in).
    ASSERT_TRUE(WaitFor([&] {
        const QString t = TraceText(copy);
        return t.lastIndexOf("SpellCheckAction | Enabled=1") > t.indexOf(shown);
    }, 30000))
        << "the text did not take the focus; trace:\n" << TraceText(copy).right(1500).toStdString();
    Xdotool(x.Display, {"key", "Escape"}, 5000);
    EXPECT_TRUE(WaitFor([&] { return TraceText(copy).contains("IncrementalChange() - Panels"); }, 10000))
        << TraceText(copy).right(1500).toStdString();
    Keys(x.Display, window, {"ctrl+q"});
    ASSERT_TRUE(q->waitForFinished(10000));
}

TEST(MemoEventsXvfb, AnUncertainWindows1252FileAsksTheChosenRowDecodesItAndCancelOpensNothing) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n[EditorMisc]\r\nDetectAll=1\r\n"
                                       "[FileExt]\r\n.txt=PlainText\r\n"));
    const QByteArray bytes("Caf\xE9 cr\xE8me br\xFBl\xE9\x65 \xE0 la fran\xE7\x61ise, na\xEFve");
    const QString chosen = copy.Root() + "/docs/chosen.txt", cancelled = copy.Root() + "/docs/cancelled.txt";
    PutTestFile(chosen, bytes);
    PutTestFile(cancelled, bytes);
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {chosen, cancelled}, copy.Environment("xcb", x.Display));
    // One file gets the second row, as a user picks it with the keys; the other Cancel. The caption names the file.
    for (int answered = 0; answered < 2; ++answered) {
        qulonglong dlg = 0;
        ASSERT_TRUE(WaitFor([&] { return (dlg = WindowByName(x.Display, kDetectedEncodingsTitle)) != 0; }, 20000))
            << "no question; trace:\n" << TraceText(copy).right(1500).toStdString();
        QThread::msleep(300);
        const QString caption = WindowCaption(x.Display, dlg);
        ASSERT_TRUE(caption.endsWith(" - chosen.txt") || caption.endsWith(" - cancelled.txt")) << caption.toStdString();
        Keys(x.Display, dlg, caption.endsWith(" - chosen.txt") ? QStringList{"Down", "Return"} : QStringList{"Escape"});
        ASSERT_TRUE(WaitFor([&] { return WindowByName(x.Display, kDetectedEncodingsTitle) != dlg; }, 5000));
    }
    ASSERT_TRUE(WaitFor([&] { return TraceText(copy).contains("Loaded: " + chosen); }, 10000));
    ASSERT_TRUE(WaitFor([&] { return TraceText(copy).contains("MemoDetectCP() - Cancelled: " + cancelled); }, 10000));
    const QString trace = TraceText(copy);
    // Cancel (Escape) opened nothing: no load, no tab of that file.
    EXPECT_FALSE(trace.contains("Loaded: " + cancelled)) << "Cancel opened the file";
    EXPECT_FALSE(trace.contains("PageControlChanged() - Active: " + cancelled + " "));
    // The candidates offered, best first.
    const qsizetype at = trace.indexOf("MemoDetectCP() - Asked: ");
    ASSERT_GE(at, 0);
    const QStringList rows = trace.mid(at + 24, trace.indexOf(u'\n', at) - at - 24).trimmed().split(" / ");
    ASSERT_GE(rows.size(), 2);
    const int first = unitCharsetMap::NameToCodePage(rows[0].section(u'|', 0, 0), 0);
    const int second = unitCharsetMap::NameToCodePage(rows[1].section(u'|', 0, 0), 0);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    ASSERT_NE(first, second);
    auto loaded = [&](const QString& Path) {
        const qsizetype l = trace.indexOf("Loaded: " + Path + " |");
        return l < 0 ? QString() : trace.mid(l, trace.indexOf(u'\n', l) - l);
    };
    QString text;
    unitCharsetMap::DecodeAnsi(bytes, text, second);
    const QString line = loaded(chosen);
    EXPECT_TRUE(line.contains(QStringLiteral("CP=%1 |").arg(second))) << line.toStdString();
    EXPECT_TRUE(line.contains("Text=" + Digest(text))) << line.toStdString();
    // Ctrl+Q again if the first came while the window was still busy (a loaded machine).
    for (int i = 0; i < 3 && q->state() == QProcess::Running; ++i) {
        Keys(x.Display, WaitQuillonWindow(x.Display), {"ctrl+q"});
        q->waitForFinished(10000);
    }
    ASSERT_EQ(q->state(), QProcess::NotRunning);
}

}  // namespace memo_events_e2e
