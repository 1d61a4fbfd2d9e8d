#!/usr/bin/env python3
"""Idle CPU of each process of the window program, under Xvfb (software GL, no window manager).

Starts the program with a fresh HOME, lets start-up settle, then reads each process's CPU time
(utime + stime from /proc) over a window of seconds in three states: shown and focused but
untouched ("at rest"), with the pointer moving over it ("in use": the decorative loops run), and
with the pointer still moving over it after another X window has taken the input focus
("unfocused"). Figures are percent of one core,
per process (the shell, the web process, the network process), the median over the runs. Nothing
is asserted.

    python3 bench/idle/idle_cpu.py BUILD_DIR/shell/helion-shield [--runs 3] [--settle 15] [--window 10]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'coldstart'))
from coldstart import end_program, program_env, start_xvfb  # noqa: E402

TICKS = os.sysconf('SC_CLK_TCK')


def descendants(root):
    """Maps pid -> (command name, CPU seconds) for `root` and every process below it."""
    table = {}
    for entry in os.listdir('/proc'):
        if not entry.isdigit():
            continue
        try:
            with open(f'/proc/{entry}/stat', encoding='ascii', errors='replace') as stat:
                text = stat.read()
        except OSError:
            continue
        name = text[text.index('(') + 1:text.rindex(')')]
        fields = text[text.rindex(')') + 2:].split()
        table[int(entry)] = (int(fields[1]), name, (int(fields[11]) + int(fields[12])) / TICKS)
    found, frontier = {}, [root]
    while frontier:
        pid = frontier.pop()
        if pid in table:
            found[pid] = (table[pid][1], table[pid][2])
            frontier.extend(p for p, row in table.items() if row[0] == pid)
    return found


def role(pid, name, root):
    # Command names are cut to 15 characters: "WebKitWebProces", "WebKitNetworkPr".
    if pid == root:
        return 'shell'
    if name.startswith('WebKitWebProc'):
        return 'web'
    if name.startswith('WebKitNetwork'):
        return 'network'
    return None


def cpu_over(root, seconds):
    """Percent of one core used by each role over `seconds`."""
    before, start = descendants(root), time.monotonic()
    time.sleep(seconds)
    after, elapsed = descendants(root), time.monotonic() - start
    use = {}
    for pid, (name, cpu) in after.items():
        key = role(pid, name, root)
        if key is None:
            continue
        spent = cpu - (before[pid][1] if pid in before else 0.0)
        use[key] = use.get(key, 0.0) + 100.0 * spent / elapsed
    return use


def run_helper(helper, mode, env):
    process = subprocess.Popen([helper, mode], env=env, stdout=subprocess.PIPE)
    process.stdout.readline()
    return process


def stop(process):
    process.kill()
    process.wait()


def one_run(binary, helper, display, settle, window, reduced_motion):
    home = tempfile.mkdtemp(prefix='hs-idle-home-')
    env = program_env(display, home)
    if reduced_motion:
        # WebKitGTK answers prefers-reduced-motion from GTK's animation setting.
        os.makedirs(os.path.join(home, '.config', 'gtk-3.0'))
        with open(os.path.join(home, '.config', 'gtk-3.0', 'settings.ini'), 'w',
                  encoding='ascii') as settings:
            settings.write('[Settings]\ngtk-enable-animations=0\n')
    program = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        time.sleep(settle)
        if program.poll() is not None:
            sys.exit(f'idle: {binary} ended during start-up')
        at_rest = cpu_over(program.pid, window)
        mover = run_helper(helper, 'move', env)
        try:
            time.sleep(1)
            in_use = cpu_over(program.pid, window)
            # The pointer keeps moving over the window while another one holds the focus.
            thief = run_helper(helper, 'focus', env)
            try:
                time.sleep(1)
                unfocused = cpu_over(program.pid, window)
            finally:
                stop(thief)
        finally:
            stop(mover)
    finally:
        end_program(program)
        shutil.rmtree(home, ignore_errors=True)
    return at_rest, in_use, unfocused


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('program', help='the built program, e.g. build/shell/helion-shield')
    parser.add_argument('--runs', type=int, default=3)
    parser.add_argument('--settle', type=float, default=15.0,
                        help='seconds from exec before the first window of measurement')
    parser.add_argument('--window', type=float, default=10.0, help='seconds measured per state')
    parser.add_argument('--reduced-motion', action='store_true',
                        help='start the program with GTK animations off (prefers-reduced-motion)')
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    if not os.access(program, os.X_OK):
        sys.exit(f'idle: {program} is not an executable')

    with tempfile.TemporaryDirectory(prefix='hs-idle-') as folder:
        helper = os.path.join(folder, 'x_helper')
        subprocess.run(['cc', '-O2', os.path.join(HERE, 'x_helper.c'), '-o', helper, '-lX11'],
                       check=True)
        xvfb, display = start_xvfb()
        try:
            load_before = os.getloadavg()
            runs = [one_run(program, helper, display, args.settle, args.window, args.reduced_motion)
                    for _ in range(args.runs)]
            load_after = os.getloadavg()
        finally:
            xvfb.terminate()
            xvfb.wait()

    print(f'idle CPU, % of one core, {args.runs} runs, {args.window:.0f} s windows after '
          f'{args.settle:.0f} s of start-up, Xvfb 1920x1080, {os.cpu_count()} CPUs')
    print(f'load average (1/5/15 min) before: {" ".join(f"{x:.2f}" for x in load_before)}, '
          f'after: {" ".join(f"{x:.2f}" for x in load_after)}')
    print(f'{"state":12}{"shell":>10}{"web":>10}{"network":>10}   per run (web)')
    for index, state in enumerate(('at rest', 'in use', 'unfocused')):
        cells = ''.join(
            f'{statistics.median(run[index].get(key, 0.0) for run in runs):10.1f}'
            for key in ('shell', 'web', 'network'))
        per_run = ' '.join(f'{run[index].get("web", 0.0):.1f}' for run in runs)
        print(f'{state:12}{cells}   {per_run}')


if __name__ == '__main__':
    main()
