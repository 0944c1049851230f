// The results panel's Reopen: the main window saves the results tree while it closes and a window created again
// shows the same results; without Reopen nothing is kept, and a damaged file at start names itself.
#include "MainFormFixture.h"

#include "app/search/AdvancedSearch.h"
#include "app/search/SearchResultsPanel.h"
#include "app/search/results/ExtSearchView.h"
#include "app/shell/MainFormHelper.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QScrollBar>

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

// View > Panels has one entry for the results panel (there were two, "Search panel" and "Search results"), and
// the panel opened before any search says what it is for in the program's language, instead of a white box with
// a scroll bar; its first results take the place of that text.
TEST_F(MainFormSearchResultsTest, TheEmptyPanelSaysWhatItHoldsAndHasOneEntry)
{
    const struct {
        const char* File;
        const char* Title;
        const char* Empty;
    } languages[] = {{"eng.ini", "Search results", "No search results yet."}, {"deu.ini", "Suchergebnisse", "Noch keine Suchergebnisse."}};
    for (const auto& l : languages) {
        SCOPED_TRACE(l.File);
        PutTestFile(Source + "/Language/" + l.File, ReadTestFile(QvTestSourceDir() + "/InstallData/Language/" + l.File));
        // The template for a first start, the settings written by an earlier one.
        for (const QString& file : {App + "/_Quillon.ini", Data + "/Quillon.ini"}) {
            if (file.startsWith(Data + "/Q") && !QFileInfo::exists(file)) continue;
            TMemIniFileW ini(file, 1200);
            ini.WriteString("Customize", "Language", l.File);
            ini.UpdateFile();
        }
        auto form = Open();
        QMenu* panels = form->Menu("ViewPanels");
        ASSERT_TRUE(panels);
        form->TopMenuClick(form->Menu("ViewMenu"));
        Q_EMIT panels->aboutToShow();
        QStringList entries;
        for (QAction* a : panels->actions())
            if (a->isVisible() && (a->objectName() == "ViewSearchPanel" || a->objectName() == "ElMenuItem368")) entries << a->text();
        EXPECT_EQ(entries, QStringList{l.Title});

        form->MenuItem("ViewSearchPanel")->trigger();
        TSearchResultsPanel* panel = form->SearchPanel();
        ASSERT_TRUE(panel && panel->isVisible());
        panel->resize(700, 220);
        QApplication::processEvents();
        EXPECT_EQ(panel->windowTitle(), l.Title);
        TExtSearchView* tree = panel->ExtSearchView;
        EXPECT_TRUE(tree->EmptyText().startsWith(QString::fromUtf8(l.Empty))) << tree->EmptyText().toStdString();
        EXPECT_FALSE(tree->horizontalScrollBar()->isVisible()) << "nothing to scroll to";
        // The text is drawn: the tree's middle holds more than its base colour.
        const auto inked = [tree] {
            const QImage shot = tree->viewport()->grab().toImage();
            const QRgb base = shot.pixel(2, 2);
            int n = 0;
            for (int y = shot.height() / 3; y < 2 * shot.height() / 3; ++y)
                for (int x = 0; x < shot.width(); ++x) n += shot.pixel(x, y) != base;
            return n;
        };
        EXPECT_GT(inked(), 20);
        Fill(Results(*form));
        QApplication::processEvents();
        EXPECT_EQ(tree->model()->rowCount(), 1);
        EXPECT_GT(tree->horizontalScrollBar()->maximum(), 0) << "long lines scroll once there are rows";
        Results(*form).Clear();
        QApplication::processEvents();
        EXPECT_FALSE(tree->horizontalScrollBar()->isVisible());
        Close(form);
    }
}

}  // namespace MainFormSearchResults_test
