// The editor's hints in the real program under Xvfb, tried as a user would in a C++ file: typing "memcpy(" shows
// the parameter hint with the first parameter bold and "," moves the bold part on; the mouse resting on strlen shows
// its signature; dragging the vertical scroll thumb shows the line panel with the top line. What the hints show is
// read from the trace; with QV_E2E_SHOTS set, screenshots of the screen go there.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

TEST(EditorHintsXvfb, ParameterHintHelpInsightAndLinePanel)
{
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.cpp=C++\r\n"
                                                      "[C++]\r\nFile=cpp.syx\r\n[Syntaxlist]\r\nList=C++\r\nCount=1\r\n")));
    // An empty first line to type on, then rows of strlen so that the mouse rests on one wherever it stands.
    QByteArray text = "\n";
    for (int i = 0; i < 300; ++i) text += QByteArray("strlen ").repeated(30) + "\n";
    const QString file = copy.Root() + QStringLiteral("/src/hints.cpp");
    PutTestFile(file, text);
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {file}, copy.Environment(QStringLiteral("xcb"), x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 60000)) << q->readAll().constData();
    auto trace = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())); };
    const QString active = QStringLiteral("PageControlChanged() - Active: ") + file;
    ASSERT_TRUE(WaitFor([&] { return trace().contains(active); }, 20000));
    QString t = trace();
    const qsizetype at = t.lastIndexOf(active);
    const QRect r = EditorRect(t.mid(at, t.indexOf(u'\n', at) - at));
    ASSERT_GT(r.height(), 200);
    QThread::msleep(500);
    auto traced = [&](int from, const QString& line) {
        const bool ok = WaitFor([&] { return trace().mid(from).contains(line); }, 10000);
        EXPECT_TRUE(ok) << line.toStdString() << "\n-- trace tail --\n" << trace().right(1500).toStdString();
        return ok;
    };
    // The hints are windows of their own: the screen is taken whole, when a folder for the pictures is given.
    const QString shots = qEnvironmentVariable("QV_E2E_SHOTS");
    auto shot = [&](const char* name) {
        if (!shots.isEmpty())
            SaveScreenshot(x.Display, shots + "/" + name);
    };
    auto mouse = [&](const QStringList& steps) {
        Xdotool(x.Display, QStringList{"mousemove", "--window", QString::number(window)} + steps, 5000);
    };

    // The parameter hint while typing the call.
    int from = int(trace().size());
    Keys(x.Display, window, {"ctrl+Home", "m", "e", "m", "c", "p", "y", "parenleft"});
    ASSERT_TRUE(traced(from, QStringLiteral("UpdateParameterHint() - Shown: [void* dest,] const void* src, size_t count | Active=2")));
    shot("param-first.png");
    from = int(trace().size());
    Keys(x.Display, window, {"a", "comma"});
    ASSERT_TRUE(traced(from, QStringLiteral("UpdateParameterHint() - Shown: void* dest,[ const void* src,] size_t count | Active=2")));
    shot("param-second.png");
    Keys(x.Display, window, {"Escape"});

    // The mouse at rest over strlen: its explanation and signature.
    from = int(trace().size());
    mouse({QString::number(r.center().x()), QString::number(r.center().y())});
    QThread::msleep(100);
    mouse({QString::number(r.center().x() + 5), QString::number(r.center().y() + 3)});
    ASSERT_TRUE(traced(from, QStringLiteral("ShowHelpInsightHint() - Lines: Returns the length of a null-terminated string.; strlen(const char* s)")));
    shot("insight.png");

    // Dragging the vertical thumb: the line panel with the top line.
    const int barX = r.right() - 7, thumbY = r.top() + 45;   // below the ruler and the arrow
    mouse({QString::number(barX), QString::number(thumbY)});
    QThread::msleep(400);   // an auto-hidden bar shows under the mouse
    from = int(trace().size());
    mouse({QString::number(barX), QString::number(thumbY), "mousedown", "1"});
    ASSERT_TRUE(traced(from, QStringLiteral("UpdateLinePanelText() - Line: 1\r\n")));
    mouse({QString::number(barX), QString::number(thumbY + 120)});
    const bool moved = WaitFor([&] {
        static const QRegularExpression re(QStringLiteral("UpdateLinePanelText\\(\\) - Line: (\\d+)"));
        int last = 0;
        for (auto it = re.globalMatch(trace().mid(from)); it.hasNext();) last = it.next().captured(1).toInt();
        return last > 20;
    }, 10000);
    EXPECT_TRUE(moved) << trace().right(1500).toStdString();
    shot("line-panel.png");
    mouse({QString::number(barX), QString::number(thumbY + 120), "mouseup", "1"});
}
