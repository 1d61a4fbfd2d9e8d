#!/usr/bin/env python3
"""Times `hshield encrypt`/`decrypt` against other encryption tools on the same machine in one run.

Usage: bench/compare.py PATH/TO/hshield [SIZE_MIB ...]   (default sizes: 64)

Reports, per tool and size: median wall time of BENCH_RUNS runs (default 3), MB/s, peak RSS
(VmHWM) and the ratio of each tool's time to hshield's. A plain copy (`cp` of the input and of
hshield's container) is the floor the disk sets. BENCH_TOOLS, a comma-separated list
(e.g. "cp,age"), limits the other tools; hshield always runs. Tools that are not installed are
skipped. Figures only.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

PASSWORD = "bench password 7!"
RUNS = int(os.environ.get("BENCH_RUNS", "3"))
ONLY = [t for t in os.environ.get("BENCH_TOOLS", "").split(",") if t]


def hiwater_mib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return 0.0


def timed(cmd, stdin=None, stdout=None):
    # Peak RSS is read from /proc (VmHWM, which only grows) while the tool runs: rusage from
    # wait4 would carry this Python process's own peak across the exec.
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdin=stdin, stdout=stdout or subprocess.DEVNULL,
                            stderr=subprocess.PIPE)
    # CPU time (user + system, all threads) does come from wait4: on a shared machine it varies
    # far less than the wall time.
    peak = 0.0
    while True:
        pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
        if pid == proc.pid:
            break
        peak = max(peak, hiwater_mib(proc.pid))
        time.sleep(0.002)
    wall = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    if proc.returncode != 0:
        raise RuntimeError(f"{cmd[0]} failed: {err.strip()}")
    return wall, peak, usage.ru_utime + usage.ru_stime


def wanted(tool):
    return (not ONLY or tool in ONLY) and shutil.which(tool.split()[0])


def median_run(make_cmd, setup=None):
    walls, cpus, rss = [], [], 0.0
    for _ in range(RUNS):
        if setup:
            setup()
        wall, peak, cpu = make_cmd()
        walls.append(wall)
        cpus.append(cpu)
        rss = max(rss, peak)
    return statistics.median(walls), rss, statistics.median(cpus)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    hshield = os.path.abspath(sys.argv[1])
    sizes = [int(s) for s in sys.argv[2:]] or [64]
    work = tempfile.mkdtemp(prefix="hshield-bench-", dir=os.environ.get("BENCH_DIR"))
    pw = os.path.join(work, "pw")
    with open(pw, "w") as f:
        f.write(PASSWORD + "\n")
    rows = []
    try:
        for mib in sizes:
            src = os.path.join(work, f"in-{mib}.bin")
            with open(src, "wb") as f:
                for _ in range(mib):
                    f.write(os.urandom(1 << 20))
            out = os.path.join(work, "out")
            os.makedirs(out, exist_ok=True)

            def clean():
                for name in os.listdir(out):
                    os.remove(os.path.join(out, name))

            tools = {}
            enc = os.path.join(work, "c.hshield")
            tools["hshield"] = (
                lambda: timed([hshield, "encrypt", "-f", "--password-file", pw, "-o", enc, src]),
                lambda: timed([hshield, "decrypt", "-f", "--password-file", pw, "-C", out, enc]))
            if wanted("cp"):
                tools["cp"] = (
                    lambda: timed(["cp", src, os.path.join(work, "copy")]),
                    lambda: timed(["cp", enc, os.path.join(out, "o")]))
            if wanted("openssl enc"):
                ossl = os.path.join(work, "c.ossl")
                tools["openssl enc"] = (
                    lambda: timed(["openssl", "enc", "-aes-256-ctr", "-pbkdf2", "-iter", "100000",
                                   "-pass", "file:" + pw, "-in", src, "-out", ossl]),
                    lambda: timed(["openssl", "enc", "-d", "-aes-256-ctr", "-pbkdf2", "-iter",
                                   "100000", "-pass", "file:" + pw, "-in", ossl, "-out",
                                   os.path.join(out, "o")]))
            if wanted("gpg"):
                gpgf = os.path.join(work, "c.gpg")
                home = os.path.join(work, "gnupg")
                os.makedirs(home, mode=0o700, exist_ok=True)
                base = ["gpg", "--homedir", home, "--batch", "--yes", "--pinentry-mode", "loopback",
                        "--passphrase-file", pw]
                tools["gpg"] = (
                    lambda: timed(base + ["--symmetric", "--cipher-algo", "AES256",
                                          "--compress-algo", "none", "-o", gpgf, src]),
                    lambda: timed(base + ["-d", "-o", os.path.join(out, "o"), gpgf]))
            if wanted("age") and shutil.which("age-keygen"):
                key = os.path.join(work, "age.key")
                if not os.path.exists(key):
                    subprocess.run(["age-keygen", "-o", key], check=True, capture_output=True)
                recipient = subprocess.run(["age-keygen", "-y", key], check=True,
                                           capture_output=True, text=True).stdout.strip()
                agef = os.path.join(work, "c.age")
                tools["age"] = (
                    lambda: timed(["age", "-r", recipient, "-o", agef, src]),
                    lambda: timed(["age", "-d", "-i", key, "-o", os.path.join(out, "o"), agef]))
            if wanted("7zz"):
                sz = os.path.join(work, "c.7z")

                def seven_encrypt():
                    if os.path.exists(sz):
                        os.remove(sz)  # 7zz would add to the archive
                    return timed(["7zz", "a", "-mhe=on", "-mx=0", "-p" + PASSWORD, sz, src])

                tools["7zz"] = (
                    seven_encrypt,
                    lambda: timed(["7zz", "x", "-y", "-p" + PASSWORD, "-o" + out, sz]))

            made = {"hshield": enc, "cp": os.path.join(work, "copy"), "age": os.path.join(work, "c.age"),
                    "gpg": os.path.join(work, "c.gpg"), "openssl enc": os.path.join(work, "c.ossl")}

            for name, (encrypt, decrypt) in tools.items():
                # Each run writes a new file rather than freeing the last run's in its own time.
                e = median_run(encrypt, lambda: made.get(name) and os.path.exists(made[name])
                               and os.remove(made[name]))
                d = median_run(decrypt, clean)
                rows.append((mib, name, e, d))
            os.remove(src)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print(f"{'MiB':>5} {'tool':<12} {'enc s':>7} {'enc MB/s':>9} {'enc CPU':>8} {'enc RSS':>8} "
          f"{'enc ×':>6} {'dec s':>7} {'dec MB/s':>9} {'dec CPU':>8} {'dec RSS':>8} {'dec ×':>6}")
    for mib, name, (et, er, ec), (dt, dr, dc) in rows:
        ref = next(r for r in rows if r[0] == mib and r[1] == "hshield")
        mb = mib * 1048576 / 1e6
        print(f"{mib:>5} {name:<12} {et:7.3f} {mb / et:9.0f} {ec:7.3f}s {er:7.1f}M "
              f"{et / ref[2][0]:6.2f} {dt:7.3f} {mb / dt:9.0f} {dc:7.3f}s {dr:7.1f}M "
              f"{dt / ref[3][0]:6.2f}")
    print("× = the tool's wall time divided by hshield's (above 1: hshield is faster); "
          "CPU = user + system time of all its threads.")
    for mib, name, (et, _, _), (dt, _, _) in rows:
        if name == "cp":
            ref = next(r for r in rows if r[0] == mib and r[1] == "hshield")
            print(f"{mib} MiB: hshield takes {ref[2][0] / et:.2f}× a plain copy to encrypt, "
                  f"{ref[3][0] / dt:.2f}× to decrypt.")
    print("load average:", " ".join(f"{x:.2f}" for x in os.getloadavg()))

    # A short text: one whole process each, dominated by the one key derivation.
    text_runs, kdf_runs = [], []
    short = os.path.join(tempfile.gettempdir(), "hshield-bench-short.txt")
    pwfile = short + ".pw"
    with open(short, "w") as f:
        f.write("Attack at dawn.")
    with open(pwfile, "w") as f:
        f.write(PASSWORD + "\n")
    try:
        for _ in range(11):
            text_runs.append(timed([hshield, "encrypt-text", "--password-file", pwfile,
                                    "-i", short])[0])
            kdf_runs.append(timed(["openssl", "kdf", "-keylen", "32", "-kdfopt", "digest:SHA256",
                                   "-kdfopt", "pass:test", "-kdfopt", "salt:0123456789abcdef",
                                   "-kdfopt", "iter:100000", "PBKDF2"])[0])
    finally:
        os.remove(short)
        os.remove(pwfile)
    t, k = statistics.median(text_runs), statistics.median(kdf_runs)
    print(f"encrypt-text (short): {t * 1000:.1f} ms; openssl kdf PBKDF2 100000: {k * 1000:.1f} ms; "
          f"ratio {t / k:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
