#!/usr/bin/env bash
# Installs what is needed, builds Quillon and starts it from the build tree (a portable copy).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec build/app/Quillon "$@"
