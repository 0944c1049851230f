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
    ASSERT_TRUE(WaitFor([&] { return shorts() == QStringList{"alpha():", "beta():"}; })) << shorts().join('|').toStdString();

    form->Documents()->OpenFile(Data + "/b.py");
    ASSERT_TRUE(WaitFor([&] { return shorts() == QStringList{"gamma():"}; })) << shorts().join('|').toStdString();
    // Back to the first tab: its lists again, straight from the editor.
    form->Documents()->GetPageControlFromIndex(0)->setCurrentIndex(0);
    ASSERT_TRUE(WaitFor([&] { return shorts() == QStringList{"alpha():", "beta():"}; })) << shorts().join('|').toStdString();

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

}  // namespace MainFormCodeExplorer_test
