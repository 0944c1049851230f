// The prompt grid of the clip variables, offscreen with real key events: two asking variables open it, typing
// into the value cells fills them, an empty first row gives an empty value, Cancel inserts nothing.
#include "app/clips/forms/ClipInsert.h"
#include "app/clips/forms/ClipVariableInputForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

// The program's source with the grid as the window shows it; the test types into it once it is up.
struct GridSource : TMemoClipVariableSource {
    std::function<void(TClipVariableInputForm&)> Typist;
    GridSource() : TMemoClipVariableSource(nullptr, {}, nullptr) {}
    bool PromptGrid(QList<TClipGridRow>& Rows, const TClipVariables& Variables) override {
        QTimer::singleShot(0, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<TClipVariableInputForm*>(w); f && f->isVisible()) Typist(*f);
        });
        return TMemoClipVariableSource::PromptGrid(Rows, Variables);
    }
};

const QString kBlock = QStringLiteral("%%\r\n[[a]]=@i First\r\n[[b]]=@i Second\r\n[[d]]=@d[yyyy]\r\n%%\r\n<[[a]]|[[b]]>");

TEST(ClipVariableGrid, TypedValuesGoToTheirVariables) {
    GridSource src;
    int rows = -1;
    src.Typist = [&](TClipVariableInputForm& f) {
        rows = f.StringGrid1->rowCount();
        f.StringGrid1->setFocus();
        QTest::keyClick(f.StringGrid1, Qt::Key_Down);  // the first row stays empty
        QTest::keyClick(f.StringGrid1, Qt::Key_F2);    // F2 edits the value cell
        QLineEdit* ed = f.StringGrid1->findChild<QLineEdit*>();
        ASSERT_TRUE(ed);
        QTest::keyClicks(ed, QStringLiteral("typed"));
        f.btnOk->click();  // with the edit still open
    };
    const auto r = ClipVars::PrepareClipInsertion(kBlock, src);
    EXPECT_EQ(rows, 2);
    EXPECT_FALSE(r.Cancel);
    EXPECT_EQ(r.Text, "<|typed>");
}

TEST(ClipVariableGrid, CancelInsertsNothing) {
    GridSource src;
    src.Typist = [](TClipVariableInputForm& f) {
        QTest::keyClicks(f.StringGrid1, QStringLiteral("x"));
        f.btnCancel->click();
    };
    EXPECT_TRUE(ClipVars::PrepareClipInsertion(kBlock, src).Cancel);
    EXPECT_FALSE(InsertClipText(nullptr, QString(), kBlock, src));
}

}  // namespace
