// The completion list in the real program under Xvfb, tried as a new user would: Ctrl+Space on an empty line of
// a C++ file lists the definition's user entries, a typed letter narrows them, Escape closes the list and the
// letter is in the saved file; typing a member qualifier opens its list after the delay; accepted entries and the
// tag lists of HTML. The shown entries are read from the trace.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace {

// The settings that give files of Extension the shipped definition Syntax (its File), and nothing else.
QString OneSyntaxSettings(const char* Extension, const char* Syntax, const char* File) {
    return QStringLiteral("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n%1=%2\r\n[%2]\r\nFile=%3\r\n"
                          "[Syntaxlist]\r\nList=%2\r\nCount=1\r\n")
        .arg(QLatin1String(Extension), QLatin1String(Syntax), QLatin1String(File));
}

// A portable copy with tracing, the real program started on one file under its own Xvfb, and its main window.
struct TCompletionRun {
    TPortableCopy Copy;
    TXvfb X;
    TChild Q;
    qulonglong Window = 0;
    QString File;

    // Writes Text to src/Name and starts the program on it; false (with the failures reported) when it did not show.
    bool Start(const QString& Settings, const QString& Name, const QByteArray& Text) {
        if (!Copy.Ok) return false;
        Copy.EnableTrace(true);
        if (!Copy.InstallDataFolder(Settings)) return false;
        File = Copy.Root() + "/src/" + Name;
        PutTestFile(File, Text);
        if (!X.Start()) return false;
        Copy.Start(Q, {File}, Copy.Environment("xcb", X.Display));
        const bool shown = WaitFor([&] { return ReadAll(Copy.TraceFile()).contains("FormShow() - DONE!"); }, 60000);
        EXPECT_TRUE(shown) << Q->readAll().constData();
        if (!shown) return false;
        const bool found = WaitFor([&] { return (Window = QuillonWindow(X.Display)) != 0; }, 30000);
        EXPECT_TRUE(found);
        if (!found) return false;
        QThread::msleep(500);
        return true;
    }
    QString Trace() { return QString::fromLocal8Bit(ReadAll(Copy.TraceFile())); }
    // The entries of the first trace line starting with Prefix written after From (a trace size).
    QStringList Popup(int From, const QString& Prefix) {
        QString line;
        WaitFor([&] {
            const QString t = Trace().mid(From);
            const qsizetype p = t.indexOf(Prefix);
            if (p < 0) return false;
            line = t.mid(p, t.indexOf(u'\n', p) - p).trimmed();
            return true;
        }, 10000);
        EXPECT_FALSE(line.isEmpty()) << Prefix.toStdString() << "\n-- trace tail --\n" << Trace().right(1500).toStdString();
        return line.mid(line.indexOf(QStringLiteral(": ")) + 2).split(QStringLiteral("; "));
    }
    // Waits for Line in the trace; a failure shows the trace's tail.
    bool Traced(const QString& Line) {
        const bool ok = WaitFor([&] { return Trace().contains(Line); }, 10000);
        EXPECT_TRUE(ok) << Line.toStdString() << "\n-- trace tail --\n" << Trace().right(1500).toStdString();
        return ok;
    }
};

}  // namespace

TEST(CompletionXvfb, UserEntriesFilterEscapeSaveAndMemberList)
{
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TCompletionRun r;
    ASSERT_TRUE(r.Start(OneSyntaxSettings(".cpp", "C++", "cpp.syx"), "a.cpp", "int main()\n{\n\n}\n"));
    const QString& file = r.File;
    auto traced = [&](const QString& line) { return r.Traced(line); };

    Keys(r.X.Display, r.Window, {"ctrl+Home", "Down", "Down", "ctrl+space"});
    ASSERT_TRUE(traced("ShowCompletionPopup() - Entries: if; for; while; switch; class; _Alignas; alignas; "));
    Keys(r.X.Display, r.Window, {"w"});
    ASSERT_TRUE(traced("FilterCompletionList() - Entries: while; wchar_t\r\n"));
    Keys(r.X.Display, r.Window, {"Escape", "ctrl+s"});
    QByteArray saved;
    EXPECT_TRUE(WaitFor([&] { return (saved = ReadAll(file)) == "int main()\n{\nw\n}\n"; }, 5000)) << saved.constData();

    // A member qualifier: the definition's list for std:: after the completion delay.
    Keys(r.X.Display, r.Window, {"BackSpace", "s", "t", "d", "colon", "colon"});
    EXPECT_TRUE(traced("ShowCompletionPopup() - Entries: vector; string; map; unique_ptr; shared_ptr; move; sort; "
                       "find; copy\r\n"));
    Keys(r.X.Display, r.Window, {"Escape"});
}

// Accepting entries as a new user does: the definition's while entry puts the caret at its mark, so the next
// typed text lands inside the parentheses (read back from the saved file); the entry's form feeds are line breaks.
TEST(CompletionXvfb, WhileEntryPutsTheCaretAtItsMark)
{
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TCompletionRun r;
    ASSERT_TRUE(r.Start(OneSyntaxSettings(".cpp", "C++", "cpp.syx"), "a.cpp", "int main()\n{\n\n}\n"));
    const QString& cpp = r.File;
    auto traced = [&](const QString& line) { return r.Traced(line); };

    Keys(r.X.Display, r.Window, {"ctrl+Home", "Down", "Down", "ctrl+space"});
    ASSERT_TRUE(traced("ShowCompletionPopup() - Entries: if; for; while; switch; class; "));
    Keys(r.X.Display, r.Window, {"w", "h"});
    ASSERT_TRUE(traced("FilterCompletionList() - Entries: while\r\n"));
    Keys(r.X.Display, r.Window, {"Return", "i", "ctrl+s"});
    QByteArray saved;
    EXPECT_TRUE(WaitFor([&] { return (saved = ReadAll(cpp)) == "int main()\n{\nwhile (i)\n{\n}\n}\n"; }, 5000))
        << saved.constData();
}

// In an HTML file "<" lists the tags, "div" and Enter insert div; "</" lists the closing tags (the void elements
// such as br have none), and "bo" and Enter close the body.
TEST(CompletionXvfb, HtmlTagListsAndClosingTags)
{
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TCompletionRun r;
    ASSERT_TRUE(r.Start(OneSyntaxSettings(".html", "HTML", "html.syx"), "b.html", "<body>\n\n</body>\n"));
    const QString& html = r.File;
    auto trace = [&] { return r.Trace(); };
    auto popupAfter = [&](int from, const QString& prefix) { return r.Popup(from, prefix); };

    int from = int(trace().size());
    Keys(r.X.Display, r.Window, {"ctrl+Home", "Down", "less"});
    const QStringList tags = popupAfter(from, QStringLiteral("ShowCompletionPopup() - Entries: "));
    // The whole tag set of the HTML data, in order: the trace shows its first 30 rows.
    EXPECT_EQ(tags.size(), 30) << tags.join(u' ').toStdString();
    for (const char* tag : {"a", "abbr", "address", "area", "blockquote", "body", "br"})
        EXPECT_TRUE(tags.contains(QLatin1String(tag))) << tag << ": " << tags.join(u' ').toStdString();
    from = int(trace().size());
    Keys(r.X.Display, r.Window, {"d", "i"});
    EXPECT_EQ(popupAfter(from, QStringLiteral("FilterCompletionList() - Entries: dia")),
              (QStringList{"dialog", "dir", "div"}));
    from = int(trace().size());
    Keys(r.X.Display, r.Window, {"v"});
    const QStringList filtered = popupAfter(from, QStringLiteral("FilterCompletionList() - Entries: "));
    EXPECT_EQ(filtered, QStringList{"div"}) << trace().mid(from).right(1500).toStdString();
    Keys(r.X.Display, r.Window, {"Return"});
    QThread::msleep(300);
    from = int(trace().size());
    Keys(r.X.Display, r.Window, {"End", "Return", "less", "slash"});
    const QStringList closing = popupAfter(from, QStringLiteral("ShowCompletionPopup() - Entries: "));
    EXPECT_TRUE(closing.contains(QStringLiteral("body")) && closing.contains(QStringLiteral("blockquote")))
        << closing.join(u' ').toStdString();
    EXPECT_FALSE(closing.contains(QStringLiteral("br"))) << closing.join(u' ').toStdString();
    from = int(trace().size());
    Keys(r.X.Display, r.Window, {"b", "o"});
    EXPECT_EQ(popupAfter(from, QStringLiteral("FilterCompletionList() - Entries: body")), QStringList{"body"});
    Keys(r.X.Display, r.Window, {"Return", "ctrl+s"});
    QByteArray saved;
    EXPECT_TRUE(WaitFor([&] { return (saved = ReadAll(html)).startsWith("<body>\n<div"); }, 5000)) << saved.constData();
    EXPECT_TRUE(saved.contains("\n</body>\n</body>")) << saved.constData();
}

// Markup typed as a web developer types it, with "Close HTML tags" on: a quote pair taken back by Backspace, typed
// closing quotes and end tags stepping over the inserted ones, elements without content left unclosed; the saved
// bytes are what was meant.
TEST(CompletionXvfb, TypedMarkupIsSavedAsMeant)
{
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TCompletionRun r;
    // No list pops up by itself (a negative delay): only the typing aids act.
    ASSERT_TRUE(r.Start(OneSyntaxSettings(".html", "HTML", "html.syx") +
                            "[EditorMisc]\r\nEndTagsAtCompletion=1\r\nAutoCloseBraces=1\r\nAutoCompleteDelayValue=-1\r\n",
                        "m.html", "<body>\n\n</body>\n"));
    Keys(r.X.Display, r.Window, {"ctrl+Home", "Down"});
    const auto type = [&](const QString& Text) { Xdotool(r.X.Display, {"type", "--delay", "60", Text}); };
    type("<p title=\"");
    Keys(r.X.Display, r.Window, {"BackSpace"});
    type("\"t\">x</p>");
    Keys(r.X.Display, r.Window, {"End", "Return"});
    type("<br><hr><img src=\"a.png\"><a>link</a>");
    Keys(r.X.Display, r.Window, {"ctrl+s"});
    QByteArray saved;
    const QByteArray want = "<body>\n<p title=\"t\">x</p>\n<br><hr><img src=\"a.png\"><a>link</a>\n</body>\n";
    EXPECT_TRUE(WaitFor([&] { return (saved = ReadAll(r.File)) == want; }, 10000)) << saved.constData();
}

// A new user's first try: in a C++ file holding a variable, "co" and Ctrl+Space list the definition's keywords that
// start with it and, with "Auto complete words" on, the document's word; Enter takes the word.
TEST(CompletionXvfb, CtrlSpaceListsKeywordsAndDocumentWords)
{
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TCompletionRun r;
    ASSERT_TRUE(r.Start(OneSyntaxSettings(".cpp", "C++", "cpp.syx") + QStringLiteral("[EditorMisc]\r\nWordCompletion=1\r\n"),
                        "c.cpp", "int counter_value = 0;\n\n"));
    int from = int(r.Trace().size());
    Keys(r.X.Display, r.Window, {"ctrl+Home", "Down", "c", "o", "ctrl+space"});
    const QStringList shown = r.Popup(from, QStringLiteral("ShowCompletionPopup() - Entries: "));
    for (const char* entry : {"const", "constexpr", "continue", "co_await", "concept", "counter_value"})
        EXPECT_TRUE(shown.contains(QLatin1String(entry))) << entry << ": " << shown.join(u' ').toStdString();
    for (const QString& entry : shown)
        EXPECT_TRUE(entry.startsWith(QStringLiteral("co"))) << entry.toStdString();
    Keys(r.X.Display, r.Window, {"u"});
    EXPECT_EQ(r.Popup(from, QStringLiteral("FilterCompletionList() - Entries: cou")), QStringList{"counter_value"});
    Keys(r.X.Display, r.Window, {"Return", "ctrl+s"});
    QByteArray saved;
    EXPECT_TRUE(WaitFor([&] { return (saved = ReadAll(r.File)) == "int counter_value = 0;\ncounter_value\n"; }, 5000))
        << saved.constData();
}

// A fresh data folder (no settings file of the user): in a C++ file where compute_total_velocity stands twice,
// "comp" and Ctrl+Space offer it beside the keywords, and Enter puts it into the text that is saved.
TEST(CompletionXvfb, FreshDataFolderOffersTheDocumentsWords)
{
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TCompletionRun r;
    const QByteArray text = "double compute_total_velocity(double v) { return v * 2; }\n"
                            "int main() { return int(compute_total_velocity(1.0)); }\n";
    ASSERT_TRUE(r.Start(QString(), "velocity.cpp", text));
    const int from = int(r.Trace().size());
    Keys(r.X.Display, r.Window, {"ctrl+End", "c", "o", "m", "p", "ctrl+space"});
    const QStringList shown = r.Popup(from, QStringLiteral("ShowCompletionPopup() - Entries: "));
    EXPECT_TRUE(shown.contains(QStringLiteral("compute_total_velocity"))) << shown.join(u' ').toStdString();
    const QString shots = qEnvironmentVariableIsSet("QV_E2E_SHOTS") ? qEnvironmentVariable("QV_E2E_SHOTS") : QDir::currentPath();
    SaveScreenshot(r.X.Display, shots + "/completion-fresh-comp.png");
    Keys(r.X.Display, r.Window, {"u"});
    EXPECT_EQ(r.Popup(from, QStringLiteral("FilterCompletionList() - Entries: ")), QStringList{"compute_total_velocity"});
    Keys(r.X.Display, r.Window, {"Return", "ctrl+s"});
    QByteArray saved;
    EXPECT_TRUE(WaitFor([&] { return (saved = ReadAll(r.File)) == text + "compute_total_velocity"; }, 5000)) << saved.constData();
}
