// Benchmark of the page's engine in the real web view (or in Chromium with
// HS_E2E_TARGET=chromium): one deriveKey (median of 20), encryptFile and decryptFile of 1, 64 and
// 256 MiB (median wall time), and for 256 MiB the peak resident memory of the web process (and
// of the network process, which holds the data of in-memory Blobs in WebKit). Reports figures;
// asserts nothing.
//
//   HS_SHELL_BINARY=build/shell/helion-shield node bench/run.mjs bench/engine-webview.ts
import {
  closeSync,
  mkdtempSync,
  openSync,
  readdirSync,
  readFileSync,
  rmSync,
  writeFileSync,
  writeSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { randomBytes } from 'node:crypto';
import { scriptBundle } from '../e2e/lib/bundle.ts';
import { openApp, target, type AppSession } from '../e2e/lib/session.ts';
import { median } from './median.ts';

const MiB = 1024 * 1024;
const SIZES = [
  { mib: 1, runs: 7 },
  { mib: 64, runs: 3 },
  { mib: 256, runs: 3 },
];

const round = (ms: number) => Math.round(ms * 10) / 10;

const pageBundle = () => scriptBundle('bench/engine-page.ts', 'HelionBench');

/** WebKit's web and network processes of the program on `display`, by command name. */
function helperProcesses(display: string): Map<string, number> {
  const found = new Map<string, number>();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const name = readFileSync(`/proc/${entry}/comm`, 'utf8').trim();
      if (!name.startsWith('WebKit') || name.startsWith('WebKitWebDriver')) continue;
      const env = readFileSync(`/proc/${entry}/environ`, 'utf8').split('\0');
      if (env.includes(`DISPLAY=${display}`)) found.set(name, Number(entry));
    } catch {
      // gone, or not ours
    }
  }
  return found;
}

/** Peak resident set (VmHWM) in MiB since the last reset. */
function peakMiB(pid: number): number {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  const kb = Number(/VmHWM:\s+(\d+)/.exec(status)?.[1] ?? NaN);
  return Math.round(kb / 1024);
}
/** Resident set (VmRSS) in MiB now. */
function residentMiB(pid: number): number {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  return Math.round(Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? NaN) / 1024);
}
function resetPeak(pid: number): void {
  writeFileSync(`/proc/${pid}/clear_refs`, '5');
}

/** A file of `size` bytes: one random 64 KiB block, repeated. */
function writeFile(dir: string, size: number): string {
  const path = join(dir, `bench-${size}.bin`);
  const block = randomBytes(65536);
  const fd = openSync(path, 'w');
  for (let at = 0; at < size; at += block.length)
    writeSync(fd, block, 0, Math.min(block.length, size - at));
  closeSync(fd);
  return path;
}

type Call = <T>(fn: string, ...args: unknown[]) => Promise<T>;

/** A fresh program (or browser) with the bench bundle injected, so runs do not share garbage. */
async function withSession<T>(
  bundle: string,
  work: (app: AppSession, call: Call, helpers: Map<string, number>) => Promise<T>,
): Promise<T> {
  const app = await openApp();
  try {
    await app.driver.setTimeouts({ script: 600_000 });
    const call: Call = (fn, ...args) => app.driver.evaluate(fn, ...args);
    await app.driver.execute(bundle);
    await call('async () => helionBench.addInput()');
    const helpers = app.display ? helperProcesses(app.display) : new Map<string, number>();
    return await work(app, call, helpers);
  } finally {
    await app.close();
  }
}

async function main() {
  const dir = mkdtempSync(join(tmpdir(), 'hs-bench-'));
  const bundle = await pageBundle();
  const report: Record<string, unknown> = { target, date: new Date().toISOString() };
  try {
    const derive = await withSession(bundle, (_, call) =>
      call<number[]>('async (n) => helionBench.derive(n)', 20),
    );
    report.deriveKeyMedianMs = round(median(derive));
    console.log(`deriveKey (100000 iterations): median ${round(median(derive))} ms of 20`);

    for (const { mib, runs } of SIZES) {
      const path = writeFile(dir, mib * MiB);
      report[`${mib}MiB`] = await withSession(bundle, async (app, call, helpers) => {
        const baseline = Object.fromEntries(
          [...helpers].map(([name, pid]) => [name, residentMiB(pid)]),
        );
        await app.driver.sendKeys(await app.driver.find('#bench-file'), path);
        await call('async () => helionBench.takeChosen()');
        const encrypt: number[] = [];
        const decrypt: number[] = [];
        const peaks: Record<string, number[]> = {};
        const sampled = async (phase: string, fn: string) => {
          for (const pid of helpers.values()) resetPeak(pid);
          const ms = await call<number>(fn);
          for (const [name, pid] of helpers) (peaks[`${phase} ${name}`] ??= []).push(peakMiB(pid));
          return ms;
        };
        for (let i = 0; i < runs; i++) {
          encrypt.push(await sampled('encrypt', 'async () => helionBench.encrypt()'));
          decrypt.push(await sampled('decrypt', 'async () => helionBench.decrypt()'));
        }
        console.log(
          `${mib} MiB: encryptFile median ${round(median(encrypt))} ms, decryptFile median ${round(median(decrypt))} ms (${runs} runs)`,
        );
        const peakResident = Object.fromEntries(
          Object.entries(peaks).map(([k, v]) => [k, Math.max(...v)]),
        );
        if (mib === 256) {
          for (const [name, rss] of Object.entries(baseline))
            console.log(`  resident before choosing the file, ${name}: ${rss} MiB`);
          for (const [k, v] of Object.entries(peaks))
            console.log(`  peak resident, ${k}: ${v.join(', ')} MiB (run by run)`);
        }
        return {
          encryptMedianMs: round(median(encrypt)),
          decryptMedianMs: round(median(decrypt)),
          runs,
          ...(mib === 256 ? { residentBeforeMiB: baseline, peakResidentMiB: peakResident } : {}),
        };
      });
      rmSync(path);
    }
    report.loadAverage = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
    console.log(JSON.stringify(report));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

await main();
