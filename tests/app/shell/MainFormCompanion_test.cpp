// Tools > Tessaly, Glyphora and the character map on the real main window: the companion program beside the
// executable starts detached; without it "Messages" 004/005 is shown.
#include "MainFormFixture.h"

#include "app/shell/ActionList.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

namespace MainFormCompanionTest {

struct TCompanionFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    QStringList Asked;
    void SetUp() override {
        TMainFormFixture::SetUp();
        Form = Create({"/NOREOPEN"});
        Form->Helper()->OnPrompt = [this](const QString&, const QString& Text, int, TPromptType) {
            Asked << Text;
            return int(mrOk);
        };
    }
    void TearDown() override {
        Form.reset();
        TMainFormFixture::TearDown();
    }
    void Run(const char* Action) {
        TQvAction* a = Form->ActionList()->Find(QString::fromLatin1(Action));
        ASSERT_TRUE(a);
        EXPECT_TRUE(a->isEnabled());
        a->trigger();
    }
};

TEST_F(TCompanionFixture, AMissingProgramIsTold) {
    const QString dir = QCoreApplication::applicationDirPath();
    if (QFile::exists(dir + "/Tessaly") || QFile::exists(dir + "/Glyphora")) GTEST_SKIP() << "companions present";
    Run("OpenTessalyAction");
    Run("OpenGlyphoraAction");
    Run("OpenWinCharmapAction");
    EXPECT_EQ(Asked, (QStringList{"Sorry! But I can not find the Tessaly.", "Sorry! But I can not find Qv Glyphora.",
                                  "Sorry! But I can not find Qv Glyphora."}));
}

TEST_F(TCompanionFixture, TheProgramBesideTheExecutableStarts) {
    const QString program = QCoreApplication::applicationDirPath() + "/Tessaly";
    if (QFile::exists(program)) GTEST_SKIP() << "a real Tessaly is there";
    const QString mark = Dir.path() + "/started";
    {
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("#!/bin/sh\necho \"$#\" > '" + mark + "'\n").toUtf8());
    }
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Run("OpenTessalyAction");
    const bool started = QTest::qWaitFor([&] { return QFile::exists(mark) && QFileInfo(mark).size() > 0; }, 10000);
    QFile::remove(program);
    ASSERT_TRUE(started);
    QFile f(mark);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().trimmed(), "0");  // no arguments
    EXPECT_TRUE(Asked.isEmpty());
}

}  // namespace MainFormCompanionTest

namespace MainFormCompanionTest {

// Tools > Glyphora is the entry of the command, usable with no document open.
TEST_F(TCompanionFixture, ToolsMenuEntryIsBoundAndEnabled) {
    QAction* item = Form->MenuItem(QStringLiteral("ToolsAscii"));
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(item->text(), "Glyphora...");
    EXPECT_EQ(item->property("BoundAction").toString(), "OpenGlyphoraAction");
}

}  // namespace MainFormCompanionTest

namespace MainFormCompanionTest {

// All three companions are in the Tools menu: Tessaly through its command, Pictavo by its own entry, which says
// so when the program is not there.
TEST_F(TCompanionFixture, TheToolsMenuHoldsAllThreeCompanions) {
    QAction* tessaly = Form->MenuItem(QStringLiteral("ToolsTessaly"));
    ASSERT_TRUE(tessaly);
    EXPECT_EQ(tessaly->property("BoundAction").toString(), "OpenTessalyAction");
    EXPECT_EQ(tessaly->text(), "Tessaly...");
    QAction* pictavo = Form->MenuItem(QStringLiteral("ToolsPictavo"));
    ASSERT_TRUE(pictavo);
    EXPECT_EQ(pictavo->text(), "Pictavo...");
    EXPECT_TRUE(pictavo->isEnabled());
    if (QFile::exists(QCoreApplication::applicationDirPath() + "/Pictavo")) GTEST_SKIP() << "a real Pictavo is there";
    pictavo->trigger();
    EXPECT_EQ(Asked, QStringList{"Sorry! But I can not find Pictavo."});
}

}  // namespace MainFormCompanionTest
