// The document list panel on the real main window: View's Documents panel lists the active group's open tabs in
// the natural order, a click on a row activates that tab, Close on two selected rows closes exactly those.
#include "MainFormFixture.h"

#include "app/documents/DocumentCommands.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/documents/TabGroups.h"
#include "app/shell/MainFormHelper.h"
#include "app/startpage/DocList.h"

#include <QDockWidget>
#include <QListWidget>
#include <QTest>

namespace MainFormDocListTest {

struct TDocListFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    void SetUp() override {
        TMainFormFixture::SetUp();
        Form = Create({"/NOREOPEN"});
        Form->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        Form.reset();
        TMainFormFixture::TearDown();
    }
};

TEST_F(TDocListFixture, ListsTheTabsAClickActivatesCloseClosesTheSelected) {
    TDocuments* d = Form->Documents();
    ASSERT_TRUE(d);
    for (const char* n : {"file10.txt", "file2.txt", "File1.txt"}) d->NewTextFile(QString::fromLatin1(n), 0, false);
    QDockWidget* dock = Form->DockPanel("SidePanelDocuments");
    ASSERT_TRUE(dock);
    dock->show();
    Form->Helper()->CreateDocListForm();
    QApplication::processEvents();
    TDocumentListForm* panel = dock->findChild<TDocumentListForm*>();
    ASSERT_TRUE(panel);
    panel->UpdateList(true);
    QStringList rows;
    for (int r = 0; r < panel->Listbox1->count(); ++r) rows << panel->Listbox1->item(r)->text();
    EXPECT_EQ(rows, (QStringList{"File1.txt", "file2.txt", "file10.txt"}));
    if (qEnvironmentVariableIsSet("QV_SHOTS")) Form->grab().save(qEnvironmentVariable("QV_SHOTS") + "/document-list.png");

    TPageControl* pc = d->GetPageControlFromIndex(d->ActiveDocumentView());
    panel->RowClicked(panel->Listbox1->item(2));
    EXPECT_EQ(pc->tabText(pc->currentIndex()), "file10.txt");

    // Two rows selected, Close: exactly those go.
    panel->Listbox1->clearSelection();
    panel->Listbox1->item(0)->setSelected(true);
    panel->Listbox1->setCurrentRow(2, QItemSelectionModel::Select);
    panel->CloseSelected();
    QApplication::processEvents();
    QStringList left;
    for (int i = 0; i < pc->PageCount(); ++i) left << pc->tabText(i);
    EXPECT_EQ(left, QStringList{"file2.txt"});
    panel->UpdateList(true);
    EXPECT_EQ(panel->Listbox1->count(), 1);
}

}  // namespace MainFormDocListTest
