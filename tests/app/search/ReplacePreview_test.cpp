// The replace preview on the real main window: real clicks on its check boxes set the file node to checked,
// unchecked or grey and the count label; Run replaces exactly the checked places, for a plain text and an
// expression, in the current document (one undo record) and in a folder (bytes compared); Cancel changes nothing.
#include "SearchFixture.h"
#include "app/documents/DocumentMemo.h"

#include "app/search/AdvancedSearch.h"
#include "app/search/ReplacePreview.h"
#include "app/search/dialogs/ReplaceFolderWarning.h"
#include "app/search/results/ExtSearchView.h"

#include "tests/support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace ReplacePreview_test {

// Drives the preview dialog through a handler that SetUp installs in place of modal execution. A
// preview is shown, events are pumped until the planning run is over, and then the test's Act
// callback clicks in it; the dialog's result goes back to the program. Act must therefore be set
// before PreviewCurrent or PreviewFolder is called, because the clicks happen inside those calls.
// Both helpers fill the shared record S().AdvSearchOpt through Options, and the tests compare the
// text or file bytes afterwards.
class ReplacePreviewTest : public SearchFixture::TSearchFixture {
protected:
    void SetUp() override
    {
        TSearchFixture::SetUp();
        Form->resize(1000, 700);
        Tree = Dir.path() + "/tree";
        QDir().mkpath(Tree);
        // The preview's modal run: shown, filled by the planning run, then the test acts on it.
        Form->OnExecDialog = [this](QDialog& d) {
            auto* p = dynamic_cast<TReplacePreviewForm*>(&d);
            if (!p) {
                Others << d.objectName();
                return OtherAnswer;
            }
            p->show();
            // The wait is limited to 20 seconds, so a planning run that never ends fails the test
            // instead of hanging it.
            QElapsedTimer t;
            t.start();
            while (D().Running() && t.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 20);
            // One more round delivers what the end of the run left in the queue, so Act sees the
            // finished tree and label.
            QApplication::processEvents();
            Shown = p;
            if (Act) Act(*p);
            Shown = nullptr;
            // The result is whatever the clicked button set; a dialog that nobody closed reports
            // Rejected.
            return d.result();
        };
    }
    TAdvancedSearch& D() { return Form->Helper()->AdvSearch(); }
    void Options(const QString& find, const QString& with, bool regex)
    {
        TAdvSearchOptions& o = S().AdvSearchOpt;
        // Starting from a fresh record keeps folder settings of an earlier preview out of this
        // one.
        o = TAdvSearchOptions();
        o.sFind = find;
        o.sReplace = with;
        o.bReplace = o.bPreview = true;
        o.bCase = true;
        o.bRegular = regex;
        o.bListItemsFound = o.bListItemsReplaced = true;
    }
    // A preview of the current document, as replace all with its preview box ticked starts one.
    void PreviewCurrent(const QString& find, const QString& with, bool regex = false)
    {
        // Replace-all takes its search text from S() rather than from the record, while the
        // preview flag comes from the record, so both have to be filled.
        S().SetFindText(find);
        S().SetReplaceText(with);
        Options(find, with, regex);
        S().ReplaceAllInMemo(false, false);
    }
    void PreviewFolder(const QString& find, const QString& with, bool regex = false)
    {
        Options(find, with, regex);
        TAdvSearchOptions& o = S().AdvSearchOpt;
        o.bFolder = o.bSubFolders = true;
        o.sFolder = Tree;
        o.sFileTypes = "*.*";
        D().AdvancedSearchPreview();
    }
    // A real click on a node's check box.
    static void Click(TReplacePreviewForm& p, TElTreeItemEx* n)
    {
        // The node must be scrolled into view and the scroll processed before its rectangle is
        // asked for, or the click would land somewhere else.
        p.Tree1->scrollTo(p.Items.IndexOf(n));
        QApplication::processEvents();
        const QRect r = p.CheckRect(n);
        // A failed assertion leaves only this helper; the calling test goes on and fails at its
        // next check.
        ASSERT_TRUE(r.isValid());
        QTest::mouseClick(p.Tree1->viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
    }
    // File nodes are the direct children of the root, in the order the run listed them.
    static TElTreeItemEx* FileNode(TReplacePreviewForm& p, int i) { return p.Root()->Child(i); }
    // The source line of the n-th match of a file node (each match has a source and a changed line).
    static TElTreeItemEx* Source(TElTreeItemEx* file, int n) { return file->Child(2 * n); }
    static void ClickRun(TReplacePreviewForm& p)
    {
        // A click on a disabled button does nothing, so the check turns a silent miss into a clear
        // failure.
        ASSERT_TRUE(p.btnRun->isEnabled());
        QTest::mouseClick(p.btnRun, Qt::LeftButton);
        QApplication::processEvents();
    }
    QString Path(const QString& name) const { return Tree + '/' + name; }

    QString Tree;
    std::function<void(TReplacePreviewForm&)> Act;
    TReplacePreviewForm* Shown = nullptr;
    // Every other dialog is answered with OtherAnswer.
    QStringList Others;
    // Unless a test changes it, a dialog it did not expect is refused.
    int OtherAnswer = QDialog::Rejected;
};

TEST_F(ReplacePreviewTest, ClicksOnTheCheckBoxesSetTheFileNodeAndTheCount)
{
    TQvDocumentMemo* m = Doc("one x\none y\none z\n");
    Act = [&](TReplacePreviewForm& p) {
        ASSERT_EQ(p.Root()->Count(), 1);
        TElTreeItemEx* f = FileNode(p, 0);
        // Three matches give children 0 to 5, with the sources at 0, 2 and 4.
        ASSERT_EQ(f->Count(), 6) << "a source and a changed line per match";
        EXPECT_EQ(f->Child(0)->ExTag, TPreviewTag::Source);
        EXPECT_EQ(f->Child(0)->ExText, "one x");
        EXPECT_EQ(f->Child(1)->ExTag, TPreviewTag::Changed);
        EXPECT_EQ(f->Child(1)->ExText, "ONE x");
        EXPECT_EQ(f->Child(1)->CheckState, -1) << "changed lines have no box";
        EXPECT_FALSE(p.Items.flags(p.Items.IndexOf(f->Child(1))) & Qt::ItemIsUserCheckable);
        EXPECT_TRUE(p.Tree1->isExpanded(p.Items.IndexOf(f))) << "the only file node is open";
        EXPECT_TRUE(p.Root()->ExText.startsWith("Replace  \"one\" => \"ONE\"  (3 hits in 1 files")) << p.Root()->ExText.toStdString();
        EXPECT_EQ(p.lblCount->text(), "3 replacements in 1 files");
        // Each click, and what the file node and the label show afterwards.
        const struct {
            TElTreeItemEx* Node;
            int File;
            const char* Count;
        } steps[] = {
            {Source(f, 1), Qt::PartiallyChecked, "2 replacements in 1 files"},
            {f, Qt::Checked, "3 replacements in 1 files"},  // a grey file node goes to checked with all its lines
            {f, Qt::Unchecked, "0 replacements in 0 files"},
            {Source(f, 0), Qt::PartiallyChecked, "1 replacements in 1 files"},
            {Source(f, 1), Qt::PartiallyChecked, "2 replacements in 1 files"},
            {Source(f, 2), Qt::Checked, "3 replacements in 1 files"},
            {Source(f, 1), Qt::PartiallyChecked, "2 replacements in 1 files"},
        };
        // The steps build on each other. After everything is unchecked, the sources 0, 1 and 2 are
        // checked one by one, which takes the file node from grey to checked, and the last click
        // takes source 1 out again. Sources 0 and 2 stay checked for the run.
        for (const auto& s : steps) {
            Click(p, s.Node);
            EXPECT_EQ(f->CheckState, s.File) << s.Count;
            EXPECT_EQ(p.lblCount->text(), s.Count);
            // Only a click on the file node gives all lines the same state, so the lines are
            // compared just for those steps.
            if (s.Node == f)
                for (int i = 0; i < 3; ++i) EXPECT_EQ(Source(f, i)->CheckState, s.File) << "the file node's lines follow it";
        }
        ClickRun(p);
    };
    PreviewCurrent("one", "ONE");
    EXPECT_EQ(D().ReplacePreview(), nullptr) << "the end of the run closed the preview";
    EXPECT_EQ(m->Text(), "ONE x\none y\nONE z\n") << "only the checked places";
    ASSERT_EQ(D().Results().TopCount(), 1);
    EXPECT_EQ(D().Results().Top(0)->ImageIndex, 26);
    // A single undo has to bring back both changed lines.
    m->Undo();
    EXPECT_EQ(m->Text(), "one x\none y\none z\n") << "one undo record";
}

TEST_F(ReplacePreviewTest, RunReplacesTheCheckedPlacesOfAPlainTextAndAnExpression)
{
    // The expression puts its group between angle brackets, so "cat" becomes "<a>" where the plain
    // case writes "dog". The same places are replaced in both cases.
    const struct {
        const char* Find;
        const char* With;
        bool Regex;
        const char* Doc;
        const char* A;
        const char* C;
    } cases[] = {
        {"cat", "dog", false, "dog cat\ndog\n", "dog cat\nx cat\n", "dog\n"},
        {"c(a)t", "<\\1>", true, "<a> cat\n<a>\n", "<a> cat\nx cat\n", "<a>\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Find);
        // The current document: the second match unchecked.
        TQvDocumentMemo* m = Doc("cat cat\ncat\n");
        // The matches are numbered through the file, not per line: number 1 is the second "cat" of
        // the first line, so the result is "dog cat" and then "dog".
        Act = [&](TReplacePreviewForm& p) {
            Click(p, Source(FileNode(p, 0), 1));
            ClickRun(p);
        };
        PreviewCurrent(c.Find, c.With, c.Regex);
        EXPECT_EQ(m->Text(), c.Doc);
        m->Undo();
        EXPECT_EQ(m->Text(), "cat cat\ncat\n");
        // A folder: in a.txt the second match unchecked, b.txt unchecked, c.txt as planned.
        PutTestFile(Path("a.txt"), "cat cat\r\nx cat\r\n");
        // The files are written anew for each case because the run before has changed them.
        PutTestFile(Path("b.txt"), "cat\n");
        PutTestFile(Path("c.txt"), "cat\n");
        Act = [&](TReplacePreviewForm& p) {
            ASSERT_EQ(p.Root()->Count(), 3);
            for (int i = 0; i < 3; ++i) {
                TElTreeItemEx* f = FileNode(p, i);
                // Nodes are recognised by their path, so the test does not depend on the order in
                // which the files were found.
                if (f->ExFile == Path("a.txt")) {
                    Click(p, Source(f, 1));
                    Click(p, Source(f, 2));
                } else if (f->ExFile == Path("b.txt")) {
                    // The file node starts out checked, so one click unchecks all of its lines.
                    Click(p, f);
                }
            }
            // One match is left in a.txt and one in c.txt; b.txt no longer counts as a file.
            EXPECT_EQ(p.lblCount->text(), "2 replacements in 2 files");
            ClickRun(p);
        };
        PreviewFolder(c.Find, c.With, c.Regex);
        QByteArray a = c.A;
        // The expected text is written with \n and converted here, since a.txt was stored with
        // \r\n.
        a.replace("\n", "\r\n");
        EXPECT_EQ(ReadTestFile(Path("a.txt")), a) << "line breaks kept, only the first match replaced";
        EXPECT_EQ(ReadTestFile(Path("b.txt")), "cat\n");
        EXPECT_EQ(ReadTestFile(Path("c.txt")), QByteArray(c.C));
    }
}

TEST_F(ReplacePreviewTest, CancelChangesNothing)
{
    TQvDocumentMemo* m = Doc("cat\n");
    PutTestFile(Path("a.txt"), "cat\n");
    // The same callback serves both previews, and each of them has exactly one file node.
    Act = [&](TReplacePreviewForm& p) {
        EXPECT_EQ(p.Root()->Count(), 1);
        QTest::mouseClick(p.btnCancel, Qt::LeftButton);
    };
    PreviewCurrent("cat", "dog");
    PreviewFolder("cat", "dog");
    EXPECT_EQ(m->Text(), "cat\n");
    // The text alone would not reveal a replacement that was made and taken back; the modified
    // flag has to stay clear as well.
    EXPECT_FALSE(m->Modified());
    EXPECT_EQ(ReadTestFile(Path("a.txt")), "cat\n");
    EXPECT_EQ(D().Results().TopCount(), 0) << "the results panel is untouched";
    EXPECT_EQ(D().ReplacePreview(), nullptr);
    EXPECT_FALSE(D().Running());
}

TEST_F(ReplacePreviewTest, PreviewInTheFolderQuestionOpensThePreview)
{
    PutTestFile(Path("a.txt"), "cat cat\n");
    // The folder question is answered with its own preview result, neither accepted nor rejected.
    OtherAnswer = TReplaceFolderWarningForm::mrPreview;
    int previews = 0;
    Act = [&](TReplacePreviewForm& p) {
        ++previews;
        EXPECT_EQ(Source(FileNode(p, 0), 0)->ExText, "cat cat");
        ClickRun(p);
    };
    Options("cat", "dog", false);
    TAdvSearchOptions& o = S().AdvSearchOpt;
    // Options switches the preview on. It is switched off here so that only the answer to the
    // question can open one.
    o.bPreview = false;
    o.bFolder = true;
    o.sFolder = Tree;
    o.sFileTypes = "*.*";
    // The run is started through the program's own handler, because PreviewFolder would go
    // straight to the preview and skip the question.
    S().OnAdvancedSearch();
    EXPECT_EQ(Others.size(), 1) << "the folder question";
    // Exactly one preview shows that the answer leads to it once and that its run does not open
    // another.
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(ReadTestFile(Path("a.txt")), "dog dog\n");
}

}  // namespace ReplacePreview_test
