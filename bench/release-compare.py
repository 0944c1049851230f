#!/usr/bin/env python3
"""The rows held to the last release: this run's figures beside those kept in docs/performance.md.

scripts/bench.sh calls it after its run with the folder of the programs' JSON output (--benchmark_out) and the log
of the peers run in the same run (empty without QV_PEERS). Each row is a Quillon benchmark counter and, where the
peer was measured in this run, the peer's figure. A row fell back when its figure is more than the tolerance
(QV_BENCH_TOLERANCE, default 0.25) above the kept one and, where the peer ran, its ratio to the peer too (a figure
alone depends on the machine: without the peer, take it as a hint); it misses its target when the ratio is above
the target. Prints one line a row and ends with status 1 when a row fell back or missed its
target, 0 otherwise (also when nothing of the rows was measured).

usage: release-compare.py DOC JSON_DIR PEERS_LOG
"""
import glob, json, os, re, statistics, sys

# Row name (as the first cell of its line in the table of DOC), program, benchmark names (a regular expression:
# several are font 0 and font 1, the worst of them counts), counter ('time' for the benchmark's own time, in
# its unit; the loads' median of their iterations, which a kernel's wait on a loaded machine moves less), unit, the peer (engine, file, op, figure) and the target ratio (None: the row has none of its own).
ROWS = [
    ("Undo step, log100.txt", "bench_document_keys", r"BM_RecordsLog/font:[01]", "undo_us", "µs",
     ("kte", "log100.txt", "undo", "us_per_op"), 1.0),
    ("Undo step, big.cpp", "bench_document_keys", r"BM_RecordsCpp/font:[01]", "undo_us", "µs",
     ("kte", "big.cpp", "undo", "us_per_op"), 1.0),
    ("Undo step, cjk.txt", "bench_document_keys", r"BM_RecordsCjk/font:[01]", "undo_us", "µs",
     ("kte", "cjk.txt", "undo", "us_per_op"), 1.0),
    ("Undo step, page.html", "bench_document_keys", r"BM_RecordsHtml/font:[01]", "undo_us", "µs",
     ("kte", "page.html", "undo", "us_per_op"), 1.0),
    ("A keystroke, log100.txt", "bench_document_keys", r"BM_RecordsLog/font:[01]", "key_us", "µs",
     ("kte", "log100.txt", "insert", "us_per_op"), 1.0),
    ("Load big.cpp", "bench_document_keys", r"BM_LoadCpp/font:[01]", "median_ms", "ms",
     ("qsci-loader", "big.cpp", "load", "ms"), 0.5),
    ("Load oneline.json", "bench_document_keys", r"BM_LoadOneLine/font:[01]", "median_ms", "ms",
     ("qsci-loader", "oneline.json", "load", "ms"), 0.8),
    ("Open big.cpp as File > Open does", "bench_document_open", r"BM_OpenCpp", "median_ms", "ms",
     ("qsci-loader", "big.cpp", "load", "ms"), None),
]

NUMBER = re.compile(r"(\d[\d,]*(?:\.\d+)?)")


def kept_figures(doc):
    """Row name -> (figure, ratio or None) from the lines '| name | ... |' of DOC: the Quillon cell is the third,
    the ratio the fourth (the worst of several figures in a cell counts)."""
    kept = {}
    for line in open(doc, encoding="utf-8"):
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) < 4 or cells[0] not in {r[0] for r in ROWS}:
            continue
        figures = [float(n.replace(",", "")) for n in NUMBER.findall(cells[2])]
        ratios = [float(n.replace(",", "")) for n in NUMBER.findall(cells[3])]
        if figures:
            kept[cells[0]] = (max(figures), max(ratios) if ratios else None)
    return kept


def run_figures(json_dir):
    """Program -> benchmark name -> entry, from the programs' JSON output."""
    out = {}
    for path in glob.glob(os.path.join(json_dir, "*.json")):
        try:
            data = json.load(open(path))
        except (OSError, ValueError):
            continue
        prog = os.path.splitext(os.path.basename(path))[0]
        for b in data.get("benchmarks", []):
            if b.get("error_occurred"):
                continue
            out.setdefault(prog, {})[b["name"]] = b
    return out


def peer_figures(log):
    """(engine, file, op, figure) -> median, from the peers' log ('== peers ENGINE FILE' heads each part)."""
    out, engine, file = {}, None, None
    try:
        lines = open(log, encoding="utf-8", errors="replace").read().splitlines()
    except OSError:
        return out
    for line in lines:
        m = re.match(r"== peers (\S+) (\S+)", line)
        if m:
            engine, file = m.group(1), m.group(2)
            continue
        m = re.match(r"(\S+)\s+(\S+)\s+(\S+)\s+median\s+([\d.]+)", line)
        if m and file:
            out[(m.group(1), file, m.group(2), m.group(3))] = float(m.group(4))
    return out


def figure_of(entry, counter):
    if counter == "time":
        return float(entry["real_time"])
    return float(entry[counter]) if counter in entry else None


def main():
    doc, json_dir, peers_log = sys.argv[1:4]
    tolerance = float(os.environ.get("QV_BENCH_TOLERANCE", "0.25"))
    kept = kept_figures(doc)
    runs = run_figures(json_dir)
    peers = peer_figures(peers_log)
    print("== against the last release (%s, tolerance %d %%)" % (os.path.relpath(doc), round(tolerance * 100)))
    bad = 0
    for name, prog, pattern, counter, unit, peer, target in ROWS:
        # (a name goes on with the benchmark's options: /iterations:3/manual_time)
        entries = [e for n, e in runs.get(prog, {}).items() if re.match(pattern + r"(/|$)", n)]
        figures = [f for f in (figure_of(e, counter) for e in entries) if f is not None]
        if not figures:
            continue
        now = max(figures)
        p = peers.get(peer)
        ratio = now / p if p else None
        k = kept.get(name)
        text = "  %-34s %10.3f %s" % (name, now, unit)
        text += ("  (%.2fx %s %.3f %s)" % (ratio, peer[0], p, unit)) if ratio is not None else "  (no peer in this run)"
        verdict = []
        if k:
            kf, kr = k
            text += "   last release %.3f %s%s" % (kf, unit, (" (%.2fx)" % kr) if kr is not None else "")
            # Both sides of a ratio move from run to run (KTextEditor's undo step by half between two runs of one
            # hour): a row falls back when its own figure is up, and its ratio too where the peer ran.
            worse = now > kf * (1 + tolerance)
            if worse and ratio is not None and kr is not None:
                worse = ratio > kr * (1 + tolerance)
            if worse:
                verdict.append("FELL BACK: %.3f %s against %.3f%s" % (now, unit, kf, (
                    ", %.2fx against %.2fx" % (ratio, kr)) if ratio is not None and kr is not None else ""))
        else:
            text += "   (no kept figure)"
        if ratio is not None and target is not None and ratio > target:
            verdict.append("TARGET MISSED: %.2fx against %.2fx" % (ratio, target))
        bad += bool(verdict)
        print(text + ("   " + "; ".join(verdict) if verdict else "   ok"))
    if bad:
        print("== %d row(s) fell back or missed their target" % bad)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
