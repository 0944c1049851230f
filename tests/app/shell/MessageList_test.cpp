// The message list's double click: position groups, patterns, and the document brought forward.
#include "MainFormFixture.h"

#include "app/shell/MessageListParse.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/TabGroups.h"

#include <QFileInfo>
#include <QApplication>

TEST(MessageListParse, PositionGroupsOfTheHtmlChecker) {
    const struct {
        const char* Line;
        bool Ok;
        TPositionRange R;
    } cases[] = {
        {"Error: unclosed element (10.5-12.3)", true, {10, 5, 12, 3}},
        {"Warning (a) here (7.1-7.1)", true, {7, 1, 7, 1}},
        {"Trailing blanks ( 3 . 4 - 5 . 6 )", true, {3, 4, 5, 6}},
        {"No group at all", false, {}},
        {"Not numbers (a.b-c.d)", false, {}},
    };
    for (const auto& c : cases) {
        TPositionRange r;
        EXPECT_EQ(ParseValidatorLine(c.Line, r), c.Ok) << c.Line;
        if (!c.Ok) continue;
        EXPECT_EQ(r.FirstLine, c.R.FirstLine) << c.Line;
        EXPECT_EQ(r.FirstColumn, c.R.FirstColumn) << c.Line;
        EXPECT_EQ(r.LastLine, c.R.LastLine) << c.Line;
        EXPECT_EQ(r.LastColumn, c.R.LastColumn) << c.Line;
    }
    TPositionRange r;
    EXPECT_TRUE(ParsePositionRange("1.2-3.4.5.6:", r));
    EXPECT_EQ(r.LastColumn, 4);  // further numbers are ignored
}

TEST(MessageListParse, PatternsReadLineColumnAndFile) {
    const struct {
        const char* Pattern;
        const char* Line;
        int L, C;
        const char* File;
    } cases[] = {
        {"line %L column %C", "Warning: <p> at line 12 column 5 - unclosed", 12, 5, ""},
        {"File %F, line %L", "File C:\\work\\site\\index.html, line 40", 40, 1, "C:\\work\\site\\index.html"},
        // POSIX paths run over their "/" to the next other delimiter.
        {"File %F, line %L", "  File \"/home/ann/src/app.py\", line 7, in main", 7, 1, "\"/home/ann/src/app.py"},
        // Nor do they end at a "-" in a folder's or the file's name.
        {"File %F, line %L", "  File \"/home/ann/my-app/run-tests.py\", line 3, in <module>", 3, 1,
         "\"/home/ann/my-app/run-tests.py"},
        // A pattern that begins with a code takes no file name, but reads on after the next literal.
        {"%F:%L", "a.c:33: error", 33, 1, ""},
        {"at %F:%L", "at D:\\x\\a.c:33", 33, 1, "D:\\x\\a.c"},
        {"at %F:%L", "at /srv/www/a.php:19", 19, 1, "/srv/www/a.php"},
        {"Line : %L", "Line : 88 Column : 3", 88, 1, ""},
        // The literals are missing: the defaults stay.
        {"line %L column %C", "nothing to see", 4, 1, ""},
        // A number that does not convert ends the reading with what was found.
        {"line %L column %C", "line 9 column x", 9, 1, ""},
    };
    for (const auto& c : cases) {
        TMessagePosition p;
        p.Line = 4;
        p.Column = 1;
        ParseMessageLine(c.Line, c.Pattern, p);
        EXPECT_EQ(p.Line, c.L) << c.Line;
        EXPECT_EQ(p.Column, c.C) << c.Line;
        EXPECT_EQ(p.FileName, QString(c.File)) << c.Line;
    }
    EXPECT_EQ(MessageFileName("C:\\work\\site\\index.html"), "index.html");
    EXPECT_EQ(MessageFileName("\"/home/ann/src/app.py"), "app.py");
}

struct TMessageListFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    // "-" ends a file name in a message, so the documents' folder holds none.
    QTemporaryDir DocDir{QDir::tempPath() + "/qvmessagesXXXXXX"};
    QString Docs() const { return DocDir.path() + "/docs"; }
    TQvDocumentMemo* Open(const QString& Path, int Group) {
        Form->Documents()->SetActiveDocumentView(Group);
        Form->Documents()->OpenFile(Path);
        return Form->Documents()->GetMemoControl(Form->Documents()->GetPageControlFromIndex(Group)->currentIndex(), Group);
    }
    void DoubleClick(const QString& Line) {
        Form->MessageListBox->clear();
        Form->MessageListBox->addItem(Line);
        Form->MessageListBox->setCurrentRow(0);
        Form->MessageListBoxDblClick();
    }
    void SetUp() override {
        TMainFormFixture::SetUp();
        QString text;
        for (int i = 1; i <= 60; ++i) text += QString("line %1 of the text\r\n").arg(i);
        PutTestFile(Docs() + "/page.html", text.toUtf8());
        PutTestFile(Docs() + "/tool.py", text.toUtf8());
        Form = Create();
        Form->show();
        QApplication::processEvents();
        Form->ShowDocumentTabGroups(1, 1, 0);
    }
    void TearDown() override {
        Form.reset();
        TMainFormFixture::TearDown();
    }
};

TEST_F(TMessageListFixture, PatternLinesMoveTheCaretAndFindTheNamedTab) {
    TQvDocumentMemo* page = Open(Docs() + "/page.html", 0);
    TQvDocumentMemo* tool = Open(Docs() + "/tool.py", 0);
    ASSERT_TRUE(page && tool);
    Form->Helper()->FMessagePath = Docs() + "/page.html";
    Form->Helper()->FMessageParseString = "line %L column %C";
    DoubleClick("Warning: <p> at line 12 column 5 - unclosed");
    EXPECT_EQ(Form->Documents()->GetMemoControl(), page);
    EXPECT_EQ(page->CurY(), 11);
    EXPECT_EQ(page->CurX(), 4);

    // The file named in the line wins over the message path's document.
    Form->Helper()->FMessageParseString = "File %F, line %L";
    DoubleClick("  File \"" + Docs() + "/tool.py\", line 7, in main");
    EXPECT_EQ(Form->Documents()->GetMemoControl(), tool);
    EXPECT_EQ(tool->CurY(), 6);
    EXPECT_EQ(tool->CurX(), 0);
}

TEST_F(TMessageListFixture, ValidatorGroupsSelectAndBringTheOtherTabGroupForward) {
    TQvDocumentMemo* page = Open(Docs() + "/page.html", 1);
    Open(Docs() + "/tool.py", 0);
    ASSERT_EQ(Form->Documents()->ActiveDocumentView(), 0);
    Form->Helper()->FMessagePath = Docs() + "/page.html";
    Form->Helper()->FMessageParseString = "_HTML";
    DoubleClick("Error: Element \"div\" not allowed here. (10.5-12.3)");
    EXPECT_EQ(Form->Documents()->ActiveDocumentView(), 1);
    EXPECT_EQ(Form->Documents()->GetMemoControl(), page);
    EXPECT_EQ(page->CurY(), 11);
    EXPECT_EQ(page->CurX(), 3);
    EXPECT_EQ(page->Selection(), QString("line 10 of the text\r\nline 11 of the text\r\nlin").mid(4));

    // The same point twice: the caret goes there, nothing is selected.
    DoubleClick("Info (7.1-7.1)");
    EXPECT_EQ(page->CurY(), 6);
    EXPECT_EQ(page->CurX(), 1);
    EXPECT_TRUE(page->Selection().isEmpty());
    // An empty line does nothing.
    DoubleClick("");
    EXPECT_EQ(page->CurY(), 6);
}

// A project command's output: with an invisible literal in front of line and pattern, a leading %F is read.
TEST(MessageListParse, ALeadingLiteralLetsAPatternStartWithTheFileName) {
    TMessagePosition pos;
    const QString lead(QChar(1));
    ParseMessageLine(lead + QStringLiteral("main.c:3:22: error: expected ';'"), lead + QStringLiteral("%F:%L:%C"), pos);
    EXPECT_EQ(pos.FileName, QStringLiteral("main.c"));
    EXPECT_EQ(pos.Line, 3);
    EXPECT_EQ(pos.Column, 22);
}

// A project command's line names a file of its working folder that is not open: the double-click opens it and
// puts the caret on the line and column, the pattern starting with the file name.
TEST_F(TMessageListFixture, AProjectLineOpensItsFileFromTheMessageFolder) {
    PutTestFile(Docs() + "/main.c", "#include <stdio.h>\nint main(void) {\n    printf(\"hello\\n\")\n    return 0;\n}\n");
    Form->Helper()->FMessagePath.clear();
    Form->Helper()->FMessageFolder = Docs();
    Form->Helper()->FMessageParseString = "%F:%L:%C";
    DoubleClick("main.c:3:22: error: expected ';' before 'return'");
    TQvDocumentMemo* m = Form->Documents()->GetMemoControl();
    ASSERT_TRUE(m);
    EXPECT_EQ(QFileInfo(m->FilePath()).fileName(), "main.c");
    EXPECT_EQ(m->CurY(), 2);
    EXPECT_EQ(m->CurX(), 21);
    DoubleClick("main.c:4:12: error");
    EXPECT_EQ(m->CurY(), 3);
    EXPECT_EQ(m->CurX(), 11);
    // Tool output keeps the rule that a leading code is not read.
    Form->Helper()->FMessageFolder.clear();
    Form->Helper()->FMessageParseString = "%F:%L";
    DoubleClick("other.c:5: note");
    EXPECT_EQ(Form->Documents()->GetMemoControl(), m);
    EXPECT_EQ(m->CurY(), 4);
}
