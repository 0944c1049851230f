// Drops from the side panels onto an editor of the main window: the panel inserts its own selection at the drop
// point, only a drag that started in that panel's view is taken, and a text drag resting on another tab shows it.
#include "MainFormFixture.h"
#include "app/clips/forms/ClipboardHistoryForm.h"
#include "app/commands/MainCommands.h"
#include "app/commands/tools/ConvertForm.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/TabGroups.h"
#include "app/projects/PathTreeView.h"
#include "app/projects/ProjectForm.h"

#include "QvMemoControl/store/QvMemoStrings.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QListWidget>
#include <QMimeData>
#include <QTabBar>
#include <QTest>
#include <QTreeWidgetItemIterator>

namespace MainFormPanelDropsTest {

// Each test gets its own main window, already shown and exposed, because the tests work with pixel
// positions, keyboard focus and tab rectangles, and these mean little before the window is laid
// out.
struct TDropFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    void SetUp() override {
        TMainFormFixture::SetUp();
        // Set before Create, so whatever looks up the user's data folder while the window is built
        // lands in the test's own directory.
        qputenv("XDG_DATA_HOME", (Dir.path() + "/xdg").toUtf8());
        Form = Create({"/NOREOPEN"});
        Form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }
    // Writes the file first and then opens it by path. The result is null when no editor was made
    // for it, so the tests assert on it before use.
    TQvDocumentMemo* Open(const QString& Name, const QByteArray& Text) {
        const QString path = Dir.path() + "/docs/" + Name;
        PutTestFile(path, Text);
        EXPECT_TRUE(Form->Documents()->OpenFile(path));
        TQvDocumentMemo* m = Form->Documents()->GetMemoControl(path);
        if (m) {
            m->setFocus();
            QApplication::processEvents();
        }
        return m;
    }
    // The client pixel of a line and column of the editor (the middle of the cell).
    static QPoint CellPoint(TQvMemo* M, int Line, int Column) {
        // Scans the pixels row by row from the top left and takes the first one the editor maps to
        // this caret position, then steps one pixel right and down to be clear of the cell's
        // border. Line and Column count from 0. A position that is not in view gives (-1, -1),
        // which a caller can recognise by a negative x.
        for (int y = 0; y < M->height(); ++y)
            for (int x = 0; x < M->width(); ++x) {
                const TFullPos p = M->CaretPosAtPixel(x, y);
                if (p.Y == Line && p.x == Column) return QPoint(x + 1, y + 1);
            }
        return QPoint(-1, -1);
    }
    // Line ends are brought to a plain \n, so the expected strings hold whichever line end the
    // document uses.
    static QString Text(TQvMemo* M) { return M->Lines()->GetTextWithLinefeeds().replace("\r\n", "\n"); }
    // The data is a bare "1": it marks the kind of drag and carries no content. What gets inserted
    // must therefore come from the panel's own selection. The caller owns the object.
    static QMimeData* Marker(const char* Mime) {
        auto* m = new QMimeData;
        m->setData(QLatin1String(Mime), "1");
        return m;
    }
};

TEST_F(TDropFixture, HistoryEntriesAndConverterResultsGoInAtTheDropPointFromTheirOwnViewsOnly) {
    TQvDocumentMemo* m = Open("a.txt", "first\nsecond\n");
    ASSERT_TRUE(m);
    Form->CreatePanelContent(QStringLiteral("PanelClipboardHistory"));
    Form->CreatePanelContent(QStringLiteral("SidePanelConvert"));
    TQvClipboardHistoryForm* history = Form->ClipboardHistoryForm;
    TConvertForm* convert = Form->ConvertForm;
    ASSERT_TRUE(history && convert);
    // Added oldest first. The dropped text has to come out in this same order.
    for (const char* t : {"old-", "new-"}) Form->Commands()->FClipboardHistory.Add(QString::fromLatin1(t), {});
    ASSERT_EQ(history->ClipboardListbox->count(), 2);
    history->ClipboardListbox->item(0)->setSelected(true);
    history->ClipboardListbox->item(1)->setSelected(true);
    // NoUpdate moves the current row without touching the selection, so both entries stay selected
    // for the drop.
    history->ClipboardListbox->setCurrentRow(0, QItemSelectionModel::NoUpdate);

    const QPoint second = CellPoint(m, 1, 3);  // "sec|ond"
    ASSERT_GE(second.x(), 0);
    std::unique_ptr<QMimeData> entries(Marker(TQvClipboardHistoryForm::kEntriesMime));
    // The marker alone is not enough: the drag must come from the history's own list.
    EXPECT_FALSE(Form->PanelDragAccepted(entries.get(), convert->ListView1));
    // The same marker is tried with a foreign view and then with no source at all; both are
    // refused and the text stays as it was.
    EXPECT_FALSE(Form->DropFromPanel(m, -1, entries.get(), convert->ListView1, second));
    EXPECT_FALSE(Form->DropFromPanel(m, -1, entries.get(), nullptr, second));
    EXPECT_EQ(Text(m), QStringLiteral("first\nsecond\n"));

    ASSERT_TRUE(Form->PanelDragAccepted(entries.get(), history->ClipboardListbox));
    ASSERT_TRUE(Form->DropFromPanel(m, -1, entries.get(), history->ClipboardListbox, second));
    // The drop splits "second" after its third character: "sec" + "old-" + "new-" + "ond".
    EXPECT_EQ(Text(m), QStringLiteral("first\nsecold-new-ond\n")) << "oldest first, at the drop point";

    // A converter row: its value at the drop point on the first line.
    convert->cboUnit->setCurrentIndex(0);
    QApplication::processEvents();
    ASSERT_GT(convert->ListView1->topLevelItemCount(), 0);
    QTreeWidgetItem* row = convert->ListView1->topLevelItem(0);
    convert->ListView1->setCurrentItem(row);
    // Kept as a string before the drop, since the later comparisons need it: column 0 of the row
    // is the text that gets inserted.
    const QString value = row->text(0);
    ASSERT_FALSE(value.isEmpty());
    std::unique_ptr<QMimeData> result(Marker(TConvertList::kValueMime));
    const QPoint first = CellPoint(m, 0, 2);
    ASSERT_TRUE(Form->DropFromPanel(m, -1, result.get(), convert->ListView1, first));
    EXPECT_EQ(Text(m), QStringLiteral("fi") + value + QStringLiteral("rst\nsecold-new-ond\n"));

    // A read-only document takes nothing.
    m->SetReadOnly(true);
    // Marker and source are the pair that was accepted above, so the refusal can only come from
    // the read-only state.
    EXPECT_FALSE(Form->DropFromPanel(m, -1, entries.get(), history->ClipboardListbox, first));
    EXPECT_EQ(Text(m), QStringLiteral("fi") + value + QStringLiteral("rst\nsecold-new-ond\n"));
}

TEST_F(TDropFixture, SelectedProjectFilesDroppedOnAnEditorOpen) {
    TQvDocumentMemo* m = Open("x.txt", "x\n");
    ASSERT_TRUE(m);
    const QString dir = Dir.path() + "/proj", file = dir + "/src/main.cpp";
    PutTestFile(file, "int main() {}\n");
    PutTestFile(dir + "/p.qvproj", "[Settings]\r\n./p.qvpcfg\r\n");
    ASSERT_TRUE(Form->LoadProjectFile(dir + "/p.qvproj"));
    TProjectForm* project = Form->FProjectForm;
    ASSERT_TRUE(project);
    project->AddFiles({file});
    QTreeWidgetItem* item = nullptr;
    // The iterator visits nested nodes too, so the file is found however deep its folder node
    // lies. The loop ends at the first match.
    for (QTreeWidgetItemIterator it(project->ProjectTree); *it && !item; ++it)
        if ((*it)->text(0) == QStringLiteral("main.cpp")) item = *it;
    ASSERT_TRUE(item);
    // The drop takes the selected nodes, so the selection is reduced to this one file.
    project->ProjectTree->clearSelection();
    item->setSelected(true);
    std::unique_ptr<QMimeData> nodes(Marker(TPathTreeView::kNodesMime));
    // Here the editor itself is given as the source of the drag. The file must still be closed
    // afterwards, or the accepted drop below would prove nothing.
    EXPECT_FALSE(Form->DropFromPanel(m, -1, nodes.get(), m, QPoint(1, 1))) << "only from the project tree";
    EXPECT_EQ(Form->Documents()->GetMemoControl(file), nullptr);
    ASSERT_TRUE(Form->DropFromPanel(m, -1, nodes.get(), project->ProjectTree, QPoint(1, 1)));
    EXPECT_NE(Form->Documents()->GetMemoControl(file), nullptr);
    EXPECT_EQ(Text(m), QStringLiteral("x\n")) << "the editor it was dropped on is unchanged";
}

TEST_F(TDropFixture, ATextDragRestingOnAnotherTabShowsItsDocument) {
    ASSERT_TRUE(Open("a.txt", "a\n"));
    ASSERT_TRUE(Open("b.txt", "b\n"));
    TPageControl* pc = Form->Documents()->GetPageControlFromIndex(0);
    ASSERT_EQ(pc->count(), 2);
    // The tab that is not showing, whichever of the two documents ended up in front.
    const int other = pc->currentIndex() == 0 ? 1 : 0;
    // tabRect is in the tab bar's coordinates, while the events go to the page control, so the
    // point is mapped.
    const QPoint at = pc->tabBar()->mapTo(pc, pc->tabBar()->tabRect(other).center());
    // Both events keep a pointer to this object, so it has to outlive them.
    QMimeData text;
    text.setText(QStringLiteral("moved"));
    // The enter makes the group the drag's target, as Qt's own drag would.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pc, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pc, &move);
    EXPECT_TRUE(move.isAccepted());
    // Checked right after the move, before the event loop runs again: a switch made directly in
    // the move handler would fail here.
    EXPECT_NE(pc->currentIndex(), other) << "the tab changes only once the pointer rests";
    // The wait ends as soon as the tab changes; 3000 ms is just the upper limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pc->currentIndex() == other; }, 3000));
}

}  // namespace MainFormPanelDropsTest
