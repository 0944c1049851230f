#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
# Each step's time closes its output, so that a slow CI run shows where the time went.
step() {
  local name=$1 t0=$SECONDS status=0
  shift
  "$@" || status=$?
  echo "== $name: $((SECONDS - t0)) s"
  return "$status"
}
step "dependencies" bash scripts/install-deps.sh
# The four trees and the compiler cache take about 12 GB: a full disk shows up later as failed tests and aborted
# archivers, so it is named here first.
free_kb=$(df -Pk . | awk 'NR == 2 { print $4 }')
if [ "${free_kb:-0}" -lt $((12 * 1024 * 1024)) ]; then
  echo "warning: only $((free_kb / 1024)) MB free on $(df -P . | awk 'NR == 2 { print $6 }'); a full run needs about 12 GB" >&2
fi
# The benchmark programs too, so that they never rot (compiled cheaply: -O0, see cmake/Quillon.cmake).
step "main tree" env QV_BUILD_TARGETS="all benchmarks" bash scripts/build.sh
# The threaded suites again under ThreadSanitizer and AddressSanitizer (their own small build trees): the trees are
# built here, their suites run beside the main tree's (below).
if [ "${QV_SKIP_SANITIZERS:-0}" != 1 ]; then
  step "sanitizer trees" env QV_SAN_PHASE=build bash scripts/sanitize.sh
fi
# The fuzz tree (clang, build-fuzz/) compiles beside the tests in the idle scheduling class: the end-to-end suites
# spend about two thirds of their time waiting for the program, and an idle-class build takes only the CPU they
# leave. Its targets then run on their seeds from a fixed seed, after the tests (a run's 5-second hang limit is
# wall-clock time, which a starved run could pass): the harnesses and the properties they check stay alive.
# Longer runs: scripts/fuzz.sh (README).
BUILD_DIR=${QV_BUILD_DIR:-build}
fuzz_pid=""
if [ "${QV_SKIP_FUZZ:-0}" != 1 ]; then
  fuzz_log=$BUILD_DIR/fuzz-tree.log
  # At -O0 (QV_FUZZ_OPT): the smoke runs need the harnesses alive, not speed, and the build then fits beside the
  # tests on two cores (about 90 s of CPU against 200 s at -O1).
  setsid -w chrt --idle 0 nice -n 19 env QV_FUZZ_PHASE=build QV_FUZZ_OPT=-O0 bash scripts/fuzz.sh all 20 \
    >"$fuzz_log" 2>&1 &
  fuzz_pid=$!
fi
# The sanitizer suites beside the main tree's, below them in priority and one a core (two a core beside the X11
# tests loaded two cores so far that a code-explorer test lost all its tries): alone they kept two cores 19-72 % busy
# (they wait on their servers, language servers and threads), and the X11 tests wait for the program about two
# thirds of their time. Their report follows the tests'.
san_pid=""
if [ "${QV_SKIP_SANITIZERS:-0}" != 1 ]; then
  san_log=$BUILD_DIR/sanitizer-suites.log
  san_t0=$SECONDS
  setsid -w nice -n 10 env QV_SAN_PHASE=run QV_SUITE_JOBS="${QV_SUITE_JOBS:-$(nproc)}" bash scripts/sanitize.sh \
    >"$san_log" 2>&1 &
  san_pid=$!
fi
# An early end (a failed step) takes the background work with it.
trap '[ -z "$fuzz_pid" ] || kill -TERM -- "-$fuzz_pid" 2>/dev/null || kill -TERM "$fuzz_pid" 2>/dev/null || true
      [ -z "$san_pid" ] || kill -TERM -- "-$san_pid" 2>/dev/null || kill -TERM "$san_pid" 2>/dev/null || true' EXIT
# The suites (scripts/ctest.sh: X11 tests in slots sized by the cores, a failed test once more).
tests_status=0
step "tests" bash scripts/ctest.sh || tests_status=$?
# A background step joined: on a failure its log and what failed end the run.
join_beside() {
  local pid=$1 log=$2 what=$3 status=0
  wait "$pid" || status=$?
  if [ "$status" != 0 ]; then
    cat "$log"
    echo "$what (exit $status)"
    exit 1
  fi
}
if [ -n "$san_pid" ]; then
  join_beside "$san_pid" "$san_log" "sanitizer suites: failed"
  san_pid=""
  grep -E "^== (thread|address) tree" "$san_log" | sed 's/$/ (beside the tests)/'
  echo "== sanitizer suites: $((SECONDS - san_t0)) s (beside the tests)"
fi
if [ -n "$fuzz_pid" ]; then
  join_beside "$fuzz_pid" "$fuzz_log" "fuzz tree: build failed"
  fuzz_pid=""
  grep -E "^== fuzz tree" "$fuzz_log" | sed 's/$/ (beside the tests)/'
  # At most one target per core (a 5-second hang limit in wall-clock time must not meet a starved unit; a target
  # past it runs once more alone before it counts), each on its seeds and a fixed number of mutations from a fixed
  # seed: the same inputs on every run of a commit, whatever the machine's load (60 s only caps a target).
  step "fuzz smoke" env QV_FUZZ_PHASE=run QV_FUZZ_SMOKE=1 QV_FUZZ_PARALLEL="$(nproc)" \
    bash scripts/fuzz.sh all 60
fi
# The tests that passed only on a retry, then the tests' summary closes the run (ctest's own lines last, which
# runners look for).
if [ -s "$BUILD_DIR/ctest-retried.txt" ]; then
  echo "Tests that passed only on a retry ($(wc -l <"$BUILD_DIR/ctest-retried.txt")):"
  sed 's/^/\t/' "$BUILD_DIR/ctest-retried.txt"
else
  echo "Tests that passed only on a retry: none"
fi
sed -n '/% tests passed/,$p' "$BUILD_DIR/ctest-run.log"
exit "$tests_status"
