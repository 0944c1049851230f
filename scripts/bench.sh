#!/usr/bin/env bash
# Builds the benchmarks, makes the corpus when missing, and runs every benchmark program (or those named).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${QV_BUILD_DIR:-build-bench}
export CORPUS=${CORPUS:-/tmp/qv-corpus}
if [ ! -f "$CORPUS/MANIFEST.txt" ]; then
  for f in ../shared/make-corpus.sh /work/shared/make-corpus.sh; do
    [ -x "$f" ] || [ -f "$f" ] || continue
    bash "$f"; break
  done
fi
QV_BUILD_DIR=$BUILD_DIR QV_BUILD_TYPE=Release QV_BUILD_TARGETS="all benchmarks" bash scripts/build.sh -DQV_BUILD_TESTS=OFF
mapfile -t progs < <(find "$BUILD_DIR/bench" -type f -executable -name 'bench_*' | sort)
for p in "${progs[@]}"; do
  name=$(basename "$p")
  if [ $# -gt 0 ] && [[ ! " $* " == *" $name "* ]]; then continue; fi
  echo "== $name"
  "$p"
done
