#!/usr/bin/env bash
# Builds the threaded suites in a ThreadSanitizer tree (build-tsan/) and the editor control in an AddressSanitizer
# tree (build-asan/) and runs them; any race or memory fault fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-tsan -G Ninja -DQV_SANITIZE=thread -DQV_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-tsan -j"${QV_JOBS:-$(nproc)}" --target test_memo_threads
# Address-space randomisation of newer kernels can upset the sanitizer runtime; run without it when possible.
run=()
if command -v setarch >/dev/null && setarch "$(uname -m)" -R true 2>/dev/null; then
  run=(setarch "$(uname -m)" -R)
fi
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" QT_QPA_PLATFORM=offscreen \
  "${run[@]}" ./build-tsan/tests/QvMemoControl_threads/test_memo_threads --gtest_filter='*Stress*:*Thread*'

# The editor control in an AddressSanitizer tree (build-asan/): destruction while its analysis thread runs.
cmake -S . -B build-asan -G Ninja -DQV_SANITIZE=address -DQV_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-asan -j"${QV_JOBS:-$(nproc)}" --target test_memo_control
ASAN_OPTIONS="detect_leaks=1 halt_on_error=1" UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" \
  QT_QPA_PLATFORM=offscreen "${run[@]}" ./build-asan/tests/QvMemoControl_control/test_memo_control
