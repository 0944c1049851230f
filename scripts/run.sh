#!/usr/bin/env bash
# Installs what is needed, builds Quillon and starts it from the build tree (a portable copy).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
if [ -x build/app/Quillon ]; then
  exec build/app/Quillon "$@"
fi
echo "Quillon is not yet runnable: the main window is still being built. The libraries and tests are." >&2
