// An undo step does its layout work once, at its end: the view scrolls to the restored caret, the caret is placed
// there and the status is reported once.
#include "MemoEditSupport.h"
#include "MemoWrapSupport.h"
#include "common/QvUniUtils.h"

#include <QApplication>
#include <QPaintEvent>
#include <QRegion>
#include <QTemporaryDir>
#include <utility>
#include <vector>

TEST(MemoUndoStep, UndoFarFromTheViewScrollsToTheCaretAndReportsOnce)
{
    auto m = EditMemo(Numbered(500));
    m->SetTextCursor(3, 400, true);
    m->InsertChar(u'x');
    m->SetTextCursor(0, 0, true);
    ASSERT_EQ(m->TopLine(), 0);
    int status = 0;
    m->OnStatusChange = [&](QObject*) { ++status; };
    m->Repaints.clear();
    m->Undo();
    EXPECT_EQ(m->LineText(400), QStringLiteral("line 400"));
    EXPECT_EQ(CaretOf(*m), (TCaret{3, 400}));
    EXPECT_LE(m->TopLine(), 400);
    EXPECT_GE(m->LastVisibleLine(), 400) << "the view follows the caret";
    EXPECT_EQ(status, 1);
    const QRect caret = m->CaretRect();
    EXPECT_FALSE(caret.isNull());
    EXPECT_TRUE(std::any_of(m->Repaints.begin(), m->Repaints.end(), [&](const QRect& r) { return r.contains(caret); }))
        << "the caret is painted where the step left it";
    // Redo the same way, and the control's ordinary caret moves are not deferred after the step.
    m->SetTextCursor(0, 0, true);
    m->Redo();
    EXPECT_EQ(m->LineText(400), QStringLiteral("linxe 400"));
    EXPECT_GE(m->LastVisibleLine(), 400);
    m->SetTextCursor(0, 0, true);
    EXPECT_EQ(m->TopLine(), 0);
}

// Ten thousand separate records on one long CJK row (the caret put back before each key, each key its own
// record), then all of them undone: the row comes back unit for unit, and the caret measures as painted on the way.
TEST(MemoUndoStep, TenThousandRecordsOnALongCjkRowUndoToTheOriginalText)
{
    QString row;
    for (int i = 0; i < 2000; ++i) row += QChar(i % 97 == 5 ? 0x8F : i % 13 == 0 ? u' ' : char16_t(0x6F22 + i % 40));
    auto m = EditMemo({QStringLiteral("first"), row, QStringLiteral("last")});
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(13);
    m->SetFont(f);
    m->SetUndoSize(20000);
    m->SetForcewrapLength(16384);   // the row stays one row (past the limit an edited line gets wrapped rows)
    m->ClearUndoList();
    const QString before = m->GetText();
    const int x = 1000;
    TQvTextMetrics fresh;
    fresh.SetFont(m->TextMetrics().Font());
    // The caret measured from the kept sums, against the row measured afresh (another buffer of its text).
    auto caretAsPainted = [&](int at) {
        const QString copy = QString(m->DisplayText(1).constData(), m->DisplayText(1).size());
        fresh.SetTabSize(5);
        fresh.SetTabSize(4);
        for (int n : {at, at + 40, int(copy.size())})
            if (m->TextLength(1, n) != fresh.TrailingX(copy, n)) return false;
        return true;
    };
    for (int k = 0; k < 10000; ++k) {
        m->SetTextCursor(x, 1, true);
        m->InsertChar(k % 3 ? QChar(0x5B57) : QChar(u'x'));
        if (k % 997 == 0) ASSERT_TRUE(caretAsPainted(x + 1)) << k;
    }
    ASSERT_EQ(m->LineLength(1), 12000);
    for (int k = 0; k < 10000; ++k) {
        m->Undo();
        if (k % 997 == 0) ASSERT_TRUE(caretAsPainted(x)) << k;
    }
    EXPECT_EQ(m->GetText(), before);
    EXPECT_FALSE(m->CanUndo());
}

// Separate records typed into a line until it is force-wrapped (in its first, a middle and its last row), then
// undone one by one: each step gives back the line without that key and the caret where the key was typed, the rows
// stay within the limit and, while the edited row keeps half of it, the line keeps its cut (the step rewrites its
// row, not the rest of the line), and the caret's x is its row measured afresh. At the end the text is as opened and no longer modified; redo and undo again.
TEST(MemoUndoStep, RecordsTypedIntoAForceWrappedLineUndoInsideTheirRow)
{
    constexpr int kLimit = 40;
    const QString line = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmno");
    for (const int x : {10, 50, int(line.size()) - 3}) {
        SCOPED_TRACE(x);
        auto m = EditMemo({QStringLiteral("first"), line, QStringLiteral("last")});
        QFont f(QStringLiteral("DejaVu Sans"));   // proportional: the caret's x is a sum of the row's widths
        f.setPixelSize(13);
        m->SetFont(f);
        SetVisibleColumns(*m, 60);
        m->SetForcewrapLength(kLimit);
        m->SetUndoSize(1000);
        m->ClearUndoList();
        const QString opened = m->GetText();
        constexpr int kKeys = 150;
        QString typed = line;
        for (int k = 0; k < kKeys; ++k) {
            int cx = x, cy = 1;
            m->GetWrappedPos(cx, cy);
            m->SetTextCursor(cx, cy, true);
            const QChar c(k % 2 ? u'x' : u'y');
            m->InsertChar(c);
            typed.insert(x, c);
        }
        ASSERT_TRUE(m->ForceWrap());
        ASSERT_EQ(LogicalLines(*m), (QStringList{QStringLiteral("first"), typed, QStringLiteral("last")}));
        const QString edited = m->GetText();
        TQvTextMetrics fresh;
        fresh.SetFont(m->TextMetrics().Font());
        int keptCut = 0;
        for (int k = kKeys - 1; k >= 0; --k) {
            // The row that holds the key (a row's end is the start of the next one where the line goes on).
            int kx = x, ky = 1;
            m->GetWrappedPos(kx, ky);
            if (kx == m->LineLength(ky) && m->GetWrapped(ky + 1)) ++ky;
            const QStringList before = Rows(*m);
            const bool lastRow = ky + 1 >= before.size() || !m->GetWrapped(ky + 1);
            m->Undo();
            typed.remove(x, 1);
            ASSERT_EQ(LogicalLines(*m), (QStringList{QStringLiteral("first"), typed, QStringLiteral("last")})) << k;
            int ux = m->CurX(), uy = m->CurY();
            m->GetUnwrappedPos(ux, uy);
            EXPECT_EQ((TCaret{ux, uy}), (TCaret{x, 1})) << k;
            const QStringList rows = Rows(*m);
            for (int r = 1; r + 1 < rows.size(); ++r) {
                EXPECT_LE(rows[r].size(), kLimit) << k << " row " << r;
                if (r + 2 < rows.size() && m->GetWrapped(r + 1)) EXPECT_GE(rows[r].size(), kLimit / 2) << k << " row " << r;
            }
            if (before.size() == rows.size() && (lastRow || before[ky].size() > kLimit / 2)) {
                ++keptCut;
                for (int r = 0; r < rows.size(); ++r)
                    if (r != ky) EXPECT_EQ(rows[r], before[r]) << k << " row " << r;
                // The caret's x against its row measured afresh (a copy of its own, let go before the next step).
                const QString text = m->LineText(m->CurY());
                fresh.SetTabSize(m->TabSize() + 1);
                fresh.SetTabSize(m->TabSize());
                EXPECT_EQ(m->OldCurX(), fresh.TrailingX(QString(text.constData(), text.size()), m->CurX())) << k;
            }
        }
        EXPECT_GT(keptCut, kKeys / 2);
        QCoreApplication::sendPostedEvents(m.get());
        EXPECT_EQ(m->OldCurX(), m->TextLength(m->CurY(), m->CurX()));
        EXPECT_EQ(m->GetText(), opened);
        EXPECT_FALSE(m->Modified());
        while (m->CanRedo()) m->Redo();
        EXPECT_EQ(m->GetText(), edited);
        while (m->CanUndo()) m->Undo();
        EXPECT_EQ(m->GetText(), opened);
    }
}

// A morning's work with the default history: 200 mixed edits (typing, typing over a selection, a deleted
// stretch over lines, a pasted block, Enter) on a 2,000-line text, spread over the file so that none merges with
// the one before. Undo until nothing is left gives back the text as opened; redo all gives the edited text.
TEST(MemoUndoStep, TwoHundredMixedEditsWithTheDefaultHistoryUndoToTheOpenedText)
{
    auto m = EditMemo(Numbered(2000));
    ASSERT_GE(m->UndoSize(), 10000) << "the default history";
    const QString opened = m->GetText();
    for (int k = 0; k < 200; ++k) {
        const int line = (k * 397) % 1990;
        switch (k % 5) {
        case 0:
            m->SetTextCursor(2, line, true);
            m->InsertChar(u'x');
            break;
        case 1:
            m->SetSelection2(1, line, 4, line, true, false);
            m->InsertChar(u'#');
            break;
        case 2:
            m->SetSelection2(3, line, 2, line + 2, true, false);
            m->DeleteSelection(true, true, false, false);
            break;
        case 3:
            m->SetTextCursor(0, line, true);
            m->InsertSelection(QStringLiteral("pasted one\r\npasted two\r\n"));
            break;
        default:
            m->SetTextCursor(5, line, true);
            m->InsertSelection(QStringLiteral("\r\n"));
            break;
        }
    }
    const QString edited = m->GetText();
    ASSERT_NE(edited, opened);
    int steps = 0;
    while (m->CanUndo() && steps < 1000) {
        m->Undo();
        ++steps;
    }
    EXPECT_GE(steps, 200) << "no edit merged away or dropped out";
    EXPECT_EQ(m->GetText(), opened);
    while (m->CanRedo() && steps-- > 0) m->Redo();
    EXPECT_EQ(m->GetText(), edited);
}

// Typing on one row is undone without a selection: the row, its bookmark, the caret and where the caret is painted
// come back as the keys found them, plain, with tabs before the caret, with a bookmark and in wrapped rows.
TEST(MemoUndoStep, OneRowRecordsUndoneGiveBackTheRowItsMarksAndTheCaret)
{
    struct TCase {
        const char* name;
        QString row;
        int x, y;   // where each key goes (rows of the wrapped text when wrapping)
        bool bookmark, wrap;
    };
    const QString longRow = QStringLiteral("word ").repeated(60);
    const TCase cases[] = {
        {"plain", QStringLiteral("hello world"), 5, 1, false, false},
        {"tabs before the caret", QStringLiteral("\tab\tcd ef"), 4, 1, false, false},
        {"bookmark on the row", QStringLiteral("marked row"), 6, 1, true, false},
        {"second wrapped row", longRow, 3, 2, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = EditMemo({QStringLiteral("first"), c.row, QStringLiteral("last")});
        m->resize(300, 200);
        if (c.bookmark) m->MemoLines()->ModifyLineAttribute(1, [](TAttribute& a) { a.Bookmark = 3; });
        if (c.wrap) {
            m->SetWordWrap(true);
            ASSERT_GT(m->LineCount(), 3) << "the long row wraps";
        }
        const QString opened = m->GetText();
        const int rows = m->LineCount();
        for (QChar k : {QChar(u'x'), QChar(0x5B57), QChar(u'y')}) {
            m->SetTextCursor(c.x, c.y, true);
            m->InsertChar(k);
        }
        ASSERT_EQ(UndoSteps(*m), 3) << "each key its own record";
        for (int k = 0; k < 3; ++k) {
            m->Undo();
            EXPECT_EQ(CaretOf(*m), (TCaret{c.x, c.y})) << k;
            const QRect after = m->CaretRect();
            m->SetTextCursor(0, 0, true);
            m->SetTextCursor(c.x, c.y, true);
            EXPECT_EQ(after, m->CaretRect()) << "the caret is painted where a fresh placement paints it (" << k << ")";
        }
        EXPECT_EQ(m->GetText(), opened);
        EXPECT_EQ(m->LineCount(), rows);
        EXPECT_FALSE(m->Modified());
        if (c.bookmark) EXPECT_EQ(m->GetBookmark(1), 3);
        m->Redo();
        m->Redo();
        m->Redo();
        EXPECT_NE(m->GetText(), opened);
        while (m->CanUndo()) m->Undo();
        EXPECT_EQ(m->GetText(), opened);
    }
}

// A run of keys typed on one row is one record counting every key: undone in one step it comes back to the saved
// state (the run's extra keys taken off the save index), whatever the editor shows before the step.
TEST(MemoUndoStep, ATypedRunUndoneInOneStepComesBackToTheSavedState)
{
    struct TCase {
        const char* name;
        int selX0, selY0, selX1, selY1;   // a selection made after the typing (none when empty)
        int caretX, caretY;               // where the caret stands then
    };
    const TCase cases[] = {
        {"the caret after the run", 0, 0, 0, 0, 9, 1},
        {"the caret on another row", 0, 0, 0, 0, 2, 0},
        {"a selection over the run", 4, 1, 9, 1, 9, 1},
        {"a selection on another row", 0, 2, 3, 2, 3, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = EditMemo({QStringLiteral("first"), QStringLiteral("hello world"), QStringLiteral("last")});
        const QString opened = m->GetText();
        m->SetTextCursor(5, 1, true);
        for (QChar k : {QChar(u'x'), QChar(0x5B57), QChar(u'y'), QChar(u'z')}) m->InsertChar(k);
        ASSERT_EQ(UndoSteps(*m), 1) << "the keys make one record";
        ASSERT_TRUE(m->Modified());
        if (c.selX0 != c.selX1 || c.selY0 != c.selY1)
            m->SetSelection2(c.selX0, c.selY0, c.selX1, c.selY1, false, false);
        else
            m->SetTextCursor(c.caretX, c.caretY, true);
        m->Undo();
        EXPECT_EQ(m->GetText(), opened);
        EXPECT_EQ(CaretOf(*m), (TCaret{5, 1}));
        EXPECT_EQ(m->SelLength(), 0);
        EXPECT_FALSE(m->Modified()) << "one step back is the saved state";
        m->Redo();
        EXPECT_EQ(m->LineText(1), QStringLiteral("hellox") + QChar(0x5B57) + QStringLiteral("yz world"));
        EXPECT_TRUE(m->Modified());
        m->Undo();
        EXPECT_FALSE(m->Modified());
    }
}

// A save ends the typing run: the keys typed after it are a step of their own, so one undo comes back to the saved
// text (unmodified), a second to the text before it, and redo walks the same states.
TEST(MemoUndoStep, ASaveEndsTheTypingRun)
{
    QTemporaryDir dir;
    for (const bool toFile : {false, true}) {
        SCOPED_TRACE(toFile ? "saved to a file" : "marked saved");
        auto m = EditMemo({QString()});
        m->InsertChar(u'd');
        if (toFile)
            ASSERT_TRUE(m->SaveToFile(dir.filePath(QStringLiteral("d.txt"))));
        else
            m->SetModified(false);
        ASSERT_FALSE(m->Modified());
        m->InsertChar(u'e');
        EXPECT_EQ(UndoSteps(*m), 2);
        m->Undo();
        EXPECT_EQ(m->GetText(), QStringLiteral("d"));
        EXPECT_FALSE(m->Modified()) << "one step back is the saved state";
        m->Undo();
        EXPECT_EQ(m->GetText(), QString());
        EXPECT_TRUE(m->Modified());
        m->Redo();
        EXPECT_EQ(m->GetText(), QStringLiteral("d"));
        EXPECT_FALSE(m->Modified());
        m->Redo();
        EXPECT_EQ(m->GetText(), QStringLiteral("de"));
        EXPECT_TRUE(m->Modified());
    }
}

// A burst of steps that leave the caret in the view places the caret and reports the status once, on the next turn
// of the event loop: a query between the steps, the state after them and the painted control are those of the
// same steps with the caret placed after each. With records far apart some steps scroll, and those do all their
// work at once.
TEST(MemoUndoStep, ABurstOfStepsShowsWhatPlacingTheCaretAfterEachShowed)
{
    for (const auto& [apart, wrap] : {std::pair{false, false}, {true, false}, {false, true}}) {
        SCOPED_TRACE(apart ? "records far apart" : "records inside the view");
        SCOPED_TRACE(wrap ? "word wrap" : "no wrap");
        auto make = [apart, wrap] {
            auto m = EditMemo(Numbered(600));
            if (wrap) m->SetWordWrap(true);
            m->MemoLines()->ModifyLineAttribute(6, [](TAttribute& a) { a.Bookmark = 2; });
            for (int k = 0; k < 40; ++k) {
                m->SetTextCursor(3 + k % 5, apart && k % 4 == 3 ? 450 : 5 + k % 3, true);
                m->InsertChar(k % 2 ? QChar(0x5B57) : QChar(u'x'));
            }
            return m;
        };
        auto stepwise = make(), burst = make();
        int stepwiseStatus = 0, burstStatus = 0;
        stepwise->OnStatusChange = [&](QObject*) { ++stepwiseStatus; };
        burst->OnStatusChange = [&](QObject*) { ++burstStatus; };
        for (int k = 0; k < 30; ++k) {
            stepwise->Undo();
            QCoreApplication::sendPostedEvents(stepwise.get());
            burst->Undo();
            EXPECT_LE(burst->TopLine(), burst->CurY()) << "the view holds the caret (" << k << ")";
            EXPECT_GE(burst->LastVisibleLine(), burst->CurY()) << k;
            if (k % 7 == 6) {
                EXPECT_EQ(burst->CaretX(), stepwise->CaretX()) << k;
                EXPECT_EQ(burst->CaretY(), stepwise->CaretY()) << k;
            }
        }
        if (!apart && !wrap) EXPECT_LT(burstStatus, stepwiseStatus) << "the burst reports its caret fewer times";
        EXPECT_EQ(CaretOf(*burst), CaretOf(*stepwise));
        EXPECT_EQ(burst->TopLine(), stepwise->TopLine());
        EXPECT_EQ(burst->LeftCol(), stepwise->LeftCol());
        EXPECT_EQ(burst->GetText(), stepwise->GetText());
        EXPECT_EQ(burst->Modified(), stepwise->Modified());
        EXPECT_EQ(burst->CaretVisible(), stepwise->CaretVisible());
        EXPECT_EQ(burst->CaretX(), stepwise->CaretX());
        EXPECT_EQ(burst->CaretY(), stepwise->CaretY());
        const QRect caret = burst->CaretRect();   // measured afresh, not kept
        EXPECT_EQ(burst->CaretX(), unsigned(caret.x()));
        EXPECT_EQ(burst->CaretY(), unsigned(caret.y()));
        for (int line = 0; line < stepwise->LineCount(); ++line) {
            ASSERT_EQ(burst->MemoLines()->GetRowChangeMarks(line), stepwise->MemoLines()->GetRowChangeMarks(line))
                << "change bar of line " << line;
            ASSERT_EQ(burst->GetBookmark(line), stepwise->GetBookmark(line)) << line;
        }
        EXPECT_EQ(burst->grab().toImage(), stepwise->grab().toImage()) << "the painted control";
        QCoreApplication::sendPostedEvents(burst.get());
        EXPECT_GE(burstStatus, 1) << "the status is reported after the burst";
        // Undone to the opened text, the two agree as well.
        while (stepwise->CanUndo()) stepwise->Undo();
        while (burst->CanUndo()) burst->Undo();
        EXPECT_EQ(burst->GetText(), stepwise->GetText());
        EXPECT_FALSE(burst->Modified());
        EXPECT_EQ(burst->grab().toImage(), stepwise->grab().toImage());
    }
}

// A burst of steps that put the caret back at one place (keys typed there, each its own record) tests the view
// once while nothing changes; a control resized between two steps without an event (it is not shown) then scrolls
// as the same steps with the caret placed after each scroll: lower, so the caret's row leaves the view, and
// narrower, so the caret's column does.
TEST(MemoUndoStep, ABurstAtOnePlaceScrollsWhenTheViewShrinksBetweenTwoSteps)
{
    struct TCase {
        const char* name;
        int x, y;
        QSize shrunk;
    };
    const TCase cases[] = {{"lower", 3, 12, QSize(400, 70)}, {"narrower", 150, 12, QSize(120, 300)}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto make = [&c] {
            QStringList lines = Numbered(60);
            lines[12] += QString(200, u'w');
            auto m = EditMemo(lines);
            for (int k = 0; k < 12; ++k) {
                m->SetTextCursor(c.x, c.y, true);
                m->InsertChar(k % 2 ? QChar(0x5B57) : QChar(u'x'));
            }
            return m;
        };
        auto stepwise = make(), burst = make();
        ASSERT_FALSE(burst->isVisible());
        for (int k = 0; k < 10; ++k) {
            if (k == 4) {
                stepwise->resize(c.shrunk);
                burst->resize(c.shrunk);
            }
            stepwise->Undo();
            QCoreApplication::sendPostedEvents(stepwise.get());
            burst->Undo();
            ASSERT_EQ(burst->TopLine(), stepwise->TopLine()) << k;
            ASSERT_EQ(burst->LeftCol(), stepwise->LeftCol()) << k;
        }
        EXPECT_GT(stepwise->TopLine() + stepwise->LeftCol(), 0) << "the shrunk view scrolled";
        EXPECT_EQ(CaretOf(*burst), CaretOf(*stepwise));
        EXPECT_EQ(burst->GetText(), stepwise->GetText());
        QCoreApplication::sendPostedEvents(burst.get());
        EXPECT_EQ(burst->CaretX(), stepwise->CaretX());
        EXPECT_EQ(burst->CaretY(), stepwise->CaretY());
    }
}

// The caret's x kept from step to step of a burst at one place (each step puts the caret back where the last
// left it) is the x of the row as it stands: the remembered column after every step is the row measured afresh,
// also when the row's start changes between two steps through the store, when the tab size changes, and when the
// undone units are tabs or ideographs (which change what the row is measured by).
TEST(MemoUndoStep, TheCaretsXKeptThroughABurstIsTheRowMeasuredAfresh)
{
    struct TCase {
        const char* name;
        QString keys;
        int between;   // 0: nothing; 1: the row's first unit replaced through the store; 2: the tab size changed
    };
    const TCase cases[] = {{"nothing between the steps", QStringLiteral("xy"), 0},
                           {"the row's start replaced", QStringLiteral("xy"), 1},
                           {"the tab size changed", QStringLiteral("xy"), 2},
                           {"tabs and ideographs undone", QStringLiteral("x\t\u5B57"), 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        QString row = QStringLiteral("a\tb ");
        for (int i = 0; i < 300; ++i) row += QChar(i % 7 == 3 ? u' ' : char16_t(0x6F22 + i % 30));
        auto m = EditMemo({QStringLiteral("first"), row, QStringLiteral("last")});
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(13);
        m->SetFont(f);
        m->SetUndoSize(1000);
        m->ClearUndoList();
        const int x = 40;
        for (int k = 0; k < 24; ++k) {
            m->SetTextCursor(x, 1, true);
            m->InsertChar(c.keys[k % c.keys.size()]);
        }
        TQvTextMetrics fresh;
        fresh.SetFont(m->TextMetrics().Font());
        for (int k = 0; k < 24; ++k) {
            if (k == 8 && c.between == 1) {
                m->MemoLines()->DeleteAt(1, 1, 1);
                m->MemoLines()->InsertAt(1, QStringLiteral("\u6F22"), 1);
            }
            if (k == 8 && c.between == 2) m->SetTabSize(m->TabSize() + 3);
            m->Undo();
            ASSERT_EQ(CaretOf(*m), (TCaret{x, 1})) << k;
            int expected = 0;
            {
                // Copies of their own, let go before the next step (a string held here would keep the store from
                // editing the row where it lies).
                const QString text = m->LineText(1);
                QString display(text.constData(), text.size());
                TQvUniUtils::WSubstituteControlCharsB(display, int(display.size()), false, false, false);
                fresh.SetTabSize(m->TabSize() + 1);   // measures afresh
                fresh.SetTabSize(m->TabSize());
                expected = fresh.TrailingX(display, x);
            }
            ASSERT_EQ(m->OldCurX(), expected) << "the remembered column after step " << k;
        }
        QCoreApplication::sendPostedEvents(m.get());
        EXPECT_EQ(m->OldCurX(), m->TextLength(1, x));
    }
}

// A one-row step edits the store's string of the row, and the display text kept with it, where they lie: after
// every step the row, its display text and the caret's x are what a row made afresh from the text gives, and
// strings handed out before the step keep the text they had. Rows whose display text is the row itself, rows with
// C1 control characters (a display text of its own), ideographs with surrogate pairs beside the edit, tabs, and
// spaces shown as dots; keys near the start of the row (the units before the edit move) and near its end.
TEST(MemoUndoStep, StepsEditingTheKeptRowWhereItLiesShowWhatAFreshRowShows)
{
    struct TCase {
        const char* name;
        QString row;
        bool showSpaces;
        QString keys;   // typed in turn
    };
    const QString pair = QString::fromUcs4(U"\U00020BB7");
    const TCase cases[] = {
        {"plain", QStringLiteral("plain words ").repeated(30), false, QStringLiteral("xy")},
        {"plain, C1 control characters typed", QStringLiteral("plain words ").repeated(30), false,
         QStringLiteral("x\u0085")},
        {"C1 control characters", QStringLiteral("log\u0085line \u009bcsi ").repeated(30), false,
         QStringLiteral("x\u5B57\u0085")},
        {"ideographs and surrogate pairs", (QStringLiteral("\u6F22\u5B57") + pair + QStringLiteral(" ")).repeated(40),
         false, QStringLiteral("\u5B57x")},
        {"tabs", QStringLiteral("\tcol\tumn ").repeated(30), false, QStringLiteral("\tx\u5B57")},
        {"spaces shown", QStringLiteral("seen spaces ").repeated(30), true, QStringLiteral(" x\u5B57")},
    };
    for (const TCase& c : cases) {
        auto m = EditMemo({QStringLiteral("first"), c.row, QStringLiteral("last")});
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(13);
        m->SetFont(f);
        m->SetShowSpaces(c.showSpaces);
        m->SetUndoSize(1000);
        m->ClearUndoList();
        TQvTextMetrics fresh;
        fresh.SetFont(m->TextMetrics().Font());
        fresh.SetTabSize(m->TabSize());
        const QString opened = m->GetText();
        const int n = int(c.row.size());
        for (const int x : {6, n - 5}) {   // after the pair of the CJK row, and near the end
            SCOPED_TRACE(std::string(c.name) + (x < 10 ? ", near the start" : ", near the end"));
            QStringList rows;   // the row before each key, in copies of their own
            for (int k = 0; k < 60; ++k) {
                rows << QString(m->LineText(1).constData(), m->LineLength(1));
                m->SetTextCursor(x, 1, true);
                m->InsertChar(c.keys[k % c.keys.size()]);
            }
            for (int k = 0; k < 60; ++k) {
                // Every other step with the row's strings held (the step must leave them), the others with nothing
                // else holding them (the step edits them where they lie).
                QString heldRow, heldDisplay, rowBefore, displayBefore;
                if (k % 2) {
                    heldRow = m->LineText(1);
                    heldDisplay = m->DisplayText(1);
                    rowBefore = QString(heldRow.constData(), heldRow.size());
                    displayBefore = QString(heldDisplay.constData(), heldDisplay.size());
                }
                m->Undo();
                ASSERT_EQ(heldRow, rowBefore) << "a string handed out before the step is not edited (" << k << ")";
                ASSERT_EQ(heldDisplay, displayBefore) << k;
                const QString row = m->LineText(1);
                ASSERT_EQ(row, rows[59 - k]) << k;
                QString display(row.constData(), row.size());
                TQvUniUtils::WSubstituteControlCharsB(display, int(display.size()), c.showSpaces, false, false);
                ASSERT_EQ(m->DisplayText(1), display) << k;
                const QString copy(display.constData(), display.size());   // another buffer: measured afresh
                for (const int at : {x, x + 3, int(copy.size())})
                    ASSERT_EQ(m->TextLength(1, at), fresh.TrailingX(copy, at)) << k << " at " << at;
            }
            EXPECT_EQ(m->GetText(), opened);
        }
    }
}

// The repaint requests of a step (its records, the deletion, the change events) go out together when the step
// ends: a shown control paints the undone row after a step and after a burst, with nothing left to paint later.
TEST(MemoUndoStep, AStepsRepaintRequestsReachTheScreenWhenItEnds)
{
    class TPaintedMemo : public TQvCustomMemo {
    public:
        TPaintedMemo()
        {
            SetFont(TestFont());
            resize(400, 300);
        }
        QRegion Painted;
        int Paints = 0;

    protected:
        void paintEvent(QPaintEvent* e) override
        {
            ++Paints;
            Painted += e->region();
            TQvCustomMemo::paintEvent(e);
        }
    };
    for (const bool wrap : {false, true}) {
        SCOPED_TRACE(wrap ? "word wrap" : "no wrap");
        TPaintedMemo m;
        m.SetText(Numbered(40).join(QStringLiteral("\r\n")));
        if (wrap) m.SetWordWrap(true);
        m.show();
        QString beforeLast;
        for (int k = 0; k < 6; ++k) {
            beforeLast = m.LineText(5);
            m.SetTextCursor(2 + k, 5, true);
            m.InsertChar(k % 2 ? QChar(0x5B57) : QChar(u'\t'));
        }
        QApplication::processEvents();
        const QRect row = m.CharCellRect(2, 5);
        ASSERT_FALSE(row.isEmpty());
        auto settle = [&] {
            m.Paints = 0;
            m.Painted = QRegion();
            QApplication::processEvents();
        };
        settle();
        m.Undo();
        EXPECT_EQ(m.LineText(5), beforeLast);
        settle();
        EXPECT_GE(m.Paints, 1) << "the step is painted";
        EXPECT_TRUE(m.Painted.contains(row)) << "the undone row is painted";
        // A burst: painted once it ends, and the caret read right after it is the restored one.
        for (int k = 0; k < 5; ++k) m.Undo();
        EXPECT_EQ(CaretOf(m), (TCaret{2, 5}));
        EXPECT_EQ(m.LineText(5), QStringLiteral("line 5"));
        const QRect caret = m.CaretRect();
        EXPECT_EQ(m.CaretX(), unsigned(caret.x()));
        settle();
        EXPECT_GE(m.Paints, 1);
        EXPECT_TRUE(m.Painted.contains(row));
        settle();
        EXPECT_EQ(m.Paints, 0) << "nothing was left to paint";
    }
}

// A typing step places its caret once, wherever the caret stood before it: the caret's event tells of the restored
// caret last, a caret on another row comes over as a placement brings it, and the line the step leaves keeps its
// trailing blanks (only a line the user leaves loses them, also after the step).
TEST(MemoUndoStep, ATypingStepReportsTheRestoredCaretAndLeavesTheLineItLeft)
{
    struct TCase {
        const char* name;
        QPoint before;   // where the caret stands when the step starts
    };
    for (const TCase& c : {TCase{"at the typed text's end", {3, 0}}, TCase{"elsewhere on the row", {6, 0}},
                           TCase{"on a changed row with trailing blanks", {7, 2}}}) {
        SCOPED_TRACE(c.name);
        auto m = EditMemo({QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")});
        m->SetTextCursor(5, 2, true);
        m->InsertChar(u' ');
        m->InsertChar(u' ');
        m->SetKeepTrailing(true);   // so that the caret can leave row 2 with its blanks for this case
        m->SetTextCursor(2, 0, true);
        m->InsertChar(u'x');
        m->SetTextCursor(c.before.x(), c.before.y(), true);
        m->SetKeepTrailing(false);
        ASSERT_EQ(MemoLines(*m), QStringList({"alxpha", "beta", "gamma  "}));
        std::vector<TCaret> told;
        m->OnCursorChange = [&](QObject*) { told.push_back(CaretOf(*m)); };
        m->Undo();
        EXPECT_EQ(MemoLines(*m), QStringList({"alpha", "beta", "gamma  "})) << "the step strips no line it leaves";
        EXPECT_EQ(CaretOf(*m), (TCaret{2, 0}));
        ASSERT_FALSE(told.empty()) << "the step tells of its caret";
        EXPECT_EQ(told.back(), (TCaret{2, 0}));
        QCoreApplication::sendPostedEvents(m.get());
        const QRect after = m->CaretRect();
        m->SetTextCursor(0, 1, true);
        m->SetTextCursor(2, 0, true);
        EXPECT_EQ(after, m->CaretRect()) << "the caret is painted where a fresh placement paints it";
        m->SetTextCursor(0, 2, true);
        m->SetTextCursor(0, 1, true);
        EXPECT_EQ(m->LineText(2), QStringLiteral("gamma")) << "left by the user afterwards, the row loses them";
        m->Undo();
        m->Undo();
        EXPECT_EQ(MemoLines(*m), QStringList({"alpha", "beta", "gamma"}));
        EXPECT_FALSE(m->Modified());
    }
}

// A step whose restored caret lies beside the view scrolls it sideways to the caret, on rows measured as painted
// (the scroll test reads the x the step's deletion measured); an edit of the row after that measuring is measured
// afresh.
TEST(MemoUndoStep, UndoBesideTheViewScrollsSidewaysToTheCaret)
{
    const QString latin(400, u'a');
    const QString cjk(200, QChar(0x5B57));
    struct TCase {
        const char* name;
        QString row;
        int typedAt, viewAt;
    };
    for (const TCase& c : {TCase{"left of the view", latin, 5, 300}, TCase{"right of the view", latin, 350, 0},
                           TCase{"ideographs, right", cjk, 150, 0}, TCase{"ideographs, left", cjk, 3, 120}}) {
        SCOPED_TRACE(c.name);
        auto m = EditMemo({QStringLiteral("first"), c.row, QStringLiteral("last")});
        m->SetTextCursor(c.typedAt, 1, true);
        m->InsertChar(u'x');
        m->SetLeftCol(c.viewAt);
        m->Undo();
        QCoreApplication::sendPostedEvents(m.get());
        EXPECT_EQ(m->LineText(1), c.row);
        EXPECT_EQ(CaretOf(*m), (TCaret{c.typedAt, 1}));
        const QRect caret = m->CaretRect(), view = m->EditorRect(true, -1);
        EXPECT_GE(caret.left(), view.left()) << "left column " << m->LeftCol();
        EXPECT_LE(caret.left(), view.right()) << "left column " << m->LeftCol();
    }
    // The row changed between the deletion's measuring and the step's end (a chained record, a handler): the
    // caret's x is measured on the row's new text, whose ideographs put the caret beyond the view.
    const QString wide(300, QChar(0x5B57));
    auto m = EditMemo({QStringLiteral("first"), latin, QStringLiteral("last")});
    m->SetTextCursor(35, 1, true);
    m->InsertChar(u'x');
    ASSERT_EQ(m->LeftCol(), 0);
    const QRect view = m->EditorRect(true, -1);
    ASSERT_LT(m->TextLength(1, 35), view.width()) << "the typed place shows";
    bool once = true;
    m->OnChange = [&](QObject*) {
        if (!std::exchange(once, false)) return;
        m->MemoLines()->SetLineString(1, wide);
    };
    m->Undo();
    m->OnChange = nullptr;
    QCoreApplication::sendPostedEvents(m.get());
    ASSERT_EQ(m->LineText(1), wide);
    ASSERT_GT(m->TextLength(1, 35), view.width()) << "the caret's place on the new text lies beyond the view";
    EXPECT_GT(m->LeftCol(), 0) << "the view followed the caret";
    const QRect caret = m->CaretRect();
    EXPECT_GE(caret.left(), view.left()) << "left column " << m->LeftCol();
    EXPECT_LE(caret.left(), view.right()) << "left column " << m->LeftCol();
}
