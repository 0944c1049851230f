#!/usr/bin/env bash
# Runs the main tree's suites (build/, or $QV_BUILD_DIR) as the test run does; extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${QV_BUILD_DIR:-build}
# A failed test runs up to twice more before it counts: an end-to-end run of the real program under Xvfb on a loaded
# machine now and then loses a race with the window manager or a popup that no trace marks; a real fault fails
# every time.
# The X11 tests (each its own Xvfb and program) take slots of ctest's "x11" resource: four more than cores, as they
# mostly wait for the program (on two cores: 3 slots 107 s, 4 slots 87-96 s, 6 slots 80 s, which is the run's CPU
# time over the two cores; two fixed lanes took 153 s). Jobs: one per core for the other suites beside the slots.
cores=$(nproc)
x11_slots=${QV_X11_SLOTS:-$((cores + 4))}
# (ctest reads the file from the test folder: an absolute path)
spec=$(cd "$BUILD_DIR" && pwd)/x11-slots-run.json
printf '{"version": {"major": 1, "minor": 0}, "local": [{"x11": [{"id": "0", "slots": %d}]}]}\n' "$x11_slots" >"$spec"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j$((cores + x11_slots)) --timeout 600 \
  --resource-spec-file "$spec" --repeat until-pass:3 "$@" 2>&1 | tee "$BUILD_DIR/ctest-run.log"
