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
    copy.Start(process, {doc}, env);
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).count("StartupTimer() - Done!") >= 2; }, 60000));
    ASSERT_TRUE(WaitFor([&] { return (win = QuillonWindow(x.Display)) != 0; }, 20000));
    QThread::msleep(800);
    Xdotool(x.Display, {"mousemove", "--window", QString::number(win), "700", "400", "click", "1"});
    QThread::msleep(300);
    auto type = [&](const QString& Text) {
        Xdotool(x.Display, {"type", "--delay", "30", Text});
        QThread::msleep(300);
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
        Keys(x.Display, win, {"ctrl+comma"});
        QThread::msleep(700);
        type("p{Hi}");
        Xdotool(x.Display, {"key", "Return"});
        QThread::msleep(500);
        Keys(x.Display, win, {"End", "Return"});
    }
    // Its drop-down now offers the text once.
    Keys(x.Display, win, {"ctrl+comma"});
    QThread::msleep(700);
    Xdotool(x.Display, {"key", "alt+Down"});
    QThread::msleep(500);
    Xdotool(x.Display, {"key", "Escape"});
    QThread::msleep(300);
    Xdotool(x.Display, {"key", "Escape"});
    QThread::msleep(300);
    // A clip shortcut over the selection.
    type("x");
    Keys(x.Display, win, {"shift+Left", "ctrl+shift+F5"});
    QThread::msleep(500);
    Keys(x.Display, win, {"End", "Return"});
    // The folder shortcut opens the popup at the caret; "al" keeps Alpha and alpine, Enter takes Alpha.
    Keys(x.Display, win, {"ctrl+shift+F6"});
    QThread::msleep(800);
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
