// The project to-do panel on a stand-in host: scan results in scan order, the search, sorting, hidden columns
// in the copied text, the field quoting, the newest scan winning, and a click opening the file at the comment.
#include "app/projects/ProjectTodo.h"

#include "TestFiles.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>


namespace {

TTodoItem Item(const QString& File, int Line, int Column, const QString& Text, bool Todo = true, int Nr = 1) {
    TTodoItem t;
    t.Filename = File;
    t.Line = Line;
    t.Column = Column;
    t.Text = Text;
    t.IsTodo = Todo;
    t.TodoNr = Nr;
    return t;
}

struct TodoPanel : ::testing::Test {
    QTemporaryDir Dir;
    QHash<QString, bool> Settings;
    // No value stands for no projects panel, and then no scan starts. An empty list is a project
    // without files, and its scan empties the rows.
    std::optional<QStringList> Files;
    QStringList Opened, Failed;
    QString SaveName;
    std::unique_ptr<TProjectTodoForm> Form;
    void SetUp() override {
        TProjectTodoHost h;
        h.ProjectFiles = [this] { return Files; };
        h.OpenAt = [this](const QString& P, int L, int C) { Opened << QStringLiteral("%1@%2:%3").arg(P).arg(L).arg(C); };
        h.ReadBool = [this](const QString& K, bool D) { return Settings.value(K, D); };
        h.WriteBool = [this](const QString& K, bool V) { Settings[K] = V; };
        // An empty SaveName plays the cancelled dialog.
        h.ChooseSaveFile = [this](QString& N) {
            N = SaveName;
            return !N.isEmpty();
        };
        h.SaveFailed = [this](const QString& N) { Failed << N; };
        Form = std::make_unique<TProjectTodoForm>(std::move(h));
        Form->resize(600, 300);
    }
    QStringList Rows() const {
        QStringList out;
        for (int i = 0; i < Form->ListView1->topLevelItemCount(); ++i) out << Form->ListView1->topLevelItem(i)->text(0);
        return out;
    }
    // Scan results come in through the event loop, so this waits with qWait, for up to five
    // seconds. It returns at once when the row count already fits.
    bool WaitRows(int N) {
        QElapsedTimer t;
        t.start();
        while (Form->ListView1->topLevelItemCount() != N && t.elapsed() < 5000) QTest::qWait(10);
        return Form->ListView1->topLevelItemCount() == N;
    }
};

TEST_F(TodoPanel, AScanListsTheProjectsCommentsInScanOrderAndASearchKeepsTheMatches) {
    PutTestFile(Dir.path() + "/a.cpp", "// NOTE first\nint x; // TODO2 second\n");
    PutTestFile(Dir.path() + "/b.html", "<!-- todo third -->\n<!-- TODO fourth -->\n");
    Files = QStringList{Dir.path() + "/a.cpp", Dir.path() + "/b.html"};
    Form->show();  // showing scans
    ASSERT_TRUE(WaitRows(3));
    EXPECT_EQ(Rows(), (QStringList{"NOTE first", "TODO2 second", "TODO fourth "}));
    EXPECT_EQ(Form->ListView1->topLevelItem(1)->text(1), "a.cpp");
    EXPECT_EQ(Form->ListView1->topLevelItem(1)->text(2), Dir.path());
    EXPECT_EQ(Form->ListView1->topLevelItem(1)->text(3), "2");
    // The search ignores case, unlike the scan.
    QTest::keyClicks(Form->SearchBox, "todo");
    EXPECT_EQ(Rows(), (QStringList{"TODO2 second", "TODO fourth "}));
    // A new result while the box holds text shows everything.
    Form->UpdateTodoList({Item("/p/x.c", 0, 4, "NOTE n", false)});
    EXPECT_EQ(Rows(), (QStringList{"NOTE n"}));
    QTest::keyClick(Form->SearchBox, Qt::Key_Escape);
    EXPECT_TRUE(Form->SearchBox->text().isEmpty());
}

TEST_F(TodoPanel, TheNewestScanWinsAndNoProjectPanelScansNothing) {
    Form->ScanAll();
    EXPECT_EQ(Form->ScansStarted(), 0) << "no projects panel";
    Files = QStringList{};
    Form->UpdateTodoList({Item("/p/a.c", 0, 1, "TODO keep")});
    Form->ScanAll();
    Form->ScanAll();
    // ScansStarted was 0, so the two calls above are scans 1 and 2. Handing over a result for 1 by
    // hand plays a slow older scan, which has to be dropped because 2 was started after it.
    Form->ScanFinished(1, {Item("/p/old.c", 0, 1, "TODO old")});
    EXPECT_EQ(Rows(), (QStringList{"TODO keep"})) << "an older scan changes nothing";
    ASSERT_TRUE(WaitRows(0)) << "the newest (empty project) clears the list";
}

TEST_F(TodoPanel, SortingCopyingHiddenColumnsAndClicks) {
    Form->show();
    Form->UpdateTodoList({Item("/p/b.c", 8, 3, "TODO b"), Item("/p/a.c", 9, 5, "a, \"b\""), Item("/p/c.c", 0, 1, "say \"x\"", false)});
    // Line numbers compare as text: 10 before 9.
    Form->SortBy(3);
    EXPECT_EQ(Form->ListView1->topLevelItem(0)->text(3), "1");
    EXPECT_EQ(Form->ListView1->topLevelItem(1)->text(3), "10");
    Form->SortBy(3);
    EXPECT_EQ(Form->ListView1->topLevelItem(0)->text(3), "9") << "a second click turns the order";
    Form->SortBy(0);
    EXPECT_EQ(Rows(), (QStringList{"a, \"b\"", "say \"x\"", "TODO b"}));
    Form->todoPath->trigger();
    // The default passed here is true, so false proves that the switch stored the setting.
    EXPECT_FALSE(Settings.value("ShowPath", true));
    EXPECT_TRUE(Form->ListView1->isColumnHidden(2));
    EXPECT_EQ(Form->RowsText(), "\"a, \"\"b\"\"\",a.c,10\r\n\"say \"\"x\"\"\",c.c,1\r\nTODO b,b.c,9\r\n");
    Form->CopyAll();
    EXPECT_EQ(QApplication::clipboard()->text(), Form->RowsText());
    const QString file = Dir.path() + "/out.csv";
    ASSERT_TRUE(Form->SaveTo(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Plain text like this is written without a mark in front; an added one would break the
    // comparison.
    EXPECT_EQ(QString::fromLatin1(f.readAll()), Form->RowsText());
    // Pictures by number and kind.
    EXPECT_EQ(TProjectTodoForm::ImageOf(Item("", 0, 1, "TODO2", true, 2)), 130);
    EXPECT_EQ(TProjectTodoForm::ImageOf(Item("", 0, 1, "NOTE3", false, 3)), 134);
    EXPECT_EQ(TProjectTodoForm::ImageOf(Item("", 0, 1, "TODO", true, 1)), 129);
    // A click opens the file at the keyword.
    QTreeWidgetItem* row = Form->ListView1->topLevelItem(2);
    const QRect r = Form->ListView1->visualItemRect(row);
    QTest::mouseClick(Form->ListView1->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(Opened, QStringList{"/p/b.c@8:2"});
}

TEST_F(TodoPanel, SavingANameOutsideTheAnsiCodePageWritesUtf8WithItsMark) {
    Form->UpdateTodoList({Item(QStringLiteral("/p/\u4e2d.c"), 0, 1, "TODO x")});
    const QString file = Dir.path() + "/u.csv";
    ASSERT_TRUE(Form->SaveTo(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    EXPECT_TRUE(b.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(QString::fromUtf8(b.mid(3)), Form->RowsText());
}

TEST_F(TodoPanel, SaveFromTheMenuWritesTheRowsOrSaysTheFileWasNotWritten) {
    Form->UpdateTodoList({Item("/p/a.c", 0, 1, "TODO x")});
    SaveName = Dir.path() + "/ok.csv";
    Form->todoSave->trigger();
    EXPECT_TRUE(Failed.isEmpty());
    QFile f(SaveName);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "TODO x,a.c,/p,1\r\n");
    SaveName = Dir.path() + "/no/such/folder/x.csv";
    // The folder does not exist, so the file cannot be created and the host is told its name.
    Form->todoSave->trigger();
    EXPECT_EQ(Failed, QStringList{SaveName});
    SaveName.clear();  // the dialog cancelled: nothing written, nothing said
    Form->todoSave->trigger();
    EXPECT_EQ(Failed.size(), 1);
}

TEST_F(TodoPanel, AScanRunningWhenThePanelGoesHandsNothingOver) {
    for (int i = 0; i < 200; ++i) PutTestFile(Dir.path() + QStringLiteral("/f%1.c").arg(i), "// TODO x\n");
    QStringList files;
    for (int i = 0; i < 200; ++i) files << Dir.path() + QStringLiteral("/f%1.c").arg(i);
    Files = files;
    // Two hundred files make it likely that the scan is still running when the form is destroyed
    // on the next line.
    Form->ScanAll();
    Form.reset();
    // Lets events run for a while: a result still on its way to the destroyed form would be
    // delivered now. Getting past this line without a crash is the whole test.
    QTest::qWait(200);
    SUCCEED();
}

}  // namespace
