// The code explorer in the main window: made on first show with the command component's options, filled from the
// active document by the analysis, emptied when a document closes, following tab changes, kept when its dock hides.
#include "MainFormFixture.h"
#include "app/documents/DocumentMemo.h"

#include "app/projects/QvCEFormUnit.h"

#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QTest>

namespace MainFormCodeExplorer_test {

class CodeExplorerShellTest : public TMainFormFixture {};

bool WaitFor(const std::function<bool()>& Condition, int Ms = 8000) {
    QElapsedTimer t;
    t.start();
    while (!Condition() && t.elapsed() < Ms) QTest::qWait(20);
    return Condition();
}

TEST_F(CodeExplorerShellTest, FollowsTheActiveDocumentAndEmptiesWhenItCloses) {
    ClosingFlag = false;
    PutTestFile(Data + "/a.py", "def alpha():\n    pass\ndef beta():\n    pass\n");
    PutTestFile(Data + "/b.py", "def gamma():\n    pass\n");
    PutTestFile(Source + "/Syntax/python.syx", ReadTestFile(QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/python.syx")));
    PutTestFile(App + "/_Quillon.ini",
                "\xFF\xFE" + Utf16(QStringLiteral("[FileExt]\n.py=Python\n[Python]\nFile=python.syx\n"
                                                   "[Syntaxlist]\nList=Python\nCount=1\n"), false));
    auto form = Create({"/NOREOPEN"});
    form->resize(1200, 800);
    form->show();
    form->Documents()->OpenFile(Data + "/a.py");
    TQvDocumentMemo* a = form->Documents()->GetMemoControl(true);
    ASSERT_TRUE(a);
    SettingsIni->WriteBool("CodeExplorer", "TrackMethod", false);
    QAction* item = form->MenuItem("ViewCodeExplorerPanel");
    ASSERT_TRUE(item);
    item->trigger();
    auto* ce = qobject_cast<TQvCodeExplorerForm*>(form->Helper()->CodeExplorerForm());
    ASSERT_TRUE(ce);
    EXPECT_FALSE(form->Helper()->TrackMethodAtCursor) << "read at creation";
    auto shorts = [ce] {
        QStringList r;
        for (int i = 0; i < ce->EntryModel->Count(); ++i) r << ce->EntryModel->Entry(i)->sShort.trimmed();
        return r;
    };
    // The analysis reports the structure; the panel lists the module's functions.
    ASSERT_TRUE(WaitFor([&] { return shorts() == QStringList{"alpha()", "beta()"}; })) << shorts().join('|').toStdString();

    form->Documents()->OpenFile(Data + "/b.py");
    ASSERT_TRUE(WaitFor([&] { return shorts() == QStringList{"gamma()"}; })) << shorts().join('|').toStdString();
    // Back to the first tab: its lists again, straight from the editor.
    form->Documents()->GetPageControlFromIndex(0)->setCurrentIndex(0);
    ASSERT_TRUE(WaitFor([&] { return shorts() == QStringList{"alpha()", "beta()"}; })) << shorts().join('|').toStdString();

    // Hiding the dock keeps the panel.
    QDockWidget* dock = form->DockPanel("SidePanelCodeExplorer");
    dock->close();
    QApplication::processEvents();
    EXPECT_EQ(form->Helper()->CodeExplorer(), ce);

    // Closing every document leaves an empty panel, with no row read from a freed list.
    ASSERT_TRUE(form->DocumentCommands()->ClosePage(nullptr, nullptr, nullptr));
    ASSERT_TRUE(form->DocumentCommands()->ClosePage(nullptr, nullptr, nullptr));
    QApplication::processEvents();
    EXPECT_EQ(ce->EntryModel->Count(), 0);
    EXPECT_EQ(ce->ClassModel->Count(), 0);
    EXPECT_TRUE(form->close());
    // The layout save keeps the diagnostics area's height and visibility.
    EXPECT_TRUE(SettingsIni->ValueExists("Window", "TodoListHeight"));
    EXPECT_TRUE(SettingsIni->ReadBool("Window", "ShowTodoList", false));
    form.reset();
    SettingsIni.reset();
}

// A real C++ file through the shipped definition: both classes (one with its brace on the next line) and "Module"
// in the class list, each class's members under it, the struct and the free functions under "Module". A forward
// declaration and a prototype make no entry and no fold; a block inside a function folds but is not listed.
TEST_F(CodeExplorerShellTest, TheShippedCppDefinitionListsClassesAndFunctions) {
    ClosingFlag = false;
    PutTestFile(Data + "/shapes.cpp",
                "#include <string>\n"
                "class Later;\n"
                "int twice(int v);\n"
                "\n"
                "class Shape {\n"
                "public:\n"
                "    Shape() {}\n"
                "    int getArea() const { return area; }\n"
                "    void setArea(int a) {\n"
                "        area = a;\n"
                "    }\n"
                "private:\n"
                "    int area = 0;\n"
                "};\n"
                "\n"
                "class Circle : public Shape\n"
                "{\n"
                "public:\n"
                "    void grow()\n"
                "    {\n"
                "        if (r > 0) {\n"
                "            r += 1;\n"
                "        }\n"
                "    }\n"
                "    double getRadius() const { return r; }\n"
                "private:\n"
                "    double r = 1;\n"
                "};\n"
                "\n"
                "struct Point {\n"
                "    int x, y;\n"
                "};\n"
                "\n"
                "int twice(int v) {\n"
                "    return v * 2;\n"
                "}\n"
                "\n"
                "int main()\n"
                "{\n"
                "    Circle c;\n"
                "    return twice(1);\n"
                "}\n");
    PutTestFile(Source + "/Syntax/cpp.syx", ReadTestFile(QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/cpp.syx")));
    PutTestFile(App + "/_Quillon.ini",
                "\xFF\xFE" + Utf16(QStringLiteral("[FileExt]\n.cpp=C++\n[C++]\nFile=cpp.syx\n"
                                                   "[Syntaxlist]\nList=C++\nCount=1\n"), false));
    auto form = Create({"/NOREOPEN"});
    form->resize(1200, 800);
    form->show();
    form->Documents()->OpenFile(Data + "/shapes.cpp");
    TQvDocumentMemo* m = form->Documents()->GetMemoControl(true);
    ASSERT_TRUE(m);
    SettingsIni->WriteBool("CodeExplorer", "TrackMethod", false);
    form->MenuItem("ViewCodeExplorerPanel")->trigger();
    auto* ce = qobject_cast<TQvCodeExplorerForm*>(form->Helper()->CodeExplorerForm());
    ASSERT_TRUE(ce);
    auto classes = [ce] {
        QStringList r;
        for (int i = 0; i < ce->ClassModel->Count(); ++i) r << ce->ClassModel->Entry(i)->sShort.trimmed();
        return r;
    };
    // The member names (before their parameters), sorted.
    auto members = [ce] {
        QStringList r;
        for (int i = 0; i < ce->EntryModel->Count(); ++i) r << ce->EntryModel->Entry(i)->sShort.section(u'(', 0, 0).trimmed();
        r.sort();
        return r;
    };
    auto choose = [&](int Row) {
        ce->ListBox1->selectionModel()->setCurrentIndex(ce->ClassModel->index(Row), QItemSelectionModel::ClearAndSelect);
        ce->ListBox1Click(ce->ListBox1);
        QApplication::processEvents();
        return members();
    };
    const QStringList expected{"class Shape {", "class Circle : public Shape", "Module"};
    ASSERT_TRUE(WaitFor([&] { return classes() == expected; })) << classes().join('|').toStdString();
    // The fields too, which have no fold of their own.
    EXPECT_EQ(choose(0), (QStringList{"Shape", "area", "getArea", "setArea"}));
    EXPECT_EQ(choose(1), (QStringList{"getRadius", "grow", "r"}));
    EXPECT_EQ(choose(2), (QStringList{"main", "struct Point {", "twice"}));

    auto head = [m](int Line) {
        const TAttribute* a = m->GetLineAttributes(Line);
        return a && a->GetValue(abNodeHead);
    };
    EXPECT_FALSE(head(1)) << "class Later;";
    EXPECT_FALSE(head(2)) << "int twice(int v);";
    EXPECT_FALSE(head(16)) << "the brace under the class head";
    EXPECT_TRUE(head(15));
    EXPECT_TRUE(head(20)) << "the block folds";
    EXPECT_EQ(m->GetLineAttributes(20)->ceListItem, ceSkip);
    EXPECT_TRUE(form->close());
    form.reset();
    SettingsIni.reset();
}

// The other shipped definitions with classes: the class is in the class list, its methods are its members and a
// control block in a method is not one of them.
struct TScriptCase {
    const char *Syntax, *File, *Ext, *Text, *Class;
    QStringList Members;
};

void CheckShippedClasses(const TScriptCase& c, const QString& Data, const QString& Source, const QString& App,
                         const std::function<std::unique_ptr<TMainForm>()>& Create) {
    ClosingFlag = false;
    const QString file = Data + "/a" + c.Ext;
    PutTestFile(file, c.Text);
    PutTestFile(Source + "/Syntax/" + c.File, ReadTestFile(QvTestSourceDir() + "/InstallData/Syntax/" + c.File));
    PutTestFile(App + "/_Quillon.ini",
                "\xFF\xFE" + Utf16(QStringLiteral("[FileExt]\n%1=%2\n[%2]\nFile=%3\n[Syntaxlist]\nList=%2\nCount=1\n")
                                       .arg(c.Ext, c.Syntax, c.File), false));
    auto form = Create();
    form->resize(1200, 800);
    form->show();
    form->Documents()->OpenFile(file);
    ASSERT_TRUE(form->Documents()->GetMemoControl(true));
    SettingsIni->WriteBool("CodeExplorer", "TrackMethod", false);
    form->MenuItem("ViewCodeExplorerPanel")->trigger();
    auto* ce = qobject_cast<TQvCodeExplorerForm*>(form->Helper()->CodeExplorerForm());
    ASSERT_TRUE(ce);
    auto classes = [ce] {
        QStringList r;
        for (int i = 0; i < ce->ClassModel->Count(); ++i) r << ce->ClassModel->Entry(i)->sShort.trimmed();
        return r;
    };
    ASSERT_TRUE(WaitFor([&] { return classes() == QStringList{c.Class, "Module"}; })) << classes().join('|').toStdString();
    ce->ListBox1->selectionModel()->setCurrentIndex(ce->ClassModel->index(0), QItemSelectionModel::ClearAndSelect);
    ce->ListBox1Click(ce->ListBox1);
    QApplication::processEvents();
    QStringList members;
    for (int i = 0; i < ce->EntryModel->Count(); ++i) members << ce->EntryModel->Entry(i)->sShort.section(u'(', 0, 0).trimmed();
    members.sort();
    EXPECT_EQ(members, c.Members);
    EXPECT_TRUE(form->close());
    form.reset();
    SettingsIni.reset();
}

TEST_F(CodeExplorerShellTest, TheShippedJavaScriptDefinitionListsItsClasses) {
    CheckShippedClasses({"JScript", "javascript.syx", ".js",
                         "class Counter {\n  up() {\n    if (this.n > 0) {\n      this.n++;\n    }\n  }\n  format() {\n"
                         "    return 1;\n  }\n}\nfunction helper() {\n  return 2;\n}\n",
                         "class Counter {", {"format", "up"}},
                        Data, Source, App, [this] { return Create({"/NOREOPEN"}); });
}

TEST_F(CodeExplorerShellTest, TheShippedPythonDefinitionListsItsClasses) {
    CheckShippedClasses({"Python", "python.syx", ".py",
                         "class Counter:\n    def up(self):\n        if self.n:\n            self.n += 1\n\ndef helper():\n"
                         "    return 2\n",
                         "class Counter:", {"up"}},
                        Data, Source, App, [this] { return Create({"/NOREOPEN"}); });
}

// Splitting the editor gives a pane with lists of its own: the panel refreshes and shows them, and again when the
// split goes.
TEST_F(CodeExplorerShellTest, SplittingTheEditorRefreshesThePanel) {
    ClosingFlag = false;
    PutTestFile(Data + "/a.py", "def alpha():\n    pass\ndef beta():\n    pass\n");
    PutTestFile(Source + "/Syntax/python.syx", ReadTestFile(QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/python.syx")));
    PutTestFile(App + "/_Quillon.ini",
                "\xFF\xFE" + Utf16(QStringLiteral("[FileExt]\n.py=Python\n[Python]\nFile=python.syx\n"
                                                   "[Syntaxlist]\nList=Python\nCount=1\n"), false));
    auto form = Create({"/NOREOPEN"});
    form->resize(1200, 800);
    form->show();
    form->Documents()->OpenFile(Data + "/a.py");
    ASSERT_TRUE(form->Documents()->GetMemoControl(true));
    form->MenuItem("ViewCodeExplorerPanel")->trigger();
    auto* ce = qobject_cast<TQvCodeExplorerForm*>(form->Helper()->CodeExplorerForm());
    ASSERT_TRUE(ce);
    auto shorts = [ce] {
        QStringList r;
        for (int i = 0; i < ce->EntryModel->Count(); ++i) r << ce->EntryModel->Entry(i)->sShort.trimmed();
        return r;
    };
    ASSERT_TRUE(WaitFor([&] { return shorts() == QStringList{"alpha()", "beta()"}; })) << shorts().join('|').toStdString();
    int refreshes = 0;
    form->Documents()->OnMemoSplit.Add([&](TQvDocumentMemo*) { ++refreshes; });
    TQvAction* split = form->FindAction("SplitWindowHorzAction");
    ASSERT_TRUE(split);
    const int before = ce->FRefreshCount;
    split->trigger();
    TQvDocumentMemo* master = form->Documents()->GetMemoControl(true);
    ASSERT_TRUE(master && master->SplitMemo());
    EXPECT_EQ(refreshes, 1);
    // The active pane's analysis answers the rescan request; the panel lists that pane's entries.
    ASSERT_TRUE(WaitFor([&] { return ce->FRefreshCount > before && shorts() == QStringList{"alpha()", "beta()"}; }))
        << ce->FRefreshCount << " " << shorts().join('|').toStdString();
    split->trigger();
    EXPECT_FALSE(master->SplitMemo());
    EXPECT_EQ(refreshes, 2);
    ASSERT_TRUE(WaitFor([&] { return shorts() == QStringList{"alpha()", "beta()"}; })) << shorts().join('|').toStdString();
    EXPECT_TRUE(form->close());
    form.reset();
    SettingsIni.reset();
}

}  // namespace MainFormCodeExplorer_test
