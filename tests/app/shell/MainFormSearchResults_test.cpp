// The results panel's Reopen: the main window saves the results tree while it closes and a window created again
// shows the same results; without Reopen nothing is kept, and a damaged file at start names itself.
#include "MainFormFixture.h"

#include "app/search/AdvancedSearch.h"
#include "app/search/SearchResultsPanel.h"
#include "app/search/results/ExtSearchView.h"
#include "app/shell/MainFormHelper.h"

#include <QAction>
#include <QApplication>

namespace MainFormSearchResults_test {

class MainFormSearchResultsTest : public TMainFormFixture {
protected:
    std::unique_ptr<TMainForm> Open()
    {
        ClosingFlag = false;
        auto form = Create();
        form->OnShowMessage = [this](const QString& Text) { Messages << Text; };
        form->show();
        QApplication::processEvents();
        return form;
    }
    void Close(std::unique_ptr<TMainForm>& form)
    {
        EXPECT_TRUE(form->close());
        form.reset();
        SettingsIni.reset();
    }
    static TSearchResultModel& Results(TMainForm& form) { return form.Helper()->AdvSearch().Results(); }
    static void Fill(TSearchResultModel& m)
    {
        TElTreeItemEx* s = m.Insert(nullptr, 0);
        s->ExTag = TElTreeItemEx::tagSearch;
        s->ImageIndex = 15;
        s->ExText = "Search  \"cat\"";
        TElTreeItemEx* f = m.Add(s);
        f->ExTag = TElTreeItemEx::tagFile;
        f->ImageIndex = 109;
        f->ExFile = "/w/a.txt";
        f->ExText = "/w/a.txt (Hits: 1)";
        TElTreeItemEx* h = m.Add(f);
        h->ExTag = TElTreeItemEx::tagLine;
        h->ExFile = "/w/a.txt";
        h->ExName = "Line 4:     ";
        h->ExText = "a cat";
        h->ExLine = 3;
        h->ExPosX = 2;
        h->ExLen = 3;
        m.Flush();
    }
    QStringList Messages;
};

TEST_F(MainFormSearchResultsTest, ReopenKeepsTheResultsBetweenRuns)
{
    auto form = Open();
    TSearchResultsPanel* panel = form->SearchPanel();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->SearchOptionReopen->isChecked());
    panel->SearchOptionReopen->trigger();
    Fill(Results(*form));
    Close(form);
    EXPECT_TRUE(DebugList().contains("FormCloseQuery() - Temp search results saved!"));
    ASSERT_TRUE(QFileInfo::exists(Data + "/Data/_SearchResult.xml"));

    form = Open();
    EXPECT_TRUE(form->SearchPanel()->SearchOptionReopen->isChecked());
    TSearchResultModel& m = Results(*form);
    ASSERT_EQ(m.TopCount(), 1);
    const TElTreeItemEx* s = m.Top(0);
    EXPECT_EQ(s->ExText, "Search  \"cat\"");
    ASSERT_EQ(s->Count(), 1);
    ASSERT_EQ(s->Child(0)->Count(), 1);
    const TElTreeItemEx* h = s->Child(0)->Child(0);
    EXPECT_EQ(h->ExText, "a cat");
    EXPECT_EQ(h->ExPosX, 2);
    EXPECT_EQ(h->ExLine, 3);
    EXPECT_EQ(form->SearchPanel()->ExtSearchView->model()->rowCount(), 1) << "the panel's tree shows them";
    EXPECT_TRUE(Messages.isEmpty());

    // Reopen off: the next run starts empty, the file stays as it was.
    form->SearchPanel()->SearchOptionReopen->trigger();
    Close(form);
    form = Open();
    EXPECT_EQ(Results(*form).TopCount(), 0);

    // Reopen on with a damaged file: the start names the file and the panel is empty.
    form->SearchPanel()->SearchOptionReopen->trigger();
    Close(form);
    PutTestFile(Data + "/Data/_SearchResult.xml", "<tree2xml><item ImageIndex=\"x\"");
    form = Open();
    EXPECT_EQ(Results(*form).TopCount(), 0);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith(Data + "/Data/_SearchResult.xml")) << Messages[0].toStdString();
}

}  // namespace MainFormSearchResults_test
