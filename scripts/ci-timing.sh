#!/usr/bin/env bash
# Times the CI run as CI has it on a small machine (pinned to two cores): a clean clone with an empty ccache, a
# second clean clone in another folder with the cache the first left, and then a one-line change to the editor
# control's header in that clone, once as a developer rebuilds and tests (the main tree and its suites) and once as
# the whole CI run. Figures go to docs/performance.md.
#   bash scripts/ci-timing.sh            # cores 0,1
#   QV_TIMING_CORES=0-7 QV_TIMING_HEADER=0 QV_TIMING_DIR=/tmp/qv-ci-timing-8 bash scripts/ci-timing.sh
#                                        # eight cores, without the header-change run
#   QV_TIMING_NOFUZZ=1 ...                # also a warm run without the fuzz step (what that step adds)
#   QV_TIMING_HEADER_CI=0 ...             # the header change only as a developer's rebuild and test, not as CI
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
CORES=${QV_TIMING_CORES:-0,1}
WORK=${QV_TIMING_DIR:-/tmp/qv-ci-timing}
rm -rf "$WORK"
mkdir -p "$WORK"
export CCACHE_DIR="$WORK/ccache" CI=true

run() {
  local name=$1 dir=$2 t0 t1
  t0=$(date +%s)
  if (cd "$dir" && /usr/bin/time -f "%U %S" -o "$WORK/$name.cpu" taskset -c "$CORES" bash .ci/run >"$WORK/$name.log" 2>&1); then
    t1=$(date +%s)
    read -r user sys <"$WORK/$name.cpu"
    echo "$name: $((t1 - t0)) s real, ${user} s user, ${sys} s sys; $(grep -E 'tests passed' "$WORK/$name.log" | tail -1)"
  else
    echo "$name: FAILED (see $WORK/$name.log)"
    return 1
  fi
}

# Where the compile time of a clone's trees went, from their ninja logs: each tree's total over its jobs and its
# costliest targets (a job's time is about its CPU time: compiles and links are single-threaded).
per_target() {
  python3 - "$1" <<'PY'
import collections, os, sys
root = sys.argv[1]
for tree in ("build", "build-tsan", "build-asan", "build-fuzz"):
    log = os.path.join(root, tree, ".ninja_log")
    if not os.path.exists(log):
        continue
    cost, total = collections.Counter(), 0
    for line in open(log):
        if line.startswith("#"):
            continue
        start, end, _, out, _ = line.rstrip("\n").split("\t")
        ms = int(end) - int(start)
        total += ms
        key = out.split("CMakeFiles/")[1].split(".dir/")[0] if "CMakeFiles/" in out else os.path.basename(out)
        cost[key] += ms
    print(f"  {tree}: {total / 1000:.0f} s over its jobs; costliest: " +
          ", ".join(f"{k} {v / 1000:.0f} s" for k, v in cost.most_common(6)))
PY
}

git clone -q "$SRC" "$WORK/first"
run empty-cache "$WORK/first"
grep -E '^== ' "$WORK/empty-cache.log" || true
per_target "$WORK/first"
ccache -s | grep -E 'Hits|Misses' || true
git clone -q "$SRC" "$WORK/second"
ccache -z >/dev/null
run warm-cache "$WORK/second"
grep -E '^== ' "$WORK/warm-cache.log" || true
per_target "$WORK/second"
ccache -s | grep -E 'Hits|Misses' || true
if [ "${QV_TIMING_NOFUZZ:-0}" = 1 ]; then
  # What the fuzz step adds: a third clone on the same cache without it (QV_SKIP_FUZZ=1).
  git clone -q "$SRC" "$WORK/third"
  (export QV_SKIP_FUZZ=1; run warm-cache-without-fuzz "$WORK/third")
fi
if [ "${QV_TIMING_HEADER:-1}" = 1 ]; then
  # A declaration, not a comment: ccache would see through a comment (same preprocessed text) and rebuild nothing.
  # Each run adds a value of its own, so that neither finds the other's objects in the cache.
  header=$WORK/second/QvMemoControl/control/QvMemo.h
  cp "$header" "$WORK/QvMemo.h.orig"
  # What a developer runs after the change: the main tree's build and its suites.
  echo 'inline constexpr int kQvTimingProbe = 1;' >>"$header"
  t0=$(date +%s)
  if (cd "$WORK/second" && taskset -c "$CORES" bash -c 'bash scripts/build.sh && bash scripts/ctest.sh' \
      >"$WORK/header-change-main.log" 2>&1); then
    echo "header-change-main: $(($(date +%s) - t0)) s real (main tree build and ctest); $(grep -E 'tests passed' "$WORK/header-change-main.log" | tail -1)"
  else
    echo "header-change-main: FAILED (see $WORK/header-change-main.log)"
  fi
  # The whole CI run after the change.
  if [ "${QV_TIMING_HEADER_CI:-1}" = 1 ]; then
    cp "$WORK/QvMemo.h.orig" "$header"
    echo 'inline constexpr int kQvTimingProbe = 2;' >>"$header"
    run header-change "$WORK/second"
  fi
fi
