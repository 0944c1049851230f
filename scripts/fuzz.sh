#!/usr/bin/env bash
# Builds the fuzz tree and runs fuzz targets: scripts/fuzz.sh TARGET|all SECONDS (TARGET may be a list: a,b,c)
#
# The tree (build-fuzz/, or $QV_FUZZ_DIR) is compiled by clang with libFuzzer's coverage hooks, AddressSanitizer
# and UndefinedBehaviorSanitizer (QV_FUZZ=ON); only the fuzz programs and the libraries they link are built. Each
# target runs SECONDS on its seeds (fuzz/corpus/<target>/) and on what earlier runs found: new corpus entries are
# kept in build-fuzz/corpus/<target>/, crashing, hanging and memory-hungry inputs in build-fuzz/crashes/<target>/.
# A crash fails the run. Turn a found input into a regression test: minimise it (the program with -minimize_crash=1
# -runs=10000 and the input), copy it to tests/fuzz/inputs/ and add it to the table in FuzzRegressions_test.cpp.
#
# QV_FUZZ_PARALLEL  targets run at once (default 2; 0: all of them; a smoke run: at most one per core)
# QV_FUZZ_CPUS      taskset CPU list for the runs (default: none)
# QV_FUZZ_SMOKE=1   run on the seeds alone with a fixed seed and keep no corpus entries (CI: do the harnesses and
#                   their properties still hold?): each target runs its seeds and then QV_FUZZ_SMOKE_RUNS mutated
#                   inputs (default 400), SECONDS being only a cap; a target that hits the hang limit or the cap
#                   before its inputs are done runs once more alone before it counts
# QV_FUZZ_DEFER     a smoke run's file for those targets instead of the run alone (a run beside other work names
#                   them there, and the caller runs them again once the machine is free)
# QV_FUZZ_TIMEOUT   the hang limit of one input in seconds (default 5)
# QV_JOBS           build jobs (default: nproc)
# QV_FUZZ_PHASE     build: only build the tree; run: only run (the tree built before); default both
# QV_FUZZ_PCH       1: precompiled headers in a new tree (scripts/test.sh on an empty cache); a tree keeps its choice
# QV_FUZZ_OPT       the tree's optimisation (default -O1; the CI smoke run's -O0 compiles in 40% of the time, and
#                   its units run slower, which a run on the seeds alone hardly feels)
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/fuzz.sh TARGET|all SECONDS}
seconds=${2:?usage: scripts/fuzz.sh TARGET|all SECONDS}
DIR=${QV_FUZZ_DIR:-build-fuzz}
JOBS=${QV_JOBS:-$(nproc)}
PARALLEL=${QV_FUZZ_PARALLEL:-2}

all=$(sed -n '/^set(QV_FUZZ_TARGETS/,/)/p' fuzz/Harnesses.cmake | tr -d '()' | sed 's/setQV_FUZZ_TARGETS//' | tr -s ' \n' ' ')
if [[ $target == all ]]; then targets=($all); else IFS=, read -r -a targets <<<"$target"; fi
for t in "${targets[@]}"; do
  [[ " $all " == *" $t "* ]] || { echo "no fuzz target $t (targets: $all)" >&2; exit 2; }
done
(( PARALLEL > 0 )) || PARALLEL=${#targets[@]}
SMOKE=${QV_FUZZ_SMOKE:-0}
# The hang limit is wall-clock time: a smoke run never has more targets at once than cores (nproc counts those
# this process may use, so a taskset-pinned run sees its own), so that no unit waits for a core.
cores=$(nproc)
if [[ $SMOKE == 1 ]] && (( PARALLEL > cores )); then PARALLEL=$cores; fi
SMOKE_RUNS=${QV_FUZZ_SMOKE_RUNS:-400}
DEFER=""
[[ $SMOKE == 1 ]] && DEFER=${QV_FUZZ_DEFER:-}

PHASE=${QV_FUZZ_PHASE:-both}
t0=$SECONDS
if [[ $PHASE != run ]]; then
  # The build type's flags only optimise lightly: the sanitizers' checks dominate, and -O1 keeps compiles short.
  # Precompiled headers only where no compile can come from the cache anyway (QV_FUZZ_PCH=1, set by scripts/test.sh
  # for a tree it makes on an empty cache, as on a fresh CI machine): there they save about a fifth of the tree's
  # compile CPU (442 s against 361 s at -O0). Elsewhere none: a clang precompiled header holds its tree's paths and
  # times, so a second clone found none of its compiles in the cache (450 s of compile jobs beside the tests against
  # about 30 s). A tree keeps the choice it was made with, so that a later run does not compile it all again.
  pch=${QV_FUZZ_PCH:-}
  if [[ -z $pch ]]; then
    pch=0
    if [[ -f $DIR/CMakeCache.txt ]] && grep -qE '^CMAKE_DISABLE_PRECOMPILE_HEADERS:[A-Z]+=OFF$' "$DIR/CMakeCache.txt"; then pch=1; fi
  fi
  no_pch=ON
  [[ $pch == 1 ]] && no_pch=OFF
  CC=${QV_FUZZ_CC:-clang-14} CXX=${QV_FUZZ_CXX:-clang++-14} cmake -S . -B "$DIR" -G Ninja -DQV_FUZZ=ON \
    -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=${QV_FUZZ_OPT:--O1} -gline-tables-only" \
    -DCMAKE_DISABLE_PRECOMPILE_HEADERS=$no_pch >/dev/null
  cmake --build "$DIR" -j"$JOBS" --target "${targets[@]/#/fuzz_}"
  echo "== fuzz tree: $((SECONDS - t0)) s"
fi
[[ $PHASE == build ]] && exit 0

pin=()
[[ -n ${QV_FUZZ_CPUS:-} ]] && pin=(taskset -c "$QV_FUZZ_CPUS")
# A smoke run without address-space randomisation: the comparisons libFuzzer traces include pointers (a pointer
# compared in the code under test lands in its table of compared values), and their values went into mutated
# inputs, so that two runs of one commit with one seed tried other inputs from the first such mutation on (a
# failure of one CI run was not seen again in five). With the addresses fixed the same inputs run every time.
if [[ $SMOKE == 1 ]] && command -v setarch >/dev/null && setarch "$(uname -m)" -R true 2>/dev/null; then
  pin+=(setarch "$(uname -m)" -R)
fi
export ASAN_OPTIONS="detect_leaks=1 allocator_may_return_null=1 ${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp ${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1 ${UBSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen
[[ $SMOKE == 1 ]] && export QT_HASH_SEED=0
logs=$DIR/fuzz-logs
# (a smoke run beside a long one must not write over its logs)
[[ $SMOKE == 1 ]] && logs=$DIR/fuzz-logs/smoke
mkdir -p "$logs"
# The readers' scratch files (and a smoke run's corpus) in memory when the machine has a tmpfs: the library savers
# write through QSaveFile, whose sync to a disk made the clip library's units eight times slower.
# A smoke run's scratch folder has the same name on every run (the first of qvfuzz-smoke-00..99 that no other run
# holds, by its lock file, which goes with this script's end), and each target works in a folder of its own name
# there (QV_FUZZ_WORKDIR): the readers' paths are part of what they compare, and a random name differed each run.
scratch=""
scratch_base=/tmp
[[ -d /dev/shm && -w /dev/shm ]] && scratch_base=/dev/shm
if [[ $SMOKE == 1 ]]; then
  for n in $(seq -w 0 99); do
    exec 8>"$scratch_base/qvfuzz-smoke-$n.lock"
    if flock -n 8; then scratch=$scratch_base/qvfuzz-smoke-$n; break; fi
    exec 8>&-
  done
  [[ -n $scratch ]] || { echo "fuzz: no free smoke scratch folder in $scratch_base" >&2; exit 2; }
  rm -rf "$scratch" && mkdir -p "$scratch"
elif [[ $scratch_base == /dev/shm ]]; then
  scratch=$(mktemp -d /dev/shm/qvfuzz-XXXXXX)
fi
[[ -n $scratch ]] && export TMPDIR=$scratch
smoke_root=""
if [[ $SMOKE == 1 ]]; then smoke_root=$scratch/corpus; mkdir -p "$smoke_root"; fi
trap 'rm -rf ${smoke_root:+"$smoke_root"} ${scratch:+"$scratch"}' EXIT

dict_of() {
  case $1 in
    ini_profile|ini_mem|editorconfig) echo fuzz/dict/ini.dict ;;
    syntax|scanner) echo fuzz/dict/syntax.dict ;;
    completion_json|json_text_tools) echo fuzz/dict/json.dict ;;
    file_info|color_theme|project_files) echo fuzz/dict/xml.dict ;;
  esac
}

run_one() {
  local t=$1 work
  if [[ -n $smoke_root ]]; then work=$smoke_root/$t; rm -rf "$work"; else work=$DIR/corpus/$t; fi
  mkdir -p "$work" "$DIR/crashes/$t"
  local dict
  dict=$(dict_of "$t")
  local args=(-max_total_time="$seconds" -timeout="${QV_FUZZ_TIMEOUT:-5}" -rss_limit_mb=2048 -print_final_stats=1
    -artifact_prefix="$DIR/crashes/$t/")
  [[ -n $dict ]] && args+=(-dict="$dict")
  # A smoke run mutates the seeds alone from a fixed seed (Qt's hash order fixed too) for a fixed number of
  # inputs: on one commit it tries the same inputs each time, however loaded the machine, so a failure is repeated
  # by the same command, and every target ran 10 minutes clean before it became a CI step; a failure on a new
  # commit is a fault to mend (docs/fuzzing.md, fuzz/README.md). (libFuzzer counts the seeds among the runs.)
  if [[ -n $smoke_root ]]; then
    local seeds
    seeds=$(find "fuzz/corpus/$t" -type f | wc -l)
    # -use_cmp=0: the values the code under test compares (a file's time, a pointer, a random id, a process id)
    # differ from run to run, and libFuzzer put them into the inputs it made, so that two runs of one commit tried
    # other inputs from the first such mutation on. The dictionaries still give it the formats' words. -reload=0:
    # the output corpus is not read again by the clock (a smoke run keeps nothing there anyway). -detect_leaks=0:
    # libFuzzer ran an input once more when its allocations and frees did not match, which a lazily made cache of
    # Qt's did on some runs and not on others, and that extra run moved every later one; LeakSanitizer still checks
    # the whole run when it ends.
    args+=(-seed=1 -runs=$((seeds + SMOKE_RUNS)) -use_cmp=0 -reload=0 -detect_leaks=0)
  fi
  local workdir=()
  [[ -n $smoke_root ]] && workdir=(env "QV_FUZZ_WORKDIR=$scratch/$t")
  "${pin[@]}" "${workdir[@]}" "$DIR/fuzz/fuzz_$t" "${args[@]}" "$work" "fuzz/corpus/$t" >"$logs/$t.log" 2>&1
}

failed=()
again=()
pids=()
names=()
# libFuzzer's exit status for an input past the hang limit (-timeout_exitcode).
timeout_status=70
wait_one() {
  local pid=${pids[0]} name=${names[0]}
  pids=("${pids[@]:1}")
  names=("${names[@]:1}")
  local status=0
  wait "$pid" || status=$?
  local execs
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$name.log" | tail -n1)
  # A smoke target stopped by the cap before all its inputs ran checked less than it should: it is tried again
  # like one past the hang limit, not counted clean.
  local short=0
  if [[ $SMOKE == 1 && $status == 0 ]] && (( ${execs:-0} < $(find "fuzz/corpus/$name" -type f | wc -l) + SMOKE_RUNS )); then
    short=1
  fi
  if [[ $status == 0 && $short == 0 ]]; then
    echo "== fuzz $name: ${execs:-?} runs, clean"
  elif [[ $SMOKE == 1 && ($status == "$timeout_status" || $short == 1) && ${retrying:-0} == 0 ]]; then
    if [[ $short == 1 ]]; then
      echo "== fuzz $name: ${execs:-?} runs by the ${seconds} s cap beside other work; once more alone${DEFER:+ later}"
    else
      echo "== fuzz $name: past the hang limit beside other work; once more alone${DEFER:+ later}:"
      grep -E "Slowest unit|timeout after" "$logs/$name.log" | head -n 2 || true
    fi
    if [[ -n $DEFER ]]; then echo "$name" >>"$DEFER"; else again+=("$name"); fi
  elif [[ $short == 1 ]]; then
    echo "== fuzz $name: FAILED: ${execs:-?} runs by the ${seconds} s cap alone, log $logs/$name.log"
    failed+=("$name")
  else
    echo "== fuzz $name: FAILED (exit $status), log $logs/$name.log:"
    # (a log without such a line must not end the script before the other targets are reported)
    grep -E "ERROR|SUMMARY|qvfuzz|Test unit written|runtime error" "$logs/$name.log" | head -n 12 || true
    failed+=("$name")
  fi
}
t1=$SECONDS
for t in "${targets[@]}"; do
  run_one "$t" &
  pids+=($!)
  names+=("$t")
  if (( ${#pids[@]} >= PARALLEL )); then wait_one; fi
done
while (( ${#pids[@]} > 0 )); do wait_one; done
# A smoke target that timed out runs again with the machine to itself (the same inputs: a fixed seed); a hang
# there is a fault.
retrying=1
for t in "${again[@]}"; do
  run_one "$t" &
  pids+=($!)
  names+=("$t")
  wait_one
done
echo "== fuzz runs: $((SECONDS - t1)) s"
if (( ${#failed[@]} > 0 )); then
  echo "fuzz: failed: ${failed[*]} (inputs in $DIR/crashes/)"
  exit 1
fi
echo "fuzz: clean"
