// Texts a new user meets in the real program under Xvfb, in English and in German: the question when find next
// runs past the end of the document, and the find/replace window's title.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace language_texts_e2e {

// The questions the program asked, as its trace keeps them (line breaks as " | "), in order.
QStringList TracedPrompts(const QString& TraceFile) {
    QStringList asked;
    for (const QString& line : QString::fromUtf8(ReadAll(TraceFile)).split(u'\n')) {
        const qsizetype at = line.indexOf(QLatin1String("Prompt() - "));
        if (at >= 0) asked << line.mid(at + 11).trimmed();
    }
    return asked;
}

// A visible window other than Main named exactly Name.
qulonglong OtherWindowNamed(const QString& Display, qulonglong Main, const QString& Name) {
    const QString ids = Xdotool(Display, {"search", "--onlyvisible", "--name", "^" + Name + "$"}, 3000);
    for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts))
        if (id.toULongLong() != Main) return id.toULongLong();
    return 0;
}

}  // namespace language_texts_e2e

using namespace language_texts_e2e;

TEST(LanguageTextsXvfb, WrapQuestionAndFindWindowTitleInEnglishAndGerman) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const struct {
        const char* Language;
        const char* WindowTitle;
        const char* Question;
        const char* BoxCaption;  // a question asked without a caption takes its type's caption
    } cases[] = {
        {"eng.ini", "Find", "The end of the document was reached. Continue from the other end?", "Confirm"},
        {"deu.ini", "Suchen", "Das Ende des Dokuments ist erreicht. Am anderen Ende weitersuchen?", "Bestätigen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Language);
        TPortableCopy copy;
        ASSERT_TRUE(copy.Ok);
        copy.EnableTrace(true);
        const QString path = copy.Root() + "/docs/wrap.txt";
        PutTestFile(path, "dog one\nline two\n");
        ASSERT_TRUE(copy.InstallDataFolder(QStringLiteral("[Customize]\r\nLoadInTab=0\r\nLanguage=") +
                                           QLatin1String(c.Language) + QStringLiteral("\r\n[FileExt]\r\n.txt=PlainText\r\n")));
        TXvfb x;
        ASSERT_TRUE(x.Start());
        const QString d = x.Display;
        TChild q;
        copy.Start(q, {path}, copy.Environment("xcb", d));
        qulonglong window = 0;
        // Safety bounds only: each wait ends once the program is there.
        ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(d)) != 0; }, 120000)) << q->readAll().constData();
        ASSERT_TRUE(WaitFor([&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())).contains("Loaded: " + path); }, 60000));
        QThread::msleep(400);

        // Ctrl+F opens the find/replace window under its own title; the word and Enter find the only match.
        Keys(d, window, {"ctrl+f"});
        qulonglong dialog = 0;
        ASSERT_TRUE(WaitFor([&] { return (dialog = OtherWindowNamed(d, window, QLatin1String(c.WindowTitle))) != 0; }, 60000))
            << "the find/replace window as " << c.WindowTitle;
        // The word goes once the window's find box has the keys (typed before, it reached the editor).
        ASSERT_TRUE(WaitForDialogFocus(d, dialog, copy.TraceFile())) << "the find/replace window never had the keys";
        Xdotool(d, {"type", "--clearmodifiers", "--delay", "40", "dog"}, 10000);
        Xdotool(d, {"key", "--clearmodifiers", "--delay", "40", "Return", "Escape"}, 5000);
        ASSERT_TRUE(WaitFor([&] { return OtherWindowNamed(d, window, QLatin1String(c.WindowTitle)) == 0; }, 60000));

        // F3 finds nothing more and asks whether to go on from the other end, in the language's words.
        Keys(d, window, {"F3"});
        qulonglong box = 0;
        ASSERT_TRUE(WaitFor([&] { return (box = OtherWindowNamed(d, window, QString::fromUtf8(c.BoxCaption))) != 0; }, 60000)) << "the question";
        ASSERT_TRUE(WaitFor([&] { return !TracedPrompts(copy.TraceFile()).isEmpty(); }, 60000));
        EXPECT_EQ(TracedPrompts(copy.TraceFile()).join(" || ").toStdString(), c.Question);
        ASSERT_TRUE(WaitForDialogFocus(d, box, copy.TraceFile())) << "the question never had the keys";
        Xdotool(d, {"key", "--clearmodifiers", "Escape"}, 5000);
        ASSERT_TRUE(WaitFor([&] { return OtherWindowNamed(d, window, QString::fromUtf8(c.BoxCaption)) == 0; }, 60000));
        QuitByKeys(d, window, q, 20000);
        EXPECT_EQ(q->state(), QProcess::NotRunning);
    }
}
