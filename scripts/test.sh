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
BUILD_DIR=${QV_BUILD_DIR:-build}
mkdir -p "$BUILD_DIR"
# Whether the compiler cache holds nothing yet (a fresh machine, as CI's): then no compile of the run can come from
# it, and the fuzz tree, made new, compiles with precompiled headers (scripts/fuzz.sh, QV_FUZZ_PCH).
cache_empty=0
if ! command -v ccache >/dev/null || [ "${CCACHE_DISABLE:-0}" = 1 ] ||
   [ "$(ccache --print-stats 2>/dev/null | awk '$1 == "files_in_cache" { print $2 }')" = 0 ]; then
  cache_empty=1
fi
fuzz_pch=0
[ "$cache_empty" = 1 ] && [ ! -f "${QV_FUZZ_DIR:-build-fuzz}/CMakeCache.txt" ] && fuzz_pch=1
# What runs side by side is sized to the cores. A machine with many cores keeps the overlap below (X11 slots four
# more than cores, one suite a core beside them, the fuzz targets one a core). On four cores or fewer the tests,
# the sanitizer suites and the fuzz work share the same few cores: with that overlap a two-core run had four jobs or
# more a core, and a language server's first answer then missed its wait. There each gets a share, about two jobs a
# core in all: the X11 tests (two thirds of their time waiting for the program) one slot more than cores, one more
# test beside them, the sanitizer suites half the cores, the fuzz smoke half the cores (idle class).
cores=$(nproc)
if (( cores <= 4 )); then
  export QV_X11_SLOTS=${QV_X11_SLOTS:-$((cores + 1))}
  export QV_CTEST_JOBS=${QV_CTEST_JOBS:-$((QV_X11_SLOTS + 1))}
  side_jobs=$(((cores + 1) / 2))
else
  side_jobs=$cores
fi
san_suite_jobs=${QV_SUITE_JOBS:-$side_jobs}
fuzz_parallel=$side_jobs
# Work beside the tests gets a process group of its own (an early end takes all of it). A session of its own is an
# autogroup of the scheduler too, and the kernel shares the processors between autogroups before it looks at a
# task's class or niceness: a spinner in the idle class in a session of its own took half of a core beside a plain
# one, in the same session under 1 %. So in its own session the idle-class fuzz build took as large a share of the
# machine as all the X11 tests together, and two runs side by side starved their window threads (holds of 100-570
# ms, most of it waiting for a processor). On more than four cores the idle-class work stays in the tests' session
# and takes only what they leave; on four cores or fewer each keeps the share of a session of its own, as sized
# above (there the tests leave little, and the idle-class work would all wait until after them).
idle_own_session=0
(( cores <= 4 )) && idle_own_session=1
# start_idle VAR LOG COMMAND...: COMMAND in the idle class beside the tests, output to LOG, its pid in VAR.
start_idle() {
  local var=$1 log=$2
  shift 2
  if [ "$idle_own_session" = 1 ]; then
    setsid -w chrt --idle 0 nice -n 19 "$@" </dev/null >"$log" 2>&1 &
  else
    set -m
    chrt --idle 0 nice -n 19 "$@" </dev/null >"$log" 2>&1 &
    set +m
  fi
  printf -v "$var" %s "$!"
}
# The sanitizer trees are configured beside the main tree: a configure is one process of about 8 s, which left the
# other core to the main tree's configure alone.
san_configure_pid=""
if [ "${QV_SKIP_SANITIZERS:-0}" != 1 ]; then
  QV_SAN_PHASE=configure bash scripts/sanitize.sh >"$BUILD_DIR/sanitizer-configure.log" 2>&1 &
  san_configure_pid=$!
fi
# The benchmark programs are built too, so that they never rot (compiled cheaply: -O0, see cmake/Quillon.cmake), but
# beside the tests (below): on two cores they were 170 s of compile CPU, 85 s of the run before any test started.
step "main tree" env QV_BUILD_TARGETS="all" bash scripts/build.sh
# The threaded suites again under ThreadSanitizer and AddressSanitizer (their own small build trees): the trees are
# built here, their suites run beside the main tree's (below).
if [ -n "$san_configure_pid" ]; then
  status=0
  wait "$san_configure_pid" || status=$?
  cat "$BUILD_DIR/sanitizer-configure.log"
  [ "$status" = 0 ] || { echo "sanitizer trees: configure failed (exit $status)"; exit 1; }
  step "sanitizer trees" env QV_SAN_PHASE=build QV_SAN_CONFIGURED=1 bash scripts/sanitize.sh
fi
# The fuzz tree (clang, build-fuzz/) compiles beside the tests in the idle scheduling class: the end-to-end suites
# spend about two thirds of their time waiting for the program, and an idle-class build takes only the CPU they
# leave. Its targets then run on their seeds from a fixed seed, still in the idle class beside the tests: the
# harnesses and the properties they check stay alive. A run's 5-second hang limit is wall-clock time, which a
# starved run can pass, and its 300 s cap can end it before all its inputs: such targets are named in a file and
# run again alone after the tests, where a hang or a short run counts. Longer runs: scripts/fuzz.sh (README).
fuzz_pid=""
fuzz_again=$BUILD_DIR/fuzz-smoke-again.txt
if [ "${QV_SKIP_FUZZ:-0}" != 1 ]; then
  fuzz_log=$BUILD_DIR/fuzz-tree.log
  rm -f "$fuzz_again"
  # At -O0 (QV_FUZZ_OPT): the smoke runs need the harnesses alive, not speed, and the build then fits beside the
  # tests on two cores (about 90 s of CPU against 200 s at -O1). At most one target per core, each on its seeds and
  # a fixed number of mutations from a fixed seed: the same inputs on every run of a commit, whatever the load.
  # QV_FUZZ_SMOKE_AFTER=1: the smoke after the tests instead, as before (to compare).
  start_idle fuzz_pid "$fuzz_log" bash -c '
    env QV_FUZZ_PHASE=build QV_FUZZ_OPT=-O0 ${3:+QV_FUZZ_PCH=$3} bash scripts/fuzz.sh all 20 || exit
    [ "${QV_FUZZ_SMOKE_AFTER:-0}" = 1 ] && exit 0
    t0=$SECONDS
    env QV_FUZZ_PHASE=run QV_FUZZ_SMOKE=1 QV_FUZZ_PARALLEL="$2" QV_FUZZ_DEFER="$1" bash scripts/fuzz.sh all 300
    status=$?
    echo "== fuzz smoke: $((SECONDS - t0)) s"
    exit "$status"' fuzz "$fuzz_again" "$fuzz_parallel" "$( [ "$fuzz_pch" = 1 ] && echo 1 )"
fi
# The benchmark programs compile in the same idle class into the main tree, beside its tests: they need only the
# libraries, which the main tree built above, and no test runs or reads one of them. (In the last third of a
# two-core run only the tests ran, which left part of a core unused.)
bench_pid=""
if [ "${QV_SKIP_BENCH_BUILD:-0}" != 1 ]; then
  bench_log=$BUILD_DIR/bench-build.log
  start_idle bench_pid "$bench_log" bash -c '
    t0=$SECONDS
    cmake --build "$1" -j"$2" --target benchmarks || exit
    echo "== benchmark programs: $((SECONDS - t0)) s"' bench "$BUILD_DIR" "$side_jobs"
fi
# The sanitizer suites beside the main tree's, one a core (two a core beside the X11 tests loaded two cores so far
# that a code-explorer test lost all its tries): alone they kept two cores 19-72 % busy (they wait on their servers,
# language servers and threads), and the X11 tests wait for the program about two thirds of their time. They are
# tests with waits of their own, not work that can wait: in a session of their own they share the machine with the
# X11 tests session against session (their niceness orders them among themselves only). Their report follows the
# tests'.
san_pid=""
if [ "${QV_SKIP_SANITIZERS:-0}" != 1 ]; then
  san_log=$BUILD_DIR/sanitizer-suites.log
  san_t0=$SECONDS
  setsid -w nice -n 10 env QV_SAN_PHASE=run QV_SUITE_JOBS="$san_suite_jobs" bash scripts/sanitize.sh \
    >"$san_log" 2>&1 &
  san_pid=$!
fi
# An early end (a failed step) takes the background work with it.
trap '[ -z "$bench_pid" ] || kill -TERM -- "-$bench_pid" 2>/dev/null || kill -TERM "$bench_pid" 2>/dev/null || true
      [ -z "$fuzz_pid" ] || kill -TERM -- "-$fuzz_pid" 2>/dev/null || kill -TERM "$fuzz_pid" 2>/dev/null || true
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
# An idle-class step joined: its own timing lines, and how long the run waited for it after the tests.
join_idle() {
  local pid=$1 log=$2 what=$3 lines=$4 t0=$SECONDS
  join_beside "$pid" "$log" "$what: failed"
  grep -E "^== ($lines)" "$log" | sed 's/$/ (beside the tests)/'
  echo "== $what beside the tests: waited for $((SECONDS - t0)) s after them"
}
if [ -n "$bench_pid" ]; then
  join_idle "$bench_pid" "$bench_log" "benchmark programs" "benchmark programs"
  bench_pid=""
fi
if [ -n "$fuzz_pid" ]; then
  join_idle "$fuzz_pid" "$fuzz_log" "fuzz work" "fuzz (tree|smoke)"
  fuzz_pid=""
  # The targets a loaded machine held back, again with the machine to themselves (one per core, each once more
  # alone if it hits the hang limit again; 60 s only caps a target).
  if [ "${QV_FUZZ_SMOKE_AFTER:-0}" = 1 ]; then
    step "fuzz smoke" env QV_FUZZ_PHASE=run QV_FUZZ_SMOKE=1 QV_FUZZ_PARALLEL="$(nproc)" bash scripts/fuzz.sh all 60
  elif [ -s "$fuzz_again" ]; then
    step "fuzz smoke again ($(tr '\n' ' ' <"$fuzz_again"))" env QV_FUZZ_PHASE=run QV_FUZZ_SMOKE=1 \
      QV_FUZZ_PARALLEL="$(nproc)" bash scripts/fuzz.sh "$(paste -sd, "$fuzz_again")" 60
  fi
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
