// The replace prompt, the folder warning, the match count box and the folder list editor, driven by real key and
// mouse events: their results, their texts and what they give back to the caller.
#include "app/search/dialogs/ManageFoldersUnit.h"
#include "app/search/dialogs/ReplaceFolderWarning.h"
#include "app/search/dialogs/ReplacePrmpt.h"
#include "app/search/dialogs/SearchCount.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace SearchDialogs_test {

// Runs each dialog in its real modal loop and works it from inside. Look() supplies the captions,
// and Exec() queues the test's steps before it enters the loop, so they run once the dialog is up.
// The steps have to end by closing the dialog, since Exec() returns only then. Results and values
// handed back are mostly checked after that, while texts and positions that matter during the run
// are checked within the steps.
TSearchDialogLook Look()
{
    TSearchDialogLook l;
    l.ReadWideString = [](const QString& s, const QString& k, const QString& d) -> QString {
        static const QHash<QString, QString> texts = {
            {"FindReplace/191", "Replace in files"}, {"FindReplace/192", "Replace in the folders"},
            {"FindReplace/193", "Replace in the project"}, {"FindReplace/194", "Do not show again"},
            {"Buttons/100", "OK"}, {"Buttons/101", "Cancel"}, {"Buttons/147", "Preview"},
            {"FindReplace/205", "Folders"}, {"Options Source/009", "Add"}, {"Options Source/006", "Delete"},
            {"Options Source/007", "Up"}, {"Options Source/008", "Down"}, {"Buttons/108", "Close"},
        };
        // Section and key are joined to one lookup key, such as "Buttons/100". A key not in the
        // table gives the caller's default, as a missing translation would.
        return texts.value(s + u'/' + k, d);
    };
    return l;
}

// Shows the dialog modally and runs steps once it is up; the modal result.
template <class Dialog>
int Exec(Dialog& d, std::function<void()> steps)
{
    // The zero timer cannot fire before an event loop runs, so the steps start inside exec()
    // below. The dialog is the timer's context object, which drops the call if the dialog is
    // destroyed first. The steps are copied because they run later.
    QTimer::singleShot(0, &d, [&d, steps] {
        // Mouse and key events need a window that is really on screen, so the steps wait for it.
        if (!QTest::qWaitForWindowExposed(&d))
            d.done(-1);
        steps();
    });
    return d.exec();
}

TEST(SearchDialogs, PromptAnswersByKeyAndKeepsItsPosition)
{
    struct Case {
        int key;
        int result;
    };
    // A null point marks the first round. Afterwards it carries the position from one prompt to
    // the next, as a caller does between two matches.
    QPoint left;
    // Round one opens at (100, 100), is moved to (240, 180) and answers Return. Round two must
    // open at (240, 180) and answers Escape.
    for (const Case c : {Case{Qt::Key_Return, TReplacePrompt::mrYes}, Case{Qt::Key_Escape, TReplacePrompt::mrCancel}}) {
        TReplacePrompt p(Look());
        p.SetTitle(QStringLiteral("Replace this?"));
        p.SetMessageString(QStringLiteral("alpha\nomega"));
        if (!left.isNull())
            p.SetPosition(left);
        const int r = Exec(p, [&] {
            if (left.isNull()) {
                EXPECT_EQ(p.Position(), QPoint(100, 100));  // the first prompt
                p.move(240, 180);                           // the user moves it
            } else {
                EXPECT_EQ(p.Position(), left);
            }
            // A real key press goes to the widget with the focus, so the same is done here; the
            // prompt itself is only the fallback.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &p, Qt::Key(c.key));
        });
        EXPECT_EQ(r, c.result);
        left = p.Position();
    }
    EXPECT_EQ(left, QPoint(240, 180));
    TReplacePrompt p(Look());
    // This text and the next are not in the table of Look(), so the prompt has to supply them
    // itself.
    EXPECT_EQ(p.btnAll->text(), "Yes to all");
    EXPECT_EQ(p.btnOnce->text(), "Once");
    EXPECT_EQ(p.lblMessage->text(), "");
    // One prompt is run three times in a row: an earlier answer must not show in the next result.
    EXPECT_EQ(Exec(p, [&] { QTest::mouseClick(p.btnOnce, Qt::LeftButton); }), TReplacePrompt::mrOnce);
    EXPECT_EQ(Exec(p, [&] { QTest::mouseClick(p.btnAll, Qt::LeftButton); }), TReplacePrompt::mrYesToAll);
    EXPECT_EQ(Exec(p, [&] { QTest::mouseClick(p.btnNo, Qt::LeftButton); }), TReplacePrompt::mrNo);
}

TEST(SearchDialogs, FolderWarningAnswersAndItsCheckBox)
{
    {
        TReplaceFolderWarningForm w(Look());
        w.SetFolder(QStringLiteral("/a;/b;"));
        EXPECT_EQ(Exec(w, [&] { QTest::keyClick(&w, Qt::Key_Return); }), TReplaceFolderWarningForm::mrOk);
        // The message is the warning, an empty line and the folder list exactly as it was passed
        // in, with its last semicolon.
        EXPECT_EQ(w.MessageText(), "Replace in the folders\r\n\r\n/a;/b;");
        EXPECT_EQ(w.windowTitle(), "Replace in files");
        EXPECT_FALSE(w.cbShowWarning->isChecked());
    }
    {
        TSearchDialogLook styled = Look();
        // The visual style shows in the title, which gets a leading blank; the message text stays
        // the same.
        styled.VisualStyle = true;
        TReplaceFolderWarningForm w(styled);
        w.SetProject(QStringLiteral("site.qvproj"));
        const int r = Exec(w, [&] {
            w.cbShowWarning->setFocus();
            // Space toggles the box through the keyboard, so the focus has to be set before it.
            QTest::keyClick(w.cbShowWarning, Qt::Key_Space);
            QTest::mouseClick(w.btnPreview, Qt::LeftButton);
        });
        EXPECT_EQ(r, TReplaceFolderWarningForm::mrPreview);
        EXPECT_TRUE(w.cbShowWarning->isChecked());
        EXPECT_EQ(w.MessageText(), "Replace in the project\r\n\r\nsite.qvproj");
        EXPECT_EQ(w.windowTitle(), " Replace in files");
        EXPECT_EQ(Exec(w, [&] { QTest::keyClick(&w, Qt::Key_Escape); }), TReplaceFolderWarningForm::mrCancel);
    }
}

TEST(SearchDialogs, CountBoxCopiesTheSelectionOrEverything)
{
    TSearchCountForm c(Look());
    QString copied;
    // The copied text goes through this callback, so the test does not depend on the system
    // clipboard.
    c.OnPutClipboardText = [&](const QString& t) { copied = t; };
    c.memo->setPlainText(QStringLiteral("alpha\nAlpha"));
    EXPECT_EQ(c.windowTitle(), "Count");
    const int r = Exec(c, [&] {
        QTest::mouseClick(c.btnCopy, Qt::LeftButton);
        EXPECT_EQ(copied, "alpha\nAlpha");
        c.memo->setFocus();
        // Goes to the start, steps over "a" and extends by two characters, which selects "lp" of
        // "alpha".
        QTest::keyClick(c.memo, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(c.memo, Qt::Key_Right);
        QTest::keyClick(c.memo, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(c.memo, Qt::Key_Right, Qt::ShiftModifier);
        QTest::mouseClick(c.btnCopy, Qt::LeftButton);
        EXPECT_EQ(copied, "lp");
        EXPECT_TRUE(c.isVisible());  // Copy leaves it open
        c.memo->setFocus();
        // Sent to the text box and not to the dialog: Escape must close the box even while the
        // text has the focus.
        QTest::keyClick(c.memo, Qt::Key_Escape);
    });
    EXPECT_EQ(r, TSearchCountForm::mrClose);
}

TEST(SearchDialogs, FolderListEditor)
{
    TManageFoldersForm f(Look());
    f.SetFolders(QStringLiteral("/one;/two;"));
    // A start value that is neither empty nor a folder, so the later check for "" proves that the
    // picker was really asked.
    QString asked = QStringLiteral("unset");
    f.OnSelectFolder = [&](QString& dir) {
        asked = dir;
        dir = QStringLiteral("/three");
        return true;
    };
    QStringList seen;
    auto items = [&] {
        QStringList l;
        for (int i = 0; i < f.scListBox1->count(); ++i)
            l << f.scListBox1->item(i)->text();
        return l;
    };
    Exec(f, [&] {
        EXPECT_EQ(items(), (QStringList{"/one", "/two"}));
        EXPECT_EQ(f.btnAdd->text(), "Add");
        // The new folder goes to the end: /one, /two, /three.
        QTest::mouseClick(f.btnAdd, Qt::LeftButton);  // nothing selected: the picker starts empty
        EXPECT_EQ(asked, "");
        f.scListBox1->setCurrentRow(0);
        QTest::mouseClick(f.btnUp, Qt::LeftButton);   // the first entry does not move
        // Moves /one below /two and keeps it selected, which is why the current row is then 1.
        QTest::mouseClick(f.btnDown, Qt::LeftButton);
        EXPECT_EQ(items(), (QStringList{"/two", "/one", "/three"}));
        EXPECT_EQ(f.scListBox1->currentRow(), 1);
        f.scListBox1->setCurrentRow(2);
        QTest::mouseClick(f.btnDown, Qt::LeftButton);  // nor the last
        // The picker starts at the selected folder. The same folder is added a second time, giving
        // four entries, and Delete takes one of them away again.
        QTest::mouseClick(f.btnAdd, Qt::LeftButton);
        EXPECT_EQ(asked, "/three");
        QTest::mouseClick(f.btnDelete, Qt::LeftButton);
        seen = items();
        EXPECT_TRUE(f.isVisible());  // the buttons do not close it
        QTest::mouseClick(f.btnClose, Qt::LeftButton);
    });
    EXPECT_EQ(seen, (QStringList{"/two", "/one", "/three"}));
    // The text is rebuilt from the list when Close is pressed, with a semicolon after each folder,
    // the last one included.
    EXPECT_EQ(f.Folders(), "/two;/one;/three;");
    // Closed another way: the folders stay as they were; Close with an empty list gives an empty text.
    TManageFoldersForm g(Look());
    g.SetFolders(QStringLiteral("/keep;"));
    Exec(g, [&] {
        g.scListBox1->setCurrentRow(0);
        QTest::mouseClick(g.btnDelete, Qt::LeftButton);
        // Escape drops the deletion: Folders() still gives the text that was set.
        QTest::keyClick(g.scListBox1, Qt::Key_Escape);
    });
    EXPECT_EQ(g.Folders(), "/keep;");
    Exec(g, [&] {
        g.scListBox1->setCurrentRow(0);
        QTest::mouseClick(g.btnDelete, Qt::LeftButton);
        QTest::mouseClick(g.btnClose, Qt::LeftButton);
    });
    EXPECT_EQ(g.Folders(), "");
}

}  // namespace SearchDialogs_test
