// A document's separate window in the real program under Xvfb, as a new user works there: Macro > Quick record,
// "ab" and Enter typed, Stop, Play (the text holds "ab" on two lines, one Ctrl+Z takes the play back, the list holds
// one "_QuickMacro" line); a macro list key played in the window; File > Print (Selection, All, Pages, an empty page
// field); the expression evaluator; Next occurrence wrapping round, and staying with Continue off; a highlight
// expression unticked in one window only; the command prompt in the document's folder; wrapping at a column and
// removing line breaks, a wrap that splits nothing leaving the document unmodified; the sort dialog opened from the
// window outliving it and sorting the main window's document afterwards.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>

using namespace e2e;

namespace separatemacros_e2e {

struct TRun {
    TPortableCopy Copy;
    TXvfb X;
    TChild Q;
    qulonglong Window = 0;
    bool Ok = false;
    TChild Wm;
    // WindowManager: openbox runs on the display before the program starts (stacking and activation as a desktop does).
    explicit TRun(const QStringList& Files, const QString& MoreSettings = QString(), bool WindowManager = false) {
        if (!Copy.Ok) return;
        Copy.EnableTrace(true);
        if (!Copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.txt=PlainText\r\n" + MoreSettings)) return;
        if (!X.Start()) return;
        if (WindowManager && !StartOpenbox(X.Display, Wm)) return;
        Copy.Start(Q, Files, Copy.Environment("xcb", X.Display));
        if (!WaitFor([&] { return (Window = QuillonWindow(X.Display)) != 0; }, 20000)) return;
        Ok = WaitFor([&] { return Trace().contains("Loaded: " + Files.last()); }, 10000);
        QThread::msleep(800);
    }
    QString Trace() const { return QString::fromLocal8Bit(ReadAll(Copy.TraceFile())); }
    // The tab's pop-up menu "Open in new window" on Path: the window, or 0.
    qulonglong OpenInNewWindow(const QString& Path) { return e2e::OpenInNewWindow(X.Display, Window, Copy.TraceFile(), Path); }
    // The window's Macros menu, its entry Entry.
    void Macro(qulonglong Own, const QString& Entry) {
        EXPECT_TRUE(e2e::ChooseMenuEntry(X.Display, Own, Copy.TraceFile(), {"emMacro", Entry})) << Entry.toStdString();
        QThread::msleep(600);
    }
    // The document's separate window, clicked into and holding the X focus; 0 when either fails.
    qulonglong OpenFocused(const QString& Path) {
        const qulonglong own = OpenInNewWindow(Path);
        if (own == 0) return 0;
        Xdotool(X.Display, {"mousemove", "--window", QString::number(own), "300", "200", "click", "1"});
        return WaitForFocus(X.Display, own, 5000) ? own : 0;
    }
    // What xprop tells of Arguments on this display.
    QString XProp(const QStringList& Arguments) const {
        QProcess xprop;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", X.Display);
        xprop.setProcessEnvironment(env);
        xprop.start("xprop", Arguments);
        return xprop.waitForFinished(5000) ? QString::fromLatin1(xprop.readAll()) : QString();
    }
    void Shot(const QString& Name, qulonglong Of) {
        SaveScreenshot(X.Display, qEnvironmentVariable("QV_SHOTS", Copy.Root()) + "/" + Name + ".png", Of);
    }
};

// The file's text with its line breaks as "\n" (a new document takes the platform's default break).
QString Text(const QString& Path) { return QString::fromUtf8(ReadAll(Path)).replace("\r\n", "\n"); }

}  // namespace separatemacros_e2e

TEST(SeparateWindowMacrosXvfb, QuickRecordStopPlayAndOneUndo) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString a = docs.path() + "/a.txt";
    PutTestFile(a, "");
    separatemacros_e2e::TRun s({a});
    ASSERT_TRUE(s.Ok) << s.Q->readAll().constData();
    const qulonglong own = s.OpenInNewWindow(a);
    ASSERT_NE(own, 0u);
    Xdotool(s.X.Display, {"mousemove", "--window", QString::number(own), "300", "200", "click", "1"});
    QThread::msleep(300);

    s.Macro(own, "MacroQuickRecAction");
    Xdotool(s.X.Display, {"type", "--delay", "40", "ab"});
    e2e::Keys(s.X.Display, own, {"Return"});
    QThread::msleep(300);
    s.Macro(own, "MacroStopAction");
    const QString list = s.Copy.DataFolder + "/Data/Macros/_macrolist.txt";
    ASSERT_TRUE(WaitFor([&] { return ReadAll(list).contains("_QuickMacro"); }, 5000));
    s.Macro(own, "MacroPlayAction");
    s.Shot("separate-window-macro-played", own);
    // Saved from the window (Ctrl+S is the window's Save), then one undo and saved again.
    e2e::Keys(s.X.Display, own, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return separatemacros_e2e::Text(a) == "ab\nab\n"; }, 5000)) << separatemacros_e2e::Text(a).toStdString();
    e2e::Keys(s.X.Display, own, {"ctrl+z", "ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return separatemacros_e2e::Text(a) == "ab\n"; }, 5000)) << separatemacros_e2e::Text(a).toStdString();
    const QString lines = QString::fromUtf8(ReadAll(list));
    EXPECT_EQ(lines.count("_QuickMacro"), 1) << lines.toStdString();
    // The window's menu lists it (its items traced when the menu shows), ticked as the macro of this editor.
    const qsizetype shown = s.Trace().size();
    e2e::Keys(s.X.Display, own, {"alt+m"});
    EXPECT_TRUE(WaitFor([&] { return s.Trace().mid(shown).contains("emMacro item _QuickMacro | Key= | Checked=1"); }, 5000))
        << s.Trace().mid(shown).toStdString();
    e2e::Keys(s.X.Display, own, {"Escape"});
}

// A macro list line with a key ("Wrap|16468": Ctrl+T) gives the window a key of its own: Ctrl+T in the separate
// window plays the macro in the window's document, the document of the main window stays as it was; the line
// "a|b|5" gives an item without a key and breaks nothing.
TEST(SeparateWindowMacrosXvfb, AListKeyPlaysInTheWindowsEditor) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString a = docs.path() + "/a.txt", b = docs.path() + "/b.txt";
    PutTestFile(a, "");
    PutTestFile(b, "");
    separatemacros_e2e::TRun s({a, b});
    ASSERT_TRUE(s.Ok) << s.Q->readAll().constData();
    const QString macros = s.Copy.DataFolder + "/Data/Macros/";
    QDir().mkpath(macros);
    PutTestFile(macros + "_macrolist.txt", "Wrap|16468\r\na|b|5\r\n");
    PutTestFile(macros + "Wrap.mcr", "1 0 W\r\n");
    // a's tab lies left of b's (the one shown): a click on its caption shows a, and traces its tab.
    QRect tabB;
    for (const QString& line : s.Trace().split(u'\n'))
        if (line.contains("PageControlChanged() - Tab: " + b)) tabB = EditorRect(line);
    ASSERT_GT(tabB.width(), 0);
    Xdotool(s.X.Display, {"mousemove", "--window", QString::number(s.Window), QString::number(tabB.left() - tabB.width() + 15),
                          QString::number(tabB.center().y()), "click", "1"});
    ASSERT_TRUE(WaitFor([&] { return s.Trace().contains("PageControlChanged() - Tab: " + a); }, 8000));
    const qulonglong own = s.OpenInNewWindow(a);
    ASSERT_NE(own, 0u);
    Xdotool(s.X.Display, {"mousemove", "--window", QString::number(own), "300", "200", "click", "1"});
    QThread::msleep(300);
    e2e::Keys(s.X.Display, own, {"ctrl+t"});
    QThread::msleep(300);
    e2e::Keys(s.X.Display, own, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return separatemacros_e2e::Text(a) == "W"; }, 5000)) << separatemacros_e2e::Text(a).toStdString();
    s.Shot("separate-window-macro-key", own);
    // The window's Macro menu: one item per line, "a|b|5" without a key, "Wrap" with Ctrl+T.
    const qsizetype shown = s.Trace().size();
    e2e::Keys(s.X.Display, own, {"alt+m"});
    EXPECT_TRUE(WaitFor([&] { return s.Trace().mid(shown).contains("emMacro item Wrap | Key=Ctrl+T |"); }, 5000))
        << s.Trace().mid(shown).toStdString();
    const QString items = s.Trace().mid(shown);
    EXPECT_TRUE(items.contains("emMacro item a | Key= | Checked=0")) << items.toStdString();
    EXPECT_EQ(items.count("emMacro item "), 2) << items.toStdString();
    e2e::Keys(s.X.Display, own, {"Escape"});
    // The main window's document: nothing played there.
    e2e::Keys(s.X.Display, s.Window, {"ctrl+s"});
    QThread::msleep(500);
    EXPECT_EQ(separatemacros_e2e::Text(b), "");
}

namespace separatemacros_e2e {

QString PdfText(const QString& Pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", Pdf, "-"});
    return p.waitForFinished(20000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

// The last traced line of the print dialog's control Name (empty before the dialog showed it).
QString PrintControl(const TRun& S, const QString& Name, qsizetype Mark) {
    QString last;
    for (const QString& line : S.Trace().mid(Mark).split(u'\n'))
        if (line.startsWith("QvPrintDialog - " + Name + " |")) last = line;
    return last;
}

}  // namespace separatemacros_e2e

// File > Print in the separate window: with a selection the dialog opens on Selection and has no Preview button;
// All through "Print to PDF" writes the document's text; Pages 2 to 2 writes the second page alone; an empty page
// field is told and nothing is printed.
TEST(SeparateWindowMacrosXvfb, PrintingFromTheWindow) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "poppler-utils are not installed";
    QTemporaryDir docs;
    const QString c = docs.path() + "/c.txt";
    QByteArray text;
    for (int i = 1; i <= 160; ++i) text += "Row" + QByteArray::number(1000 + i) + "\n";
    PutTestFile(c, text);
    separatemacros_e2e::TRun s({c});
    ASSERT_TRUE(s.Ok) << s.Q->readAll().constData();
    const qulonglong own = s.OpenInNewWindow(c);
    ASSERT_NE(own, 0u);
    Xdotool(s.X.Display, {"mousemove", "--window", QString::number(own), "300", "200", "click", "1"});
    QThread::msleep(300);
    e2e::Keys(s.X.Display, own, {"ctrl+Home", "shift+Down", "shift+End"});
    QThread::msleep(300);
    // File > Print... of the window; the trace mark before it.
    const auto openPrint = [&](qsizetype& Mark) {
        Mark = s.Trace().size();
        // The second trace of the controls: the dialog has its place on the screen by then.
        return e2e::ChooseMenuEntry(s.X.Display, own, s.Copy.TraceFile(), {"emFile", "PrintAction"}) &&
               WaitFor([&] { return s.Trace().mid(Mark).count("QvPrintDialog - btnOk |") >= 2; }, 20000);
    };
    // A radio button takes clicks on its mark and caption only: near its left edge.
    const auto click = [&](const QString& Line) {
        const QRect r = EditorRect(Line);
        const int x = Line.contains("| Checked=") ? r.left() + 8 : r.center().x();
        Xdotool(s.X.Display, {"mousemove", QString::number(x), QString::number(r.center().y()), "click", "1"});
        QThread::msleep(300);
    };
    const auto typeInto = [&](const QString& Name, qsizetype Mark, const QString& Value) {
        click(separatemacros_e2e::PrintControl(s, Name, Mark));
        Xdotool(s.X.Display, {"key", "--clearmodifiers", "ctrl+a", "BackSpace"});
        if (!Value.isEmpty()) Xdotool(s.X.Display, {"type", "--delay", "20", Value});
        QThread::msleep(200);
    };
    qsizetype mark = 0;
    const bool opened = openPrint(mark);
    if (!opened) SaveScreenshot(s.X.Display, "/tmp/print-fail.png");
    ASSERT_TRUE(opened) << s.Trace().right(2000).toStdString();
    EXPECT_TRUE(separatemacros_e2e::PrintControl(s, "PrintSelection", mark).contains("| Checked=1")) << separatemacros_e2e::PrintControl(s, "PrintSelection", mark).toStdString();
    EXPECT_TRUE(separatemacros_e2e::PrintControl(s, "btnPreview", mark).isEmpty()) << "the window's dialog has no Preview button";

    // The selection, to a PDF: its two lines only.
    click(separatemacros_e2e::PrintControl(s, "btnOk", mark));
    const QString selection = docs.path() + "/selection.pdf";
    ASSERT_TRUE(AnswerNameDialog(s.X.Display, "^Save As$", selection));
    EXPECT_TRUE(WaitFor([&] { return separatemacros_e2e::PdfText(selection).contains("Row1002"); }, 15000))
        << QDir(docs.path()).entryList().join(",").toStdString();
    EXPECT_FALSE(separatemacros_e2e::PdfText(selection).contains("Row1003"));

    // All, to a PDF.
    ASSERT_TRUE(openPrint(mark));
    click(separatemacros_e2e::PrintControl(s, "PrintAll", mark));
    click(separatemacros_e2e::PrintControl(s, "btnOk", mark));
    const QString all = docs.path() + "/all.pdf";
    ASSERT_TRUE(AnswerNameDialog(s.X.Display, "^Save As$", all));
    ASSERT_TRUE(WaitFor([&] { return separatemacros_e2e::PdfText(all).contains("Row1160"); }, 15000))
        << QDir(docs.path()).entryList().join(",").toStdString() << " | "
        << s.Trace().split(u'\n').filter(QRegularExpression("Print|print")).mid(0, 40).join(u'\n').toStdString();
    const QStringList pages = separatemacros_e2e::PdfText(all).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 3) << "the document should fill three pages";
    EXPECT_TRUE(pages[0].contains("Row1001"));

    // Pages 2 to 2: the second page alone.
    ASSERT_TRUE(openPrint(mark));
    click(separatemacros_e2e::PrintControl(s, "PrintPages", mark));
    typeInto("EditFrom", mark, "2");
    typeInto("EditTo", mark, "2");
    click(separatemacros_e2e::PrintControl(s, "btnOk", mark));
    const QString second = docs.path() + "/second.pdf";
    ASSERT_TRUE(AnswerNameDialog(s.X.Display, "^Save As$", second));
    ASSERT_TRUE(WaitFor([&] { return !separatemacros_e2e::PdfText(second).isEmpty(); }, 15000));
    const QStringList got = separatemacros_e2e::PdfText(second).split(u'\f', Qt::SkipEmptyParts);
    EXPECT_EQ(got.size(), 1);
    const QRegularExpression row("Row\\d{4}");
    EXPECT_EQ(got.value(0).trimmed().section(u'\n', 0, 0).trimmed(), pages[1].trimmed().section(u'\n', 0, 0).trimmed());
    EXPECT_EQ(got.value(0).count(row), pages[1].count(row));
    EXPECT_FALSE(got.value(0).contains("Row1001"));

    // An empty page field: a message, no file dialog, no print.
    ASSERT_TRUE(openPrint(mark));
    click(separatemacros_e2e::PrintControl(s, "PrintPages", mark));
    typeInto("EditFrom", mark, "");
    click(separatemacros_e2e::PrintControl(s, "btnOk", mark));
    qulonglong told = 0;
    EXPECT_TRUE(WaitFor([&] {
        const QString ids = Xdotool(s.X.Display, {"search", "--onlyvisible", "--name", "."}, 3000);
        for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts)) {
            const QString name = WindowCaption(s.X.Display, id.toULongLong());
            if (name != "Print" && !name.contains("c.txt") && !name.startsWith("Quillon") && !name.isEmpty()) told = id.toULongLong();
        }
        return told != 0;
    }, 5000)) << "no message for the empty page field";
    s.Shot("separate-window-print-empty-pages", told ? told : own);
    EXPECT_EQ(WindowByName(s.X.Display, "^Save As$"), 0u);
    if (told) e2e::Keys(s.X.Display, told, {"Return"});
}

// Tools > Expression evaluator in the separate window: "2,5*2" replaced by "5", "1+1=" given its result, "Pi*r*r"
// asking "r = ?" and 2 giving the circle's area, "1+" told and left as it is.
TEST(SeparateWindowMacrosXvfb, EvaluatingExpressionsInTheWindow) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString e = docs.path() + "/e.txt";
    PutTestFile(e, "2,5*2");
    separatemacros_e2e::TRun s({e});
    ASSERT_TRUE(s.Ok) << s.Q->readAll().constData();
    const qulonglong own = s.OpenInNewWindow(e);
    ASSERT_NE(own, 0u);
    Xdotool(s.X.Display, {"mousemove", "--window", QString::number(own), "300", "200", "click", "1"});
    QThread::msleep(300);
    const auto focus = [&] { return Xdotool(s.X.Display, {"getwindowfocus"}, 2000).trimmed().toULongLong(); };
    // Types Text over the whole document, selects it, and runs the evaluator's entry Entry.
    const auto evaluate = [&](const QString& Text, const char* Entry) {
        e2e::Keys(s.X.Display, own, {"ctrl+a"});
        if (!Text.isEmpty()) Xdotool(s.X.Display, {"type", "--delay", "30", Text});
        e2e::Keys(s.X.Display, own, {"ctrl+a"});
        QThread::msleep(200);
        EXPECT_TRUE(e2e::ChooseMenuEntry(s.X.Display, own, s.Copy.TraceFile(), {"emTools", "emtEvaluate", Entry})) << Entry;
        QThread::msleep(400);
    };
    const auto savedAs = [&](const QByteArray& Want) {
        e2e::Keys(s.X.Display, own, {"ctrl+s"});
        return WaitFor([&] { return ReadAll(e) == Want; }, 5000);
    };
    evaluate(QString(), "EvaluateAndReplaceAction");
    EXPECT_TRUE(savedAs("5")) << ReadAll(e).constData();
    evaluate("1+1=", "EvaluateAndPasteAction");
    EXPECT_TRUE(savedAs("1+1=2")) << ReadAll(e).constData();
    evaluate("Pi*r*r", "EvaluateAndReplaceAction");
    ASSERT_TRUE(WaitFor([&] { return focus() != own && focus() != 0; }, 5000)) << "no question for r";
    QThread::msleep(300);
    const qulonglong question = focus();
    s.Shot("separate-window-evaluator-question", question);
    Xdotool(s.X.Display, {"type", "--delay", "30", "2"});
    Xdotool(s.X.Display, {"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return focus() != question; }, 5000));
    EXPECT_TRUE(savedAs(QLocale().toString(12.5663706143592, 'g', 15).toUtf8())) << ReadAll(e).constData();
    evaluate("1+", "EvaluateAndReplaceAction");
    qulonglong told = 0;
    EXPECT_TRUE(WaitFor([&] { return (told = focus()) != own && told != 0; }, 5000)) << "the evaluator's message";
    s.Shot("separate-window-evaluator-error", told);
    if (told && told != own) Xdotool(s.X.Display, {"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return focus() != told; }, 5000));
    EXPECT_TRUE(savedAs("1+")) << ReadAll(e).constData();
}

// Search > Next occurrence (Ctrl+Shift+Down) in the window at the last "foo": the question whether to go on from
// the start, Yes selects the first "foo" of the window's document.
TEST(SeparateWindowMacrosXvfb, NextOccurrenceAsksAndWrapsRound) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString n = docs.path() + "/n.txt";
    PutTestFile(n, "foo a\nfoo b\nfoo c\n");
    separatemacros_e2e::TRun s({n});
    ASSERT_TRUE(s.Ok) << s.Q->readAll().constData();
    const qulonglong own = s.OpenInNewWindow(n);
    ASSERT_NE(own, 0u);
    Xdotool(s.X.Display, {"mousemove", "--window", QString::number(own), "300", "200", "click", "1"});
    QThread::msleep(300);
    const auto focus = [&] { return Xdotool(s.X.Display, {"getwindowfocus"}, 2000).trimmed().toULongLong(); };
    // The caret inside the last "foo".
    e2e::Keys(s.X.Display, own, {"ctrl+End", "Up", "Home", "Right", "ctrl+shift+Down"});
    qulonglong question = 0;
    ASSERT_TRUE(WaitFor([&] { return (question = focus()) != own && question != 0; }, 5000)) << "no question at the end";
    QThread::msleep(300);
    s.Shot("separate-window-next-occurrence", question);
    Xdotool(s.X.Display, {"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return focus() != question; }, 5000));
    // The first "foo" is selected: typing replaces it.
    e2e::Keys(s.X.Display, own, {"X", "ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return separatemacros_e2e::Text(n) == "X a\nfoo b\nfoo c\n"; }, 5000))
        << separatemacros_e2e::Text(n).toStdString();
}

// With [Search] Continue off, Next occurrence at the last "foo" neither asks nor moves: the caret stays inside it.
TEST(SeparateWindowMacrosXvfb, NextOccurrenceWithContinueOffStays) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString n = docs.path() + "/n.txt";
    PutTestFile(n, "foo a\nfoo b\nfoo c\n");
    separatemacros_e2e::TRun s({n}, "[Search]\r\nContinue=0\r\n");
    ASSERT_TRUE(s.Ok) << s.Q->readAll().constData();
    const qulonglong own = s.OpenInNewWindow(n);
    ASSERT_NE(own, 0u);
    Xdotool(s.X.Display, {"mousemove", "--window", QString::number(own), "300", "200", "click", "1"});
    QThread::msleep(300);
    const auto focus = [&] { return Xdotool(s.X.Display, {"getwindowfocus"}, 2000).trimmed().toULongLong(); };
    e2e::Keys(s.X.Display, own, {"ctrl+End", "Up", "Home", "Right", "ctrl+shift+Down"});
    // No question comes (a wrong one would take the focus within this time).
    EXPECT_FALSE(WaitFor([&] { return focus() != own && focus() != 0; }, 2500)) << "a question came";
    e2e::Keys(s.X.Display, own, {"X", "ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return separatemacros_e2e::Text(n) == "foo a\nfoo b\nfXoo c\n"; }, 5000))
        << separatemacros_e2e::Text(n).toStdString();
}

namespace separatemacros_e2e {

// Search > Highlight > Highlight expressions in the separate window Own: its entries found in the trace of the
// window's menus; the dialog's first row clicked, its mark toggled with Space, the dialog confirmed with Enter.
bool ToggleFirstExpression(TRun& S, qulonglong Own) {
    const auto last = [&](qsizetype Mark, const QString& Start) {
        QString found;
        for (const QString& line : S.Trace().mid(Mark).split(u'\n'))
            if (line.contains(Start)) found = line;
        return found;
    };
    const auto click = [&](const QRect& R) {
        Xdotool(S.X.Display, {"mousemove", QString::number(R.center().x()), QString::number(R.center().y()), "click", "1"});
    };
    const auto failed = [&](const char* Step) {
        S.Shot(QStringLiteral("separate-window-highlight-failed"), WindowByName(S.X.Display, ".", 0));
        ADD_FAILURE() << Step;
        return false;
    };
    qsizetype mark = S.Trace().size();
    e2e::Keys(S.X.Display, Own, {"alt+s"});
    const QString sub = "ExternalMemoForm - emSearch - emsHighlight |", item = "ExternalMemoForm - emsHighlight - HighlightExpressionAction |";
    if (!WaitFor([&] { return !last(mark, sub).isEmpty(); }, 5000)) return failed("no Search menu");
    click(EditorRect(last(mark, sub)));
    if (!WaitFor([&] { return !last(mark, item).isEmpty(); }, 5000)) return failed("no Highlight submenu");
    const QRect entry = EditorRect(last(mark, item));
    mark = S.Trace().size();
    click(entry);
    if (!WaitFor([&] { return !last(mark, "| ListBox | Rect=").isEmpty(); }, 8000)) return failed("no dialog");
    const QString line = last(mark, "| ListBox | Rect=");
    const QString title = line.section(QStringLiteral("Dialog "), 1).section(QStringLiteral(" | ListBox"), 0, 0);
    const qulonglong dialog = WindowByName(S.X.Display, "^" + QRegularExpression::escape(title) + "$");
    if (!dialog) return failed(qPrintable("no dialog window " + title));
    const QRect list = EditorRect(line);   // within the dialog
    Xdotool(S.X.Display, {"mousemove", "--window", QString::number(dialog), QString::number(list.left() + 60),
                          QString::number(list.top() + 10), "click", "1"});
    QThread::msleep(300);
    Xdotool(S.X.Display, {"key", "space"});
    QThread::msleep(300);
    Xdotool(S.X.Display, {"key", "Return"});
    if (!WaitFor([&] { return WindowByName(S.X.Display, "^" + QRegularExpression::escape(title) + "$") == 0; }, 5000))
        return failed("the dialog stays");
    return true;
}

// The pixels of the window's picture in the colour of the expressions' highlight (dark red, the default).
int HighlightPixels(TRun& S, qulonglong Of, const QString& Name) {
    // On top first: the parts of a covered window come out black.
    Xdotool(S.X.Display, {"windowraise", QString::number(Of)});
    QThread::msleep(600);
    S.Shot(Name, Of);
    const QImage shot(qEnvironmentVariable("QV_SHOTS", S.Copy.Root()) + "/" + Name + ".png");
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() > 100 && c.green() < 40 && c.blue() < 40) ++n;
        }
    return n;
}

}  // namespace separatemacros_e2e

// Search > Highlight expressions: an expression of the list ticked in two separate windows highlights it in both;
// unticked in one, its highlight goes from that editor only.
TEST(SeparateWindowMacrosXvfb, UntickingAnExpressionRemovesItsHighlightFromThisEditorOnly) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString o = docs.path() + "/o.txt", h = docs.path() + "/h.txt";
    PutTestFile(o, "foo bar foo\n");
    PutTestFile(h, "foo bar foo\n");
    separatemacros_e2e::TRun s({h, o}, "[AdvFind]\r\nHighlightExpressions=foo\r\n");
    ASSERT_TRUE(s.Ok) << s.Q->readAll().constData();
    // (o's tab is the one traced at the start; with it gone to its window, h's tab shows)
    const qulonglong own = s.OpenInNewWindow(o);
    ASSERT_NE(own, 0u) << s.Trace().split(u'\n').filter("Tab").join(u'\n').toStdString();
    // The main window back on top: the first window may cover its tabs.
    Xdotool(s.X.Display, {"windowraise", QString::number(s.Window)});
    QThread::msleep(500);
    const qulonglong other = s.OpenInNewWindow(h);
    ASSERT_NE(other, 0u) << s.Trace().split(u'\n').filter("Tab").join(u'\n').toStdString();
    const int plain = separatemacros_e2e::HighlightPixels(s, own, "separate-window-highlight-none");
    for (qulonglong w : {own, other}) {
        Xdotool(s.X.Display, {"mousemove", "--window", QString::number(w), "300", "200", "click", "1"});
        QThread::msleep(300);
        ASSERT_TRUE(separatemacros_e2e::ToggleFirstExpression(s, w)) << s.Trace().right(3000).toStdString();
    }
    // (each look waits for a repaint that a loaded machine may delay)
    const auto highlighted = [&](qulonglong W, const QString& Name) {
        return separatemacros_e2e::HighlightPixels(s, W, Name) > plain + 100;
    };
    ASSERT_TRUE(WaitFor([&] { return highlighted(own, "separate-window-highlight-ticked"); }, 8000)) << "no highlight after ticking";
    Xdotool(s.X.Display, {"mousemove", "--window", QString::number(own), "300", "200", "click", "1"});
    QThread::msleep(300);
    ASSERT_TRUE(separatemacros_e2e::ToggleFirstExpression(s, own)) << s.Trace().right(3000).toStdString();
    EXPECT_TRUE(WaitFor([&] { return !highlighted(own, "separate-window-highlight-unticked"); }, 8000));
    EXPECT_TRUE(highlighted(other, "separate-window-highlight-other"));
}

// Tools > Command prompt in the window: the terminal (a stand-in script named in [Tools] Command) starts in the
// document's folder, Quillon's own working folder stays where it was.
TEST(SeparateWindowMacrosXvfb, CommandPromptStartsInTheDocumentsFolder) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString folder = docs.path() + "/sub", doc = folder + "/a.txt", mark = docs.path() + "/cwd.txt";
    PutTestFile(doc, "text\n");
    const QString script = docs.path() + "/terminal.sh";
    PutTestFile(script, ("#!/bin/sh\npwd > '" + mark + "'\n").toUtf8());
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    separatemacros_e2e::TRun s({doc}, "[Tools]\r\nCommand=" + script + "\r\n");
    ASSERT_TRUE(s.Ok) << s.Q->readAll().constData();
    const QString before = QFileInfo("/proc/" + QString::number(s.Q->processId()) + "/cwd").canonicalFilePath();
    ASSERT_FALSE(before.isEmpty());
    const qulonglong own = s.OpenInNewWindow(doc);
    ASSERT_NE(own, 0u);
    Xdotool(s.X.Display, {"mousemove", "--window", QString::number(own), "300", "200", "click", "1"});
    QThread::msleep(300);
    // Tools > Terminal...
    ASSERT_TRUE(e2e::ChooseMenuEntry(s.X.Display, own, s.Copy.TraceFile(), {"emTools", "OpenCmdPromptAction"}));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(mark).size() > 0; }, 10000)) << "the terminal did not start";
    EXPECT_EQ(QDir(QString::fromUtf8(ReadAll(mark)).trimmed()).canonicalPath(), QDir(folder).canonicalPath());
    EXPECT_EQ(QFileInfo("/proc/" + QString::number(s.Q->processId()) + "/cwd").canonicalFilePath(), before);
}

// Format > Insert line breaks... in the window at column 40 with two lines of five selected splits only those
// two; Format > Remove line breaks... joins each paragraph into one line and keeps the blank line between them.
TEST(SeparateWindowMacrosXvfb, WrapAtAColumnAndUnwrap) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString w = docs.path() + "/w.txt";
    const QString line = "alpha beta gamma delta epsilon zeta eta theta iota kappa";  // 56 characters
    PutTestFile(w, (QStringList{line, line, line, "", line}.join("\n") + "\n").toUtf8());
    separatemacros_e2e::TRun s({w});
    ASSERT_TRUE(s.Ok) << s.Q->readAll().constData();
    const qulonglong own = s.OpenInNewWindow(w);
    ASSERT_NE(own, 0u);
    Xdotool(s.X.Display, {"mousemove", "--window", QString::number(own), "300", "200", "click", "1"});
    QThread::msleep(300);
    e2e::Keys(s.X.Display, own, {"ctrl+Home", "Down", "shift+Down", "shift+End"});
    // Format > Insert line breaks... or Remove line breaks...
    const auto format = [&](const char* Entry) {
        EXPECT_TRUE(e2e::ChooseMenuEntry(s.X.Display, own, s.Copy.TraceFile(), {"emFormat", Entry})) << Entry;
    };
    const qsizetype mark = s.Trace().size();
    format("WrapLinesAtMarginAction");
    const auto control = [&](const QString& Name) {
        QString last;
        for (const QString& l : s.Trace().mid(mark).split(u'\n'))
            if (l.startsWith("WrapLinesForm - " + Name + " |")) last = l;
        return last;
    };
    ASSERT_TRUE(WaitFor([&] { return s.Trace().mid(mark).count("WrapLinesForm - txtColumn |") >= 2; }, 8000)) << "no wrap dialog";
    const QRect radio = EditorRect(control("rbWrapAtColumn")), column = EditorRect(control("txtColumn"));
    Xdotool(s.X.Display, {"mousemove", QString::number(radio.left() + 8), QString::number(radio.center().y()), "click", "1"});
    QThread::msleep(200);
    Xdotool(s.X.Display, {"mousemove", QString::number(column.center().x()), QString::number(column.center().y()), "click", "1"});
    Xdotool(s.X.Display, {"key", "--clearmodifiers", "ctrl+a"});
    Xdotool(s.X.Display, {"type", "--delay", "20", "40"});
    Xdotool(s.X.Display, {"key", "Return"});
    QThread::msleep(500);
    e2e::Keys(s.X.Display, own, {"ctrl+s"});
    QStringList lines;
    EXPECT_TRUE(WaitFor([&] {
        lines = separatemacros_e2e::Text(w).split(u'\n');
        return lines.size() == 8;
    }, 5000)) << separatemacros_e2e::Text(w).toStdString();
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], line);
    for (int i = 1; i <= 4; ++i) EXPECT_LE(lines[i].size(), 40) << i;
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], line);

    // Remove line breaks on the whole document, the question answered with its first button.
    e2e::Keys(s.X.Display, own, {"ctrl+Home"});
    const auto focus = [&] { return Xdotool(s.X.Display, {"getwindowfocus"}, 2000).trimmed().toULongLong(); };
    format("UnwrapLinesAction");
    qulonglong question = 0;
    ASSERT_TRUE(WaitFor([&] { return (question = focus()) != own && question != 0; }, 5000)) << "no question";
    QThread::msleep(300);
    s.Shot("separate-window-unwrap-question", question);
    Xdotool(s.X.Display, {"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return focus() != question; }, 5000));
    e2e::Keys(s.X.Display, own, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] {
        lines = separatemacros_e2e::Text(w).split(u'\n');
        return lines.size() == 4;
    }, 5000)) << separatemacros_e2e::Text(w).toStdString();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].simplified(), QStringList(3, line).join(' '));
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], line);
}

// Format > Insert line breaks... at column 40 over lines that are all shorter splits nothing: the document stays
// unmodified (the window's File > Save stays disabled) and nothing reaches the disk. Typing a letter afterwards
// enables Save, which shows the menu tells the state.
TEST(SeparateWindowMacrosXvfb, AWrapThatSplitsNothingLeavesTheDocumentUnmodified) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString w = docs.path() + "/short.txt";
    const QByteArray original = "one two\nthree four\nfive\n";
    PutTestFile(w, original);
    separatemacros_e2e::TRun s({w});
    ASSERT_TRUE(s.Ok) << s.Q->readAll().constData();
    const qulonglong own = s.OpenInNewWindow(w);
    ASSERT_NE(own, 0u);
    Xdotool(s.X.Display, {"mousemove", "--window", QString::number(own), "300", "200", "click", "1"});
    QThread::msleep(300);
    e2e::Keys(s.X.Display, own, {"ctrl+Home"});
    // The File menu opened and closed again: the traced Enabled= of its Save entry, or -1.
    const auto saveEnabled = [&] {
        const qsizetype at = s.Trace().size();
        e2e::Keys(s.X.Display, own, {"alt+f"});
        const QString entry = "ExternalMemoForm - emFile - SaveAction | Enabled=";
        int state = -1;
        WaitFor([&] {
            const QString t = s.Trace().mid(at);
            const qsizetype i = t.lastIndexOf(entry);
            if (i >= 0) state = t.mid(i + entry.size(), 1).toInt();
            return i >= 0;
        }, 5000);
        Xdotool(s.X.Display, {"key", "Escape"});
        QThread::msleep(300);
        // The menu bar keeps the keyboard after Escape: a click gives it back to the editor.
        Xdotool(s.X.Display, {"mousemove", "--window", QString::number(own), "300", "200", "click", "1"});
        QThread::msleep(300);
        return state;
    };
    ASSERT_EQ(saveEnabled(), 0);

    const qsizetype mark = s.Trace().size();
    ASSERT_TRUE(e2e::ChooseMenuEntry(s.X.Display, own, s.Copy.TraceFile(), {"emFormat", "WrapLinesAtMarginAction"}));
    const auto control = [&](const QString& Name) {
        QString last;
        for (const QString& l : s.Trace().mid(mark).split(u'\n'))
            if (l.startsWith("WrapLinesForm - " + Name + " |")) last = l;
        return last;
    };
    ASSERT_TRUE(WaitFor([&] { return s.Trace().mid(mark).count("WrapLinesForm - txtColumn |") >= 2; }, 8000)) << "no wrap dialog";
    const QRect radio = EditorRect(control("rbWrapAtColumn")), column = EditorRect(control("txtColumn"));
    Xdotool(s.X.Display, {"mousemove", QString::number(radio.left() + 8), QString::number(radio.center().y()), "click", "1"});
    QThread::msleep(200);
    Xdotool(s.X.Display, {"mousemove", QString::number(column.center().x()), QString::number(column.center().y()), "click", "1"});
    Xdotool(s.X.Display, {"key", "--clearmodifiers", "ctrl+a"});
    Xdotool(s.X.Display, {"type", "--delay", "20", "40"});
    ASSERT_TRUE(WaitFor([&] {
        return control("rbWrapAtColumn").contains("Checked=1") && control("txtColumn").trimmed().endsWith("| Text=40");
    }, 5000)) << control("rbWrapAtColumn").toStdString() << "\n" << control("txtColumn").toStdString();
    Xdotool(s.X.Display, {"key", "Return"});
    // The open dialog is traced every 500 ms: a quiet second means it is gone.
    ASSERT_TRUE(WaitFor([&] {
        const qsizetype at = s.Trace().size();
        QThread::msleep(1000);
        return !s.Trace().mid(at).contains("WrapLinesForm - ");
    }, 8000)) << "the wrap dialog stayed";
    EXPECT_EQ(saveEnabled(), 0) << "the wrap marked the document modified";
    EXPECT_EQ(ReadAll(w), original);

    e2e::Keys(s.X.Display, own, {"x"});
    EXPECT_TRUE(WaitFor([&] { return saveEnabled() == 1; }, 8000)) << "Save does not follow the modified state";
    EXPECT_EQ(ReadAll(w), original);
}

// Format > Sort > Sort... opened from the window and used there; with the dialog still open the window is closed,
// and the main window's Format > Sort > Sort... brings up the one dialog, whose Sort now sorts the main window's
// document (the window's editor is gone from the dialog's reach).
TEST(SeparateWindowMacrosXvfb, SortDialogOutlivesTheWindowAndSortsTheMainDocument) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString a = docs.path() + "/a.txt", b = docs.path() + "/b.txt";
    PutTestFile(a, "pear\napple\nmango");
    PutTestFile(b, "zulu\nalpha\nkilo");
    separatemacros_e2e::TRun s({a, b});
    ASSERT_TRUE(s.Ok) << s.Q->readAll().constData();
    const qulonglong own = s.OpenInNewWindow(b);
    ASSERT_NE(own, 0u);
    Xdotool(s.X.Display, {"mousemove", "--window", QString::number(own), "300", "200", "click", "1"});
    QThread::msleep(300);
    // The last Sort button of the dialog traced after Since, or an empty rectangle.
    const auto sortButton = [&](qsizetype Since) {
        QRect r;
        for (const QString& l : s.Trace().mid(Since).split(u'\n'))
            if (l.startsWith("SortForm - btnSort |")) r = EditorRect(l);
        return r;
    };
    const auto clickSort = [&](qsizetype Since) {
        QRect r;
        if (!WaitFor([&] { return (r = sortButton(Since)).width() > 0; }, 8000)) return false;
        QThread::msleep(300);
        Xdotool(s.X.Display, {"mousemove", QString::number(r.center().x()), QString::number(r.center().y()), "click", "1"});
        QThread::msleep(500);
        return true;
    };

    // In the window: Format > Sort > Sort...
    qsizetype mark = s.Trace().size();
    ASSERT_TRUE(e2e::ChooseMenuEntry(s.X.Display, own, s.Copy.TraceFile(), {"emFormat", "emfSort", "SortAction"}));
    ASSERT_TRUE(clickSort(mark)) << "no sort dialog from the window";
    s.Shot("separate-window-sort-dialog", s.Window);
    e2e::Keys(s.X.Display, own, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(b) == "alpha\nkilo\nzulu"; }, 5000)) << ReadAll(b).constData();

    // File > Close with the dialog left open.
    ASSERT_TRUE(e2e::ChooseMenuEntry(s.X.Display, own, s.Copy.TraceFile(), {"emFile", "CloseAction"}));
    ASSERT_TRUE(WaitFor([&] { return WindowByName(s.X.Display, "^" + QRegularExpression::escape(b) + "$") == 0; }, 8000))
        << "the window did not close";
    QThread::msleep(500);

    // The main window on a.txt: its tab clicked, then Format > Sort > Sort... and the dialog's Sort.
    QRect tab;
    for (const QString& line : s.Trace().split(u'\n'))
        if (line.contains("PageControlChanged() - Tab: " + a)) tab = EditorRect(line);
    ASSERT_GT(tab.width(), 0);
    mark = s.Trace().size();
    Xdotool(s.X.Display, {"mousemove", "--window", QString::number(s.Window), QString::number(tab.center().x()),
                          QString::number(tab.center().y()), "click", "1"});
    ASSERT_TRUE(WaitFor([&] { return s.Trace().mid(mark).contains("PageControlChanged() - Active: " + a); }, 8000));
    QThread::msleep(300);
    mark = s.Trace().size();
    ASSERT_TRUE(e2e::ChooseMenuEntry(s.X.Display, s.Window, s.Copy.TraceFile(), {"FormatMenu", "mFormatSort", "ElMenuItem184"}));
    ASSERT_TRUE(clickSort(mark)) << "no sort dialog from the main window";
    EXPECT_TRUE(s.Q->state() == QProcess::Running) << "Quillon ended";
    e2e::Keys(s.X.Display, s.Window, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(a) == "apple\nmango\npear"; }, 5000)) << ReadAll(a).constData();
    EXPECT_EQ(ReadAll(b), "alpha\nkilo\nzulu");
}

// Quitting from the main window while a document is edited in its own window: the document comes back to its tab,
// the save question names it, Yes saves it and the program ends (the window used to stay, the edit unasked for).
TEST(SeparateWindowMacrosXvfb, QuittingAsksForTheSeparateWindowsDocumentAndSavesIt) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString a = docs.path() + "/a.txt";
    PutTestFile(a, "one\n");
    separatemacros_e2e::TRun s({a});
    ASSERT_TRUE(s.Ok) << s.Q->readAll().constData();
    const qulonglong own = s.OpenInNewWindow(a);
    ASSERT_NE(own, 0u);
    Xdotool(s.X.Display, {"mousemove", "--window", QString::number(own), "300", "200", "click", "1"});
    QThread::msleep(300);
    e2e::Keys(s.X.Display, own, {"ctrl+End"});
    Xdotool(s.X.Display, {"type", "--delay", "40", "two"});
    QThread::msleep(300);
    e2e::Keys(s.X.Display, s.Window, {"ctrl+q"});
    qulonglong box = 0;
    ASSERT_TRUE(WaitFor([&] { return (box = WindowByName(s.X.Display, "^Qv Quillon Message$")) != 0; }, 10000))
        << s.Trace().right(3000).toStdString();
    EXPECT_EQ(WindowByName(s.X.Display, "^" + QRegularExpression::escape(a) + "$"), 0u) << "the separate window is still open";
    e2e::Keys(s.X.Display, box, {"Return"});  // Yes
    EXPECT_TRUE(s.Q->waitForFinished(15000)) << "the program still runs";
    EXPECT_EQ(separatemacros_e2e::Text(a), "one\ntwo");
}

// Replace all from the window's own bar, under a window manager: the window stays the active one, the result is in
// its own status bar (traced), and the replaced text is saved from it.
TEST(SeparateWindowMacrosXvfb, ReplaceAllKeepsTheWindowInFront) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString a = docs.path() + "/replace.txt";
    PutTestFile(a, "foo bar foo\nfoo\n");
    separatemacros_e2e::TRun s({a}, QString(), true);
    ASSERT_TRUE(s.Ok) << s.Q->readAll().constData();
    const qulonglong own = s.OpenFocused(a);
    ASSERT_NE(own, 0u);
    const qsizetype mark = s.Trace().size();
    e2e::Keys(s.X.Display, own, {"ctrl+r"});
    QRect all;
    ASSERT_TRUE(WaitFor([&] { return (all = LastTracedRect(s.Copy.TraceFile(), "ExternalSearchPanel - btnReplaceAll | Rect=", mark)).isValid(); }, 8000))
        << s.Trace().mid(mark).toStdString();
    Xdotool(s.X.Display, {"type", "--delay", "30", "foo"});
    const QRect box = LastTracedRect(s.Copy.TraceFile(), "ExternalSearchPanel - cboReplace | Rect=", mark);
    ASSERT_TRUE(box.isValid());
    Xdotool(s.X.Display, {"mousemove", QString::number(box.center().x()), QString::number(box.center().y()), "click", "1"});
    QThread::msleep(300);
    Xdotool(s.X.Display, {"type", "--delay", "30", "baz"});
    QThread::msleep(200);
    Xdotool(s.X.Display, {"mousemove", QString::number(all.center().x()), QString::number(all.center().y()), "click", "1"});
    ASSERT_TRUE(WaitFor([&] { return s.Trace().mid(mark).contains("ReplaceResult | "); }, 10000)) << s.Trace().mid(mark).toStdString();
    QThread::msleep(800);
    EXPECT_EQ(Xdotool(s.X.Display, {"getactivewindow"}).trimmed().toULongLong(), own) << "the window lost the activation";
    // The window manager's stacking, bottom first: the window stays above the main window.
    QList<qulonglong> stacking;
    for (const QString& id : s.XProp({"-root", "_NET_CLIENT_LIST_STACKING"}).section(u'#', 1).split(u',', Qt::SkipEmptyParts))
        stacking << id.trimmed().toULongLong(nullptr, 16);
    ASSERT_TRUE(stacking.contains(own) && stacking.contains(s.Window)) << QString::number(own).toStdString();
    EXPECT_GT(stacking.indexOf(own), stacking.indexOf(s.Window)) << "the window went behind the main window";
    s.Shot("separate-window-replace-all", 0);
    e2e::Keys(s.X.Display, own, {"ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return separatemacros_e2e::Text(a) == "baz bar baz\nbaz\n"; }, 5000)) << separatemacros_e2e::Text(a).toStdString();
}

// Find in the separate window from its end: the question to go on from the other end belongs to the window (the
// window manager keeps it and the window over the main window), and a text that is not there is then told in the
// window's own status bar.
TEST(SeparateWindowMacrosXvfb, FindAsksOverTheWindowAndReportsInItsStatusBar) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    QTemporaryDir docs;
    const QString a = docs.path() + "/find.txt";
    PutTestFile(a, "foo bar\nbar\n");
    separatemacros_e2e::TRun s({a}, QString(), true);
    ASSERT_TRUE(s.Ok) << s.Q->readAll().constData();
    const qulonglong own = s.OpenFocused(a);
    ASSERT_NE(own, 0u);
    e2e::Keys(s.X.Display, own, {"ctrl+End"});
    const qsizetype mark = s.Trace().size();
    e2e::Keys(s.X.Display, own, {"ctrl+f"});
    QThread::msleep(500);
    Xdotool(s.X.Display, {"key", "ctrl+a"});
    Xdotool(s.X.Display, {"type", "--delay", "30", "zzz"});
    Xdotool(s.X.Display, {"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return s.Trace().mid(mark).contains("Prompt() - "); }, 10000)) << s.Trace().mid(mark).toStdString();
    qulonglong box = 0;
    ASSERT_TRUE(WaitFor([&] {
        box = Xdotool(s.X.Display, {"getactivewindow"}).trimmed().toULongLong();
        return box != 0 && box != own && box != s.Window;
    }, 10000));
    const QString transient = s.XProp({"-id", QString::number(box), "WM_TRANSIENT_FOR"});
    EXPECT_EQ(transient.section(u'#', 1).trimmed().toULongLong(nullptr, 16), own) << transient.toStdString();
    s.Shot("separate-window-find-question", 0);
    // Yes: from the top, and still nothing.
    Xdotool(s.X.Display, {"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return s.Trace().mid(mark).contains("Report | Cannot find zzz"); }, 10000)) << s.Trace().mid(mark).toStdString();
    EXPECT_TRUE(WaitFor([&] { return Xdotool(s.X.Display, {"getactivewindow"}).trimmed().toULongLong() == own; }, 5000))
        << "the window lost the activation";
    QThread::msleep(300);
    s.Shot("separate-window-find-not-found", 0);
}
