// The results panel's Open, Save and Export items on the real main window: the page and the text to the clipboard,
// to files through the program's save dialog and into new documents; Save then Open gives the tree back, a damaged
// file names itself and leaves the tree, Cancel does nothing.
#include "SearchFixture.h"
#include "app/documents/DocumentMemo.h"

#include "app/dialogs/OpenSaveDialog.h"
#include "app/search/AdvancedSearch.h"
#include "app/search/SearchResultsPanel.h"

#include "tests/support/TestFiles.h"

#include <QAction>
#include <QRegularExpression>

namespace SearchResultsExport_test {

// The dialog's answer: the file to choose (empty: Cancel), and what the dialog was set up with.
struct TAnswer {
    static inline QString File;
    static inline QString DefaultExt, Filter;
    static inline bool Saving = false;
    static inline int Runs = 0;
    static bool Answer(TOpenSaveDialog& d)
    {
        ++Runs;
        DefaultExt = d.DefaultExt();
        Filter = d.Filter;
        Saving = d.Saving;
        if (File.isEmpty()) return false;
        d.FileName = File;
        return true;
    }
};

class SearchResultsExportTest : public SearchFixture::TSearchFixture {
protected:
    void SetUp() override
    {
        TSearchFixture::SetUp();
        TOpenSaveDialog::TestAnswer = &TAnswer::Answer;
        TAnswer::Runs = 0;
        Panel = Form->SearchPanel();
        Panel->OnPutClipboardText = [this](const QString& t) { Clip = t; };
        // A listed find all in a document whose line holds markup.
        Doc("x <b>& y\nnone\n");
        S().SetFindText("<b>&");
        S().AdvSearchOpt.bCase = true;
        S().AdvSearchOpt.bListItemsFound = true;
        S().FindAllInMemo(false, false, false);
        ASSERT_EQ(M().TopCount(), 1);
    }
    void TearDown() override
    {
        TOpenSaveDialog::TestAnswer = nullptr;
        TSearchFixture::TearDown();
    }
    TSearchResultModel& M() { return Form->Helper()->AdvSearch().Results(); }
    static QStringList Lines(const QString& text) { return text.split(QRegularExpression("\r?\n")); }
    QString File(const QString& name) const { return Dir.path() + '/' + name; }

    TSearchResultsPanel* Panel = nullptr;
    QString Clip;
};

TEST_F(SearchResultsExportTest, PageAndTextToTheClipboardFilesAndNewDocuments)
{
    const QString page = Panel->Tree2HTML(), text = Panel->Tree2Text();
    EXPECT_TRUE(page.contains("<span class=\"found\">&lt;b&gt;&amp;</span>")) << page.toStdString();
    EXPECT_FALSE(page.contains("<b>&"));
    EXPECT_TRUE(text.contains("    Line 1:       x <b>& y")) << text.toStdString();

    Panel->SearchExportToClipboard->trigger();
    EXPECT_EQ(Clip, page);
    Panel->SearchExportToClipboardAsText->trigger();
    EXPECT_EQ(Clip, text);

    const struct {
        QAction* Item;
        const char* Name;
        const char* Ext;
        const char* Filter;
        bool Html;
    } files[] = {
        {Panel->SearchExportToFile, "p.html", ".html", "HTML files|*.html|All Files|*.*", true},
        {Panel->SearchExportToTextFile, "p.txt", ".txt", "Text files|*.txt|All Files|*.*", false},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.Name);
        TAnswer::File = File(f.Name);
        f.Item->trigger();
        EXPECT_TRUE(TAnswer::Saving);
        EXPECT_EQ(TAnswer::DefaultExt, f.Ext);
        EXPECT_EQ(TAnswer::Filter, f.Filter);
        EXPECT_EQ(ReadTestFile(File(f.Name)), (f.Html ? page : text).toUtf8());
    }

    const struct {
        QAction* Item;
        const char* Name;
        QString Text;
    } docs[] = {{Panel->SearchExportToNewDoc, "Results.html", page}, {Panel->SearchExportToNewTextDoc, "Results.txt", text}};
    for (const auto& d : docs) {
        SCOPED_TRACE(d.Name);
        d.Item->trigger();
        TQvDocumentMemo* m = Form->Documents()->GetMemoControl();
        ASSERT_TRUE(m);
        EXPECT_EQ(m->FilePath(), d.Name);
        EXPECT_EQ(m->Lines()->CodePage(), 65001u) << "UTF-8, as the page says";
        EXPECT_EQ(Lines(m->Text()), Lines(d.Text));
    }
}

TEST_F(SearchResultsExportTest, SaveThenOpenAndTheFailures)
{
    TAnswer::File = File("r.xml");
    Panel->SearchSaveToFile->trigger();
    EXPECT_TRUE(TAnswer::Saving);
    EXPECT_EQ(TAnswer::DefaultExt, ".xml");
    EXPECT_EQ(TAnswer::Filter, "XML files|*.xml|All Files|*.*");
    const QString before = Panel->Tree2Text();
    Panel->SearchClear->trigger();
    ASSERT_EQ(M().TopCount(), 0);
    Panel->SearchOpenFromFile->trigger();
    EXPECT_FALSE(TAnswer::Saving);
    EXPECT_EQ(Panel->Tree2Text(), before) << "the same tree again";

    // A damaged file: the error names it, the tree stays. A file that does not exist and Cancel do nothing.
    QByteArray bytes = ReadTestFile(File("r.xml"));
    PutTestFile(File("bad.xml"), bytes.left(bytes.size() / 2));
    TAnswer::File = File("bad.xml");
    Panel->SearchOpenFromFile->trigger();
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith(File("bad.xml") + "\r\n\r\n")) << Messages[0].toStdString();
    EXPECT_EQ(Panel->Tree2Text(), before);
    TAnswer::File = File("none.xml");
    Panel->SearchOpenFromFile->trigger();
    TAnswer::File.clear();
    const int runs = TAnswer::Runs;
    Panel->SearchOpenFromFile->trigger();
    Panel->SearchSaveToFile->trigger();
    Panel->SearchExportToFile->trigger();
    EXPECT_EQ(TAnswer::Runs, runs + 3);
    EXPECT_EQ(Messages.size(), 1);
    EXPECT_EQ(Panel->Tree2Text(), before);
}

}  // namespace SearchResultsExport_test
