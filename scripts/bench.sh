#!/usr/bin/env bash
# Builds the benchmarks, makes the corpus when missing, and runs every benchmark program (or those named).
# QV_PEERS=1 then measures the peer editors on the same files in the same run (../shared/peers/run.sh: KTextEditor's
# 10,000 separate inserts and undo steps on log100.txt, big.cpp and cjk.txt, QScintilla's loader on oneline.json).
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
if [ -n "${QV_PEERS:-}" ]; then
  peers=
  for d in ../shared/peers /work/shared/peers; do [ -f "$d/run.sh" ] && { peers=$d; break; }; done
  if [ -n "$peers" ]; then
    for f in log100.txt big.cpp cjk.txt; do
      echo "== peers kte $f"
      PEER_ARGS="--inserts 10000" bash "$peers/run.sh" "$CORPUS/$f" 1 kte
    done
    echo "== peers qsci-loader oneline.json"
    bash "$peers/run.sh" "$CORPUS/oneline.json" 3 qsci-loader
  fi
fi
