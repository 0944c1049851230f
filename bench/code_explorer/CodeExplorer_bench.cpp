// The code explorer over big.cpp (1,000,000 lines) with the shipped C++ definition. The brace blocks are marked
// as fold heads the way the analysis leaves them (class and struct heads as class entries, the rest as
// functions), so that the editor's lists are those of a real large document. Measured in one run:
// - the editor's GetMainFoldList plus GetMethodFoldList of the largest entry (the baseline);
// - the panel's share of a refresh: the copy of the class list, the reselection of a class entry and a member by
//   text, and pointing the virtual entry list at the editor's list;
// - one find-box keystroke over the largest member list, against one WNCPosEx pass over the same texts.
#include "app/projects/QvCEFormUnit.h"
#include "bench/support/WidgetBenchMain.h"
#include "common/QvUniUtils.h"
#include "tests/support/TestPaths.h"
#include "QvMemoControl/syntax/QvSyntax.h"
#include "tests/support/BkTestHost.h"

#include <QFile>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Builds two shared setups on first use, one over big.cpp and one over page.html, and times the
// panel's work against the editor's own. In the first half the memo's CEList1 holds the class
// entries and CEList2 the members of one entry; the panel's models are fed from these lists, and
// CEList1 has to be built before CEList2. In the second half a test host scans the page into a
// list of tab-indented tags, which the panel turns into a tree. Benchmarks whose input is missing
// are skipped.
const QString kFile = QStringLiteral("/tmp/qv-corpus/big.cpp");
// The setup and the benchmarks have to use the same class kinds, because TBench::Largest is an
// index into the list built from them.
const TCEListItemTypes kClassKinds = TQvMemo::CEKinds({ceClass, ceClassName, ceNS});
const TCEListItemTypes kMemberKinds = TQvMemo::CEKinds({ceConstructor, ceDestructor, ceStruct, ceFunction, ceMethod,
                                                         ceProperty, ceLine, ceEnum, ceUnknown, ceRegion});

// Panel is declared after Memo and so destroyed first, as its host callback holds a raw pointer to
// the memo. Largest stays -1 when no examined entry has members.
struct TBench {
    std::unique_ptr<TQvMemo> Memo;
    std::unique_ptr<TQvCodeExplorerForm> Panel;
    int Largest = -1;  // the class-list entry with the most members
};

// Walks the text once with a stack of open braces and marks a block when its closing brace is
// found. Braces inside strings and comments count too. Blocks deeper than level 3 or closed on
// their opening line stay unmarked: with a namespace, a class and a method at levels 1 to 3, an if
// block in the method is level 4 and gets no fold.
void MarkBlocks(TQvMemo& m) {
    struct Open { int line, id, level; };
    std::vector<Open> stack;
    TQvMemoStrings& st = *m.MemoLines();
    int nextId = 1;
    const int n = m.LineCount();
    for (int i = 0; i < n; ++i) {
        const QString s = m.LineText(i);
        for (QChar c : s) {
            if (c == u'{') {
                // The level is worked out before the push, so the first brace has level 1. Every
                // opening brace uses up an id, marked or not.
                stack.push_back({i, nextId++, int(stack.size()) + 1});
            } else if (c == u'}' && !stack.empty()) {
                const Open o = stack.back();
                stack.pop_back();
                // The entry is already popped here, so skipping a block leaves the depth of the
                // others right.
                if (i <= o.line || o.level > 3) continue;
                // The kind comes from the line that holds the brace. A brace alone on its line
                // therefore gives ceFunction, whatever stands above it, while "enum class E {"
                // gives ceClass through the " class " test.
                const QString head = m.LineText(o.line).trimmed();
                const bool ns = head.startsWith(u"namespace");
                const bool cls = head.startsWith(u"class ") || head.startsWith(u"struct ") || head.contains(u" class ");
                st.SetRowFlag(o.line, abNodeHead, true);
                auto f = st.RowFoldFields(o.line);
                f.NodeTopIdNr = o.id;
                // When two blocks open on one line, the inner closes first and the outer then
                // overwrites its id, level and kind.
                f.NodeLevel = std::int8_t(o.level);
                f.ceListItem = ns ? ceNS : cls ? ceClass : ceFunction;
                st.SetRowFoldFields(o.line, f);
                st.SetRowFlag(i, abNodeEnd, true);
                auto e = st.RowFoldFields(i);
                // On a line such as "} else {" the id of the ended block is written here, and
                // replaced by that of the opened block when it is marked in turn.
                if (!st.RowFlag(i, abNodeHead)) e.NodeTopIdNr = o.id;
                st.SetRowFoldFields(i, e);
            }
        }
    }
}

TBench* Bench() {
    static std::unique_ptr<TBench> b = []() -> std::unique_ptr<TBench> {
        if (!QFile::exists(kFile)) return nullptr;
        auto r = std::make_unique<TBench>();
        r->Memo = std::make_unique<TQvMemo>();
        TQvMemo& m = *r->Memo;
        m.resize(1000, 800);
        TQvSyntax().LoadStyleFromFile(&m.ActiveSyntax(), QvTestSourceDir() + QStringLiteral("/InstallData/Syntax/python.syx"),
                                      QStringLiteral("python"));
        m.MemoLines()->LoadFromFile(kFile, true, nullptr);
        m.SetHasLoaded(true);
        m.ClearUndoList();
        MarkBlocks(m);
        m.GetMainFoldList(true, true, kClassKinds);
        int best = 0;
        for (int i = 0; i < m.CEList1().Count(); ++i) {
            TCEListObjectType o = *m.CEList1().Objects(i);
            m.GetMethodFoldList(&o, true, true, kMemberKinds, false, true);
            if (m.CEList2().Count() > best) best = m.CEList2().Count(), r->Largest = i;
            // With 5,000 entries the loop examines 0 to 201, then i becomes 4998 and the increment
            // takes it to 4999, the last. A ceModule entry there does not jump back, which is what
            // ends the loop.
            if (i > 200 && o.itemType != ceModule) i = m.CEList1().Count() - 2;  // a sample and the module
        }
        TCodeExplorerHost h;
        TQvMemo* memo = r->Memo.get();
        h.GetMemoControl = [memo](bool) { return memo; };
        r->Panel = std::make_unique<TQvCodeExplorerForm>(std::move(h));
        return r;
    }();
    return b.get();
}

// Declares b and m in the calling function and returns from it when the setup is null, so it has
// to come first in a function whose parameter is named state.
#define BENCH_OR_SKIP                                                     \
    TBench* b = Bench();                                                  \
    if (!b) {                                                             \
        state.SkipWithError("big.cpp missing: run ../shared/make-corpus.sh"); \
        return;                                                           \
    }                                                                     \
    TQvMemo& m = *b->Memo;

// Refills CEList2 with the members of the largest entry. CEList1 must already be built with
// kClassKinds and Largest must be 0 or above, since it indexes that list directly.
void BuildLargest(TBench& b) {
    TCEListObjectType o = *b.Memo->CEList1().Objects(b.Largest);
    b.Memo->GetMethodFoldList(&o, true, true, kMemberKinds, false, true);
}

void BM_EditorListBuilds(benchmark::State& state) {
    BENCH_OR_SKIP
    for (auto _ : state) {
        m.GetMainFoldList(true, true, kClassKinds);
        BuildLargest(*b);
    }
    state.counters["classes"] = m.CEList1().Count();
    state.counters["members"] = m.CEList2().Count();
}

void BM_PanelRefreshShare(benchmark::State& state) {
    BENCH_OR_SKIP
    m.GetMainFoldList(true, true, kClassKinds);
    BuildLargest(*b);
    TQvCodeExplorerForm& p = *b->Panel;
    const TCEListObjectType* cls = m.CEList1().Objects(b->Largest);
    const TCEListObjectType* member = m.CEList2().Objects(m.CEList2().Count() - 1);
    const TCEListObjectRec a{cls->sLong, cls->sLongParent, cls->itemType};
    const TCEListObjectRec r2{member->sLong, member->sLongParent, member->itemType};
    for (auto _ : state) {
        p.ClassModel->Assign(m.CEList1());
        // FListRec serves both selections in turn, so it has to be set anew before each, and each
        // model needs its list before the selection is made.
        p.FListRec = a;
        p.SelectStoredClass();
        p.EntryModel->SetList(&m, &m.CEList2());
        p.FListRec = r2;
        p.SelectStoredMethod();
    }
    state.counters["classes"] = p.ClassModel->Count();
    state.counters["members"] = p.EntryModel->Count();
}

void BM_FindKeystroke(benchmark::State& state) {
    BENCH_OR_SKIP
    BuildLargest(*b);
    TQvCodeExplorerForm& p = *b->Panel;
    p.FDisplay = dspModule;
    p.EntryModel->SetList(&m, &m.CEList2());
    // QLineEdit reports a change only when the text differs. Swapping "at" and "aT" makes each
    // call a change, while the letters searched for differ in case alone.
    bool flip = false;
    for (auto _ : state) {
        // Each change of the text is one keystroke: the filtered list is built anew.
        p.txtFindMethod->setText(flip ? QStringLiteral("at") : QStringLiteral("aT"));
        flip = !flip;
    }
    state.counters["members"] = m.CEList2().Count();
    // Read before the clear below, since clearing the box is itself a change of the text.
    state.counters["kept"] = p.EntryModel->Count();
    p.txtFindMethod->clear();
}

void BM_WNCPosExPass(benchmark::State& state) {
    BENCH_OR_SKIP
    BuildLargest(*b);
    const TCEList& l = m.CEList2();
    const QString s = QStringLiteral("at");
    for (auto _ : state) {
        int k = 0;
        // A result above 0 is a match and adds 1 to k, so kept is the number of texts that match,
        // not of occurrences.
        for (int i = 0; i < l.Count(); ++i) k += TQvUniUtils::WNCPosEx(s, l.Objects(i)->sShort, 1) > 0;
        benchmark::DoNotOptimize(k);
        state.counters["kept"] = k;
    }
    state.counters["members"] = l.Count();
}

// ---- the tag tree of page.html (about 100,000 lines of HTML with style, script and PHP blocks)

const QString kPage = QStringLiteral("/tmp/qv-corpus/page.html");

struct TTagBench {
    std::unique_ptr<TBkTestHost> Host;   // the analysis thread's own tag-list build runs on its test host
    std::unique_ptr<TQvMemo> Memo;
    std::unique_ptr<TQvCodeExplorerForm> Panel;
    QStringList Tags, Fewer;             // the list, and the list without its third section
};

// Counts leading tabs, which is how the tag list shows nesting: two tabs before div give 2.
int Depth(const QString& Line) {
    int d = 0;
    while (d < Line.size() && Line[d] == u'\t') ++d;
    return d;
}

TTagBench* TagBench() {
    static std::unique_ptr<TTagBench> b = []() -> std::unique_ptr<TTagBench> {
        QFile f(kPage);
        if (!f.open(QIODevice::ReadOnly)) return nullptr;
        QStringList lines;
        while (!f.atEnd()) {
            QByteArray l = f.readLine();
            while (l.endsWith('\n') || l.endsWith('\r')) l.chop(1);
            lines << QString::fromUtf8(l);
        }
        auto r = std::make_unique<TTagBench>();
        r->Host = std::make_unique<TBkTestHost>(lines);
        r->Host->Thread = std::make_unique<TBackgroundThread>(r->Host.get());
        TBkThreadTestAccess::RescanSyntax(*r->Host->Thread);
        r->Host->State.UpdateCodeExplorerTags = true;
        TBkThreadTestAccess::ScanHtmlTags(*r->Host->Thread);
        r->Tags = r->Host->Tags;
        // The third element below body, with everything inside it, goes.
        int body = -1, seen = 0;
        for (int i = 0; i < r->Tags.size() && body < 0; ++i)
            if (r->Tags[i].trimmed().startsWith(u"body")) body = i;
        r->Fewer = r->Tags;
        for (int i = body + 1; body >= 0 && i < r->Fewer.size(); ++i) {
            // The depth test comes first, so seen goes up just for lines exactly one level below
            // body. With body at depth 1, lines at depth 2 count and the third is taken. With no
            // body line the loop is not entered and Fewer equals Tags.
            if (Depth(r->Fewer[i]) != Depth(r->Fewer[body]) + 1 || ++seen != 3) continue;
            const int d = Depth(r->Fewer[i]);
            // Removal moves the next line into position i, so the loop below deletes deeper lines
            // without advancing i, up to the first at depth d or less.
            r->Fewer.removeAt(i);
            while (i < r->Fewer.size() && Depth(r->Fewer[i]) > d) r->Fewer.removeAt(i);
            break;
        }
        r->Memo = std::make_unique<TQvMemo>();
        r->Memo->SuspendThread(true);
        r->Memo->SetCodeExplorerTagsList(r->Tags);
        TCodeExplorerHost h;
        TQvMemo* memo = r->Memo.get();
        h.GetMemoControl = [memo](bool) { return memo; };
        r->Panel = std::make_unique<TQvCodeExplorerForm>(std::move(h));
        TQvCodeExplorerForm* panel = r->Panel.get();
        r->Memo->OnUpdateCodeExplorerTagsList = [panel](QObject*, const QStringList& ls, bool bNew, bool& bReturn) {
            panel->UpdateCodeExplorerTags(ls, bNew, bReturn);
        };
        r->Panel->resize(300, 800);
        r->Panel->show();
        return r;
    }();
    return b.get();
}

// html and body open, and the first ten elements below body.
int ExpandTen(QTreeWidget* T) {
    int opened = 0;
    QTreeWidgetItem* html = nullptr;
    for (int i = 0; i < T->topLevelItemCount() && !html; ++i)
        if (T->topLevelItem(i)->text(0).trimmed().startsWith(u"html")) html = T->topLevelItem(i);
    if (!html) return 0;
    html->setExpanded(true);
    for (int i = 0; i < html->childCount(); ++i)
        if (html->child(i)->text(0).trimmed().startsWith(u"body")) {
            QTreeWidgetItem* body = html->child(i);
            body->setExpanded(true);
            // Elements without children are passed over and not counted, so the ten may reach
            // beyond the tenth child. Fewer are opened when body runs out.
            for (int k = 0; k < body->childCount() && opened < 10; ++k)
                if (body->child(k)->childCount() > 0) body->child(k)->setExpanded(true), ++opened;
        }
    return opened;
}

#define TAGS_OR_SKIP                                                        \
    TTagBench* t = TagBench();                                              \
    if (!t) {                                                               \
        state.SkipWithError("page.html missing: run ../shared/make-corpus.sh"); \
        return;                                                             \
    }

void BM_HtmlTagListBuild(benchmark::State& state) {
    TAGS_OR_SKIP
    for (auto _ : state) {
        t->Host->State.UpdateCodeExplorerTags = true;
        benchmark::DoNotOptimize(TBkThreadTestAccess::ScanHtmlTags(*t->Host->Thread));
    }
    state.counters["tags"] = t->Host->Tags.size();
}

void BM_TagTreeFreshBuild(benchmark::State& state) {
    TAGS_OR_SKIP
    bool taken = false;
    for (auto _ : state) t->Panel->UpdateCodeExplorerTags(t->Tags, true, taken);
    state.counters["top"] = t->Panel->ElTree1->topLevelItemCount();
}

void BM_TagTreeUpdateOneSectionRemoved(benchmark::State& state) {
    TAGS_OR_SKIP
    bool taken = false;
    int opened = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The untimed part restores the full tree and its open elements, as the previous iteration
        // left the shorter list in the panel. Without it, from the second iteration on there would
        // be no section left to remove.
        t->Panel->UpdateCodeExplorerTags(t->Tags, true, taken);
        opened = ExpandTen(t->Panel->ElTree1);
        state.ResumeTiming();
        t->Panel->UpdateCodeExplorerTags(t->Fewer, false, taken);
    }
    state.counters["expanded"] = opened;
    // Counts the section's own line and the lines nested in it; 0 when no third section was found.
    state.counters["removed"] = t->Tags.size() - t->Fewer.size();
}

BENCHMARK(BM_EditorListBuilds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelRefreshShare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WNCPosExPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HtmlTagListBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagTreeFreshBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagTreeUpdateOneSectionRemoved)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
