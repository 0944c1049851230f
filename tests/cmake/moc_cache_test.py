# Runs the tree's cached moc and moc itself on the same headers and compares what both write, while the header,
# the header it includes, and the folder the cache lies in change: argv = cached moc, moc, a work folder inside the
# build tree (whose files the cache knows by their text).
import os
import shutil
import subprocess
import sys

cached, real, work = sys.argv[1:4]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
env = dict(os.environ, QV_MOC_CACHE_DIR=os.path.join(work, "cache"))
env.pop("CCACHE_DISABLE", None)
env.pop("QV_MOC_CACHE", None)
failures = []


def write(name, text):
    with open(os.path.join(work, name), "w") as f:
        f.write(text)


def moc(program, out):
    args = [program, "-I" + work, "--output-dep-file", "-o", os.path.join(work, out), os.path.join(work, "a.h")]
    run = subprocess.run(args, env=env, capture_output=True, text=True)
    with open(os.path.join(work, out), "rb") as f:
        text = f.read()
    with open(os.path.join(work, out + ".d"), "rb") as f:
        deps = f.read().replace(out.encode(), b"OUT")
    return run.returncode, text, deps, run.stderr


def same(what):
    got = moc(cached, "cached.cpp")
    want = moc(real, "real.cpp")
    if got != want:
        failures.append(what)
        print("FAILED: %s\n  cached moc: %r\n  moc: %r" % (what, got[0:1] + got[3:], want[0:1] + want[3:]))
    return got


HEADER = """#include "b.h"
#include <QObject>
class A : public QObject {
    Q_OBJECT
    Q_PROPERTY(int value READ value)
public:
    int value() const { return 1; }
Q_SIGNALS:
    void SIGNAL_NAME();
};
"""
write("a.h", HEADER)
write("b.h", "#define SIGNAL_NAME changed\n")
same("first run (a miss)")
entries = sum(len(files) for _, _, files in os.walk(env["QV_MOC_CACHE_DIR"]))
if entries != 1:
    failures.append("the first run left %d cache entries, not 1" % entries)
same("the same header again (a hit)")
# The included header changes (same size): the signal's name with it.
write("b.h", "#define SIGNAL_NAME swapped\n")
if b"swapped" not in same("after the included header changed")[1]:
    failures.append("the changed include did not reach the output")
# Back to the first text: the first output again, from the cache.
write("b.h", "#define SIGNAL_NAME changed\n")
same("the include changed back")
# The header itself changes.
write("a.h", HEADER.replace("int value", "long value"))
same("after the header changed")
# A header moc refuses: the error and exit status come through, and nothing is kept as a success.
write("a.h", "#include <QObject>\nclass B : public QObject {\n    Q_OBJECT\n    Q_PROPERTY(int x READ)\n};\n")
code = same("a header with an error")[0]
if code == 0:
    failures.append("moc's error was not passed on")
sys.exit(1 if failures else 0)
