// Extensions and script actions on the real main window: slot 1 and the active extensions run at the end of the
// start-up display, each extension in a component of its own that stays (its event handler still answers after
// other scripts ran); a missing extension stops the later ones; a List entry leaving Extensions/ is not run; the
// script actions of a slot run in order when their moment comes (a file opened, a document closed); slots 0 and 9
// run nothing.
#include "MainFormFixture.h"

#include "app/documents/DocumentCommands.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/shell/DataFolder.h"
#include "app/shell/MainFormHelper.h"
#include "app/scripting/engine/ScriptComponent.h"
#include "common/MemIni.h"

#include <QTest>

namespace MainFormScriptActionsTest {

struct TScriptActionsFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    QStringList Shown;
    QString User;
    void SetUp() override {
        TMainFormFixture::SetUp();
        Form = Create({"/NOREOPEN"});
        Form->OnShowMessage = [this](const QString& M) { Shown << M; };
        User = GetUserDataFolder();
    }
    void TearDown() override {
        Form.reset();
        TMainFormFixture::TearDown();
    }
    void Put(const QString& Path, const QString& Text) { PutTestFile(Path, Text.toUtf8()); }
    void Show() {
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }
    void SetList(const QString& List) { SettingsIni->WriteString("Extensionlist", "List", List); }
    // The tools file with a [ScriptActions] section, read as the window reads it.
    void SetActions(const QString& Section) {
        const QString text = "[Menu]\r\nItems=\r\n[ScriptActions]\r\n" + Section;
        QByteArray bytes("\xFF\xFE");
        bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        PutTestFile(User + "/Data/Tools/Items.ini", bytes);
        Form->Helper()->FToolsIni.reset();
        Form->LoadToolsMenu();
        ASSERT_TRUE(Form->Helper()->FToolsIni);
    }
    int ExtensionComponents() const {
        int n = 0;
        for (TScriptComponent* c : Form->findChildren<TScriptComponent*>())
            n += c->objectName().startsWith("Extension:");
        return n;
    }
};

TEST_F(TScriptActionsFixture, AnActiveExtensionRunsAtStartUpAndItsComponentStays) {
    const QString marker = Dir.path() + "/marker.txt";
    Put(User + "/Extensions/demo/demo.pas",
        "procedure Opened(Sender: TObject);\nbegin\n  ShowMessage('extension saw it');\nend;\n"
        "var l: TWStringlist;\nbegin\n  l := TWStringlist.Create;\n  l.Add('demo ran');\n  l.SaveToFile('" + marker +
            "');\n  l.Free;\n  Events.OnOpenDocument := Opened;\nend.");
    SetList("demo\\demo.pas|");
    // Slot 1, "Run at startup", comes first.
    Put(Dir.path() + "/startup.pas", "begin\n  ShowMessage('startup');\nend.");
    SetActions("1=" + Dir.path() + "/startup.pas|\r\n");
    Show();
    ASSERT_TRUE(QFile::exists(marker));
    EXPECT_EQ(ExtensionComponents(), 1);
    // Another script in the main component leaves the extension's handler alive.
    Put(Dir.path() + "/other.pas", "begin\n  ShowMessage('other');\nend.");
    Form->ScriptRun(Dir.path() + "/other.pas");
    Put(Dir.path() + "/docs/a.txt", "x\n");
    ASSERT_TRUE(Form->Documents()->OpenFile(Dir.path() + "/docs/a.txt"));
    EXPECT_EQ(Shown, (QStringList{"startup", "other", "extension saw it"}));
}

TEST_F(TScriptActionsFixture, AMissingExtensionStopsTheLaterOnesAndAnEntryLeavingTheFolderIsNotRun) {
    Put(User + "/Extensions/b/b.pas", "begin\n  ShowMessage('b ran');\nend.");
    Put(User + "/x/x.pas", "begin\n  ShowMessage('x ran');\nend.");
    Put(User + "/Extensions/c/c.pas", "begin\n  ShowMessage('c ran');\nend.");
    SetList("../x/x.pas|/etc/x.pas|.hidden\\c.pas|c\\c.pas|a\\a.pas|b\\b.pas");
    Show();
    // The refused entries are skipped (c runs); the missing "a" stops "b".
    EXPECT_EQ(Shown, QStringList{"c ran"});
    EXPECT_EQ(ExtensionComponents(), 1);
    const QString debug = DebugList().join('\n');
    EXPECT_TRUE(debug.contains("RunExtensions() - Refused: ../x/x.pas")) << debug.toStdString();
    EXPECT_TRUE(debug.contains("RunExtensions() - Missing: a\\a.pas"));
}

TEST_F(TScriptActionsFixture, TheScriptsOfASlotRunInOrderWhenTheirMomentComes) {
    Show();
    Put(Dir.path() + "/s1.pas", "begin\n  ShowMessage('one');\nend.");
    Put(Dir.path() + "/s2.js", "ShowMessage(\"two\");\n");
    Put(Dir.path() + "/closed.pas", "begin\n  ShowMessage('closed');\nend.");
    const QString s1 = Dir.path() + "/s1.pas", s2 = Dir.path() + "/s2.js";
    SetActions("0=" + s1 + "|\r\n9=" + s1 + "|\r\n3=" + s1 + "|" + s2 + "|\r\n4=" + Dir.path() + "/closed.pas|\r\n");
    Form->RunScriptAction(0);
    Form->RunScriptAction(9);
    EXPECT_TRUE(Shown.isEmpty());
    Put(Dir.path() + "/docs/b.txt", "y\n");
    ASSERT_TRUE(Form->Documents()->OpenFile(Dir.path() + "/docs/b.txt"));
    EXPECT_EQ(Shown, (QStringList{"one", "two"}));
    Shown.clear();
    // Closing the (unmodified) document: after its save question, slot 4.
    ASSERT_TRUE(Form->DocumentCommands()->CheckFileStatus(nullptr));
    EXPECT_EQ(Shown, QStringList{"closed"});
    EXPECT_FALSE(Form->Documents()->FScriptMemo);
}

}  // namespace MainFormScriptActionsTest
