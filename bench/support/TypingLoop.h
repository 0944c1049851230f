// The timed typing loop of the editor benchmarks: contiguous typing at the caret, each keystroke extending the one
// typing record; every 64 keys the run is undone and the caret put back outside the timing.
#pragma once

#include <benchmark/benchmark.h>

template <class Memo>
void TypeContiguously(benchmark::State& state, Memo& m)
{
    const int x = m.CurX(), y = m.CurY();
    int typed = 0;
    for (auto _ : state) {
        m.InsertChar(u'x');
        if (++typed == 64) {
            state.PauseTiming();
            m.Undo();
            m.SetTextCursor(x, y, true);
            typed = 0;
            state.ResumeTiming();
        }
    }
}
