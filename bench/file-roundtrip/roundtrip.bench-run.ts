// Files of 64 and 256 MiB through the real program: the time from pressing the primary button to
// the result area (the workspace's fixed pause of 800 or 850 ms included), and the web process's
// peak resident memory during each operation as a multiple of the file size: the whole peak, and
// its growth over the size just before the button was pressed; and the web process's CPU time
// during each operation. Prints figures; asserts only that every round trip came back exact.
//
//   HS_SHELL_BINARY=build/shell/helion-shield \
//     npx vitest run --config bench/file-roundtrip/vitest.config.ts
//
// Optional: HS_BENCH_RUNS (default 3), HS_BENCH_SIZES_MIB (default "64,256").

import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { openApp, type AppSession } from '../../e2e/lib/session.ts';
import { roundTripThroughPage, sha256File, writeRandomFile } from '../../e2e/lib/files.ts';
import { startFrames } from '../../e2e/lib/workspace.ts';
import { median } from '../median.ts';

const RUNS = Number(process.env.HS_BENCH_RUNS ?? 3);
const SIZES = (process.env.HS_BENCH_SIZES_MIB ?? '64,256').split(',').map(Number);
const MIB = 1 << 20;

const homeOf = (pid: string) =>
  readFileSync(`/proc/${pid}/environ`, 'utf8')
    .split('\0')
    .find((e) => e.startsWith('HOME='));

/** The WebKit web process of this session: a child of the program that runs with our HOME. */
function webProcess(home: string): number {
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      // The kernel keeps 15 characters of a command name: "WebKitWebProces".
      if (!readFileSync(`/proc/${entry}/comm`, 'utf8').startsWith('WebKitWebProc')) continue;
      const parent = /^PPid:\s+(\d+)/m.exec(readFileSync(`/proc/${entry}/status`, 'utf8'))![1];
      if (homeOf(parent) === `HOME=${home}`) return Number(entry);
    } catch {
      // The process ended while we looked.
    }
  }
  throw new Error('no web process found');
}

/** The process's CPU time so far (user + system), in milliseconds. */
function cpuMs(pid: number): number {
  const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  // utime and stime are fields 14 and 15 of the whole line, in clock ticks of 10 ms.
  return (Number(fields[11]) + Number(fields[12])) * 10;
}

function kib(pid: number, field: 'VmHWM' | 'VmRSS'): number {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  const match = new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(status);
  if (!match) throw new Error(`${field} missing`);
  return Number(match[1]);
}

let app: AppSession;
let work: string;

beforeAll(async () => {
  work = mkdtempSync(join(tmpdir(), 'hs-bench-'));
  app = await openApp();
  await startFrames(app);
  await app.driver.setTimeouts({ script: 1_800_000 });
});
afterAll(async () => {
  await app?.close();
  rmSync(work, { recursive: true, force: true });
});

it('file round trips through the program', async () => {
  const pid = webProcess(dirname(app.downloads));
  const rows: Record<string, string | number>[] = [];
  for (const mib of SIZES) {
    const samples: {
      enc: number;
      dec: number;
      encGrowth: number;
      decGrowth: number;
      encPeak: number;
      decPeak: number;
      encCpu: number;
      decCpu: number;
    }[] = [];
    for (let run = 1; run <= RUNS; run++) {
      const source = join(work, `bench-${mib}-${run}.bin`);
      writeRandomFile(source, mib * MIB);
      const growth: Record<string, number> = {};
      const peak: Record<string, number> = {};
      const baseline: Record<string, number> = {};
      const cpu: Record<string, number> = {};
      const trip = await roundTripThroughPage(app, source, 'benchmark password 1', {
        before(phase) {
          // Reset the peak to the present size, so each figure covers one operation only.
          writeFileSync(`/proc/${pid}/clear_refs`, '5');
          baseline[phase] = kib(pid, 'VmRSS');
          cpu[phase] = cpuMs(pid);
        },
        after(phase) {
          peak[phase] = kib(pid, 'VmHWM');
          growth[phase] = peak[phase] - baseline[phase];
          cpu[phase] = cpuMs(pid) - cpu[phase];
        },
      });
      expect(await sha256File(trip.restoredPath)).toBe(await sha256File(source));
      samples.push({
        enc: trip.encryptMs,
        dec: trip.decryptMs,
        encGrowth: growth.encrypt / 1024 / mib,
        decGrowth: growth.decrypt / 1024 / mib,
        encPeak: peak.encrypt / 1024 / mib,
        decPeak: peak.decrypt / 1024 / mib,
        encCpu: cpu.encrypt,
        decCpu: cpu.decrypt,
      });
      for (const p of [source, trip.containerPath, trip.restoredPath]) rmSync(p, { force: true });
    }
    rows.push({
      'size (MiB)': mib,
      runs: RUNS,
      'encrypt ms (median)': Math.round(median(samples.map((s) => s.enc))),
      'decrypt ms (median)': Math.round(median(samples.map((s) => s.dec))),
      'encrypt peak ×size': median(samples.map((s) => s.encPeak)).toFixed(2),
      'encrypt growth ×size': median(samples.map((s) => s.encGrowth)).toFixed(2),
      'decrypt peak ×size': median(samples.map((s) => s.decPeak)).toFixed(2),
      'decrypt growth ×size': median(samples.map((s) => s.decGrowth)).toFixed(2),
      'all encrypt ms': samples.map((s) => Math.round(s.enc)).join(' '),
      'all decrypt ms': samples.map((s) => Math.round(s.dec)).join(' '),
      'web process CPU ms, encrypt': samples.map((s) => s.encCpu).join(' '),
      'web process CPU ms, decrypt': samples.map((s) => s.decCpu).join(' '),
    });
  }
  console.table(rows);
});
