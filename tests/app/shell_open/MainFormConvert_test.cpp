// Format > To Character Set > More... on a real editor (a Unicode choice converts and takes the mark in one undo
// step that undoes and redoes whole; another page only converts), the chooser behind the other "More..." hooks,
// and Format > Convert files always enabled with its dialog.
#include "tests/app/shell/MainFormFixture.h"
#include "app/documents/DocumentMemo.h"

#include "app/commands/tools/ConvertFilesForm.h"
#include "app/commands/tools/EncodingsForm.h"
#include "QvMemoControl/undo/QvMemoUndo.h"

#include <QCheckBox>
#include <QTest>

namespace MainFormConvertTest {

struct TConvertFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    int ChooserPage = 1201;
    bool ChooserBom = true;
    int Shown = 0;
    TMainForm& Start() {
        Form = Create();
        Form->FMainformActive = true;
        Form->OnShowMessage = [](const QString&) {};
        // The chooser answers with ChooserPage and ChooserBom; the convert dialog closes at once.
        Form->OnExecDialog = [this](QDialog& D) {
            ++Shown;
            if (auto* chooser = dynamic_cast<TEncodingsForm*>(&D)) {
                EXPECT_TRUE(chooser->SelectCodePage(ChooserPage));
                chooser->cbBOM->setChecked(ChooserBom);
                chooser->done(QDialog::Accepted);
                return int(QDialog::Accepted);
            }
            EXPECT_NE(dynamic_cast<TConvertFilesForm*>(&D), nullptr);
            D.done(QDialog::Rejected);
            return int(QDialog::Rejected);
        };
        Form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        return *Form;
    }
    int UndoCount(TQvMemo* M) const { return M->InternalUndoList() ? M->InternalUndoList()->Count() : -1; }
    void TearDown() override {
        Form.reset();
        TMainFormFixture::TearDown();
    }
};

TEST_F(TConvertFixture, MoreTakesAUnicodeFormWithItsMarkInOneUndoStep) {
    const QString path = Dir.path() + "/docs/u8.txt";
    const QString text = QStringLiteral("Gr\u00fc\u00dfe \u041f\u0440\u0438\u0432\u0435\u0442");
    PutTestFile(path, (text + "\n").toUtf8());
    Start();
    ASSERT_TRUE(Form->Documents()->OpenFile(path));
    TQvDocumentMemo* memo = Form->Documents()->GetMemoControl();
    ASSERT_TRUE(memo);
    ASSERT_EQ(memo->Lines()->CodePage(), 65001u);
    ASSERT_FALSE(memo->UseBOM());
    QAction* more = Form->MenuItem(QStringLiteral("ConvertMore"));
    ASSERT_TRUE(more && more->isEnabled());
    const int undo = UndoCount(memo);

    more->trigger();
    EXPECT_EQ(memo->Lines()->CodePage(), 1201u);
    EXPECT_TRUE(memo->UseBOM());
    EXPECT_EQ(UndoCount(memo), undo + 1);
    EXPECT_EQ(memo->Lines()->Get(0), text);
    EXPECT_TRUE(Form->MenuItem(QStringLiteral("mEncodingUTF16Big"))->isChecked());
    memo->Undo();
    EXPECT_EQ(memo->Lines()->CodePage(), 65001u);
    EXPECT_FALSE(memo->UseBOM());
    memo->Redo();
    EXPECT_EQ(memo->Lines()->CodePage(), 1201u);
    EXPECT_TRUE(memo->UseBOM());
    EXPECT_EQ(memo->Lines()->Get(0), text);

    // Another code page only converts: the mark stays as it was.
    ChooserPage = 1251;
    ChooserBom = false;
    more->trigger();
    EXPECT_EQ(memo->Lines()->CodePage(), 1251u);
    EXPECT_TRUE(memo->UseBOM());

    // File > Reopen with Encoding > More... and the new-document dialog reach the same chooser.
    ASSERT_TRUE(Form->OnChooseEncoding);
    int cp = 0;
    bool bom = false;
    QString name;
    ChooserPage = 1200;
    ChooserBom = true;
    ASSERT_TRUE(Form->OnChooseEncoding(cp, bom, name));
    EXPECT_EQ(cp, 1200);
    EXPECT_TRUE(bom);
    EXPECT_FALSE(name.isEmpty());
    EXPECT_TRUE(Form->MenuItem(QStringLiteral("feMore"))->isEnabled());
}

TEST_F(TConvertFixture, ConvertFilesIsAlwaysEnabledAndShowsItsDialog) {
    Start();
    TQvAction* action = Form->FindAction(QStringLiteral("ConvertFilesAction"));
    ASSERT_TRUE(action);
    Form->ActionList()->Update(action);
    EXPECT_TRUE(action->isEnabled());  // no document open
    EXPECT_EQ(action->Category, QStringLiteral("Format"));
    QAction* item = Form->MenuItem(QStringLiteral("mConvertFiles"));
    ASSERT_TRUE(item && item->isEnabled());
    const int before = Shown;
    item->trigger();
    EXPECT_EQ(Shown, before + 1);
}

}  // namespace MainFormConvertTest
