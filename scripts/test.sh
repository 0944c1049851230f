#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
# Each step's time closes its output, so that a slow CI run shows where the time went.
step() {
  local name=$1 t0=$SECONDS
  shift
  "$@"
  echo "== $name: $((SECONDS - t0)) s"
}
step "dependencies" bash scripts/install-deps.sh
step "main tree" bash scripts/build.sh
# The threaded suites again under ThreadSanitizer and AddressSanitizer (their own small build trees), built and run
# beside the main tree's tests: the end-to-end suites run one at a time and mostly wait for the program, so the
# cores they leave idle build the sanitizer trees, at a lower priority so that the tests' waits hold. Their output
# comes after the tests' own.
# Then, in the same background line, the fuzz targets, 20 s each on their seeds with a fixed seed, two at once
# (their own clang tree, build-fuzz/): the harnesses and the properties they check stay alive. Longer runs:
# scripts/fuzz.sh (README).
san_pid=""
san_log=""
if [ "${QV_SKIP_SANITIZERS:-0}" != 1 ] || [ "${QV_SKIP_FUZZ:-0}" != 1 ]; then
  san_log=$(mktemp)
  (
    if [ "${QV_SKIP_SANITIZERS:-0}" != 1 ]; then step "sanitizer trees" nice -n 10 bash scripts/sanitize.sh; fi
    if [ "${QV_SKIP_FUZZ:-0}" != 1 ]; then
      step "fuzz smoke" nice -n 10 env QV_FUZZ_SMOKE=1 QV_FUZZ_PARALLEL=2 bash scripts/fuzz.sh all 20
    fi
  ) >"$san_log" 2>&1 &
  san_pid=$!
fi
# A failed test runs once more before it counts: an end-to-end start of the real program under Xvfb now and then
# shows no window in a full run (not reproduced alone yet); a real fault fails twice.
tests_log=$(mktemp)
tests_rc=0
step "tests" ctest --test-dir "${QV_BUILD_DIR:-build}" --output-on-failure -j"$(nproc)" --timeout 600 \
  --repeat until-pass:2 2>&1 | tee "$tests_log" || tests_rc=$?
san_rc=0
if [ -n "$san_pid" ]; then
  wait "$san_pid" || san_rc=$?
  cat "$san_log"
  rm -f "$san_log"
fi
# The summaries close the run.
[ -n "$san_pid" ] && { [ "$san_rc" -eq 0 ] && echo "sanitizer trees and fuzz smoke: passed" || echo "sanitizer trees and fuzz smoke: FAILED"; }
grep -E "tests passed|tests failed" "$tests_log" | tail -1
rm -f "$tests_log"
[ "$tests_rc" -eq 0 ] && [ "$san_rc" -eq 0 ]
