#!/usr/bin/env bash
# Configures and builds Quillon into build/ (or $QV_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${QV_BUILD_DIR:-build}
# Line tables only: full debug info roughly doubles what the compiler writes, and backtraces need no more.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${QV_BUILD_TYPE:-RelWithDebInfo} \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=${QV_RELWITHDEBINFO_FLAGS:--O2 -g1 -DNDEBUG}" "$@" >/dev/null
cmake --build "$BUILD_DIR" -j"${QV_JOBS:-$(nproc)}"
