#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
ctest --test-dir "${QV_BUILD_DIR:-build}" --output-on-failure -j"$(nproc)" --timeout 600
# Concurrency tests again under ThreadSanitizer: only the suites that exercise threads.
if [ "${QV_SKIP_SANITIZERS:-0}" != 1 ] && [ -f scripts/sanitize.sh ]; then
  bash scripts/sanitize.sh
fi
