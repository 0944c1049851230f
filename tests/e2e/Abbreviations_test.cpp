// The real program under Xvfb, as a new user expands from the keyboard in an HTML document: an engine abbreviation
// and an own one with Tab, the abbreviation prompt (Ctrl+,) and its history, a clip shortcut over a selection and the
// clip folder popup of a folder shortcut.
#include "E2eSupport.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace Abbreviations_test {

void PutFile(const QString& Path, const QByteArray& Bytes) {
    QDir().mkpath(QFileInfo(Path).path());
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}

// Settings files are UTF-16 LE with their mark.
QString ReadUtf16(const QString& Path) {
    const QByteArray b = ReadAll(Path);
    if (b.size() < 2) return QString();
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + 2), (b.size() - 2) / 2);
}

TEST(AbbreviationsXvfb, TabPromptClipShortcutAndFolderPopupInANewHtmlDocument) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    const QString doc = copy.Root() + "/page.html";
    PutFile(doc, "");

    const QProcessEnvironment env = copy.Environment("xcb", x.Display);
    qulonglong win = 0;
    auto quit = [&](TChild& Process) {
        for (int i = 0; i < 3 && Process->state() == QProcess::Running; ++i) {
            Keys(x.Display, win, {"ctrl+q"});
            if (!Process->waitForFinished(3000)) Xdotool(x.Display, {"key", "n"});
            Process->waitForFinished(3000);
        }
        return Process->state() == QProcess::NotRunning;
    };
    {
        // A fresh data folder: the first start installs the user files.
        TChild first;
        copy.Start(first, {}, env);
        ASSERT_TRUE(AcceptFirstRun(x.Display));
        ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("StartupTimer() - Done!"); }, 60000));
        ASSERT_TRUE(WaitFor([&] { return (win = QuillonWindow(x.Display)) != 0; }, 20000));
        ASSERT_TRUE(quit(first));
    }
    // The user's libraries; the shortcuts of Keys.txt are bound at start-up.
    const QString clips = copy.DataFolder + "/Data/Clips";
    PutFile(clips + "/Abbreviations.XML",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<clips2xml><item text=\"Abbreviations\" imageIndex=\"167\" "
            "id=\"-1\"><item text=\"Html\" imageIndex=\"99\" id=\"-1\"><item text=\"sig\" valueA=\"Kind regards\" "
            "imageIndex=\"149\" id=\"-1\"/></item></item></clips2xml>\n");
    PutFile(clips + "/Clips.XML",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<clips2xml><item text=\"Snips\" imageIndex=\"84\" id=\"#1\">"
            "<item text=\"Alpha\" valueA=\"AlphaText\" imageIndex=\"109\" id=\"-1\"/>"
            "<item text=\"alpine\" valueA=\"AlpineText\" imageIndex=\"109\" id=\"-1\"/>"
            "<item text=\"Beta\" valueA=\"BetaText\" imageIndex=\"109\" id=\"-1\"/></item></clips2xml>\n");
    PutFile(clips + "/Keys.txt", "\xEF\xBB\xBF" "Ctrl+Shift+F5|Hello %sel%!|6\r\nCtrl+Shift+F6|Snips|#1\r\n");
    TChild process;
    const qsizetype firstRun = ReadAll(copy.TraceFile()).size();
    // What the second start has traced so far, and how often it holds Line.
    auto traced = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile()).mid(firstRun)); };
    auto times = [&](const QString& Line) { return traced().count(Line); };
    copy.Start(process, {doc}, env);
    ASSERT_TRUE(WaitFor([&] {
        const QString t = traced();
        return t.contains("StartupTimer() - Done!") && t.contains("PageControlChanged() - Painted: " + doc);
    }, 60000)) << "the document shown";
    ASSERT_TRUE(WaitFor([&] { return (win = QuillonWindow(x.Display)) != 0; }, 20000));
    Xdotool(x.Display, {"mousemove", "--window", QString::number(win), "700", "400", "click", "1"});
    auto type = [&](const QString& Text) {
        Xdotool(x.Display, {"type", "--delay", "30", Text});
        QThread::msleep(300);
    };
    // The prompt (Ctrl+,) runs a loop of its own until it has closed and put its expansion in: keys sent before
    // were handled inside that loop, before the insertion, and a second Ctrl+, there opened no prompt (seen on a
    // loaded machine: "p{Hi}" typed into the document, a line break before the expansion). Each key for the prompt
    // waits for its command to have run; each key after it, for its end.
    const QString prompted = "ActionListExecute() - ExpandAbbreviationInputAction", promptDone = "ExpandAbbreviationInput() - Done";
    // Each show also waits until its box holds the keys (a second show on a loaded machine lost the "p{Hi}" typed
    // before that, and its Return expanded nothing), the first one until the box is laid out too (its place
    // traced): keys typed in the first moments of that show lost their first characters ("Hi}" stored for "p{Hi}").
    // The prompt is a pop-up: its focus line comes once it holds the keyboard (told earlier, in its show event, the
    // Alt+Down of the third show went to the blocked main window and no history list opened).
    const QString promptFocused = "DialogFocus -  | ComboBox1 | in";
    auto openPrompt = [&] {
        const qsizetype before = times(prompted), focused = times(promptFocused);
        Keys(x.Display, win, {"ctrl+comma"});
        return WaitFor([&] {
            return times(prompted) > before && times(promptFocused) > focused && times("Dialog  | ComboBox1 | Rect=") > 0;
        }, 30000);
    };

    // An engine abbreviation: the caret lands in the first item, where typing goes.
    type("ul>li*3");
    Keys(x.Display, win, {"Tab"});
    QThread::msleep(500);
    type("one");
    Keys(x.Display, win, {"Escape", "ctrl+End", "Return"});
    // The user's own abbreviation of the group "Html".
    type("sig");
    Keys(x.Display, win, {"Tab"});
    QThread::msleep(400);
    Keys(x.Display, win, {"Return"});
    // The prompt, twice with the same text.
    for (int i = 0; i < 2; ++i) {
        const qsizetype done = times(promptDone);
        ASSERT_TRUE(openPrompt()) << "prompt " << i + 1;
        type("p{Hi}");
        Xdotool(x.Display, {"key", "Return"});
        ASSERT_TRUE(WaitFor([&] { return times(promptDone) > done; }, 10000)) << "prompt " << i + 1 << " closed";
        Keys(x.Display, win, {"End", "Return"});
    }
    // Its drop-down now offers the text once.
    const qsizetype done = times(promptDone), shown = times("History list shown"), hidden = times("History list hidden");
    ASSERT_TRUE(openPrompt()) << "the third prompt";
    Xdotool(x.Display, {"key", "alt+Down"});
    ASSERT_TRUE(WaitFor([&] { return times("History list shown") > shown; }, 10000)) << "the drop-down";
    Xdotool(x.Display, {"key", "Escape"});
    ASSERT_TRUE(WaitFor([&] { return times("History list hidden") > hidden; }, 10000)) << "the drop-down closed";
    Xdotool(x.Display, {"key", "Escape"});
    ASSERT_TRUE(WaitFor([&] { return times(promptDone) > done; }, 10000)) << "the third prompt closed";
    // A clip shortcut over the selection.
    type("x");
    Keys(x.Display, win, {"shift+Left", "ctrl+shift+F5"});
    QThread::msleep(500);
    Keys(x.Display, win, {"End", "Return"});
    // The folder shortcut opens the popup at the caret; "al" keeps Alpha and alpine, Enter takes Alpha.
    const qsizetype popups = times("ActionListExecute() - ClipAction1");
    Keys(x.Display, win, {"ctrl+shift+F6"});
    ASSERT_TRUE(WaitFor([&] { return times("ActionListExecute() - ClipAction1") > popups; }, 10000)) << "the folder popup";
    type("al");
    Xdotool(x.Display, {"key", "Return"});
    QThread::msleep(500);
    Keys(x.Display, win, {"ctrl+s"});

    const QString expected = "<ul>\r\n\t<li>one</li>\r\n\t<li></li>\r\n\t<li></li>\r\n</ul>\r\nKind regards\r\n"
                             "<p>Hi</p>\r\n<p>Hi</p>\r\nHello x!\r\nAlphaText";
    auto saved = [&] { return QString::fromUtf8(ReadAll(doc)).replace("\r\n", "\n").replace("\n", "\r\n"); };
    EXPECT_TRUE(WaitFor([&] { return saved().startsWith(expected); }, 5000)) << saved().toStdString();

    // Saved at once after an expansion, while Tab would still walk its items: the markers of the items are no text.
    Keys(x.Display, win, {"ctrl+End", "Return"});
    type("ul>li*3");
    Keys(x.Display, win, {"Tab", "ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return saved().count("<li></li>") == 5; }, 5000)) << saved().toStdString();
    EXPECT_FALSE(saved().contains("{#")) << saved().toStdString();

    ASSERT_TRUE(quit(process));
    const QString ini = ReadUtf16(copy.DataFolder + "/Quillon.ini");
    const qsizetype at = ini.indexOf("EmmetAbbrHistory=");
    ASSERT_GE(at, 0);
    EXPECT_EQ(ini.mid(at).section(u'\n', 0, 0).trimmed(), QString("EmmetAbbrHistory=p{Hi}") + QChar(31));
}

}  // namespace Abbreviations_test
