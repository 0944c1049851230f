// The user tools on the real main window: a synchronous run into a new document, the drop-down of a submenu
// button, and the icons of the tools.
#include "MainFormFixture.h"

#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/shell/MessagePanel.h"
#include "app/settings/OptionDialog.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace MainFormUserToolsTest {

struct TUserToolsFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    void TearDown() override {
        Form.reset();
        TMainFormFixture::TearDown();
    }
    // The window over a tools file with the given text (written as the program writes it: UTF-16 with a BOM).
    void Start(const QString& Items) {
        QByteArray bytes("\xFF\xFE");
        bytes.append(reinterpret_cast<const char*>(Items.utf16()), Items.size() * 2);
        PutTestFile(Data + "/Data/Tools/Items.ini", bytes);
        Form = Create({"/NOREOPEN"});
        Form->Helper()->OnPrompt = [](const QString&, const QString&, int, TPromptType) { return int(mrOk); };
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }
    QString Script(const QString& Body) {
        const QString path = Dir.path() + "/tool.sh";
        PutTestFile(path, ("#!/bin/sh\n" + Body + "\n").toUtf8());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QAction* Entry(QMenu* M, const QString& Title) {
        for (QAction* a : M->actions())
            if (a->text() == Title) return a;
        return nullptr;
    }
};

// A synchronous run with "output to a new document": the rule decides whether a document is made at all.
TEST_F(TUserToolsFixture, ASyncRunToANewDocumentFollowsTheRule) {
    struct TCase {
        const char* Body;
        int Rule;
        bool NewDocument;
        const char* Text;
        int Code;
    } cases[] = {
        {"printf 'one\\ntwo\\n'", 0, true, "one\ntwo\n", 0},  // the whole output, as printed
        {"printf 'one'; exit 3", 2, true, "one", 3},        // rule 2: a failure code makes it
        {"true", 1, false, "", 0},                          // rule 1, no output: none
        {"true", 0, true, "", 0},                           // rule 0 always makes one
        {"exit 0", 2, false, "", 0},                        // rule 2, success without output: none
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Body);
        SCOPED_TRACE(c.Rule);
        const QString tool = Script(c.Body);
        Start("[Menu]\r\nItems=t|\r\n[t]\r\nTitle=ToNew\r\nPath=" + tool +
              "\r\nRun=1\r\nRunOutputNew=1\r\nOutputWindowAction=" + QString::number(c.Rule) + "\r\n");
        TQvDocumentMemo* before = Form->Documents()->GetMemoControl();
        QAction* a = Entry(Form->Menu("ToolsMenu"), "ToNew");
        ASSERT_TRUE(a);
        a->trigger();
        TQvDocumentMemo* after = Form->Documents()->GetMemoControl();
        if (c.NewDocument) {
            ASSERT_TRUE(after);
            EXPECT_NE(after, before);
            EXPECT_EQ(after->Text(), QString::fromUtf8(c.Text));
        } else {
            EXPECT_EQ(after, before);
        }
        // The exit line goes to the message list either way, and nothing else does.
        ASSERT_TRUE(Form->MessageListBox);
        ASSERT_EQ(Form->MessageListBox->count(), 1);
        EXPECT_TRUE(Form->MessageListBox->ItemText(0).endsWith(" " + QString::number(c.Code)));
        Form.reset();
    }
}

// Pressing a submenu's toolbar button opens PopMenuTools with that submenu's tools, which run from there.
TEST_F(TUserToolsFixture, ASubmenuButtonDropsDownItsTools) {
    const QString mark = Dir.path() + "/ran";
    const QString tool = Script("echo ran > '" + mark + "'");
    Start("[Menu]\r\nItems=a|b|c|\r\n[Build]\r\nShowOnToolbar=1\r\n"
          "[a]\r\nTitle=First\r\nMenu=Build\r\nPath=" + tool + "\r\nRun=1\r\n"
          "[b]\r\nTitle=Second\r\nMenu=Build\r\nPath=" + tool + "\r\nRun=1\r\n"
          "[c]\r\nTitle=Alone\r\nPath=" + tool + "\r\nShowOnToolbar=1\r\nShowOnToolbarEd=1\r\n");
    QToolButton* button = nullptr;
    for (QAction* a : Form->ToolBar->actions())
        if (a->toolTip() == "Build" && a->menu()) button = qobject_cast<QToolButton*>(Form->ToolBar->widgetForAction(a));
    ASSERT_TRUE(button);
    // The buttons stand on the main toolbar after its tools separator: the drop-down, then the plain tool.
    QStringList names;
    bool after = false;
    for (QAction* a : Form->ToolBar->actions()) {
        if (a->objectName() == "tbToolsDevider") after = true;
        else if (after) names << a->toolTip();
    }
    EXPECT_EQ(names, (QStringList{"Build", "Alone"}));
    EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
    ASSERT_TRUE(Form->PopMenuTools);
    QStringList shown;
    QTimer::singleShot(300, Form.get(), [&] {
        for (QAction* a : Form->PopMenuTools->actions()) shown << a->text();
        QAction* second = Entry(Form->PopMenuTools, "Second");
        Form->PopMenuTools->hide();
        if (second) second->trigger();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(shown, (QStringList{"First", "Second"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(mark); }, 5000));
    // The hint is used once: a popup opened without a press stays empty.
    Form->PopMenuToolsPopup();
    EXPECT_TRUE(Form->PopMenuTools->actions().isEmpty());
}

// A tool without an icon shows image 76 of the toolbar list; an icon file is drawn at the list's size; an icon
// file that cannot be read falls back to image 76.
TEST_F(TUserToolsFixture, ToolsShowTheirIconOrTheToolImage) {
    QImage red(40, 20, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QDir().mkpath(Data + "/Data/Tools/Icons");
    ASSERT_TRUE(red.save(Data + "/Data/Tools/Icons/red.png"));
    PutTestFile(Data + "/Data/Tools/Icons/bad.png", "not an image");
    Start("[Menu]\r\nItems=a|b|c|\r\n[a]\r\nTitle=Plain\r\nPath=/bin/true\r\n"
          "[b]\r\nTitle=Red\r\nPath=/bin/true\r\nIcon=red.png\r\n"
          "[c]\r\nTitle=Bad\r\nPath=/bin/true\r\nIcon=bad.png\r\n");
    QMenu* tools = Form->Menu("ToolsMenu");
    const QImage generic = Form->FToolbarImageList.Images->Image(76);
    ASSERT_FALSE(generic.isNull());
    for (const char* title : {"Plain", "Bad"}) {
        SCOPED_TRACE(title);
        QAction* a = Entry(tools, title);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->icon().pixmap(generic.size()).toImage().convertToFormat(QImage::Format_ARGB32),
                  generic.convertToFormat(QImage::Format_ARGB32));
    }
    QAction* r = Entry(tools, "Red");
    ASSERT_TRUE(r);
    const QImage shown = r->icon().pixmap(generic.size()).toImage();
    EXPECT_EQ(shown.size(), generic.size());  // stretched to the list's square
    EXPECT_EQ(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)), QColor(Qt::red));
}

// The tool editor's preview expands the parameters against the active document as a run would (it showed them
// as written: the window gave the editor nothing to expand with), but never asks and never inlines the document.
TEST_F(TUserToolsFixture, TheToolEditorsPreviewExpandsAgainstTheActiveDocument) {
    Start("");
    const QString path = Dir.path() + "/work dir/page one.py";
    PutTestFile(path, "print('x')\n");
    ASSERT_TRUE(Form->Documents()->OpenFile(path));
    TQvDocumentMemo* memo = Form->Documents()->GetMemoControl();
    ASSERT_TRUE(memo && memo->FilePath() == path);
    TOptionDialog* options = Form->OptionDialog();
    ASSERT_TRUE(options->PreviewToolArguments) << "the editor gets the window's expansion";
    const QStringList raw = QProcess::splitCommand(QStringLiteral("-u [FileName] \"[FilePath]\" L[LineNumber] [Prompt] [CurrentDocument]"));
    EXPECT_EQ(options->PreviewToolArguments(raw, ""),
              (QStringList{"-u", "page one.py", path, "L1", "[Prompt]", "[CurrentDocument]"}));
    // Started in the document's folder, the path shortens to the name, as a run does.
    EXPECT_EQ(options->PreviewToolArguments({"[FilePath]"}, "[CurrentFileDir]"), QStringList{"page one.py"});
}

}  // namespace MainFormUserToolsTest
