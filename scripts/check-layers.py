#!/usr/bin/env python3
"""Checks that the editor family's includes run downward only (QvMemoControl/README.md draws the layers).

Every quoted include of a file under QvMemoControl/ is resolved as the compiler finds it (beside the file, then from
the repository root) and must name a file of the same layer or of one the layer may use; platform/ and common/ must
not include the family at all. Prints each offending include and exits 1; exits 0 when all are in order.
"""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..'))

# Layer -> the layers it may include besides itself. The control's concern folders are one layer with the control.
BELOW = {
    'textio': set(),
    'store': {'textio'},
    'undo': {'store', 'textio'},
    'syntax': {'store', 'textio'},
    'analysis': {'syntax', 'store', 'textio'},
    'control': {'analysis', 'syntax', 'undo', 'store', 'textio'},
}
# What the family itself may include from outside it.
OUTSIDE_OK = ('platform/', 'common/')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layer_of(path):
    """The layer of a repository path inside QvMemoControl/, or None outside it."""
    parts = path.split('/')
    if parts[0] != 'QvMemoControl':
        return None
    if len(parts) < 3 or parts[1] not in BELOW:
        return '?'   # a file at the family's top or in an unknown folder
    return parts[1]


def resolve(src, name):
    beside = os.path.normpath(os.path.join(os.path.dirname(src), name))
    if os.path.isfile(os.path.join(ROOT, beside)):
        return beside
    if os.path.isfile(os.path.join(ROOT, name)):
        return os.path.normpath(name)
    return None


def sources(top):
    for folder, _, files in os.walk(os.path.join(ROOT, top)):
        for f in files:
            if f.endswith(('.h', '.cpp')):
                yield os.path.relpath(os.path.join(folder, f), ROOT)


def main():
    faults = []
    for src in sources('QvMemoControl'):
        mine = layer_of(src)
        if mine == '?':
            faults.append(f'{src}: not in a layer folder')
            continue
        for n, line in enumerate(open(os.path.join(ROOT, src), encoding='utf-8', errors='replace'), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = resolve(src, m.group(1))
            if target is None:
                faults.append(f'{src}:{n}: "{m.group(1)}" is not found beside it or from the root')
                continue
            theirs = layer_of(target)
            if theirs is None:
                if not target.startswith(OUTSIDE_OK):
                    faults.append(f'{src}:{n}: includes {target}, above the editor family')
            elif theirs != mine and theirs not in BELOW[mine]:
                faults.append(f'{src}:{n}: {mine} includes {target} ({theirs})')
    for low in ('platform', 'common'):
        for src in sources(low):
            for n, line in enumerate(open(os.path.join(ROOT, src), encoding='utf-8', errors='replace'), 1):
                m = INCLUDE.match(line)
                if m and (resolve(src, m.group(1)) or '').startswith('QvMemoControl/'):
                    faults.append(f'{src}:{n}: {low} includes the editor family ({m.group(1)})')
    for f in faults:
        print(f)
    print(f'{len(faults)} upward or unresolved includes' if faults else 'includes run downward only')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
