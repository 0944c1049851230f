// The completion list in the real program under Xvfb, tried as a new user would: Ctrl+Space on an empty line of
// a C++ file lists the definition's user entries, a typed letter narrows them, Escape closes the list and the
// letter is in the saved file; typing a member qualifier opens its list after the delay; accepted entries and the
// tag lists of HTML. The shown entries are read from the trace.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

TEST(CompletionXvfb, UserEntriesFilterEscapeSaveAndMemberList)
{
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral(
        "[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.cpp=C++\r\n[C++]\r\nFile=cpp.syx\r\n"
        "[Syntaxlist]\r\nList=C++\r\nCount=1\r\n")));
    const QString file = copy.Root() + "/src/a.cpp";
    PutTestFile(file, "int main()\n{\n\n}\n");
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {file}, copy.Environment("xcb", x.Display));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("FormShow() - DONE!"); }, 60000))
        << q->readAll().constData();
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 30000));
    QThread::msleep(500);
    auto trace = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())); };
    auto traced = [&](const QString& line) {
        const bool ok = WaitFor([&] { return trace().contains(line); }, 10000);
        EXPECT_TRUE(ok) << line.toStdString() << "\n-- trace tail --\n" << trace().right(1500).toStdString();
        return ok;
    };

    Keys(x.Display, window, {"ctrl+Home", "Down", "Down", "ctrl+space"});
    ASSERT_TRUE(traced("ShowCompletionPopup() - Entries: if; for; while; switch; class\r\n"));
    Keys(x.Display, window, {"w"});
    ASSERT_TRUE(traced("FilterCompletionList() - Entries: while\r\n"));
    Keys(x.Display, window, {"Escape", "ctrl+s"});
    QByteArray saved;
    EXPECT_TRUE(WaitFor([&] { return (saved = ReadAll(file)) == "int main()\n{\nw\n}\n"; }, 5000)) << saved.constData();

    // A member qualifier: the definition's list for std:: after the completion delay.
    Keys(x.Display, window, {"BackSpace", "s", "t", "d", "colon", "colon"});
    EXPECT_TRUE(traced("ShowCompletionPopup() - Entries: vector; string; map; unique_ptr; shared_ptr; move; sort; "
                       "find; copy\r\n"));
    Keys(x.Display, window, {"Escape"});
}

// Accepting entries as a new user does: the definition's while entry puts the caret at its mark, so the next
// typed text lands inside the parentheses (read back from the saved file); the entry's form feeds are line breaks.
TEST(CompletionXvfb, WhileEntryPutsTheCaretAtItsMark)
{
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral(
        "[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.cpp=C++\r\n[C++]\r\nFile=cpp.syx\r\n"
        "[Syntaxlist]\r\nList=C++\r\nCount=1\r\n")));
    const QString cpp = copy.Root() + "/src/a.cpp";
    PutTestFile(cpp, "int main()\n{\n\n}\n");
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {cpp}, copy.Environment("xcb", x.Display));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("FormShow() - DONE!"); }, 60000))
        << q->readAll().constData();
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 30000));
    QThread::msleep(500);
    auto trace = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())); };
    auto traced = [&](const QString& line) {
        const bool ok = WaitFor([&] { return trace().contains(line); }, 10000);
        EXPECT_TRUE(ok) << line.toStdString() << "\n-- trace tail --\n" << trace().right(1500).toStdString();
        return ok;
    };

    Keys(x.Display, window, {"ctrl+Home", "Down", "Down", "ctrl+space"});
    ASSERT_TRUE(traced("ShowCompletionPopup() - Entries: if; for; while; switch; class\r\n"));
    Keys(x.Display, window, {"w", "h"});
    ASSERT_TRUE(traced("FilterCompletionList() - Entries: while\r\n"));
    Keys(x.Display, window, {"Return", "i", "ctrl+s"});
    QByteArray saved;
    EXPECT_TRUE(WaitFor([&] { return (saved = ReadAll(cpp)) == "int main()\n{\nwhile (i)\n{\n}\n}\n"; }, 5000))
        << saved.constData();
}

// In an HTML file "<" lists the tags, "di" and Enter insert div; "</" lists the closing tags (the void elements
// such as br have none), and "bo" and Enter close the body.
TEST(CompletionXvfb, HtmlTagListsAndClosingTags)
{
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral(
        "[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.html=HTML\r\n[HTML]\r\nFile=html.syx\r\n"
        "[Syntaxlist]\r\nList=HTML\r\nCount=1\r\n")));
    const QString html = copy.Root() + "/src/b.html";
    PutTestFile(html, "<body>\n\n</body>\n");
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {html}, copy.Environment("xcb", x.Display));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(copy.TraceFile()).contains("FormShow() - DONE!"); }, 60000))
        << q->readAll().constData();
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 30000));
    QThread::msleep(500);
    auto trace = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())); };
    // The first popup line written after `from`, as its list of entries.
    auto popupAfter = [&](int from, const QString& prefix) {
        QString line;
        WaitFor([&] {
            const QString t = trace().mid(from);
            const qsizetype p = t.indexOf(prefix);
            if (p < 0) return false;
            line = t.mid(p, t.indexOf(u'\n', p) - p).trimmed();
            return true;
        }, 10000);
        return line.mid(line.indexOf(QStringLiteral(": ")) + 2).split(QStringLiteral("; "));
    };

    int from = int(trace().size());
    Keys(x.Display, window, {"ctrl+Home", "Down", "less"});
    const QStringList tags = popupAfter(from, QStringLiteral("ShowCompletionPopup() - Entries: "));
    EXPECT_TRUE(tags.contains(QStringLiteral("div")) && tags.contains(QStringLiteral("br"))) << tags.join(u' ').toStdString();
    from = int(trace().size());
    Keys(x.Display, window, {"d", "i"});
    const QStringList filtered = popupAfter(from, QStringLiteral("FilterCompletionList() - Entries: "));
    EXPECT_EQ(filtered.value(0), QStringLiteral("div")) << trace().mid(from).right(1500).toStdString();
    Keys(x.Display, window, {"Return"});
    QThread::msleep(300);
    from = int(trace().size());
    Keys(x.Display, window, {"End", "Return", "less", "slash"});
    const QStringList closing = popupAfter(from, QStringLiteral("ShowCompletionPopup() - Entries: "));
    EXPECT_TRUE(closing.contains(QStringLiteral("body")) && closing.contains(QStringLiteral("div")))
        << closing.join(u' ').toStdString();
    EXPECT_FALSE(closing.contains(QStringLiteral("br"))) << closing.join(u' ').toStdString();
    from = int(trace().size());
    Keys(x.Display, window, {"b", "o"});
    EXPECT_EQ(popupAfter(from, QStringLiteral("FilterCompletionList() - Entries: body")), QStringList{"body"});
    Keys(x.Display, window, {"Return", "ctrl+s"});
    QByteArray saved;
    EXPECT_TRUE(WaitFor([&] { return (saved = ReadAll(html)).startsWith("<body>\n<div"); }, 5000)) << saved.constData();
    EXPECT_TRUE(saved.contains("\n</body>\n</body>")) << saved.constData();
}
