#!/usr/bin/env bash
# Configures and builds Quillon into build/ (or $QV_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${QV_BUILD_DIR:-build}
# Line tables only: full debug info roughly doubles what the compiler writes, and backtraces need no more.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${QV_BUILD_TYPE:-RelWithDebInfo} \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=${QV_RELWITHDEBINFO_FLAGS:--O2 -g1 -DNDEBUG}" "$@" >/dev/null
# QV_BUILD_TARGETS: what to build (default: the default build, which leaves out the benchmark programs; the test
# run builds "benchmarks" beside its tests).
read -r -a targets <<<"${QV_BUILD_TARGETS:-all}"
cmake --build "$BUILD_DIR" -j"${QV_JOBS:-$(nproc)}" --target "${targets[@]}"
