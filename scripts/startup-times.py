#!/usr/bin/env python3
"""Start-up as a user sees it: the time from exec until a window whose title names the file exists, under Xvfb
with openbox, for Quillon (a portable copy of the build tree's program with its own data folder and home) and for
Kate and mousepad as Debian installs them (each with a throw-away home). One untimed start per editor and file
first (page cache, first-start files), then RUNS timed starts; prints every time and the median.

Cases (--cases, any of):
  warm   the RUNS starts share the data folder and home of the untimed start (the default);
  fresh  every start has a data folder and home of its own, never started in before;
  cold   as warm, but before every start the spelling dictionaries (/usr/share/hunspell, myspell) and the icon
         themes (/usr/share/icons, and Quillon's icons in its data folder) leave the page cache (posix_fadvise on
         each file: nothing else's cache is touched).

usage: startup-times.py [--display N] [--runs R] [--editors quillon,kate,mousepad] [--cases warm,fresh,cold]
                        [--exe build/app/Quillon] FILE...
"""
import argparse, os, shutil, signal, statistics, subprocess, sys, tempfile, time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)


def wait_for_title(display, name, proc, timeout=120.0):
    env = dict(os.environ, DISPLAY=display)
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        r = subprocess.run(['xdotool', 'search', '--name', name], env=env, capture_output=True, text=True)
        if r.returncode == 0 and r.stdout.strip():
            return True
        if proc.poll() is not None:
            return False
        time.sleep(0.002)
    return False


def stop(proc):
    try:
        os.killpg(proc.pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    try:
        proc.wait(10)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()


def quillon_copy(root, exe):
    """A portable copy: the program beside its settings template (naming English) and the marker naming
    InstallData, so that the data folder lies in root/copy."""
    app = os.path.join(root, 'copy', 'app')
    os.makedirs(app)
    try:
        os.link(exe, os.path.join(app, 'Quillon'))
    except OSError:
        shutil.copy2(exe, os.path.join(app, 'Quillon'))
    templ = open(os.path.join(os.path.dirname(exe), '_Quillon.ini'), 'rb').read()
    text = templ[2:].decode('utf-16-le').replace('[Customize]\r\n', '[Customize]\r\nLanguage=eng.ini\r\n', 1)
    open(os.path.join(app, '_Quillon.ini'), 'wb').write(b'\xff\xfe' + text.encode('utf-16-le'))
    open(os.path.join(app, 'Quillon.portable'), 'wb').write(
        ('[Portable]\r\nInstallData=%s/InstallData\r\n' % SOURCE).encode())
    # An installed data folder (as after the first start's question): version file, definitions, language files,
    # icons and a settings file naming English.
    data, src = os.path.join(root, 'copy'), os.path.join(SOURCE, 'InstallData')
    shutil.copy2(os.path.join(src, 'Version.ini'), data)
    for folder in ('Syntax', 'Language', os.path.join('Data', 'icons')):
        shutil.copytree(os.path.join(src, folder), os.path.join(data, folder))
    open(os.path.join(data, 'Quillon.ini'), 'wb').write(
        b'\xff\xfe' + '[Customize]\r\nLanguage=eng.ini\r\n'.encode('utf-16-le'))
    return os.path.join(app, 'Quillon')


COLD_DIRS = ['/usr/share/hunspell', '/usr/share/myspell', '/usr/share/icons']


def evict(dirs):
    """Drops the files under dirs from the page cache; the count of files."""
    n = 0
    for top in dirs:
        for folder, _, names in os.walk(top):
            for name in names:
                try:
                    fd = os.open(os.path.join(folder, name), os.O_RDONLY | os.O_NOFOLLOW)
                except OSError:
                    continue
                try:
                    os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
                    n += 1
                finally:
                    os.close(fd)
    return n


def command(editor, root, exe, path):
    if editor == 'quillon':
        return [exe, path]
    if editor == 'kate':
        return ['kate', '-n', path]
    if editor == 'mousepad':
        return ['mousepad', path]
    raise SystemExit('unknown editor ' + editor)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--display', default='381')
    ap.add_argument('--runs', type=int, default=5)
    ap.add_argument('--editors', default='quillon,kate,mousepad')
    ap.add_argument('--cases', default='warm')
    ap.add_argument('--exe', default=os.path.join(SOURCE, 'build', 'app', 'Quillon'))
    ap.add_argument('--shot', help='a screenshot of the last timed start of each editor and file, PREFIX-editor-file.png')
    ap.add_argument('files', nargs='+')
    a = ap.parse_args()
    display = ':' + a.display.lstrip(':')
    xvfb = subprocess.Popen(['Xvfb', display, '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    wm = None
    try:
        for _ in range(500):
            if subprocess.run(['xdotool', 'getdisplaygeometry'], env=dict(os.environ, DISPLAY=display),
                              capture_output=True).returncode == 0:
                break
            time.sleep(0.01)
        if shutil.which('openbox'):
            wm = subprocess.Popen(['openbox'], env=dict(os.environ, DISPLAY=display), stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL, start_new_session=True)
            time.sleep(0.5)
        results = {}

        def place(editor):
            """A data folder and home never started in: (root, exe, env)."""
            root = tempfile.mkdtemp(prefix='qv-startup-')
            exe = quillon_copy(root, a.exe) if editor == 'quillon' else None
            home = os.path.join(root, 'home')
            run = os.path.join(root, 'run')
            os.makedirs(home)
            os.makedirs(run, mode=0o700)
            env = dict(os.environ, DISPLAY=display, HOME=home, XDG_CONFIG_HOME=home + '/.config',
                       XDG_DATA_HOME=home + '/.local/share', XDG_CACHE_HOME=home + '/.cache',
                       XDG_RUNTIME_DIR=run)
            env.pop('QT_QPA_PLATFORM', None)
            env.pop('WAYLAND_DISPLAY', None)
            return root, exe, env

        for case in a.cases.split(','):
            if case not in ('warm', 'fresh', 'cold'):
                raise SystemExit('unknown case ' + case)
            for editor in a.editors.split(','):
                if editor != 'quillon' and not shutil.which(editor):
                    print('%s: not installed, skipped' % editor)
                    continue
                for path in a.files:
                    path = os.path.abspath(path)
                    name = os.path.basename(path)
                    roots = [place(editor)]
                    times = []
                    for r in range(a.runs + 1):
                        if case == 'fresh' and r > 0:
                            roots.append(place(editor))
                        root, exe, env = roots[-1]
                        if case == 'cold' and r > 0:
                            evict(COLD_DIRS + ([os.path.join(root, 'copy', 'Data', 'icons')] if exe else []))
                        t0 = time.monotonic()
                        p = subprocess.Popen(command(editor, root, exe, path), env=env, cwd=root,
                                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                             start_new_session=True)
                        ok = wait_for_title(display, name, p)
                        t = time.monotonic() - t0
                        if a.shot and ok and r == a.runs:
                            time.sleep(1.0)
                            subprocess.run(['import', '-window', 'root', '%s-%s-%s-%s.png' % (a.shot, case, editor, name)],
                                           env=env, capture_output=True)
                        stop(p)
                        if not ok:
                            print('%s %s %s run %d: no window named the file' % (case, editor, name, r), flush=True)
                            break
                        if r > 0:
                            times.append(t)
                            print('%s %s %s run %d: %.3f s' % (case, editor, name, r, t), flush=True)
                        time.sleep(0.3)
                    if times:
                        results[(case, editor, name)] = times
                    for root, _, _ in roots:
                        shutil.rmtree(root, ignore_errors=True)
        print('median of %d runs, exec until the title names the file:' % a.runs)
        for (case, editor, name), times in results.items():
            print('  %-5s %-9s %-16s %.3f s  (%s)' % (case, editor, name, statistics.median(times),
                                                       ', '.join('%.3f' % t for t in times)))
    finally:
        for p in (wm, xvfb):
            if p:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()


if __name__ == '__main__':
    main()
