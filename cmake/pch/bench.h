// Precompiled for the benchmark programs in a test-run tree (compiled without optimisation, so that they never rot
// but cost little): Google Benchmark and the widget set. An optimised benchmark tree compiles them as they are.
#pragma once
#include "gui.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
