// The real program printing under Xvfb: File > Print... through "Print to PDF" writes the active document's PDF,
// File > Print preview shows its pages, Abort in the progress window of a long document writes nothing; File >
// Export writes HTML with the syntax colours and RTF and leaves the document unmodified; Edit > Copy special >
// Html puts text/html on the X clipboard.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace {

QByteArray RunWithDisplay(const QString& Display, const QString& Program, const QStringList& Args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", Display);
    p.setProcessEnvironment(env);
    p.start(Program, Args);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

const char kSample[] =
    "// A sample for printing.\n#include <cstdio>\n\nint main() {\n    const char* s = \"printed\"; // \xC3\xBC\n"
    "    return 42;\n}\n";

struct TPrintingSession {
    TPortableCopy Copy;
    TXvfb X;
    TChild Q;
    qulonglong Window = 0;
    QString Docs;

    void Start(const QStringList& Files) {
        ASSERT_TRUE(Copy.Ok);
        Copy.EnableTrace(true);
        ASSERT_TRUE(Copy.InstallDataFolder(QStringLiteral(
            "[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.cpp=cpp\r\n[cpp]\r\nFile=cpp.syx\r\n[Syntaxlist]\r\nList=cpp\r\nCount=1\r\n"
            "[Printing]\r\nHeaderLeft=$(FileName)\r\nFooterCenter=$(PageNumber) / $(TotalPage)\r\n")));
        ASSERT_TRUE(X.Start());
        Copy.Start(Q, Files, Copy.Environment("xcb", X.Display));
        ASSERT_TRUE(WaitFor([&] { return (Window = WindowByName(X.Display, "Quillon - ", 400)) != 0; }, 20000))
            << Q->readAll().constData();
        QThread::msleep(500);
    }
    // A File menu entry (Path: its submenus and the entry, by name); Expect: the window it opens.
    bool FileMenu(const QStringList& Path, const QString& Expect) {
        return ChooseMenuEntry(X.Display, Window, Copy.TraceFile(), QStringList{"FileMenu"} + Path) &&
               WaitFor([&] { return WindowByName(X.Display, Expect) != 0; }, 20000);
    }
    bool Confirm(const QString& Title) {
        const qulonglong w = WindowByName(X.Display, Title);
        if (!w) return false;
        Keys(X.Display, w, {"Return"});
        return WaitFor([&] { return WindowByName(X.Display, Title) == 0; }, 5000);
    }
    void Quit() {
        Keys(X.Display, Window, {"ctrl+q"});
        EXPECT_TRUE(Q->waitForFinished(10000)) << "a question kept the program open";
    }
};

QString PdfText(const QString& Pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", Pdf, "-"});
    return p.waitForFinished(20000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

}  // namespace

TEST(PrintingXvfb, PrintToPdfWritesTheDocumentPreviewShowsItAndAbortWritesNothing) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "poppler-utils are not installed";
    TPrintingSession s;
    const QString docs = s.Copy.Root() + "/docs";
    const QString sample = docs + "/sample.cpp", longDoc = docs + "/long.cpp";
    PutTestFile(sample, kSample);
    QByteArray lines;
    for (int i = 0; i < 400000; ++i) lines += "int value" + QByteArray::number(i) + " = " + QByteArray::number(i) + ";\n";
    PutTestFile(longDoc, lines);
    ASSERT_NO_FATAL_FAILURE(s.Start({longDoc, sample}));
    ASSERT_TRUE(WaitFor([&] { return WindowCaption(s.X.Display, s.Window).endsWith("sample.cpp"); }, 10000));

    // File > Print... with "Print to PDF": the dialog, then the file name.
    ASSERT_TRUE(s.FileMenu({"FilePrint"}, "^Print$"));
    ASSERT_TRUE(s.Confirm("^Print$"));
    const QString pdf = docs + "/printed.pdf";
    ASSERT_TRUE(AnswerNameDialog(s.X.Display, "^Save As$", pdf));
    ASSERT_TRUE(WaitFor([&] { return PdfText(pdf).contains("printed"); }, 15000));
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains("sample.cpp")) << text.toStdString();
    EXPECT_TRUE(text.contains("1 / 1")) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("5: +const char\\* s = \"printed\";"))) << text.toStdString();

    // File > Print preview: the preview window with the pages, closed with Escape.
    ASSERT_TRUE(s.FileMenu({"FilePrintPreview"}, "^Print$"));
    ASSERT_TRUE(s.Confirm("^Print$"));
    qulonglong preview = 0;
    ASSERT_TRUE(WaitFor([&] { return (preview = WindowByName(s.X.Display, "^Print Preview$")) != 0; }, 10000));
    Keys(s.X.Display, preview, {"Escape"});
    EXPECT_TRUE(WaitFor([&] { return WindowByName(s.X.Display, "^Print Preview$") == 0; }, 5000));

    // The long document: Abort in the progress window stops the layout and no file is written.
    Keys(s.X.Display, s.Window, {"ctrl+Tab"});
    ASSERT_TRUE(WaitFor([&] { return WindowCaption(s.X.Display, s.Window).endsWith("long.cpp"); }, 10000));
    ASSERT_TRUE(s.FileMenu({"FilePrint"}, "^Print$"));
    ASSERT_TRUE(s.Confirm("^Print$"));
    const QString aborted = docs + "/aborted.pdf";
    ASSERT_TRUE(AnswerNameDialog(s.X.Display, "^Save As$", aborted));
    qulonglong progress = 0;
    ASSERT_TRUE(WaitFor([&] { return (progress = WindowByName(s.X.Display, "^Printing\\.\\.\\.$")) != 0; }, 10000));
    Keys(s.X.Display, progress, {"Return"});
    EXPECT_TRUE(WaitFor([&] { return WindowByName(s.X.Display, "^Printing\\.\\.\\.$") == 0; }, 20000));
    QThread::msleep(1500);
    EXPECT_FALSE(QFile::exists(aborted));
    s.Quit();
}

// Japanese text printed to PDF can be searched there: its text layer holds the ideographs as written.
TEST(PrintingXvfb, APdfOfJapaneseTextHoldsThatText) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "poppler-utils are not installed";
    TPrintingSession s;
    const QString docs = s.Copy.Root() + "/docs";
    const QString ja = docs + "/ja.txt";
    const QString japanese = QString::fromUtf8("日本語のテキスト、日曜日に。");
    PutTestFile(ja, ("abc\n" + japanese + "\nxyz\n").toUtf8());
    ASSERT_NO_FATAL_FAILURE(s.Start({ja}));
    ASSERT_TRUE(WaitFor([&] { return WindowCaption(s.X.Display, s.Window).endsWith("ja.txt"); }, 10000));
    ASSERT_TRUE(s.FileMenu({"FilePrint"}, "^Print$"));
    ASSERT_TRUE(s.Confirm("^Print$"));
    const QString pdf = docs + "/ja.pdf";
    ASSERT_TRUE(AnswerNameDialog(s.X.Display, "^Save As$", pdf));
    ASSERT_TRUE(WaitFor([&] { return PdfText(pdf).contains("xyz"); }, 15000));
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QString::fromUtf8("日本語"))) << text.toStdString();
    EXPECT_TRUE(text.contains(japanese)) << text.toStdString();
    EXPECT_FALSE(text.contains(QChar(0x2F47))) << "a Kangxi radical in the text layer";
    s.Quit();
}

TEST(PrintingXvfb, ExportWritesHtmlAndRtfAndCopySpecialPutsHtmlOnTheClipboard) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    if (QStandardPaths::findExecutable("xclip").isEmpty()) GTEST_SKIP() << "xclip is not installed";
    TPrintingSession s;
    const QString docs = s.Copy.Root() + "/docs";
    const QString sample = docs + "/sample.cpp";
    PutTestFile(sample, kSample);
    ASSERT_NO_FATAL_FAILURE(s.Start({sample}));

    // File > Export > As Html (Syntax)...: the syntax colour spans.
    ASSERT_TRUE(s.FileMenu({"FileExportMenu", "FileSaveHtml"}, "^Export as Html$"));
    const QString html = docs + "/sample.html";
    ASSERT_TRUE(AnswerNameDialog(s.X.Display, "^Export as Html$", html));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(html).contains("</html>"); }, 10000));
    const QByteArray h = ReadAll(html);
    EXPECT_TRUE(h.contains("<span")) << h.constData();
    EXPECT_TRUE(h.contains("style=\"color: #")) << h.constData();
    EXPECT_TRUE(h.contains("printed"));

    // File > Export > As RTF.
    ASSERT_TRUE(s.FileMenu({"FileExportMenu", "ElMenuItem50"}, "^Export as RTF$"));
    const QString rtf = docs + "/sample.rtf";
    ASSERT_TRUE(AnswerNameDialog(s.X.Display, "^Export as RTF$", rtf));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(rtf).startsWith("{\\rtf"); }, 10000));

    // Edit > Copy special > Html through the menu search: text/html on the clipboard.
    Keys(s.X.Display, s.Window, {"ctrl+a"});
    ASSERT_TRUE(RunMenuSearch(s.X.Display, s.Window, s.Copy.TraceFile(), "Copy as HTML"));
    QByteArray clip;
    EXPECT_TRUE(WaitFor([&] {
        clip = RunWithDisplay(s.X.Display, "xclip", {"-selection", "clipboard", "-t", "text/html", "-o"});
        return clip.contains("<span") && clip.contains("printed");
    }, 8000)) << clip.constData();

    // The document is unchanged: its file as it was, and closing asks nothing.
    EXPECT_EQ(ReadAll(sample), QByteArray(kSample));
    s.Quit();
}

// Pages 3 to 3 as a new user asks for them: Pages chosen with the mouse, then 3 typed into From and into To (each
// field takes the place of what it held). The PDF has one page, and its text is the third page of the whole
// document's PDF (but for the footer's page total, which for a range is its last page). A range past the last
// page writes no file and says how many pages there are. The tab menu's Print... prints as File > Print... does.
TEST(PrintingXvfb, PagesThreeToThreeGiveTheThirdPageAlone) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty()) GTEST_SKIP() << "poppler-utils are not installed";
    TPrintingSession s;
    const QString docs = s.Copy.Root() + "/docs";
    const QString path = docs + "/rows.txt";
    QByteArray rows;
    for (int i = 1; i <= 300; ++i) rows += "row " + QByteArray::number(i) + " of the printed text\n";
    PutTestFile(path, rows);
    ASSERT_NO_FATAL_FAILURE(s.Start({path}));
    const QString trace = s.Copy.TraceFile();
    auto pages = [](const QString& Pdf) {
        QProcess p;
        p.start("pdfinfo", {Pdf});
        if (!p.waitForFinished(10000)) return -1;
        const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromUtf8(p.readAllStandardOutput()));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    auto pageText = [](const QString& Pdf, int Page) {
        QProcess p;
        p.start("pdftotext", {"-layout", "-f", QString::number(Page), "-l", QString::number(Page), Pdf, "-"});
        return p.waitForFinished(20000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
    };
    // The whole document, as File > Print... with its defaults prints it.
    const QString all = docs + "/all.pdf";
    ASSERT_TRUE(s.FileMenu({"FilePrint"}, "^Print$"));
    ASSERT_TRUE(s.Confirm("^Print$"));
    ASSERT_TRUE(AnswerNameDialog(s.X.Display, "^Save As$", all));
    ASSERT_TRUE(WaitFor([&] { return pages(all) > 0; }, 15000));
    const int total = pages(all);
    ASSERT_GE(total, 3) << "the sample is too short";
    // A range of pages: the fields typed after Pages is chosen.
    auto printRange = [&](int From, int To) {
        const QByteArray placed = "Dialog Print | EditTo | Rect=";
        const qsizetype before = ReadAll(trace).count(placed);
        if (!s.FileMenu({"FilePrint"}, "^Print$")) return false;
        const qulonglong dlg = WindowByName(s.X.Display, "^Print$");
        // The dialog's places are traced once it has shown.
        if (!WaitFor([&] { return ReadAll(trace).count(placed) > before; }, 5000)) return false;
        // On the button's circle: a radio button takes clicks on its circle and text only.
        const QRect pagesButton = DialogControl(trace, "PrintPages");
        if (!pagesButton.isValid()) return false;
        ClickInWindow(s.X.Display, dlg, QPoint(pagesButton.left() + 7, pagesButton.center().y()));
        QThread::msleep(300);
        for (const auto& [field, value] : {std::pair{"EditFrom", From}, std::pair{"EditTo", To}}) {
            if (!PressDialogControl(s.X.Display, dlg, trace, field)) return false;
            Xdotool(s.X.Display, {"type", "--delay", "40", QString::number(value)});
        }
        return PressDialogControl(s.X.Display, dlg, trace, "btnOk");
    };
    const QString third = docs + "/third.pdf";
    ASSERT_TRUE(printRange(3, 3));
    ASSERT_TRUE(AnswerNameDialog(s.X.Display, "^Save As$", third));
    ASSERT_TRUE(WaitFor([&] { return pages(third) > 0; }, 15000));
    EXPECT_EQ(pages(third), 1);
    const QString text = pageText(third, 1);
    // The footer's total of a range is its last page (3 / 3); the rest is the whole document's third page.
    EXPECT_TRUE(text.contains(QStringLiteral("3 / 3"))) << text.toStdString();
    EXPECT_EQ(text.toStdString(), pageText(all, 3).replace(QStringLiteral("3 / %1").arg(total), QStringLiteral("3 / 3")).toStdString());
    EXPECT_FALSE(text.contains(QRegularExpression("\\brow 1 of"))) << text.toStdString();

    // Past the last page: a message with the page count, and no file.
    const QString none = docs + "/none.pdf";
    const int messages = int(TracedMessages(trace).size());
    ASSERT_TRUE(printRange(total + 2, total + 2));
    if (WaitFor([&] { return WindowByName(s.X.Display, "^Save As$") != 0 || int(TracedMessages(trace).size()) > messages; }, 10000) &&
        WindowByName(s.X.Display, "^Save As$") != 0)
        ASSERT_TRUE(AnswerNameDialog(s.X.Display, "^Save As$", none));
    ASSERT_TRUE(WaitFor([&] { return int(TracedMessages(trace).size()) > messages; }, 15000));
    EXPECT_TRUE(TracedMessages(trace).last().startsWith(QStringLiteral("The document has %1 page(s)").arg(total)))
        << TracedMessages(trace).last().toStdString();
    SaveScreenshot(s.X.Display, (qEnvironmentVariableIsSet("QV_E2E_SHOTS") ? qEnvironmentVariable("QV_E2E_SHOTS") : QDir::currentPath()) +
                                    "/print-past-the-end.png");
    EXPECT_TRUE(WaitFor([&] { return AnswerShown(s.X.Display, "^Quillon$") > 0; }, 5000));
    EXPECT_FALSE(QFile::exists(none));

    // The tab's own menu (a right click on the tab, above the editor's left end): its Print... prints the same.
    const QString t = QString::fromLocal8Bit(ReadAll(trace));
    const QString active = "PageControlChanged() - Active: " + path;
    const qsizetype at = t.lastIndexOf(active);
    const QRect editor = at < 0 ? QRect() : EditorRect(t.mid(at, t.indexOf(u'\n', at) - at));
    ASSERT_GT(editor.width(), 100) << "the editor's place is not in the trace";
    const QString fromTab = docs + "/from-tab.pdf";
    ClickInWindow(s.X.Display, s.Window, QPoint(editor.left() + 30, editor.top() - 12), 3);
    QThread::msleep(600);
    Xdotool(s.X.Display, {"key", "p"});
    ASSERT_TRUE(WaitFor([&] { return WindowByName(s.X.Display, "^Print$") != 0; }, 10000)) << "the tab menu's Print... opened nothing";
    ASSERT_TRUE(s.Confirm("^Print$"));
    ASSERT_TRUE(AnswerNameDialog(s.X.Display, "^Save As$", fromTab));
    ASSERT_TRUE(WaitFor([&] { return pages(fromTab) > 0; }, 15000));
    EXPECT_EQ(pages(fromTab), total);
    s.Quit();
}
