// The two questions a load can raise: the choice among detected code pages and the Tab-character warning,
// answered through the dialogs' widgets and real events.
#include "app/dialogs/AutoDetectForm.h"
#include "app/dialogs/TabCharsForm.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "tests/app/documents/DocumentsTestHost.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Drives the modal dialogs that TDocuments opens while a file loads. SetUp builds the documents on
// a test host and puts their panels into a visible window, so that the dialogs appear as they
// would in use. Each test passes the blocking call and a reaction to Shown, which polls for the
// dialog, plays the user and reports whether it appeared. The tests then compare what the call
// left behind: the code page variable, the group's update count or the stored setting. A reaction
// must end its dialog, because the blocking call returns only after that.
class TLoadQuestions : public testing::Test {
protected:
    void SetUp() override {
        Host = std::make_unique<TDocumentsTestHost>(Dir.path());
        Docs = std::make_unique<TDocuments>(*Host);
        Docs->ApplySettings();
        Window.resize(600, 300);
        Docs->Panels()->setParent(&Window);
        Window.show();
    }
    void TearDown() override { Docs.reset(); }
    // Act runs on the dialog of class T if one is shown during Run; returns whether one was.
    template <class T>
    bool Shown(const std::function<void()>& Run, const std::function<void(T&)>& Act) {
        bool shown = false;
        QTimer timer;
        // Run blocks inside the dialog's own event loop, so code placed after Run() could not
        // reach the dialog. The timer keeps firing in that nested loop and looks for the dialog
        // every 20 ms.
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // With no modal widget the cast gets null and yields null, so the tick does nothing; a
            // modal widget of another class is passed over the same way.
            if (auto* d = dynamic_cast<T*>(QApplication::activeModalWidget()); d && !shown) {
                // Set before the wait below, which processes events: a further tick during the
                // wait or during Act would otherwise run Act a second time on the same dialog.
                shown = true;
                QTest::qWaitForWindowExposed(d);
                Act(*d);
            }
        });
        timer.start();
        Run();
        return shown;
    }
    // Members are destroyed in reverse order, so Docs has to stay below Host, whose reference it
    // was given, and the folder goes last.
    QTemporaryDir Dir;
    QWidget Window;
    std::unique_ptr<TDocumentsTestHost> Host;
    std::unique_ptr<TDocuments> Docs;
};

}  // namespace

TEST_F(TLoadQuestions, DetectedCodePagesAskOnlyWithoutAClearWinner) {
    // A candidate reads "name|share#confidence". In these cases the question stays away for a
    // single candidate, or when the first has a share above 50 and a confidence of at least 75
    // while the second has no confidence above 0. So 80#75 before a plain name is silent, 100#74
    // misses by one point, and 3#5 in second place is enough to ask.
    const struct {
        const char* Label;
        QStringList Candidates;
        bool Asks;
    } cases[] = {
        {"confidence 91 and 0, share 100", {"Western European (Windows)|100#91", "Cyrillic (Windows)|0#0"}, false},
        {"a clear winner before a plain list entry", {"Western European (Windows)|80#75", "Greek (Windows)"}, false},
        {"first confidence 74", {"Western European (Windows)|100#74", "Greek (Windows)"}, true},
        {"first share exactly 50", {"Western European (Windows)|50#90", "Greek (Windows)"}, true},
        {"a second candidate with a confidence", {"Western European (Windows)|97#80", "Cyrillic (Windows)|3#5"}, true},
        {"no confidence at all", {"Western European (Windows)|97", "Cyrillic (Windows)"}, true},
        {"one candidate", {"Western European (Windows)|10#1"}, false},
        // A number part that is not a number counts as 0: the question comes and the load goes on.
        {"a share that is no number", {"Western European (Windows)|all#91", "Cyrillic (Windows)|0#0"}, true},
        {"a first confidence that is no number", {"Western European (Windows)|100#high", "Cyrillic (Windows)|0#0"}, true},
        {"a second confidence that is no number", {"Western European (Windows)|100#91", "Cyrillic (Windows)|0#x"}, false},
    };
    for (const auto& c : cases) {
        std::uint32_t cp = 1252;
        // Cancel has to leave cp as it came in, so 1252 is expected whether or not the dialog
        // appeared.
        const bool asked = Shown<TAutoDetectForm>([&] { Docs->MemoDetectCP(cp, c.Candidates, Dir.path() + "/f.txt"); },
                                                  [](TAutoDetectForm& f) { f.btnCancel->click(); });
        EXPECT_EQ(asked, c.Asks) << c.Label;
        EXPECT_EQ(cp, 1252u) << c.Label;
    }
}

TEST_F(TLoadQuestions, TheChosenRowGivesTheCodePageAndTheGroupsPaintMeanwhile) {
    const QStringList candidates = {"Western European (Windows)|60#40", "Cyrillic (Windows)|40#30", "Greek (Windows)"};
    TPageControl* group = Docs->GetPageControlFromIndex(1);
    // Two levels are taken so that a release of one level can be told from a reset to zero: the
    // count goes from 2 to 1 while the question is open and back to 2 afterwards.
    group->BeginUpdate();
    group->BeginUpdate();
    std::uint32_t cp = 1252;
    int countDuring = -1;
    QString caption;
    ASSERT_TRUE(Shown<TAutoDetectForm>([&] { Docs->MemoDetectCP(cp, candidates, Dir.path() + "/sub/old.txt"); },
                                       [&](TAutoDetectForm& f) {
                                           countDuring = group->UpdateCount();
                                           caption = f.windowTitle();
                                           // One step down from the first row reaches the Cyrillic
                                           // entry, and Return accepts it, which turns 1252 into
                                           // 1251.
                                           QTest::keyClick(f.TntListView1, Qt::Key_Down);
                                           QTest::keyClick(f.TntListView1, Qt::Key_Return);
                                       }));
    EXPECT_EQ(cp, 1251u);
    // The caption carries the file name alone; the "sub" folder in the path is dropped.
    EXPECT_EQ(caption, QStringLiteral("Detect - old.txt"));
    EXPECT_EQ(countDuring, 1);
    EXPECT_EQ(group->UpdateCount(), 2);
    // A name the table does not know keeps the detected code page.
    cp = 1252;
    Shown<TAutoDetectForm>([&] { Docs->MemoDetectCP(cp, {"Nowhere|10#1", "Else|5#1"}, "x"); },
                           [](TAutoDetectForm& f) { QTest::keyClick(f.TntListView1, Qt::Key_Return); });
    EXPECT_EQ(cp, 1252u);
}

TEST_F(TLoadQuestions, TabWarningShowsTheCountsAndOnlyOkStoresTheChoice) {
    const QString path = Dir.path() + "/tabs.txt";
    PutTestFile(path, "a\tb\r\n\tc\r\n");
    ASSERT_TRUE(Docs->OpenFile(path));
    TQvDocumentMemo* memo = Docs->GetMemoControl();
    ASSERT_TRUE(memo);
    // The counts are set by hand to two different numbers, so that labels showing each other's
    // value would be noticed.
    memo->FTabCharsReplaced = 3;
    memo->FTabCharsChangedLines = 2;
    // The default "unset" tells a key that was never written from one holding any stored value.
    auto stored = [&] { return Host->Settings().ReadString("EditorMisc", "NoTabsWarning", "unset"); };
    auto tick = [](TTabCharsForm& f) {
        // A check box reacts only over its indicator and text, which may cover less than the
        // widget's width, so the click goes near the left edge instead of the centre.
        QTest::mouseClick(f.cbDontShow, Qt::LeftButton, {}, QPoint(6, f.cbDontShow->height() / 2));
        EXPECT_TRUE(f.cbDontShow->isChecked());
    };
    // The close box after ticking: nothing stored, the warning comes again.
    QString tabs, lines;
    EXPECT_TRUE(Shown<TTabCharsForm>([&] { Docs->HandleTabChars(memo); }, [&](TTabCharsForm& f) {
        tabs = f.lblTabNr->text();
        lines = f.lblLineNr->text();
        tick(f);
        f.close();
    }));
    EXPECT_EQ(tabs, "3");
    EXPECT_EQ(lines, "2");
    EXPECT_EQ(stored(), "unset");
    // OK without ticking: nothing stored either.
    EXPECT_TRUE(Shown<TTabCharsForm>([&] { Docs->HandleTabChars(memo); },
                                     [](TTabCharsForm& f) { QTest::mouseClick(f.btnOk, Qt::LeftButton); }));
    EXPECT_EQ(stored(), "unset");
    // Ticked and OK: stored, and the next load shows nothing.
    EXPECT_TRUE(Shown<TTabCharsForm>([&] { Docs->HandleTabChars(memo); }, [&](TTabCharsForm& f) {
        tick(f);
        QTest::keyClick(f.btnOk, Qt::Key_Return);
    }));
    EXPECT_EQ(stored(), "1");
    // The reaction closes the dialog if it does appear; the test then fails at once instead of
    // hanging in the modal loop.
    EXPECT_FALSE(Shown<TTabCharsForm>([&] { Docs->HandleTabChars(memo); }, [](TTabCharsForm& f) { f.close(); }));
    // A document without replaced Tab characters never asks.
    Host->Settings().DeleteKey("EditorMisc", "NoTabsWarning");
    // The stored choice has just been deleted, so the silence expected here can come only from the
    // zero count.
    memo->FTabCharsReplaced = 0;
    EXPECT_FALSE(Shown<TTabCharsForm>([&] { Docs->HandleTabChars(memo); }, [](TTabCharsForm& f) { f.close(); }));
}
