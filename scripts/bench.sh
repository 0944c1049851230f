#!/usr/bin/env bash
# Builds the benchmarks, makes the corpus when missing, and runs every benchmark program (or those named: then
# only they are built). QV_PEERS=1 then measures the peer editors on the same files in the same run
# (../shared/peers/run.sh: KTextEditor's 10,000 separate inserts and undo steps on log100.txt, big.cpp, cjk.txt and
# page.html, QScintilla's loader on big.cpp and oneline.json). At the end the rows held to the last release (the
# undo step, the keystroke and the loads; bench/release-compare.py) are set beside the figures kept in
# docs/performance.md: a row that fell back, or missed its target against the peer of this run, is named, and the
# script ends with status 1. Each program's figures are also written as JSON to QV_BENCH_OUT (default: a new
# folder under /tmp, named at the end).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${QV_BUILD_DIR:-build-bench}
export CORPUS=${CORPUS:-/tmp/qv-corpus}
# The benchmarks that take another copy of the corpus read QV_CORPUS; the rest read /tmp/qv-corpus.
export QV_CORPUS=${QV_CORPUS:-$CORPUS}
if [ ! -f "$CORPUS/MANIFEST.txt" ]; then
  for f in ../shared/make-corpus.sh /work/shared/make-corpus.sh; do
    [ -x "$f" ] || [ -f "$f" ] || continue
    bash "$f"; break
  done
fi
targets="all benchmarks"
[ $# -gt 0 ] && targets="$*"
QV_BUILD_DIR=$BUILD_DIR QV_BUILD_TYPE=Release QV_BUILD_TARGETS="$targets" bash scripts/build.sh -DQV_BUILD_TESTS=OFF
OUT=${QV_BENCH_OUT:-$(mktemp -d /tmp/qv-bench.XXXXXX)}
mkdir -p "$OUT"
mapfile -t progs < <(find "$BUILD_DIR/bench" -type f -executable -name 'bench_*' | sort)
for p in "${progs[@]}"; do
  name=$(basename "$p")
  if [ $# -gt 0 ] && [[ ! " $* " == *" $name "* ]]; then continue; fi
  echo "== $name"
  "$p" --benchmark_out="$OUT/$name.json" --benchmark_out_format=json
done
peerlog="$OUT/peers.log"
: >"$peerlog"
if [ -n "${QV_PEERS:-}" ]; then
  peers=
  for d in ../shared/peers /work/shared/peers; do [ -f "$d/run.sh" ] && { peers=$d; break; }; done
  if [ -n "$peers" ]; then
    for f in log100.txt big.cpp cjk.txt page.html; do
      echo "== peers kte $f" | tee -a "$peerlog"
      PEER_ARGS="--inserts 10000" bash "$peers/run.sh" "$CORPUS/$f" 1 kte | tee -a "$peerlog"
    done
    for f in big.cpp oneline.json; do
      echo "== peers qsci-loader $f" | tee -a "$peerlog"
      PEER_ARGS="--inserts 1" bash "$peers/run.sh" "$CORPUS/$f" 3 qsci-loader | tee -a "$peerlog"
    done
  fi
fi
echo "== figures in $OUT"
python3 bench/release-compare.py docs/performance.md "$OUT" "$peerlog"
