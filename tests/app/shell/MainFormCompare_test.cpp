// Compare mode of the main window: the comparison of two documents of neighbouring groups under the settings, its
// refresh as one undo step, the commands' enabling, leaving (tab rows, focus, the normal undo), a closed partner,
// a failure while marking, the line difference strip, and synchronised scrolling.
#include "MainFormFixture.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/TabGroups.h"

#include <QApplication>
#include <QTest>
#include <QTreeWidget>

namespace MainFormCompareTest {

struct TCompareFixture : TMainFormFixture {
    std::unique_ptr<TMainForm> Form;
    QString Docs;
    void SetUp() override {
        TMainFormFixture::SetUp();
        Docs = Dir.path() + "/docs";
        qputenv("XDG_DATA_HOME", (Dir.path() + "/xdg").toUtf8());
        Form = Create({"/NOREOPEN"});
        Form->OnShowMessage = [this](const QString& Text) { Messages << Text; };
        Form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        Form->ShowDocumentTabGroups(-1, 1, -1);   // groups 0 and 1 side by side
    }
    void TearDown() override {
        Form.reset();
        TMainFormFixture::TearDown();
    }
    TDocuments& D() { return *Form->Documents(); }
    // A document opened into a group (the group becomes the active one).
    TQvDocumentMemo* Open(int Group, const QString& Name, const QByteArray& Bytes) {
        PutTestFile(Docs + "/" + Name, Bytes);
        D().SetActiveDocumentView(Group);
        EXPECT_TRUE(D().OpenFile(Docs + "/" + Name));
        return D().GetMemoControl(Docs + "/" + Name);
    }
    // Left in group 0, right in group 1, compared from group 0.
    std::pair<TQvDocumentMemo*, TQvDocumentMemo*> Pair(const QByteArray& A, const QByteArray& B) {
        TQvDocumentMemo* r = Open(1, QStringLiteral("right%1.txt").arg(++FCount), B);
        TQvDocumentMemo* l = Open(0, QStringLiteral("left%1.txt").arg(FCount), A);
        D().SetActiveDocumentView(0);
        return {l, r};
    }
    // One character per row: the mark, or "-" for a filler row.
    static QString Kinds(TQvMemo* M) {
        QString s;
        for (int i = 0; i < M->LineCount(); ++i) s += M->LineEnabled(i) ? QChar(u'0' + M->LineDiffKind(i)) : QChar(u'-');
        return s;
    }
    TQvAction* Action(const char* Name) { return Form->ActionList()->Find(QLatin1String(Name)); }
    bool Enabled(const char* Name) {
        TQvAction* a = Action(Name);
        Form->ActionList()->Update(a);
        return a->isEnabled();
    }
    void Run(const char* Name) { Form->ActionList()->Execute(Action(Name)); }
    void Set(const char* Section, const char* Key, const QString& Value) {
        SettingsIni->WriteString(QLatin1String(Section), QLatin1String(Key), Value);
    }
    QStringList Messages;
    int FCount = 0;
};

}  // namespace MainFormCompareTest

using namespace MainFormCompareTest;

// The comparison's edge cases through CompareDocumentText, with the settings read at every comparison.
TEST_F(TCompareFixture, ComparisonFollowsTheSettingsAndPadsBothSidesToFacingRows) {
    struct TCase {
        const char* Name;
        QByteArray Left, Right;
        QList<std::pair<const char*, const char*>> Settings;
        const char *LeftKinds, *RightKinds;
    };
    const TCase cases[] = {
        {"identical", "a\nb\nc", "a\nb\nc", {}, "000", "000"},
        {"against an empty document", "", "x\ny", {}, "3-", "31"},
        {"CRLF and LF equal by default", "a\r\nb\r\nc", "a\nb\nc", {}, "000", "000"},
        {"CRLF and LF differ with the line break counted", "a\r\nb\r\nc", "a\nb\nc", {{"DiffIgnoreNewline", "0"}},
         "330", "330"},
        {"all blanks ignored", "a b\nc", "ab\nc", {{"DiffIgnoreBlanks", "1"}}, "00", "00"},
        {"blanks counted", "a b\nc", "ab\nc", {}, "30", "30"},
        {"leading blanks ignored", "  a\nb \nc", "a\nb\nc", {{"DiffIgnoreLeadingBlanks", "1"}}, "030", "030"},
        {"trailing blanks ignored", "  a\nb \nc", "a\nb\nc", {{"DiffIgnoreTrailingBlanks", "1"}}, "300", "300"},
        {"both ends ignored", "  a\nb \nc", "a\nb\nc",
         {{"DiffIgnoreLeadingBlanks", "1"}, {"DiffIgnoreTrailingBlanks", "1"}}, "000", "000"},
        {"case counted", "Abc\nx", "abc\nx", {}, "30", "30"},
        {"case ignored", "Abc\nx", "abc\nx", {{"DiffIgnoreCase", "1"}}, "00", "00"},
        {"a line only on the left and one only on the right", "a\nb\nc", "a\nc\nd", {}, "020-", "0-01"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const char* k : {"DiffIgnoreCase", "DiffIgnoreBlanks", "DiffIgnoreLeadingBlanks", "DiffIgnoreTrailingBlanks"})
            Set("EditorMisc", k, "0");
        Set("EditorMisc", "DiffIgnoreNewline", "1");
        for (const auto& [k, v] : c.Settings) Set("EditorMisc", k, QLatin1String(v));
        auto [l, r] = Pair(c.Left, c.Right);
        Form->CompareDocumentText(l, r);
        EXPECT_EQ(Kinds(l), QLatin1String(c.LeftKinds));
        EXPECT_EQ(Kinds(r), QLatin1String(c.RightKinds));
        EXPECT_TRUE(l->TextDiffMode());
        EXPECT_EQ(l->TextDiffMemo(), r);
        EXPECT_EQ(r->TextDiffMemo(), l);
        Form->ExitCompareModeActionExecute();
        EXPECT_FALSE(l->TextDiffMode());
        EXPECT_FALSE(r->TextDiffMode());
        EXPECT_EQ(l->LineCount(), std::max(1, int(c.Left.count('\n')) + 1));
    }
}

// Both algorithms give a valid alignment of the same texts: rows face each other, the own lines in order.
TEST_F(TCompareFixture, BothAlgorithmsAlignTheSameFixture) {
    const QByteArray a = "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk", b = "a\nB\nc\ne\nf\nx\ny\ng\nH\nI\nJ\nk";
    for (const char* alg : {"0", "1"}) {
        SCOPED_TRACE(alg);
        Set("DiffView", "Algorithm", QLatin1String(alg));
        auto [l, r] = Pair(a, b);
        Form->CompareDocumentText(l, r);
        ASSERT_EQ(l->LineCount(), r->LineCount());
        QStringList ownL, ownR;
        for (int i = 0; i < l->LineCount(); ++i) {
            EXPECT_EQ(l->LineDiffKind(i), r->LineDiffKind(i)) << i;
            if (l->LineDiffKind(i) == 0) EXPECT_EQ(l->LineText(i), r->LineText(i)) << i;
            if (l->LineEnabled(i)) ownL << l->LineText(i);
            if (r->LineEnabled(i)) ownR << r->LineText(i);
        }
        EXPECT_EQ(ownL.join(u'\n'), QString::fromLatin1(a));
        EXPECT_EQ(ownR.join(u'\n'), QString::fromLatin1(b));
        const TDiffStats st = Form->TextDiff().DiffStats();
        EXPECT_EQ(st.matches, 6);
        EXPECT_EQ(st.matches + st.adds + st.deletes + st.modifies, l->LineCount());
        Form->ExitCompareModeActionExecute();
    }
}

// Entering from the action: toolbar, strip, carets on the first difference, the commands' enabling; leaving puts
// the tab rows back, keeps the text changes as one normal undo step and leaves the right editor focused.
TEST_F(TCompareFixture, EnteringAndLeavingThroughTheActions) {
    auto [same1, same2] = Pair("a\nb", "a\nb");
    EXPECT_TRUE(Enabled("CompareDocumentsAction"));
    Run("CompareDocumentsAction");
    EXPECT_EQ(Form->MemoDiffLeft(), same1);
    EXPECT_EQ(same1->CurY(), 0);
    EXPECT_FALSE(Enabled("CopyDiffChangesAction"));
    EXPECT_FALSE(Enabled("CopyDiffLineAction"));
    EXPECT_FALSE(Enabled("CompareDocumentsAction"));   // one comparison at a time
    EXPECT_TRUE(Enabled("ExitCompareModeAction"));
    Run("ExitCompareModeAction");
    EXPECT_EQ(Form->MemoDiffLeft(), nullptr);

    TPageControl* g0 = D().GetPageControlFromIndex(0);
    TPageControl* g1 = D().GetPageControlFromIndex(1);
    g0->DocumentTabBar()->SetMultiLine(true);
    g1->DocumentTabBar()->SetMultiLine(false);
    auto [l, r] = Pair("a\nb\nc\nd", "a\nX\nc\nd\ne");
    Run("CompareDocumentsAction");
    ASSERT_EQ(Form->MemoDiffLeft(), l);
    EXPECT_FALSE(g0->DocumentTabBar()->MultiLine());
    ASSERT_TRUE(Form->CompareToolbar->isVisible());
    EXPECT_EQ(Form->CompareToolbar->parentWidget(), g0->ActivePage());
    EXPECT_EQ(Form->CompareToolbar->actions().size(), 12);
    ASSERT_TRUE(Form->LineDiffListBox());
    EXPECT_TRUE(Form->LineDiffListBox()->isVisible());
    EXPECT_EQ(l->CurY(), 1);
    EXPECT_EQ(r->CurY(), 1);
    EXPECT_EQ(Form->LineDiffItems(), QStringList({"b", "X"}));
    EXPECT_FALSE(Enabled("SynchronizeScrollAction"));
    EXPECT_TRUE(Action("SynchronizeScrollAction")->isChecked());
    // The annotation bar stands beside the editor on its sheet.
    ASSERT_TRUE(l->AnnotationPanel());
    EXPECT_TRUE(l->AnnotationPanel()->isVisible());
    EXPECT_LE(l->geometry().right(), l->AnnotationPanel()->geometry().left());
    l->setFocus();
    D().FActiveMemo = l;
    EXPECT_TRUE(Enabled("CopyDiffChangesAction"));
    Run("CopyDiffChangesAction");
    EXPECT_EQ(r->LineText(1), "b");
    // The next difference: the row only on the right; the block copied across replaces it with a filler.
    Form->CompareToolbar->findChild<QToolButton*>("compNextDiff")->click();
    EXPECT_EQ(l->CurY(), 4);
    EXPECT_EQ(r->CurY(), 4);

    Run("ExitCompareModeAction");
    EXPECT_TRUE(g0->DocumentTabBar()->MultiLine());
    EXPECT_FALSE(g1->DocumentTabBar()->MultiLine());
    EXPECT_FALSE(Form->CompareToolbar->isVisible());
    EXPECT_EQ(Form->LineDiffListBox(), nullptr);
    EXPECT_FALSE(Action("SynchronizeScrollAction")->isChecked());
    EXPECT_FALSE(l->TextDiffMode());
    EXPECT_EQ(r->LineCount(), 5);
    EXPECT_EQ(QApplication::focusWidget(), r);
    // The copy made in compare mode goes back with one step of the right document's normal undo.
    r->Undo();
    EXPECT_EQ(r->LineText(1), "X");
}

// Refresh after edits: marks computed again, undone and redone as one step of the shared compare list.
TEST_F(TCompareFixture, RefreshAfterEditsUndoesAndRedoesAsOneStep) {
    auto [l, r] = Pair("a\nb\nc", "a\nb\nc\nd");
    Form->CompareDocumentText(l, r);
    EXPECT_EQ(Kinds(l), "000-");
    l->SetTextCursor(0, 1, true);
    l->InsertText(QStringLiteral("Z"), false);
    EXPECT_EQ(l->LineText(1), "Zb");
    Run("RefreshCompareAction");
    EXPECT_EQ(Kinds(l), "030-");
    EXPECT_EQ(Kinds(r), "0301");
    EXPECT_TRUE(l->InternalUndoList()->TextDiffInSync());
    l->Undo();   // the refresh
    EXPECT_EQ(Kinds(l), "000-");
    EXPECT_EQ(Kinds(r), "0001");
    EXPECT_EQ(l->LineText(1), "Zb");
    l->Redo();
    EXPECT_EQ(Kinds(l), "030-");
    EXPECT_EQ(Kinds(r), "0301");
}

// Closing one document ends compare mode for the other; a closed partner met by the scroll handler ends it too.
TEST_F(TCompareFixture, ClosingOneDocumentEndsCompareModeForTheOther) {
    auto [l, r] = Pair("a\nb", "a\nc\nd");
    Run("CompareDocumentsAction");
    ASSERT_TRUE(r->TextDiffMode());
    QPointer<TQvDocumentMemo> right = r;
    D().SetActiveDocumentView(0);
    Form->DocumentCommands()->ClosePage(l, nullptr, l);
    ASSERT_TRUE(right);
    EXPECT_FALSE(right->TextDiffMode());
    EXPECT_EQ(Kinds(right), "000");
    EXPECT_EQ(Form->MemoDiffLeft(), nullptr);
    EXPECT_EQ(Form->MemoDiffRight(), nullptr);
    EXPECT_FALSE(Form->CompareToolbar->isVisible());
}

// A failure while one side takes the marks: no half-marked pair stays behind, and the user is told.
TEST_F(TCompareFixture, AFailureWhileMarkingLeavesCompareModeOnBothSides) {
    auto [l, r] = Pair("a\nb", "a\nc\nd");
    Form->OnCompareMarking = [](bool Left) {
        if (!Left) throw std::runtime_error("out of rows");
    };
    Run("CompareDocumentsAction");
    EXPECT_FALSE(l->TextDiffMode());
    EXPECT_FALSE(r->TextDiffMode());
    EXPECT_EQ(Kinds(l), "00");
    EXPECT_EQ(Kinds(r), "000");
    EXPECT_EQ(Form->MemoDiffLeft(), nullptr);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains("out of rows"));
}

// The strip: the caret row's pair under the line-break signs and the blank rule, filled when the row changes.
TEST_F(TCompareFixture, TheStripShowsTheCaretRowPair) {
    struct TCase {
        const char* Name;
        QByteArray Left, Right;
        QList<std::pair<const char*, const char*>> Settings;
        const char* Kinds;
        QStringList Items;
        int Changed;   // cells that are not equal
    };
    const TCase cases[] = {
        {"line breaks counted", "x\r\na b\r\nz", "x\r\nab\nz", {{"DiffIgnoreNewline", "0"}}, "030",
         {QStringLiteral("a b\u00b6"), QStringLiteral("ab\u00ac")}, 2},
        // Equal rows for the comparison (every blank removed) differ in the strip (runs reduced to one blank).
        {"blanks ignored", "x\n  a   b \nz", "x\nab\nz", {{"DiffIgnoreBlanks", "1"}}, "000", {"a b", "ab"}, 1},
        {"equal rows", "x\nsame\nz", "x\nsame\nz", {}, "000", {"same", "same"}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Set("EditorMisc", "DiffIgnoreNewline", "1");
        Set("EditorMisc", "DiffIgnoreBlanks", "0");
        for (const auto& [k, v] : c.Settings) Set("EditorMisc", k, QLatin1String(v));
        auto [l, r] = Pair(c.Left, c.Right);
        Run("CompareDocumentsAction");
        EXPECT_EQ(Kinds(l), QLatin1String(c.Kinds));
        l->SetTextCursor(0, 0, true);
        l->SetTextCursor(0, 1, true);
        EXPECT_EQ(Form->LineDiffItems(), c.Items);
        const TDiff& d = Form->LineDiff();
        int changed = 0;
        for (int i = 0; i < d.Count(); ++i) changed += d.Compares(i).Kind != TChangeKind::ckNone;
        EXPECT_EQ(changed, c.Changed);
        Run("ExitCompareModeAction");
    }
    Set("EditorMisc", "DiffIgnoreBlanks", "0");
    // Entering fills the strip for the first difference: a filler row facing an own row.
    auto [l2, r2] = Pair("a", "a\nnew");
    Run("CompareDocumentsAction");
    EXPECT_EQ(Form->LineDiffItems(), QStringList({QString(), "new"}));
    // The button of the right row copies that row to the left document.
    QWidget* strip = Form->LineDiffListBox();
    const int itemHeight = (strip->height() - 20) / 2;
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(4, itemHeight + itemHeight / 2));
    EXPECT_EQ(l2->LineText(1), "new");
    EXPECT_TRUE(l2->LineEnabled(1));
}

// Copied across twice and undone twice: the strip shows the pair on the caret row of the pane the undo worked in,
// both sides of one row (not the other pane's caret row).
TEST_F(TCompareFixture, TheStripFollowsTheCaretRowAfterCopiesAndUndos) {
    auto [l, r] = Pair("a\nb\nc\nd\ne\nf\ng\nh\ni\nj", "a\nB\nc\nd\ne\nf\ng\nH\ni\nj");
    Run("CompareDocumentsAction");
    ASSERT_EQ(Form->MemoDiffLeft(), l);
    ASSERT_EQ(l->CurY(), 1);
    r->setFocus();
    D().FActiveMemo = r;
    r->SetTextCursor(0, 1, true);
    Run("CopyDiffChangesAction");
    EXPECT_EQ(l->LineText(1), "B");
    r->SetTextCursor(0, 7, true);
    Run("CopyDiffChangesAction");
    EXPECT_EQ(l->LineText(7), "H");
    const auto pairAt = [&](TQvMemo* m) {
        const int row = m->CurY();
        return QStringList{l->LineText(row), r->LineText(row)};
    };
    for (int undo = 0; undo < 2; ++undo) {
        SCOPED_TRACE(undo);
        r->Undo();
        EXPECT_EQ(Form->LineDiffItems(), pairAt(r)) << r->CurY() << " / " << l->CurY();
    }
    EXPECT_EQ(l->LineText(1), "b");
    EXPECT_EQ(l->LineText(7), "h");
    // Both copies undone: the left document is as saved, in compare mode and after it.
    EXPECT_FALSE(l->Modified());
    EXPECT_FALSE(r->Modified());
    Run("ExitCompareModeAction");
    EXPECT_FALSE(l->Modified()) << "leaving compare mode asks to save an unchanged document";
    EXPECT_FALSE(r->Modified());
}

// Window > Sync scroll pairs the active document with its neighbour at their offset; closing one ends it.
TEST_F(TCompareFixture, SynchronisedScrollingKeepsTheOffsetUntilOneDocumentCloses) {
    QByteArray text;
    for (int i = 0; i < 300; ++i) text += "line " + QByteArray::number(i) + "\n";
    TQvDocumentMemo* b = Open(1, "b.txt", text);
    TQvDocumentMemo* a = Open(0, "a.txt", text);
    b->SetTopLine(10);
    a->SetTopLine(3);
    D().SetActiveDocumentView(0);
    Run("SynchronizeScrollAction");
    ASSERT_TRUE(Action("SynchronizeScrollAction")->isChecked());
    EXPECT_EQ(Form->MemoSyncScrollLeft(), a);
    EXPECT_EQ(Form->MemoSyncScrollRight(), b);
    a->SetTopLine(20);
    Form->OnMemoVScrollChange(a, 20);
    EXPECT_EQ(b->TopLine(), 27);
    b->SetTopLine(8);
    Form->OnMemoVScrollChange(b, 8);
    EXPECT_EQ(b->TopLine(), 8);
    EXPECT_EQ(a->TopLine(), 1);
    b->SetTopLine(2);
    Form->OnMemoVScrollChange(b, 2);
    EXPECT_EQ(a->TopLine(), 0);   // never above the first row
    Run("SynchronizeScrollAction");
    EXPECT_FALSE(Action("SynchronizeScrollAction")->isChecked());
    D().SetActiveDocumentView(0);
    Run("SynchronizeScrollAction");
    ASSERT_TRUE(Action("SynchronizeScrollAction")->isChecked());
    D().SetActiveDocumentView(1);
    Form->DocumentCommands()->ClosePage(b, nullptr, b);
    EXPECT_FALSE(Action("SynchronizeScrollAction")->isChecked());
    EXPECT_EQ(Form->MemoSyncScrollLeft(), nullptr);
}

// Compare with a file opens it in the next group; compare with another open document moves the chosen one beside
// the active one (from the last group into the one before, on the left). A cancelled choice changes nothing.
TEST_F(TCompareFixture, CompareWithAFileAndWithAnotherOpenDocument) {
    TQvDocumentMemo* l = Open(0, "l.txt", "a\nb");
    PutTestFile(Docs + "/other.txt", "a\nc");
    QString chosen;
    Form->OnChooseOpenFile = [&](const QString&) { return chosen; };
    ASSERT_TRUE(Enabled("CompareDocumentWithFileAction"));
    Run("CompareDocumentWithFileAction");
    EXPECT_EQ(Form->MemoDiffLeft(), nullptr);
    chosen = Docs + "/other.txt";
    Run("CompareDocumentWithFileAction");
    ASSERT_EQ(Form->MemoDiffLeft(), l);
    ASSERT_TRUE(Form->MemoDiffRight());
    EXPECT_EQ(Form->MemoDiffRight()->FilePath(), chosen);
    EXPECT_EQ(D().GetPageControlOfMemo(Form->MemoDiffRight()), D().GetPageControlFromIndex(1));
    EXPECT_EQ(Kinds(l), "03");
    EXPECT_FALSE(Enabled("CompareDocumentWithFileAction"));   // the active document compares already
    Run("ExitCompareModeAction");

    TQvDocumentMemo* x = Open(5, "x.txt", "x\n1");
    TQvDocumentMemo* y = Open(5, "y.txt", "y\n1");
    D().GetPageControlFromIndex(5)->SetActivePage(TDocuments::SheetOf(x));
    D().SetActiveDocumentView(5);
    Form->OnExecTabList = [](TEditorTabForm& F) {
        F.setResult(QDialog::Rejected);
        return int(QDialog::Rejected);
    };
    Run("CompareDocumentWithSelectedAction");
    EXPECT_EQ(Form->MemoDiffLeft(), nullptr);
    EXPECT_EQ(D().GetPageControlOfMemo(y), D().GetPageControlFromIndex(5));
    Form->OnExecTabList = [](TEditorTabForm& F) {
        F.List()->setCurrentItem(F.List()->topLevelItem(0));   // y: the active x is not listed
        F.setResult(QDialog::Accepted);
        return int(QDialog::Accepted);
    };
    Run("CompareDocumentWithSelectedAction");
    EXPECT_EQ(D().GetPageControlOfMemo(y), D().GetPageControlFromIndex(4));
    EXPECT_EQ(Form->MemoDiffLeft(), y);
    EXPECT_EQ(Form->MemoDiffRight(), x);
    EXPECT_EQ(Kinds(x), "30");
}

// The strip's painting: a cell coloured only on the side that has the character (light blue for an added one, light
// red for a deleted one), light green on both sides for a changed one, tabs and blanks visible; a click on a
// row's text copies nothing.
TEST_F(TCompareFixture, TheStripColoursEachCellByItsKindOfDifference) {
    auto [l, r] = Pair("x\nac\tq r\nz", "x\nabc\tq r\nz");
    Run("CompareDocumentsAction");
    l->SetTextCursor(0, 0, true);
    l->SetTextCursor(0, 1, true);
    const TDiff& d = Form->LineDiff();
    EXPECT_EQ(TMainForm::LineDiffDisplayRows(d),
              QStringList({QStringLiteral("a c\u00BBq\u00B7r"), QStringLiteral("abc\u00BBq\u00B7r")}));
    QWidget* strip = Form->LineDiffListBox();
    ASSERT_TRUE(strip);
    const int itemHeight = (strip->height() - 20) / 2;
    const int cw = QFontMetrics(strip->font()).horizontalAdvance(QLatin1Char('W'));
    const QColor background = strip->palette().color(QPalette::Base);
    // The colour of position I's cell in row Row, just inside its top left corner (clear of the glyph).
    auto cell = [&](const QImage& img, int I, int Row) {
        return img.pixelColor(itemHeight + 4 + 4 + I * cw + 1, Row * itemHeight + 2);
    };
    auto position = [&](TChangeKind K) {
        for (int i = 0; i < d.Count(); ++i)
            if (d.Compares(i).Kind == K) return i;
        return -1;
    };
    QImage img = strip->grab().toImage();
    const int added = position(TChangeKind::ckAdd);
    ASSERT_GE(added, 0);
    EXPECT_EQ(cell(img, added, 0), background) << "no character on the left: a blank cell";
    const QColor blue = cell(img, added, 1);
    EXPECT_TRUE(blue.blue() > blue.red() && blue.blue() > blue.green()) << blue.name().toStdString();
    EXPECT_EQ(cell(img, 0, 0), background) << "an equal character";
    EXPECT_EQ(cell(img, 0, 1), background);
    Run("ExitCompareModeAction");

    auto [l2, r2] = Pair("x\nax\nz", "x\nay\nz");
    Run("CompareDocumentsAction");
    l2->SetTextCursor(0, 0, true);
    l2->SetTextCursor(0, 1, true);
    img = Form->LineDiffListBox()->grab().toImage();
    const int changed = position(TChangeKind::ckModify);
    const int deleted = position(TChangeKind::ckDelete);
    if (changed >= 0) {
        for (int row : {0, 1}) {
            const QColor green = cell(img, changed, row);
            EXPECT_TRUE(green.green() > green.red() && green.green() > green.blue()) << row;
        }
    } else {
        // The comparison may give a change as a deletion and an addition: red above, blank below.
        ASSERT_GE(deleted, 0);
        const QColor red = cell(img, deleted, 0);
        EXPECT_TRUE(red.red() > red.green() && red.red() > red.blue()) << red.name().toStdString();
        EXPECT_EQ(cell(img, deleted, 1), background);
    }

    // The text part of a row copies nothing; the icon of the upper row copies the left line over the right one.
    QWidget* s2 = Form->LineDiffListBox();
    QTest::mouseMove(s2, QPoint(s2->width() / 2, itemHeight / 2));
    QTest::mouseClick(s2, Qt::LeftButton, {}, QPoint(s2->width() / 2, itemHeight / 2));
    EXPECT_EQ(l2->LineText(1), "ax");
    EXPECT_EQ(r2->LineText(1), "ay");
    QTest::mouseMove(s2, QPoint(4, itemHeight / 2));
    QTest::mouseClick(s2, Qt::LeftButton, {}, QPoint(4, itemHeight / 2));
    EXPECT_EQ(r2->LineText(1), "ax");
}
