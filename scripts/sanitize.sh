#!/usr/bin/env bash
# Builds the threaded suites in a ThreadSanitizer tree (build-tsan/) and an AddressSanitizer tree (build-asan/) and
# runs them; any race, memory error or leak fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
# The suites run here whole, with no time limit over them: the suites' watch before ctest's limit (their stacks at
# 540 s, tests/support/TimeLimitStacks.h) is off.
export QV_TEST_TIME_LIMIT=${QV_TEST_TIME_LIMIT:-0}
# Suites that exercise threads; add new ones here.
TARGETS=(test_platform_dirmon test_memo_threads test_app_themes test_memo_spell test_memo_race test_app_search_threads test_app_search_run test_app_language test_common_spell test_lsp test_platform_remote test_app_remote_engine test_app_terminal_engine test_app_sites_engine test_app_startpage test_app_sites_forms
  test_app_tools)
# Suites run only in the AddressSanitizer tree: the editor control (destruction while its analysis thread runs) and
# the search on the real main window (its threaded runs are test_app_search_threads, on a host of its own, so that
# the ThreadSanitizer tree, which instruments every object, need not compile the main window), and the archive
# binding (zip and 7z packing and unpacking), the scripts: their engine and libraries, and their runs on the real
# main window (only the script fixtures of the shell's suite, SUITE_FILTER).
ASAN_ONLY=(test_memo_control test_app_search test_app_scripting_engine test_app_sites test_app_scripting
  test_app_shell)
# A suite that runs only part of itself here: its gtest filter.
declare -A SUITE_FILTER=(
  [test_app_shell]="TScriptsFixture.*:TScriptActionsFixture.*:TDocumentFixture.*:TMainAppFixture.*:TScriptMenuFixture.*"
)
# The AddressSanitizer tree instruments the libraries the suites are about; the other libraries and the suites
# themselves compile as in the main tree and come from its cache. (ThreadSanitizer needs every object
# instrumented: an inline function the linker takes from an uninstrumented object, such as shared_ptr's count,
# hides a synchronisation and gives false reports.) QV_ASAN_LIBS= (empty) instruments everything.
# The main window (qv_app_shell) is not instrumented: its script fixtures are here for the scripting libraries they
# drive, which are; instrumenting the window's own code was the largest single compile of both trees (342 s of CPU
# from an empty cache), and its allocations are still checked for leaks and bad frees by the runtime.
ASAN_LIBS=${QV_ASAN_LIBS-"qv_common;qv_memo_textio;qv_memo_store;qv_memo_undo;qv_memo_syntax;qv_memo_analysis;qv_memo_control;qv_app_search;qv_app_search_run;qv_app_search_engine;qv_app_search_editor;qv_app_themes;qv_app_language;qv_lsp;qv_platform_remote;qv_app_remote_engine;qv_app_terminal_engine;qv_app_sites_engine;qv_app_sites_forms;qv_app_scripting_engine;qv_app_startpage;qv_app_sites;qv_app_scripting"}
JOBS=${QV_JOBS:-$(nproc)}
# QV_SAN_PHASE: configure (only configure both trees, side by side), build (only build both trees; configured first
# unless QV_SAN_CONFIGURED=1), run (only run their suites, the trees built before), default both.
PHASE=${QV_SAN_PHASE:-both}
# Suites at once: twice the jobs. Many of them wait on their servers (sshd, vsftpd, language servers) and on their
# own threads, so one suite a core left two cores 40-60 % busy through the suites of a two-core run.
SUITE_JOBS=${QV_SUITE_JOBS:-$((JOBS * 2))}
# Address-space randomisation of newer kernels can upset the sanitizer runtime; run without it when possible.
run=()
if command -v setarch >/dev/null && setarch "$(uname -m)" -R true 2>/dev/null; then
  run=(setarch "$(uname -m)" -R)
fi

# The longest suites start first (after the editor control's shards in the AddressSanitizer tree), so that none of
# them ends alone after the others: in a two-core CI run the sites engine's suite (131 s under ThreadSanitizer)
# started last but one and ran alone for 71 s. The remote engine's, then the remote platform's follow it.
LONGEST=(test_app_sites_engine test_app_remote_engine test_platform_remote)

run_tree() {
  local kind=$1 dir=$2
  local TARGETS=("${TARGETS[@]}")
  # (the editor control's suite first: it is the longest, and the others fill the other cores beside it)
  if [[ $kind == address ]]; then TARGETS=("${ASAN_ONLY[@]}" "${TARGETS[@]}"); fi
  if [[ $PHASE != build ]]; then
    local ordered=() t
    [[ $kind == address ]] && ordered=(test_memo_control)
    ordered+=("${LONGEST[@]}")
    for t in "${TARGETS[@]}"; do [[ " ${ordered[*]} " == *" $t "* ]] || ordered+=("$t"); done
    TARGETS=("${ordered[@]}")
  fi
  local t0=$SECONDS t1 libs=""
  if [[ $kind == address ]]; then libs=$ASAN_LIBS; fi
  if [[ $PHASE == configure || ($PHASE != run && ${QV_SAN_CONFIGURED:-0} != 1) ]]; then
    # The main tree's build type and flags (scripts/build.sh), so that what is not instrumented is a cache hit.
    cmake -S . -B "$dir" -G Ninja -DQV_SANITIZE="$kind" -DQV_SANITIZE_LIBS="$libs" -DQV_BUILD_BENCH=OFF \
      -DCMAKE_BUILD_TYPE="${QV_BUILD_TYPE:-RelWithDebInfo}" \
      "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=${QV_RELWITHDEBINFO_FLAGS:--O2 -g1 -DNDEBUG}" >/dev/null
  fi
  if [[ $PHASE == configure ]]; then
    echo "== $kind tree: configured in $((SECONDS - t0)) s"
    return 0
  fi
  if [[ $PHASE != run ]]; then
    cmake --build "$dir" -j"$JOBS" --target "${TARGETS[@]}"
  fi
  t1=$SECONDS
  if [[ $PHASE == build ]]; then
    echo "== $kind tree: build $((t1 - t0)) s"
    return 0
  fi
  # The suites run side by side, SUITE_JOBS at once, and a slot is filled again as soon as any of them ends
  # (in start order, a short suite that ended behind a long one left its core idle). The editor control's suite,
  # the longest by far (about 37 s under AddressSanitizer on two loaded cores), runs as one shard per job, so that
  # it does not end alone. Each writes to a log of its own, shown when it fails.
  local -A running=() started=()
  local failed=()
  finish_one() {
    local pid="" status=0
    wait -n -p pid "${!running[@]}" || status=$?
    local name=${running[$pid]}
    unset "running[$pid]"
    if [[ $status == 0 ]]; then
      echo "== $kind: $name: $(grep -E '^\[  PASSED  \]' "$dir/$name.san.log" | tail -n1) ($((SECONDS - started[$name])) s)"
    else
      echo "== $kind: $name: FAILED (exit $status), the end of $dir/$name.san.log:"
      tail -n 200 "$dir/$name.san.log"
      failed+=("$name")
    fi
  }
  for t in "${TARGETS[@]}"; do
    exe=$(find "$dir/tests" -type f -name "$t" -perm -u+x | head -n1)
    # Qt D-Bus and libdbus run the desktop-portal test on a thread of their own under locks ThreadSanitizer cannot
    # see (uninstrumented libraries); that test has no thread of ours and runs in the AddressSanitizer tree.
    local filter=${GTEST_FILTER:-${SUITE_FILTER[$t]:-*}}
    [[ $kind == thread ]] && filter="$filter:-ScreenColorPortal*"
    local shards=1
    [[ $t == test_memo_control ]] && shards=$JOBS
    # The remote engine's suites each in a process of their own under ThreadSanitizer: after a test whose
    # servers or tools were started by fork in the same process, later tests were reported racing on data that
    # both sides touch under one lock (each suite alone is clean); every test still runs.
    if [[ $kind == thread && $t == test_app_remote_engine ]]; then
      local suite
      for suite in $("$exe" --gtest_list_tests --gtest_filter="$filter" | awk '/^[^ ]/ {sub(/\..*/, ""); print}'); do
        local name=$t.${suite//\//_}
        QT_QPA_PLATFORM=offscreen GTEST_FILTER="$suite.*:-ScreenColorPortal*" "${run[@]}" "$exe" >"$dir/$name.san.log" 2>&1 &
        running[$!]=$name
        started[$name]=$SECONDS
        if (( ${#running[@]} >= SUITE_JOBS )); then finish_one; fi
      done
      continue
    fi
    for ((i = 0; i < shards; i++)); do
      local name=$t
      (( shards > 1 )) && name=$t.$i
      QT_QPA_PLATFORM=offscreen GTEST_FILTER="$filter" GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i \
        "${run[@]}" "$exe" >"$dir/$name.san.log" 2>&1 &
      running[$!]=$name
      started[$name]=$SECONDS
      if (( ${#running[@]} >= SUITE_JOBS )); then finish_one; fi
    done
  done
  while (( ${#running[@]} > 0 )); do finish_one; done
  if [[ $PHASE == run ]]; then
    echo "== $kind tree: suites $((SECONDS - t1)) s"
  else
    echo "== $kind tree: build $((t1 - t0)) s, suites $((SECONDS - t1)) s"
  fi
  if (( ${#failed[@]} > 0 )); then
    echo "$kind sanitizer: failed: ${failed[*]}"
    exit 1
  fi
}

# die_after_fork=0: the language-server suites start server processes from their transport threads while others
# run; the forked child only executes the server, and without it TSan sometimes refuses the start.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 die_after_fork=0 suppressions=$PWD/scripts/tsan.supp ${TSAN_OPTIONS:-}"
export ASAN_OPTIONS="halt_on_error=1 detect_leaks=1 ${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp ${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1 ${UBSAN_OPTIONS:-}"
if [[ $PHASE == configure ]]; then
  # (each configure is one process: side by side they take the time of one)
  run_tree thread build-tsan &
  tsan_configure=$!
  status=0
  run_tree address build-asan || status=$?
  wait "$tsan_configure" || status=$?
  exit "$status"
fi
run_tree thread build-tsan
run_tree address build-asan
if [[ $PHASE == build ]]; then
  echo "sanitizer trees: built"
else
  echo "sanitizers: clean"
fi
