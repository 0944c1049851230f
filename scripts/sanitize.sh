#!/usr/bin/env bash
# Builds the threaded test suites under ThreadSanitizer (build-tsan) and AddressSanitizer (build-asan) and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
# Suites that exercise threads; add new ones here.
TARGETS=(test_memo_threads)
JOBS=${QV_SANITIZE_JOBS:-3}

run_tree() {
  local kind=$1 dir=$2
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZE="$kind" -DQV_BUILD_BENCH=OFF >/dev/null
  cmake --build "$dir" -j"$JOBS" --target "${TARGETS[@]}"
  for t in "${TARGETS[@]}"; do
    exe=$(find "$dir/tests" -type f -name "$t" -perm -u+x | head -n1)
    echo "== $kind: $t"
    QT_QPA_PLATFORM=offscreen "$exe"
  done
}

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp ${TSAN_OPTIONS:-}"
export ASAN_OPTIONS="halt_on_error=1 detect_leaks=1 ${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1 ${UBSAN_OPTIONS:-}"
run_tree thread build-tsan
run_tree address build-asan
echo "sanitizers: clean"
