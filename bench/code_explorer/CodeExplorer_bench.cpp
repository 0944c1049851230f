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

#include <QFile>
#include <QLineEdit>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QString kFile = QStringLiteral("/tmp/qv-corpus/big.cpp");
const TCEListItemTypes kClassKinds = TQvMemo::CEKinds({ceClass, ceClassName, ceNS});
const TCEListItemTypes kMemberKinds = TQvMemo::CEKinds({ceConstructor, ceDestructor, ceStruct, ceFunction, ceMethod,
                                                         ceProperty, ceLine, ceEnum, ceUnknown, ceRegion});

struct TBench {
    std::unique_ptr<TQvMemo> Memo;
    std::unique_ptr<TQvCodeExplorerForm> Panel;
    int Largest = -1;  // the class-list entry with the most members
};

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
                stack.push_back({i, nextId++, int(stack.size()) + 1});
            } else if (c == u'}' && !stack.empty()) {
                const Open o = stack.back();
                stack.pop_back();
                if (i <= o.line || o.level > 3) continue;
                const QString head = m.LineText(o.line).trimmed();
                const bool ns = head.startsWith(u"namespace");
                const bool cls = head.startsWith(u"class ") || head.startsWith(u"struct ") || head.contains(u" class ");
                st.SetRowFlag(o.line, abNodeHead, true);
                auto f = st.RowFoldFields(o.line);
                f.NodeTopIdNr = o.id;
                f.NodeLevel = std::int8_t(o.level);
                f.ceListItem = ns ? ceNS : cls ? ceClass : ceFunction;
                st.SetRowFoldFields(o.line, f);
                st.SetRowFlag(i, abNodeEnd, true);
                auto e = st.RowFoldFields(i);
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

#define BENCH_OR_SKIP                                                     \
    TBench* b = Bench();                                                  \
    if (!b) {                                                             \
        state.SkipWithError("big.cpp missing: run ../shared/make-corpus.sh"); \
        return;                                                           \
    }                                                                     \
    TQvMemo& m = *b->Memo;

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
    bool flip = false;
    for (auto _ : state) {
        // Each change of the text is one keystroke: the filtered list is built anew.
        p.txtFindMethod->setText(flip ? QStringLiteral("at") : QStringLiteral("aT"));
        flip = !flip;
    }
    state.counters["members"] = m.CEList2().Count();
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
        for (int i = 0; i < l.Count(); ++i) k += TQvUniUtils::WNCPosEx(s, l.Objects(i)->sShort, 1) > 0;
        benchmark::DoNotOptimize(k);
        state.counters["kept"] = k;
    }
    state.counters["members"] = l.Count();
}

BENCHMARK(BM_EditorListBuilds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelRefreshShare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WNCPosExPass)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
