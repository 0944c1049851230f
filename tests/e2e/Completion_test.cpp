// The completion list in the real program under Xvfb, tried as a new user would: Ctrl+Space on an empty line of
// a C++ file lists the definition's user entries, a typed letter narrows them, Escape closes the list and the
// letter is in the saved file; typing a member qualifier opens its list after the delay. The shown entries are
// read from the trace.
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
