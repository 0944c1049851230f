// Rows that hold only a highlighter state, indent and fold levels keep them without an attribute object: every
// accessor must read and write such a row exactly as it does a row with its object.
#include "ScannerTestHost.h"

#include "QvMemoControl/store/QvMemoStrings.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Every field a row's attribute has, compared one by one (the attribute classes have no equality of their own).
void ExpectSameRowAttribute(const TAttribute& a, const TAttribute& b, int row)
{
    SCOPED_TRACE(testing::Message() << "row " << row);
    EXPECT_EQ(a.FBooleanArray, b.FBooleanArray);
    EXPECT_EQ(a.FBooleanArray2, b.FBooleanArray2);
    EXPECT_EQ(a.Bookmark, b.Bookmark);
    EXPECT_EQ(a.FindId, b.FindId);
    EXPECT_EQ(a.FindWrapLen, b.FindWrapLen);
    EXPECT_EQ(a.FindWrapPos, b.FindWrapPos);
    EXPECT_EQ(a.TextDiffKind, b.TextDiffKind);
    EXPECT_EQ(a.Enabled, b.Enabled);
    EXPECT_EQ(a.ExpandingClip, b.ExpandingClip);
    EXPECT_EQ(a.BookmarkOffset, b.BookmarkOffset);
    EXPECT_EQ(a.ChangeHistory, b.ChangeHistory);
    EXPECT_EQ(a.ChangeLastSavedAt, b.ChangeLastSavedAt);
    EXPECT_EQ(a.Indent, b.Indent);
    EXPECT_EQ(a.LineNr, b.LineNr);
    EXPECT_EQ(a.SelNodeTopIdNr, b.SelNodeTopIdNr);
    EXPECT_EQ(a.TodoId, b.TodoId);
    EXPECT_EQ(a.UndoNr, b.UndoNr);
    EXPECT_EQ(a.SpellList, b.SpellList);
    EXPECT_TRUE(a.Style == b.Style);
    EXPECT_EQ(a.Braces1, b.Braces1);
    EXPECT_EQ(a.Braces2, b.Braces2);
    EXPECT_EQ(a.Braces3, b.Braces3);
    EXPECT_EQ(a.NodeTopIdNrList, b.NodeTopIdNrList);
    EXPECT_EQ(a.TempNodeTopIdNrList, b.TempNodeTopIdNrList);
    EXPECT_EQ(a.NodeTopIdNr, b.NodeTopIdNr);
    EXPECT_EQ(a.TempNodeTopIdNr, b.TempNodeTopIdNr);
    EXPECT_EQ(a.TagId, b.TagId);
    EXPECT_EQ(a.ceListItem, b.ceListItem);
    EXPECT_EQ(a.ceTempListItem, b.ceTempListItem);
    EXPECT_EQ(a.NodeLevel, b.NodeLevel);
    EXPECT_EQ(a.TempNodeLevel, b.TempNodeLevel);
    EXPECT_EQ(a.Rgn_Level, b.Rgn_Level);
    EXPECT_EQ(a.TempRgn_Level, b.TempRgn_Level);
}

// A state that differs from row to row in a list, a string and a counter, so that sharing mistakes show.
TStyle CompactRowsState(int k, bool cached)
{
    TStyle s;
    s.SetValue(TQvMemoStrings::kStyleCachedBit, cached);
    s.Properties.Brace2Level = k % 70;   // more distinct states than a clear keeps twins for
    s.Properties.SetValue(2, k % 3 == 0);
    if (k % 5 == 0) s.Block.HereDocString = QStringLiteral("EOT%1").arg(k % 4);
    if (k % 7 == 0) {
        TNodeStyle n;
        n.Start = k;
        n.sTag = QStringLiteral("div");
        s.NodeStyles.append(n);
    }
    return s;
}

void ExpectSameStores(TQvMemoStrings& compact, TQvMemoStrings& full)
{
    ASSERT_EQ(compact.GetCount(), full.GetCount());
    EXPECT_EQ(compact.CachedStyleBound(), full.CachedStyleBound());
    for (int k = 0; k < compact.GetCount(); ++k) {
        EXPECT_EQ(compact.Get(k), full.Get(k));
        EXPECT_TRUE(compact.GetLineStyleCopy(k) == full.GetLineStyleCopy(k)) << k;
        ExpectSameRowAttribute(compact.GetLineAttributeFromThread(k), full.GetLineAttributeFromThread(k), k);
        ExpectSameRowAttribute(*compact.GetLineAttributeObject(k), *full.GetLineAttributeObject(k), k);
        EXPECT_TRUE(compact.RowFoldFields(k) == full.RowFoldFields(k)) << k;
        EXPECT_TRUE(compact.GetRowChangeMarks(k) == full.GetRowChangeMarks(k)) << k;
    }
}

// One step of an edit's change mark on a row, as the editor counts it (up for an edit or redo, down for an undo).
void CompactRowsStep(TQvMemoStrings& s, int row, int by)
{
    s.ModifyRowChangeMarks(row, [by](TQvMemoStrings::TRowChangeMarks& m) {
        m.History += by;
        m.Changed = m.History != 0;
        m.Saved = m.History != 0 && m.History == m.LastSavedAt;
    }, true);
}

} // namespace

// The same edits on a store whose rows stay compact and on one whose rows all have their object give the same rows.
TEST(CompactRows, ReadAndWriteAsRowsWithTheirObject)
{
    TQvMemoStrings compact, full;
    for (TQvMemoStrings* s : {&compact, &full})
        for (int k = 0; k < 300; ++k) s->Add(QStringLiteral("row %1").arg(k));
    for (int k = 0; k < 300; ++k) full.GetLineAttribute(k);   // every row of this one has its object

    using Edit = std::function<void(TQvMemoStrings&)>;
    const std::vector<std::pair<const char*, Edit>> edits = {
        {"states", [](TQvMemoStrings& s) { for (int k = 0; k < 300; ++k) s.SetLineStyle(k, CompactRowsState(k, true)); }},
        {"state back to default", [](TQvMemoStrings& s) { s.SetLineStyle(3, TStyle()); }},
        {"indent and fold fields", [](TQvMemoStrings& s) {
            for (int k = 0; k < 300; k += 2)
                s.ModifyLineAttribute(k, [k](TAttribute& a) {
                    a.Indent = k % 9;
                    a.TempNodeLevel = std::int8_t(k % 4);
                    a.NodeLevel = std::int8_t(k % 3);
                    a.Rgn_Level = 1;
                    a.TempNodeTopIdNr = -1;
                    a.SelNodeTopIdNr = k;
                    a.ceTempListItem = ceFunction;
                    a.SetTempNodeBegin(k % 4 == 0);
                    a.SetTempNodeEndBefore(true);
                });
        }},
        {"fold fields through their own writer", [](TQvMemoStrings& s) {
            for (int k = 1; k < 300; k += 3) {
                TQvMemoStrings::TRowFoldFields f = s.RowFoldFields(k);
                f.NodeLevel = f.TempNodeLevel;
                f.NodeTopIdNr = k * 7;
                f.ceListItem = k % 2 ? ceMethod : ceNone;
                s.SetRowFoldFields(k, f);
            }
            s.SetRowFoldFields(4, TQvMemoStrings::TRowFoldFields());   // back to a new row's values
        }},
        {"flags", [](TQvMemoStrings& s) { s.SetRowFlag(10, abTodoItem, true); s.SetHiddenLine(11, true); }},
        {"change marks: edits, a save, undo back to none", [](TQvMemoStrings& s) {
            s.SetRowFlag(3, abSpellCheck, false);
            for (int k = 0; k < 300; k += 3) CompactRowsStep(s, k, 1);   // row 3 has no record yet
            for (int k = 0; k < 30; k += 3) CompactRowsStep(s, k, 1);
            for (int k = 0; k < 300; k += 3)   // the save: the count of each changed row is its saved count
                s.ModifyRowChangeMarks(k, [](TQvMemoStrings::TRowChangeMarks& m) { m.Saved = true; m.LastSavedAt = m.History; });
            for (int k = 0; k < 60; k += 3) CompactRowsStep(s, k, -1);
            CompactRowsStep(s, 3, -1);   // row 3 back to none: its record goes, the number is free
            s.ModifyRowChangeMarks(3, [](TQvMemoStrings::TRowChangeMarks& m) { m.LastSavedAt = -100; });
            s.ModifyLineAttribute(120, [](TAttribute& a) { a.ChangeHistory = 7; a.ChangeLastSavedAt = 0; });
            s.GetLineAttribute(120)->TodoId = 2;   // its object takes its marks; the record is freed with them
            s.SetLineStyle(3, CompactRowsState(3, true));   // a record reused: no marks of the row before
            s.ModifyRowChangeMarks(90, [](TQvMemoStrings::TRowChangeMarks& m) { m = {}; });
        }},
        {"clear one state", [](TQvMemoStrings& s) { s.ClearCachedStyle(20); }},
        {"clear states from a row", [](TQvMemoStrings& s) { s.ClearCachedStylesFrom(150); }},
        {"state from a thread after the clear", [](TQvMemoStrings& s) { s.SetLineStyle(200, CompactRowsState(1, true)); }},
        {"insert, delete, swap", [](TQvMemoStrings& s) {
            s.Insert(5, QStringLiteral("new"));
            s.Delete(40);
            s.DeleteLinesSilent(60, 64, false);
            s.SwapLines(2, 250, false);
            s.Exchange(7, 8);
        }},
        {"bracket strings, and a rare field on one row", [](TQvMemoStrings& s) {
            s.ModifyLineAttribute(30, [](TAttribute& a) { a.Braces1 = QStringLiteral("{("); });
            for (int k = 32; k < 40; ++k)   // the same strings on several rows, then one of them changed
                s.ModifyLineAttribute(k, [](TAttribute& a) { a.Braces2 = QStringLiteral("()"); a.Braces3 = QStringLiteral("["); });
            s.ModifyLineAttribute(33, [](TAttribute& a) { a.Braces2.append(u')'); });
            s.ModifyLineAttribute(34, [](TAttribute& a) { a.Braces2.clear(); a.Braces3.clear(); });
            s.ModifyLineAttribute(31, [](TAttribute& a) { a.Bookmark = 3; });
        }},
        {"fold upkeep to defaults", [](TQvMemoStrings& s) {
            for (int k = 0; k < 100; ++k)
                s.ModifyLineAttribute(k, [](TAttribute& a) {
                    a.Indent = 0;
                    a.TempNodeLevel = a.NodeLevel = a.Rgn_Level = -1;
                    a.TempNodeTopIdNr = a.SelNodeTopIdNr = 0;
                    a.ceTempListItem = ceNone;
                });
        }},
        {"fold ends with the lists of the folds they close", [](TQvMemoStrings& s) {
            for (int k = 50; k < 60; ++k)
                s.ModifyLineAttribute(k, [k](TAttribute& a) {
                    a.SetTempNodeEnd(true);
                    a.TempNodeTopIdNr = 1000 + k;
                    a.TempNodeTopIdNrList = {1000 + k};   // its own fold only
                    if (k == 56) a.TempNodeTopIdNrList << 9;   // two folds end here
                    if (k == 57) a.TempNodeTopIdNrList = {3};   // another fold's
                });
            for (int k = 50; k < 60; ++k) {   // the hand-over of the pass
                TQvMemoStrings::TRowFoldFields f = s.RowFoldFields(k);
                f.NodeTopIdNr = f.TempNodeTopIdNr;
                s.PromoteRowFoldIds(k, f);
            }
            TQvMemoStrings::TRowFoldFields f = s.RowFoldFields(51);
            f.NodeTopIdNr = 5;   // its list keeps the old identifier
            s.SetRowFoldFields(51, f);
            s.ClearRowFoldIds(52);
            f = s.RowFoldFields(52);
            f.NodeTopIdNr = -1;
            s.SetRowFoldFields(52, f);
            s.ModifyLineAttribute(53, [](TAttribute& a) { a.TempNodeTopIdNrList.clear(); });
            TQvMemoStrings::TRowFoldFields g = s.RowFoldFields(53);
            s.PromoteRowFoldIds(53, g);   // an empty Temp list empties the live one
        }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        edit(compact);
        edit(full);
        ExpectSameStores(compact, full);
        for (int k = 0; k < compact.GetCount(); ++k) EXPECT_EQ(compact.GetRowFoldIdCount(k), full.GetRowFoldIdCount(k)) << k;
    }
    EXPECT_EQ(compact.GetRowFoldIdCount(54), 1);
    EXPECT_EQ(compact.GetRowFoldIdCount(56), 2);
    EXPECT_EQ(compact.GetRowFoldIdCount(52), 0);
    EXPECT_EQ(compact.GetRowFoldIdCount(53), 0);
    // Only the rows that took a field of the object's own have one: a bookmark, a to-do mark (row 120 before the
    // rows above it moved), a list with another fold than the row's own and an identifier changed under such a
    // list; change marks make none.
    for (int k = 0; k < compact.GetCount(); ++k) {
        EXPECT_EQ(compact.HasAttributeObject(k), k == 31 || k == 51 || k == 56 || k == 57 || k == 115) << k;
        for (int kind = 1; kind <= 3; ++kind) EXPECT_EQ(compact.GetRowBraces(k, kind), full.GetRowBraces(k, kind)) << k;
    }
    EXPECT_EQ(compact.GetRowBraces(33, 2), QStringLiteral("())"));

    // A copy of the store reads the same too.
    TQvMemoStrings compactCopy, fullCopy;
    compactCopy.AddStrings(compact);
    fullCopy.AddStrings(full);
    ExpectSameStores(compactCopy, fullCopy);

    // Clearing and deleting every row returns the interned states: new states start from an empty pool.
    compact.ClearCachedStylesFrom(0);
    for (int k = 0; k < compact.GetCount(); ++k)
        EXPECT_FALSE(compact.GetLineStyleCopy(k).GetValue(TQvMemoStrings::kStyleCachedBit)) << k;
    compact.DeleteLinesSilent(0, int(compact.GetCount()) - 1, false);
    EXPECT_EQ(compact.GetCount(), 0);
}

// A scan's upkeep written in one call leaves every row as the attribute edit it stands for does, on rows in
// compact form and rows with their object; an upkeep that changes nothing writes nothing (the record count stays).
TEST(CompactRows, ScanUpkeepEqualsTheAttributeEdit)
{
    const auto prepare = [](TQvMemoStrings& s, bool objects) {
        for (int k = 0; k < 120; ++k) s.Add(QStringLiteral("row %1").arg(k));
        for (int k = 0; k < 120; ++k) {
            if (k % 3 == 0) s.SetLineStyle(k, CompactRowsState(k, k % 2 == 0));
            s.ModifyLineAttribute(k, [k](TAttribute& a) {
                a.Indent = k % 9;
                a.TempNodeLevel = std::int8_t(k % 4 - 1);   // -1 to 2: the marks stay from level 1 on
                a.TempRgn_Level = std::int8_t(k % 3 - 1);
                a.SetTempNodeHead(k % 2 == 0);
                a.SetTempNodeBegin(k % 5 == 0);
                a.SetTempNodeEnd(k % 7 == 0);
                a.SetTempNodeClosed(k % 4 == 1);
                a.SetTempNodeEndBefore(k % 3 == 1);
                a.SetTempNodeComment(k % 2 == 1);   // not the scan's
                a.SetTempRgn_Begin(k % 2 == 1);
                a.SetTempRgn_End(k % 3 == 0);
                a.SetTempRgn_Closed(k % 5 == 1);
                a.SetURL(k % 6 == 0);
                if (k % 5 == 0) a.Braces1 = QStringLiteral("((");
                if (k % 4 == 0) a.Braces2 = QStringLiteral("{");
                if (k % 10 == 3) a.NodeLevel = 2;
            });
        }
        if (objects)
            for (int k = 0; k < 120; ++k) s.GetLineAttribute(k);
    };
    // Row k's upkeep: a whole-line scan unless k % 4 == 3, new indents and bracket strings (some as they were).
    const auto braces = [](int k, QString* b) {
        b[0] = k % 6 == 0 ? QStringLiteral("()") : k % 5 == 0 ? QStringLiteral("((") : QString();
        b[1] = k % 4 == 0 ? QStringLiteral("{") : k % 6 == 1 ? QStringLiteral("{}") : QString();
        b[2] = k % 9 == 2 ? QStringLiteral("[") : QString();
    };
    const auto indent = [](int k) { return k % 8 == 0 ? k % 9 : (k * 3) % 7; };
    const auto byEdit = [&](TQvMemoStrings& s) {
        for (int k = 0; k < 120; ++k) {
            const bool whole = k % 4 != 3;
            QString b[3];
            braces(k, b);
            s.ModifyLineAttribute(k, [&](TAttribute& a) {
                if (whole) {
                    if (a.TempNodeLevel < 1) {
                        a.SetTempNodeHead(false);
                        a.SetTempNodeBegin(false);
                        a.SetTempNodeEnd(false);
                        a.SetTempNodeEndBefore(false);
                        a.SetTempNodeClosed(false);
                        a.TempNodeLevel = -1;
                    }
                    if (a.TempRgn_Level < 1) {
                        a.SetTempRgn_Begin(false);
                        a.SetTempRgn_End(false);
                        a.SetTempRgn_Closed(false);
                        a.TempRgn_Level = -1;
                    }
                    a.Braces1 = b[0];
                    a.Braces2 = b[1];
                    a.Braces3 = b[2];
                }
                a.Indent = indent(k);
            });
        }
    };
    const auto byUpkeep = [&](TQvMemoStrings& s) {
        for (int k = 0; k < 120; ++k) {
            QString b[3];
            braces(k, b);
            s.ApplyScanUpkeep(k, indent(k), k % 4 != 3 ? b : nullptr);
        }
    };
    for (bool objects : {false, true}) {
        SCOPED_TRACE(objects ? "rows with their object" : "compact rows");
        TQvMemoStrings edited, kept;
        prepare(edited, objects);
        prepare(kept, objects);
        byEdit(edited);
        byUpkeep(kept);
        ExpectSameStores(kept, edited);
        for (int k = 0; k < 120; ++k) {
            EXPECT_EQ(kept.HasAttributeObject(k), objects) << k;
            for (int kind = 1; kind <= 3; ++kind) EXPECT_EQ(kept.GetRowBraces(k, kind), edited.GetRowBraces(k, kind)) << k;
        }
        // The same upkeep again, as a second paint of the lines gives: nothing changes.
        const std::int64_t memory = kept.MemoryUsage();
        byUpkeep(kept);
        byEdit(edited);
        ExpectSameStores(kept, edited);
        EXPECT_EQ(kept.MemoryUsage(), memory);
    }
}

// Making the object of a compact row keeps every compact value, whichever accessor makes it.
TEST(CompactRows, MakingTheObjectKeepsTheCompactValues)
{
    const std::vector<std::pair<const char*, std::function<void(TQvMemoStrings&)>>> makers = {
        {"GetLineAttribute", [](TQvMemoStrings& s) { s.GetLineAttribute(1)->Bookmark = 4; }},
        {"ModifyLineAttribute with a rare field", [](TQvMemoStrings& s) {
            s.ModifyLineAttribute(1, [](TAttribute& a) { a.SpellList.append(TSpellRec{1, 2, 3, 4}); a.Bookmark = 4; });
        }},
        {"SetLineAttribute", [](TQvMemoStrings& s) {
            auto a = s.GetLineAttributeObject(1);
            a->Bookmark = 4;
            s.SetLineAttribute(1, *a);
        }},
    };
    for (const auto& [name, make] : makers) {
        SCOPED_TRACE(name);
        TQvMemoStrings s;
        for (int k = 0; k < 3; ++k) s.Add(QStringLiteral("x"));
        const TStyle st = CompactRowsState(14, true);
        s.SetLineStyle(1, st);
        s.ModifyLineAttribute(1, [](TAttribute& a) {
            a.Indent = 8;
            a.NodeLevel = 2;
            a.TempRgn_Level = 1;
            a.NodeTopIdNr = 17;
            a.ceListItem = ceClass;
            a.SetNodeHead(true);
        });
        const TAttribute before = s.GetLineAttributeFromThread(1);
        ASSERT_FALSE(s.HasAttributeObject(1));
        make(s);
        ASSERT_TRUE(s.HasAttributeObject(1));
        const TAttribute* a = s.GetLineAttribute(1);
        EXPECT_TRUE(a->Style == st);
        EXPECT_EQ(a->Indent, 8);
        EXPECT_EQ(a->NodeLevel, 2);
        EXPECT_EQ(a->TempRgn_Level, 1);
        EXPECT_EQ(a->NodeTopIdNr, 17);
        EXPECT_EQ(a->ceListItem, ceClass);
        EXPECT_TRUE(a->NodeHead());
        EXPECT_EQ(a->Bookmark, 4);
        TAttribute expected = before;
        expected.Bookmark = 4;
        expected.SpellList = a->SpellList;
        ExpectSameRowAttribute(*a, expected, 1);
        EXPECT_TRUE(s.GetLineStyleCopy(1) == st);
        // The neighbours stay as they were.
        EXPECT_FALSE(s.HasAttributeObject(0));
        EXPECT_TRUE(s.GetLineStyleCopy(0) == TStyle());
        EXPECT_GE(s.CachedStyleBound(), 2);
    }
}

// A C++ text highlighted on either side leaves its rows without objects and with the states and indents of a
// scan over rows that have them.
TEST(CompactRows, HighlightedTextNeedsNoObjects)
{
    const QStringList text = {
        QStringLiteral("#include <vector>"), QStringLiteral("/* a block"), QStringLiteral("   comment */"),
        QStringLiteral("int main() {"),       QStringLiteral("    const char* s = \"text\";"),
        QStringLiteral("    // later"),  QStringLiteral("    return 0;"), QStringLiteral("}"),
    };
    for (bool thread : {false, true}) {
        SCOPED_TRACE(thread ? "analysis side" : "user-interface side");
        ScannerFixture withObjects, compact;
        for (ScannerFixture* f : {&withObjects, &compact}) {
            f->Load("cpp.syx", "C++");
            f->SetText(text);
        }
        for (int k = 0; k < text.size(); ++k) withObjects.lines.GetLineAttribute(k);
        TStyle a, b;
        TQvLineScanner::ClearStyle(a, true);
        TQvLineScanner::ClearStyle(b, true);
        for (int k = 0; k < text.size(); ++k) {
            ASSERT_TRUE(withObjects.sc.GetUpLineStyleFromThread(k, 0, -1, a, false, false, thread, false));
            ASSERT_TRUE(compact.sc.GetUpLineStyleFromThread(k, 0, -1, b, false, false, thread, false));
            withObjects.sc.SetLineStyle(k, a);
            compact.sc.SetLineStyle(k, b);
        }
        compact.sc.ClearTempLineAttributes(-1, -1);
        withObjects.sc.ClearTempLineAttributes(-1, -1);
        for (int k = 0; k < text.size(); ++k) {
            EXPECT_FALSE(compact.lines.HasAttributeObject(k)) << k;
            ExpectSameRowAttribute(compact.lines.GetLineAttributeFromThread(k),
                                   withObjects.lines.GetLineAttributeFromThread(k), k);
        }
        EXPECT_EQ(compact.lines.GetLineAttributeFromThread(4).Indent, 4);
        EXPECT_TRUE(compact.lines.GetLineStyleCopy(1).Properties.GetValue(spInComment));
    }
}
