#!/usr/bin/env bash
# Runs the main tree's suites (build/, or $QV_BUILD_DIR) as the test run does; extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${QV_BUILD_DIR:-build}
# A failed test runs up to twice more before it counts, so that a loaded machine still lands its work; a test that
# passed only on a retry is named at the end of the run (and in $BUILD_DIR/ctest-retried.txt): it is a flaky test
# to make deterministic, not noise to live with.
# The X11 tests (each its own Xvfb and program) take slots of ctest's "x11" resource: four more than cores, as they
# mostly wait for the program (on two cores: 3 slots 107 s, 4 slots 87-96 s, 6 slots 80 s, which is the run's CPU
# time over the two cores; two fixed lanes took 153 s). Jobs: one per core for the other suites beside the slots.
# On a machine of four cores or fewer scripts/test.sh sets smaller figures (QV_X11_SLOTS, QV_CTEST_JOBS): there the
# sanitizer suites and the fuzz tree share the same cores.
cores=$(nproc)
x11_slots=${QV_X11_SLOTS:-$((cores + 4))}
ctest_jobs=${QV_CTEST_JOBS:-$((cores + x11_slots))}
# (ctest reads the file from the test folder: an absolute path)
spec=$(cd "$BUILD_DIR" && pwd)/x11-slots-run.json
printf '{"version": {"major": 1, "minor": 0}, "local": [{"x11": [{"id": "0", "slots": %d}]}]}\n' "$x11_slots" >"$spec"
# A fresh tree has no test times of its own, and ctest then starts the tests in the order they are defined: on two
# cores the run ended with minute-long suites started last, alone. Until the tree has its own times, ctest reads
# those of a two-core CI run (scripts/ctest-costs.txt, from its Testing/Temporary/CTestCostData.txt: refresh it
# when suites are added or grow) and starts the longest first; unknown tests follow them.
costs=$BUILD_DIR/Testing/Temporary/CTestCostData.txt
if [ ! -s "$costs" ] && [ -f scripts/ctest-costs.txt ]; then
  mkdir -p "$(dirname "$costs")"
  cp scripts/ctest-costs.txt "$costs"
fi
status=0
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$ctest_jobs" --timeout 600 \
  --resource-spec-file "$spec" --repeat until-pass:3 "$@" 2>&1 | tee "$BUILD_DIR/ctest-run.log" || status=$?
# ctest prints a result line per try ("Test #12: name ....***Failed"); a test with a failed try that is not among
# those that failed in the end needed a retry.
retried=$BUILD_DIR/ctest-retried.txt
awk '
  /Test +#[0-9]+: / {
    line = $0; sub(/.*Test +#[0-9]+: /, "", line)
    name = line; sub(/ \.+.*$/, "", name); sub(/ +$/, "", name)
    if (line ~ /\*\*\*/) { fails[name]++; if (!(name in seen)) order[++n] = name; seen[name] = 1 }
    else if (line ~ / Passed /) passed[name] = 1
  }
  END { for (i = 1; i <= n; i++) if (order[i] in passed) printf "%s (%d failed %s)\n", order[i], fails[order[i]], fails[order[i]] == 1 ? "try" : "tries" }
' "$BUILD_DIR/ctest-run.log" >"$retried"
if [ -s "$retried" ]; then
  echo "Tests that passed only on a retry ($(wc -l <"$retried")):"
  sed 's/^/\t/' "$retried"
else
  echo "Tests that passed only on a retry: none"
fi
exit "$status"
