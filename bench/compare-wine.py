#!/usr/bin/env python3
"""Times hshield.exe under wine beside the Linux hshield on the same files in /dev/shm.

Usage: bench/compare-wine.py [--linux PATH] [--exe PATH] [SIZE_MIB ...]   (default sizes: 512)

Defaults: build/cli/hshield and build-windows/cli/hshield.exe, run through that build's wine.sh
(its own prefix). The wine server is started and warmed first (`wineserver -p`, one
`wine cmd /c exit`); every run of hshield.exe still pays wine's start of a program, so the median
time of `hshield.exe --version` is printed as that fixed cost, and the ratios are given with and
without it. Per size: median wall time of BENCH_RUNS runs (default 5) of `encrypt` and `decrypt`
by each, MB/s, the ratio wine/Linux; every round trip is checked with `cmp` (a difference
is printed and ends the script with 1). BENCH_DIR picks
another folder for the files. Figures only.

Peak RSS: on Linux the tool's VmHWM, as compare.py reads it. Under wine the program runs in the
`wine64` process that the wrapper execs into, so its VmHWM is read the same way, but it counts
wine's own libraries too (the `--version` line shows that floor), and the wine server's memory
is elsewhere.

Decryption differs by design: on Linux the result is an unnamed file in the destination folder,
read once; Windows has no unnamed files, so the container is first checked whole writing nothing,
then decrypted again into a hidden temporary: it reads the container twice, and the decrypt ratio
includes that second pass. When the Linux build reads the test switches (HS_AUTOMATION, as
build/ is configured), a third row runs the Linux hshield with HSHIELD_TEST_NO_TMPFILE=1: it then
takes the same paths as Windows (a hidden temporary for a container, two passes to decrypt), and
"× same path" sets wine's time, less its start, against that row, which leaves wine's own cost.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

# compare.py reads BENCH_RUNS when imported; this bench takes 5 runs unless told otherwise.
os.environ.setdefault("BENCH_RUNS", "5")
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compare  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def warm_wine(build, wine_sh):
    # The server outlives this script (as in the Windows lane), in a session of its own and with
    # no descriptor of ours, so that no pipe of the caller stays open behind it.
    env = dict(os.environ, WINEPREFIX=os.path.join(build, "wineprefix"), WINEDEBUG="-all")
    quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-p"], env=env, start_new_session=True, **quiet)
    subprocess.run([wine_sh, "cmd", "/c", "exit"], timeout=120, **quiet)


def remove(path):
    if os.path.exists(path):
        os.remove(path)


def automation_build(linux):
    cache = os.path.join(os.path.dirname(os.path.dirname(linux)), "CMakeCache.txt")
    try:
        with open(cache) as f:
            return any(line.strip() == "HS_AUTOMATION:BOOL=ON" for line in f)
    except OSError:
        return False


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--linux", default=os.path.join(ROOT, "build/cli/hshield"))
    parser.add_argument("--exe", default=os.path.join(ROOT, "build-windows/cli/hshield.exe"))
    parser.add_argument("sizes", nargs="*", type=int, default=[512], metavar="SIZE_MIB")
    args = parser.parse_args()
    linux, exe = os.path.abspath(args.linux), os.path.abspath(args.exe)
    build = os.path.dirname(os.path.dirname(exe))
    wine_sh = os.path.join(build, "wine.sh")
    for path in (linux, exe, wine_sh):
        if not os.path.exists(path):
            print(f"compare-wine.py: {path} is missing (build it first)", file=sys.stderr)
            return 2

    systems = {"Linux": [linux]}
    if automation_build(linux):
        systems["Linux, named"] = ["env", "HSHIELD_TEST_NO_TMPFILE=1", linux]
    systems["wine"] = [wine_sh, exe]
    wine_version = subprocess.run(["wine", "--version"], capture_output=True,
                                  text=True).stdout.strip()
    load_before = os.getloadavg()
    warm_wine(build, wine_sh)
    work = tempfile.mkdtemp(prefix="hshield-bench-wine-",
                            dir=os.environ.get("BENCH_DIR", "/dev/shm"))
    here = os.getcwd()
    # Relative names: hshield.exe reads a Unix absolute path as one on wine's current drive.
    os.chdir(work)
    rows = []
    try:
        with open("pw", "w") as f:
            f.write(compare.PASSWORD + "\n")
        start = {name: compare.median_run(lambda cmd=cmd: compare.timed(cmd + ["--version"]))
                 for name, cmd in systems.items()}
        for mib in args.sizes:
            with open("in.bin", "wb") as f:
                for _ in range(mib):
                    f.write(os.urandom(1 << 20))
            for name, cmd in systems.items():
                sealed, opened = f"{len(rows)}.hshield", f"{len(rows)}.out"
                # Each run writes a new file rather than freeing the last run's in its own time.
                enc = compare.median_run(
                    lambda: compare.timed(cmd + ["encrypt", "-f", "--password-file", "pw", "-o",
                                                 sealed, "in.bin"]),
                    lambda: remove(sealed))
                dec = compare.median_run(
                    lambda: compare.timed(cmd + ["decrypt", "-f", "--password-file", "pw", "-o",
                                                 opened, sealed]),
                    lambda: remove(opened))
                same = subprocess.run(["cmp", "in.bin", opened]).returncode == 0
                rows.append((mib, name, enc, dec, same))
                remove(sealed)
                remove(opened)
            os.remove("in.bin")
    finally:
        os.chdir(here)
        shutil.rmtree(work, ignore_errors=True)

    fixed = start["wine"][0]
    print(f"{time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}, {wine_version}, "
          f"medians of {compare.RUNS} runs, files in {os.path.dirname(work)}")
    print(f"start of a program (--version): Linux {start['Linux'][0] * 1000:.1f} ms "
          f"(peak RSS {start['Linux'][1]:.1f} MiB), wine {fixed * 1000:.1f} ms "
          f"(peak RSS {start['wine'][1]:.1f} MiB)")
    print(f"{'MiB':>5} {'op':<8} {'system':<13} {'s':>7} {'less start':>10} {'MB/s':>6} "
          f"{'RSS':>7} {'× Linux':>8} {'× same path':>11}  round trip")
    for mib in args.sizes:
        mb = mib * 1048576 / 1e6
        for op, i in (("encrypt", 2), ("decrypt", 3)):
            times = {r[1]: r[i][0] for r in rows if r[0] == mib}
            same_path = times.get("Linux, named", times["Linux"])
            for row in (r for r in rows if r[0] == mib):
                name, (t, rss, _), same = row[1], row[i], row[4]
                less = t - fixed if name == "wine" else t
                ratio = f"{less / same_path:11.2f}" if name == "wine" else " " * 11
                trip = ("same" if same else "DIFFERENT") if op == "decrypt" else ""
                print(f"{mib:>5} {op:<8} {name:<13} {t:7.3f} {less:10.3f} {mb / t:6.0f} "
                      f"{rss:6.1f}M {t / times['Linux']:8.2f} {ratio}  {trip}")
    print("× Linux = wall time divided by the Linux hshield's; × same path = the time less wine's "
          "start of a program divided by that of the Linux hshield on the same path "
          "(\"Linux, named\": no unnamed files, as on Windows). RSS = peak resident set "
          "(under wine, wine's own libraries included).")
    print("load average before:", " ".join(f"{x:.2f}" for x in load_before),
          "after:", " ".join(f"{x:.2f}" for x in os.getloadavg()))
    return 0 if all(r[4] for r in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
