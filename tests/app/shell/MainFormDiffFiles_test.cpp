// Difference files, compare reports and the external compare program through the main window: round trips of
// both formats (with GNU diff and patch as peers), the Yes/No walk with its offsets and undo steps, the HTML
// report's head and rows, the printed report's pages, and the compare program's two arguments.
#include "MainFormFixture.h"
#include "app/dialogs/InputForm.h"
#include "app/dialogs/OpenSaveDialog.h"
#include "app/documents/DiffFiles.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/TabGroups.h"
#include "app/shell/MainFormHelper.h"
#include "common/print/QvPrinter.h"
#include "common/print/QvPrinterDevice.h"
#include <QPlainTextEdit>
#include "QvMemoControl/control/QvMemoFull.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace MainFormDiffFilesTest {

QString gAnswer;
bool Answer(TOpenSaveDialog& D)
{
    D.FileName = gAnswer;
    D.Files = {gAnswer};
    return !gAnswer.isEmpty();
}

QByteArray RunTool(const QString& Program, const QStringList& Args, int* Exit = nullptr)
{
    QProcess p;
    p.start(Program, Args);
    p.waitForFinished(30000);
    if (Exit) *Exit = p.exitCode();
    return p.readAllStandardOutput();
}

QByteArray FileBytes(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct TDiffFilesFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    QString Docs;
    QList<int> Answers;   // the input form's and the prompt's answers in turn
    QStringList Questions;
    void SetUp() override
    {
        TMainFormFixture::SetUp();
        Docs = Dir.path() + "/docs";
        qputenv("XDG_DATA_HOME", (Dir.path() + "/xdg").toUtf8());
        Form = Create({"/NOREOPEN"});
        Form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        Form->ShowDocumentTabGroups(-1, 1, -1);
        TOpenSaveDialog::TestAnswer = &Answer;
        auto next = [this] { return Answers.isEmpty() ? DiffFiles::kCancel : Answers.takeFirst(); };
        Form->OnExecInputForm = [this, next](TInputForm& F) {
            Questions << F.windowTitle() + u'|' + F.InputMemo->toPlainText();
            return next();
        };
        Form->Helper()->OnPrompt = [this, next](const QString& Caption, const QString& Text, int, TPromptType) {
            Questions << Caption + u'|' + Text;
            return next();
        };
    }
    void TearDown() override
    {
        TOpenSaveDialog::TestAnswer = nullptr;
        Form.reset();
        TMainFormFixture::TearDown();
    }
    TDocuments& D() { return *Form->Documents(); }
    TQvDocumentMemo* Open(int Group, const QString& Name, const QByteArray& Bytes)
    {
        PutTestFile(Docs + "/" + Name, Bytes);
        D().SetActiveDocumentView(Group);
        EXPECT_TRUE(D().OpenFile(Docs + "/" + Name));
        return D().GetMemoControl(Docs + "/" + Name);
    }
    std::pair<TQvDocumentMemo*, TQvDocumentMemo*> Compared(const QByteArray& A, const QByteArray& B)
    {
        ++FCount;
        TQvDocumentMemo* r = Open(1, QStringLiteral("right%1.txt").arg(FCount), B);
        TQvDocumentMemo* l = Open(0, QStringLiteral("left%1.txt").arg(FCount), A);
        D().SetActiveDocumentView(0);
        Form->CompareDocumentText(l, r);
        return {l, r};
    }
    static QString Text(TQvMemo* M)
    {
        QStringList l;
        for (int i = 0; i < M->LineCount(); ++i) l << M->LineText(i);
        return l.join(u'\n');
    }
    TQvAction* Action(const char* Name) { return Form->ActionList()->Find(QLatin1String(Name)); }
    bool Enabled(const char* Name)
    {
        TQvAction* a = Action(Name);
        Form->ActionList()->Update(a);
        return a->isEnabled();
    }
    void Execute(const char* Name) { Form->ActionList()->Execute(Action(Name)); }
    QString Save(bool Unix)
    {
        gAnswer = Dir.path() + QStringLiteral("/diff%1.txt").arg(++FCount);
        Execute(Unix ? "SaveUnixDiffFileAction" : "SaveDiffFileAction");
        return gAnswer;
    }
    // Leaves compare mode and applies the file to the left document of group 0 with the given answers.
    void Import(bool Unix, const QString& File, QList<int> Replies)
    {
        Form->ExitCompareModeActionExecute();
        D().SetActiveDocumentView(0);
        Answers = Replies;
        gAnswer = File;
        EXPECT_TRUE(Enabled(Unix ? "ImportUnixDiffFileAction" : "ImportDiffFileAction"));
        Execute(Unix ? "ImportUnixDiffFileAction" : "ImportDiffFileAction");
    }
    int FCount = 0;
};

const struct TPairCase {
    const char* Name;
    QByteArray Left, Right;
} kPairs[] = {
    {"a change, an insertion and a deletion", "a\nb\nc\nd\ne\nf\ng\n", "a\nB\nc\nx\ny\nd\ne\ng\n"},
    {"blank-led lines", "  one\n\ttwo\nthree\n", "  one\n   inserted\n\ttwo\n  three\n"},
    {"CRLF documents", "a\r\nb\r\nc\r\n", "a\r\nb2\r\nc\r\nd\r\n"},
    {"a change at the end without a final break", "a\nb\nc", "a\nb\nC"},
    {"lines added at the end", "a\nb", "a\nb\nc\nd"},
    {"lines deleted at the end", "a\nb\nc\nd\n", "a\nb\n"},
    {"everything deleted from the top", "x\ny\nz\nkeep\n", "keep\n"},
};

}  // namespace MainFormDiffFilesTest

using namespace MainFormDiffFilesTest;

// A file saved from a comparison and applied with All to the left document makes it equal to the right one, in
// both formats; the Unix file also through GNU patch.
TEST_F(TDiffFilesFixture, SavedFilesAppliedWithAllMakeTheLeftEqualToTheRight)
{
    const QString patch = QStandardPaths::findExecutable(QStringLiteral("patch"));
    for (const TPairCase& c : kPairs)
        for (bool unix : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (unix ? " (Unix)" : " (own)"));
            auto [l, r] = Compared(c.Left, c.Right);
            EXPECT_TRUE(Enabled("SaveDiffFileAction"));
            EXPECT_FALSE(Enabled("ImportDiffFileAction"));   // not while comparing
            const QString file = Save(unix);
            const QString expected = Text(r);
            Form->ExitCompareModeActionExecute();
            const QString right = Text(r);
            ASSERT_TRUE(QFileInfo::exists(file));
            Import(unix, file, {DiffFiles::kAll, DiffFiles::kYesToAll});
            EXPECT_EQ(Text(l), right);
            if (unix && !patch.isEmpty()) {
                const QString copy = Dir.path() + QStringLiteral("/patched%1.txt").arg(FCount);
                PutTestFile(copy, c.Left);
                int exit = -1;
                // patch reads the file's CR LF breaks; the lines of a CR LF document carry their own CR.
                RunTool(patch, {QStringLiteral("-s"), copy, file}, &exit);
                EXPECT_EQ(exit, 0);
                EXPECT_EQ(FileBytes(copy), c.Right);
            }
        }
}

// The writer: own format headers with the syntax's comment token, an empty comparison, the right document's
// encoding with its mark.
TEST_F(TDiffFilesFixture, WrittenFilesCarryTheHeadersAndTheRightDocumentsEncoding)
{
    Compared("same\n", "same\n");
    EXPECT_EQ(FileBytes(Save(false)), QByteArray("; Generated by Qv Quillon!\r\n; [+] = added, [-] = deleted, [~] = modified\r\n"));
    EXPECT_EQ(FileBytes(Save(true)), QByteArray());
    Form->ExitCompareModeActionExecute();
    Compared("a\nb\n", "\xEF\xBB\xBF" "a\n\xC3\xA9\n");
    const QByteArray bytes = FileBytes(Save(true));
    // LF documents, an LF diff, as diff(1) writes it
    EXPECT_EQ(bytes, QByteArray("\xEF\xBB\xBF" "2c2\n< b\n---\n> \xC3\xA9\n"));
    // A cancelled dialog writes nothing.
    gAnswer.clear();
    const int before = int(QDir(Dir.path()).entryList(QDir::Files).size());
    Execute("SaveDiffFileAction");
    EXPECT_EQ(int(QDir(Dir.path()).entryList(QDir::Files).size()), before);
}

// A normal-format file written by GNU diff imports too, including its "\ No newline" remark.
TEST_F(TDiffFilesFixture, AFileWrittenByGnuDiffImports)
{
    const QString diff = QStandardPaths::findExecutable(QStringLiteral("diff"));
    if (diff.isEmpty()) GTEST_SKIP() << "GNU diff is not installed";
    const QByteArray a = "one\ntwo\nthree\nfour\nfive\nsix", b = "zero\none\n  TWO\nthree\nsix\nseven";
    PutTestFile(Dir.path() + "/a.txt", a);
    PutTestFile(Dir.path() + "/b.txt", b);
    const QByteArray out = RunTool(diff, {Dir.path() + "/a.txt", Dir.path() + "/b.txt"});
    ASSERT_FALSE(out.isEmpty());
    PutTestFile(Dir.path() + "/gnu.diff", out);
    TQvDocumentMemo* l = Open(0, QStringLiteral("gnu-left.txt"), a);
    Import(true, Dir.path() + "/gnu.diff", {DiffFiles::kAll});
    EXPECT_EQ(Text(l), QString::fromLatin1(b));
}

// Yes and No block by block: a declined deletion of 3 lines moves the later rows down by 3, a declined insertion
// moves them up by its lines; the excerpt is shown; each accepted block is its own undo step; Cancel stops.
TEST_F(TDiffFilesFixture, TheYesNoWalkKeepsTheOffsetsAndEachBlockIsItsOwnUndoStep)
{
    // Left a b c x d e f g h against the right a d e Y f g Z.
    const QByteArray left = "a\nb\nc\nx\nd\ne\nf\ng\nh\n";
    PutTestFile(Dir.path() + "/walk.diff", "; Generated by Qv Quillon!\r\n; [+] = added, [-] = deleted, [~] = modified\r\n\r\n"
                                           "[-] (line 2)\r\nb\r\nc\r\nx\r\n\r\n[+] (line 4)\r\nY\r\n\r\n[~] (line 7)\r\nZ\r\n");
    const struct {
        QList<int> Answers;
        const char* Result;
        int Questions;
    } cases[] = {
        {{DiffFiles::kNo, DiffFiles::kNo, DiffFiles::kYes}, "a\nb\nc\nx\nd\ne\nf\ng\nZ\n", 3},
        {{DiffFiles::kNo, DiffFiles::kYes, DiffFiles::kYes}, "a\nb\nc\nx\nd\ne\nY\nf\ng\nZ\n", 3},
        {{DiffFiles::kYes, DiffFiles::kCancel}, "a\nd\ne\nf\ng\nh\n", 2},
        {{DiffFiles::kYesToAll}, "a\nd\ne\nY\nf\ng\nZ\n", 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        TQvDocumentMemo* l = Open(0, QStringLiteral("walk%1.txt").arg(++n), left);
        Questions.clear();
        Import(false, Dir.path() + "/walk.diff", c.Answers);
        EXPECT_EQ(Text(l), QString::fromLatin1(c.Result));
        ASSERT_EQ(Questions.size(), c.Questions);
        EXPECT_TRUE(Questions[0].endsWith(QStringLiteral("\r\n") + QString(15, QChar(0x00B7)) + QStringLiteral("\r\nb\r\nc\r\nx\r\n") +
                                          QString(15, QChar(0x00B7))));
        if (c.Questions > 1) EXPECT_TRUE(Questions[1].endsWith(QStringLiteral("|Y\n")));
    }
    // The second run's two blocks go back one Ctrl+Z at a time.
    TQvDocumentMemo* l = D().GetMemoControl(Docs + "/walk2.txt");
    ASSERT_TRUE(l);
    l->Undo();
    EXPECT_EQ(Text(l), QStringLiteral("a\nb\nc\nx\nd\ne\nY\nf\ng\nh\n"));
    l->Undo();
    EXPECT_EQ(Text(l), QString::fromLatin1(left));
}

// The own format's blocks may be edited in the input form; a change replaces its rows with the edited text.
TEST_F(TDiffFilesFixture, AnEditedChangeReplacesTheRows)
{
    TQvDocumentMemo* l = Open(0, QStringLiteral("edit.txt"), "a\nb\nc\n");
    PutTestFile(Dir.path() + "/edit.diff", "[~] (line 2)\r\nB\r\n");
    Form->OnExecInputForm = [](TInputForm& F) {
        F.InputMemo->setPlainText(QStringLiteral("B1\nB2"));
        return DiffFiles::kYes;
    };
    Import(false, Dir.path() + "/edit.diff", {});
    EXPECT_EQ(Text(l), QStringLiteral("a\nB1\nB2\nc\n"));
}

namespace {
QStringList ReportRows(const QStringList& Page) { return Page.mid(40, Page.size() - 43); }
}  // namespace

// The HTML report: the head against its golden file, the fillers without number, "Differences" of a comparison
// without differences, a title with markup shown as text; "Open" hands temp/report.html to the desktop's opener.
TEST_F(TDiffFilesFixture, HtmlReportHeadRowsAndOpen)
{
    auto [l, r] = Compared("a\nb\nc\n", "a\nc\nd\n");
    const TDiffReportCounts counts{1, 1, 0};
    auto text = [](const QString&, const QString& Default) { return Default; };
    TDiffReportOptions o;
    o.Title = QStringLiteral("Compare report");
    QStringList page = CompareReports::HTMLLines(*l, *r, counts, o, text, QStringLiteral("1/2/26, 3:04 AM"));
    QStringList head = page.mid(0, 40);
    for (QString& s : head)   // the paths are the test's own folder
        s.replace(Docs, QStringLiteral("DOCS"));
    // The golden file names DejaVu Sans Mono; the editor takes the first monospace family installed.
    const QString golden = QString::fromUtf8(FileBytes(QvTestSourceDir() + QStringLiteral("/tests/app/shell/fixtures/diff-report-head.html")))
                               .replace(QStringLiteral("\"DejaVu Sans Mono\""), u'"' + l->Font().family() + u'"');
    EXPECT_EQ(golden, head.join(u'\n') + u'\n');
    // Rows: a, b | filler, c, filler | d: 4 rows of 4 cells each, no number in a filler's cell.
    const QStringList rows = ReportRows(page);
    ASSERT_EQ(rows.size(), 5 * 6);
    EXPECT_EQ(rows[1 * 6 + 3], QStringLiteral("<td class=\"del\">&nbsp;</td>"));
    EXPECT_EQ(rows[1 * 6 + 1], QStringLiteral("<td class=\"del\" align=\"right\" valign=\"top\">2&nbsp;</td>"));
    EXPECT_EQ(rows[2 * 6 + 3], QStringLiteral("<td align=\"right\" valign=\"top\">2&nbsp;</td>"));
    // Differences only, line numbers off, a title with markup.
    o.Layout = drlDiff;
    o.LineNumbers = false;
    o.Title = QStringLiteral("<b>x</b>");
    page = CompareReports::HTMLLines(*l, *r, counts, o, text, QString());
    EXPECT_EQ(ReportRows(page).size(), 2 * 4);
    EXPECT_TRUE(page.contains(QStringLiteral("<td class=\"info\" colspan=\"2\"><h3 align=\"center\">&lt;b&gt;x&lt;/b&gt;</h3></td>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<td class=\"info\" colspan=\"1\">") + l->FilePath().toHtmlEscaped() + QStringLiteral("</td>")));
    Form->ExitCompareModeActionExecute();
    auto [same1, same2] = Compared("p\nq\n", "p\nq\n");
    EXPECT_TRUE(ReportRows(CompareReports::HTMLLines(*same1, *same2, {}, o, text, QString())).isEmpty());

    // Open: the page in temp/report.html, handed to the opener.
    QStringList started;
    Form->OnStartDetached = [&started](const QString& Program, const QStringList& Args, const QString&) {
        started << Program << Args;
        return true;
    };
    Form->HTMLTextDiffReport(true, drlAll, true, true, true, QStringLiteral("T"));
    ASSERT_EQ(started.size(), 2);
    EXPECT_EQ(started[0], QStringLiteral("xdg-open"));
    EXPECT_EQ(started[1], Form->Helper()->GetTempDir() + QStringLiteral("/report.html"));
    EXPECT_TRUE(FileBytes(started[1]).startsWith("\xEF\xBB\xBF<!DOCTYPE html>\n"));
}

// The printed report as a PDF: the header with both paths, the counters, and 6 rows fewer on the first page.
TEST_F(TDiffFilesFixture, PrintedReportHasTheHeaderAndAShorterFirstPage)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty()) GTEST_SKIP() << "poppler-utils are not installed";
    QByteArray a, b;
    for (int i = 1; i <= 250; ++i) {
        a += "row " + QByteArray::number(i) + "\n";
        b += (i == 7 ? QByteArray("changed") : "row " + QByteArray::number(i)) + "\n";
    }
    auto [l, r] = Compared(a, b);
    auto* dev = static_cast<TQvQtPrinterDevice*>(&Form->PagePrinter()->Device());
    dev->SetPrinterIndex(dev->PdfIndex());
    const QString pdf = Dir.path() + "/report.pdf";
    dev->SetOutputFileName(pdf);
    Form->PrintTextDiffReport(false, drlAll, false, true, true, QStringLiteral("Title of it"));
    const QList<int> rows = Form->FLastDiffReportPages;
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows[0] + 6, rows[1]);
    const QString text = QString::fromUtf8(RunTool(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
    const QString first = text.section(u'\f', 0, 0);
    EXPECT_TRUE(first.contains(QStringLiteral("Title of it")));
    EXPECT_TRUE(first.contains(QStringLiteral("Left: ") + l->FilePath()));
    EXPECT_TRUE(first.contains(QStringLiteral("Right: ") + r->FilePath()));
    EXPECT_TRUE(first.contains(QStringLiteral("[0 added]")));
    EXPECT_TRUE(first.contains(QStringLiteral("[1 modified]")));
    EXPECT_TRUE(first.contains(QRegularExpression(QStringLiteral("\\b7\\s+changed"))));
    EXPECT_EQ(text.count(u'\f'), rows.size());
}

// The compare program gets the saved file and the "(1)" copy, each one argument, even with blanks, quotes and
// "$(...)" in the name; never-saved documents get the message; compare right with an empty partner group does
// nothing.
TEST_F(TDiffFilesFixture, ExternalCompareHandsTwoArgumentsWithoutAShell)
{
    const QString program = Dir.path() + "/fake compare.sh";
    const QString log = Dir.path() + "/args.txt";
    PutTestFile(program, QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\n").arg(log).toUtf8());
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(Enabled("ExternalCompareWithSavedAction"));
    SettingsIni->WriteString(QStringLiteral("Customize"), QStringLiteral("Compare"), program);
    const QString name = QStringLiteral("odd \"name\" $(touch pwned).txt");
    TQvDocumentMemo* m = Open(0, name, "saved text\n");
    m->InsertText(QStringLiteral("new "), false);
    EXPECT_TRUE(Enabled("ExternalCompareWithSavedAction"));
    Execute("ExternalCompareWithSavedAction");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(log), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(FileBytes(log).count('\n'), 2, 5000);
    const QStringList args = QString::fromUtf8(FileBytes(log)).split(u'\n', Qt::SkipEmptyParts);
    const QString copy = Form->Helper()->GetTempDir() + QStringLiteral("/(1)") + name;
    EXPECT_EQ(args, QStringList({m->FilePath(), copy}));
    EXPECT_EQ(FileBytes(copy), QByteArray("new saved text\n"));
    EXPECT_EQ(m->TempFilePath(), copy);
    EXPECT_GT(m->TempFileTimeStamp(), 0);
    EXPECT_FALSE(QFileInfo::exists(Dir.path() + "/pwned"));
    EXPECT_FALSE(QFileInfo::exists(Docs + "/pwned"));

    // Compare right: group 1 is empty.
    QFile::remove(log);
    Form->RunCompareTool(false, true, false);
    QTest::qWait(200);
    EXPECT_FALSE(QFileInfo::exists(log));
    // A document never saved: the message, no program.
    Questions.clear();
    Form->Documents()->SetActiveDocumentView(0);
    Form->DocumentCommands()->FileNewClick();
    Form->RunCompareTool(true, false, false);
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_TRUE(Questions[0].startsWith(QStringLiteral("Message|")));
}
