// The real program under Xvfb, as a web developer types: quoted attributes, calls, indexes and braces typed in full
// in an HTML, a JavaScript and a C++ document are saved exactly as typed (the closers the editor put in are
// stepped over), and a plain text file gets no closers at all.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

namespace web_typing_e2e {
using namespace e2e;

TEST(WebTypingXvfb, TypedPairsAreSavedAsTyped) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QStringList names = {"page.html", "app.js", "main.cpp", "notes.txt"};
    QStringList files;
    for (const QString& n : names) {
        files << docs.path() + "/" + n;
        PutTestFile(files.last(), "");
    }
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    // The highlighters by extension, as a first run sets them up.
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.html=Html\r\n.js=JScript\r\n.cpp=C++\r\n"
                                       "[Html]\r\nFile=html.syx\r\n[JScript]\r\nFile=javascript.syx\r\n[C++]\r\nFile=cpp.syx\r\n"));
    TXvfb x;
    ASSERT_TRUE(x.Start());
    const QString typed = "<b id=\"k\"> f(\"a\") a[b] {x}";
    // One document per run: what the user sees is that document alone.
    for (qsizetype i = 0; i < files.size(); ++i) {
        TChild q;
        copy.Start(q, {files[i]}, copy.Environment("xcb", x.Display));
        qulonglong window = 0;
        ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000)) << q->readAll().constData();
        ASSERT_TRUE(WaitFor([&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).contains("Loaded: " + files[i]); }, 10000));
        Keys(x.Display, window, {"ctrl+End"});
        Xdotool(x.Display, {"type", "--delay", "60", typed});
        Keys(x.Display, window, {"ctrl+s"});
        EXPECT_TRUE(WaitFor([&] { return ReadAll(files[i]) == typed.toUtf8(); }, 10000))
            << names[i].toStdString() << ": " << ReadAll(files[i]).constData();
        QuitByKeys(x.Display, window, q);
    }
}

}  // namespace web_typing_e2e
