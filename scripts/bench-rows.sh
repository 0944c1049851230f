#!/usr/bin/env bash
# One run of the rows where Quillon is set beside its peers: undo steps, the first key after a load, typing forward
# on a long CJK line, loading the one-line file, a document's peak memory, start-up, find in files (and the first
# insertion again, five rounds by turns beside the peer's). Quillon's
# benchmarks and the peers (../shared/peers/run.sh) run one after the other on the same corpus files, on the cores
# of QV_CORES (default 10-13); the log goes to stdout. Needs the benchmarks built in BUILD (default build):
#   ninja -C build bench_document_keys bench_document_memory bench_memo_load bench_search_run Quillon
set -uo pipefail
# (the peers build under PEER_BUILD, default /tmp/qv-peer-bench)
cd "$(dirname "$0")/.."
B=${BUILD:-build}; C=${CORPUS:-/tmp/qv-corpus}; CORES=${QV_CORES:-10-13}
peers=; for d in ../shared/peers /work/shared/peers; do [ -f "$d/run.sh" ] && { peers=$d; break; }; done
pin() { taskset -c "$CORES" "$@"; }
export QT_QPA_PLATFORM=offscreen
echo "== $(date -u) cores $CORES, load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== Quillon: undo steps, first keys and first insertions, typing forward (bench_document_keys)"
pin "$B/bench/app_documents/bench_document_keys" --benchmark_filter='BM_Records|BM_First(Key|Insert)|BM_TypeForward'
echo "== Quillon: peak memory with page.html, and the empty editor (bench_document_memory, own process)"
pin "$B/bench/app_documents/bench_document_memory" --benchmark_filter='Memory/page.html'
echo "== Quillon: loading oneline.json and log100.txt into the store (bench_memo_load)"
pin "$B/bench/QvMemoControl/store/load/bench_memo_load" --benchmark_filter='Load(Cold|Warm)/(oneline|log100)'
if [ -n "$peers" ]; then
  for f in log100.txt big.cpp cjk.txt page.html; do
    echo "== peers: kte $f (10,000 separate inserts, then their undo steps)"
    PEER_ARGS="--inserts 10000" pin bash "$peers/run.sh" "$C/$f" 1 kte
  done
  echo "== peers: qsci-loader oneline.json"
  PEER_ARGS="--inserts 20" pin bash "$peers/run.sh" "$C/oneline.json" 3 qsci-loader
  echo "== peers: qsci-loader page.html (memory)"
  PEER_ARGS="--inserts 200" pin bash "$peers/run.sh" "$C/page.html" 1 "qsci-loader qsci"
fi
# One first insertion per load is a few microseconds of cold caches, which a single run of either side scatters by
# a third: five rounds by turns, Quillon's four files then the peer's, and the medians of both.
if [ -n "$peers" ]; then
  echo "== the first insertion after a load, five rounds by turns (BM_FirstInsert, kte insert_first)"
  rounds=$(mktemp)
  for r in 1 2 3 4 5; do
    pin "$B/bench/app_documents/bench_document_keys" --benchmark_filter='BM_FirstInsert' 2>/dev/null |
      sed -nE 's/^BM_FirstInsert([A-Za-z]+)\/font:([01]).*first_insert_us=([0-9.]+).*/quillon \1 font\2 \3/p' >>"$rounds"
    for f in log100.txt big.cpp cjk.txt page.html; do
      PEER_ARGS="--inserts 1" pin bash "$peers/run.sh" "$C/$f" 1 kte 2>/dev/null |
        awk -v f="$f" '$2 == "insert_first" && $3 == "ms" { printf "kte %s - %.1f\n", f, $5 * 1000 }' >>"$rounds"
    done
  done
  python3 - "$rounds" <<'PY'
import statistics, sys
names = {"Log": "log100.txt", "Cpp": "big.cpp", "Cjk": "cjk.txt", "Html": "page.html"}
rows = {}
for line in open(sys.argv[1]):
    who, f, font, us = line.split()
    rows.setdefault((names.get(f, f), who, font), []).append(float(us))
for f in ["log100.txt", "big.cpp", "cjk.txt", "page.html"]:
    kte = rows.get((f, "kte", "-"), [])
    line = f"  {f:11} kte {statistics.median(kte) if kte else float('nan'):5.1f} us ({', '.join(f'{v:.0f}' for v in kte)})"
    for font in ("font0", "font1"):
        q = rows.get((f, "quillon", font), [])
        line += f"   quillon {font} {statistics.median(q) if q else float('nan'):5.1f} us ({', '.join(f'{v:.1f}' for v in q)})"
    print(line)
PY
  rm -f "$rounds"
fi
echo "== start-up: exec until the window title names the file (Xvfb, openbox), five runs each"
pin python3 scripts/startup-times.py --display "${QV_DISPLAY:-381}" --runs 5 \
  "$C/tree/c3/usr/include/fmtmsg.h" "$C/log100.txt"
echo "== find in files: folder runs and ripgrep on tree/ (bench_search_run)"
pin "$B/bench/search/bench_search_run" --benchmark_filter='BM_FolderRun/[0-3]/0/|BM_Tool/[0-3]/0/'
echo "== end $(date -u), load: $(cut -d' ' -f1-3 /proc/loadavg)"
