#!/usr/bin/env python3
"""Cold start of the program against a bare WebKit2GTK window (the floor), under Xvfb.

Each run starts a fresh process with a fresh HOME (no WebKit caches) on one shared Xvfb display
and times from just before exec to the moment the page's content has been painted, as reported by
the first-render probe (a GTK module given through GTK_MODULES, see first_render_probe.c). Runs of
the program and of the floor alternate so that both see the same machine load. The files the
operating system caches stay warm after the first run: these are cold process starts, not cold
disk reads. Figures are reported, never checked.

    python3 bench/coldstart/coldstart.py BUILD_DIR/shell/helion-shield [--runs 10]
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TIMEOUT_S = 60


def pkg_config(*args):
    return subprocess.run(['pkg-config', *args, 'webkit2gtk-4.1', 'gtk+-3.0'], check=True,
                          capture_output=True, text=True).stdout.split()


def build(folder):
    """Compiles the floor and the probe into `folder`; nothing of them is part of the product."""
    cflags, libs = pkg_config('--cflags'), pkg_config('--libs')
    floor = os.path.join(folder, 'floor')
    probe = os.path.join(folder, 'libfirst-render-probe.so')
    subprocess.run(['cc', '-O2', *cflags, os.path.join(HERE, 'floor.c'), '-o', floor, *libs],
                   check=True)
    subprocess.run(['cc', '-O2', '-shared', '-fPIC', *cflags,
                    os.path.join(HERE, 'first_render_probe.c'), '-o', probe, *libs], check=True)
    return floor, probe


def start_xvfb():
    for number in range(140, 200):
        if os.path.exists(f'/tmp/.X11-unix/X{number}') or os.path.exists(f'/tmp/.X{number}-lock'):
            continue
        xvfb = subprocess.Popen(['Xvfb', f':{number}', '-screen', '0', '1920x1080x24',
                                 '-nolisten', 'tcp'], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if os.path.exists(f'/tmp/.X11-unix/X{number}'):
                return xvfb, f':{number}'
            if xvfb.poll() is not None:
                break
            time.sleep(0.05)
        xvfb.kill()
        xvfb.wait()
    sys.exit('coldstart: could not start Xvfb')


def program_env(display, home):
    """The environment of a program started on `display` with `home` as its fresh HOME."""
    env = {k: v for k, v in os.environ.items() if k not in ('WAYLAND_DISPLAY', 'GTK_MODULES')}
    env.update(DISPLAY=display, GDK_BACKEND='x11', HOME=home,
               XDG_CONFIG_HOME=os.path.join(home, '.config'),
               XDG_DATA_HOME=os.path.join(home, '.local', 'share'),
               XDG_CACHE_HOME=os.path.join(home, '.cache'))
    return env


def end_program(program):
    """Ends a program started with start_new_session, with the web processes in its group."""
    try:
        os.killpg(program.pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    try:
        program.wait(timeout=10)
    except subprocess.TimeoutExpired:
        os.killpg(program.pid, signal.SIGKILL)
        program.wait()


def one_run(binary, probe, display):
    """Returns the probe's marks (gtk, started, finished, content, frame, render) in milliseconds
    after exec."""
    home = tempfile.mkdtemp(prefix='hs-coldstart-home-')
    report = os.path.join(home, 'first-render')
    env = program_env(display, home)
    env.update(GTK_MODULES=probe, HS_COLDSTART_REPORT=report)
    start = time.monotonic_ns()
    program = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, start_new_session=True)
    marks = {}
    try:
        deadline = time.monotonic() + TIMEOUT_S
        while 'render' not in marks:
            if time.monotonic() > deadline or program.poll() is not None:
                err = program.stderr.read().decode(errors='replace') if program.poll() else ''
                sys.exit(f'coldstart: {binary} gave no first render ({err.strip()[:300]})')
            time.sleep(0.01)
            if os.path.exists(report):
                with open(report, encoding='ascii') as lines:
                    for line in lines:
                        name, _, value = line.partition(' ')
                        if value.strip():
                            marks[name] = int(value)
    finally:
        end_program(program)
        program.stderr.close()
        shutil.rmtree(home, ignore_errors=True)
    return {name: (at - start) / 1e6 for name, at in marks.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('program', help='the built program, e.g. build/shell/helion-shield')
    parser.add_argument('--runs', type=int, default=10)
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    if not os.access(program, os.X_OK):
        sys.exit(f'coldstart: {program} is not an executable')

    with tempfile.TemporaryDirectory(prefix='hs-coldstart-') as folder:
        floor, probe = build(folder)
        xvfb, display = start_xvfb()
        try:
            # One unmeasured start each, so both find the same files in the operating system's cache.
            one_run(program, probe, display)
            one_run(floor, probe, display)
            load_before = os.getloadavg()
            figures = {'program': [], 'floor': []}
            for _ in range(args.runs):
                figures['program'].append(one_run(program, probe, display))
                figures['floor'].append(one_run(floor, probe, display))
            load_after = os.getloadavg()
        finally:
            xvfb.terminate()
            xvfb.wait()

    print(f'cold start to first render, {args.runs} runs each, Xvfb 1920x1080, '
          f'{os.cpu_count()} CPUs')
    print(f'load average (1/5/15 min) before: {load_before[0]:.2f} {load_before[1]:.2f} '
          f'{load_before[2]:.2f}, after: {load_after[0]:.2f} {load_after[1]:.2f} {load_after[2]:.2f}')
    marks = ('gtk', 'started', 'finished', 'content', 'frame', 'render')
    print(f'{"median ms":10}' + ''.join(f'{m:>10}' for m in marks) + f'{"render min":>12}'
          f'{"render max":>12}')
    for name, runs in figures.items():
        medians = ''.join(f'{statistics.median(r.get(m, float("nan")) for r in runs):10.0f}'
                          for m in marks)
        render = [r['render'] for r in runs]
        print(f'{name:10}{medians}{min(render):12.0f}{max(render):12.0f}')
    ratio = statistics.median(r['render'] for r in figures['program']) / statistics.median(
        r['render'] for r in figures['floor'])
    print(f'program / floor (render medians): {ratio:.2f}')
    for name, runs in figures.items():
        print(f'{name} runs (render ms):', ' '.join(f'{r["render"]:.0f}' for r in runs))

if __name__ == '__main__':
    main()
