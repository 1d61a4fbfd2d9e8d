// Large files through the window program's own engine, beside `hshield` on the same file in the
// same run. For each size: the window seals the file (chosen through the shell's chooser, answered
// by HS_TEST_CHOOSER_FILE), saves the container, then a second program opens that container and
// saves the restored file; `hshield encrypt` and `hshield decrypt` do the same. Figures:
//
//   click → result  from the press of the primary button to the result area, in the page, less
//                   the workspace's fixed pause (timing.ts), which runs before the job starts
//   save            from the press of the download button to the log's saved entry
//   rise            each process's highest Pss and Rss (sampled every 50 ms from the click to the
//                   saved entry) over its level just before the click (median of 10 readings)
//
// Prints figures; asserts only that the restored file is the source, byte for byte.
//
//   HS_SHELL_BINARY=$PWD/build/shell/helion-shield HS_CLI_BINARY=$PWD/build/cli/hshield \
//     npx vitest run --config bench/native-files/vitest.config.ts
//
// Optional: HS_BENCH_SIZES (default "1024,4096,8192s": MiB, "s" for a sparse file of holes),
// HS_BENCH_RUNS (default 1: each size that many times, one row per run),
// HS_BENCH_SAMPLE_MS (default 50: how often memory is read; reading smaps_rollup of the three
// processes this often takes CPU the job would have, so time with a large value, e.g. 2000),
// HS_BENCH_SOURCE_DIR (default /dev/shm: where the source files are made; the results land in the
// throw-away HOME's Downloads under the system's temporary folder, and hshield writes beside
// them on the same file system).

import { execFileSync } from 'node:child_process';
import {
  closeSync,
  ftruncateSync,
  mkdtempSync,
  openSync,
  renameSync,
  rmSync,
  statSync,
  writeFileSync,
} from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { writeRandomFile, timePrimaryButton } from '../../e2e/lib/files.ts';
import { CHOOSER_VARIABLE, chooseInWindow } from '../../e2e/lib/native.ts';
import { openApp, type AppSession } from '../../e2e/lib/session.ts';
import { openModule, startFrames, typePassword } from '../../e2e/lib/workspace.ts';
import {
  FILE_DECRYPT_PAUSE_MS,
  FILE_ENCRYPT_PAUSE_MS,
} from '../../web/src/workspace/state/timing.ts';
import { programProcesses, restingLevel, ROLES, samplePeaks, type Readings } from './memory.ts';

const MIB = 1 << 20;
const SIZES = (process.env.HS_BENCH_SIZES ?? '1024,4096,8192s').split(',').map((s) => ({
  mib: Number.parseInt(s, 10),
  sparse: s.endsWith('s'),
}));
const RUNS = Number(process.env.HS_BENCH_RUNS ?? 1);
const SOURCE_DIR = process.env.HS_BENCH_SOURCE_DIR ?? '/dev/shm';
const SAMPLE_MS = Number(process.env.HS_BENCH_SAMPLE_MS ?? 50);
const PASSWORD = 'benchmark password for large files';

function required(name: string): string {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set`);
  return value;
}

/** Milliseconds `hshield args...` takes, wall clock. */
function timeCli(...args: string[]): number {
  const start = performance.now();
  execFileSync(required('HS_CLI_BINARY'), args, { stdio: 'pipe' });
  return performance.now() - start;
}

/**
 * Presses the button `buttonText` from inside the page and resolves with the milliseconds until
 * the log's newest entry is `entry`; fails on a failed save. A mutation observer watches the log,
 * so nothing runs in the page while the shell saves.
 */
function timeSave(app: AppSession, buttonText: string, entry: string): Promise<number> {
  return app.driver.evaluate<number>(
    `(text, entry) => new Promise((resolve, reject) => {
       const log = document.querySelector('[role=log][aria-labelledby="activity-log-title"]');
       const items = () => [...log.querySelectorAll('li p')].map((p) => p.textContent);
       const before = items().length;
       const button = [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === text);
       let start = 0;
       const observer = new MutationObserver(() => {
         const seen = items();
         if (seen[0] === entry && seen.length !== before) resolve(performance.now() - start);
         else if (seen[0]?.startsWith('Download failed')) reject(new Error(seen[0]));
         else return;
         observer.disconnect();
       });
       observer.observe(log, { childList: true, subtree: true, characterData: true });
       start = performance.now();
       button.click();
     })`,
    buttonText,
    entry,
  );
}

interface Phase {
  clickMs: number;
  saveMs: number;
  idle: Readings;
  peak: Readings;
  samples: number;
}

/** One program whose chooser answers `chosen`: choose, type, press, save, with memory sampled. */
async function inWindow(
  chosen: string,
  name: string,
  kind: 'encrypt' | 'decrypt',
  saved: string,
): Promise<{ phase: Phase; app: AppSession }> {
  const app = await openApp({ env: { [CHOOSER_VARIABLE]: chosen } });
  try {
    await startFrames(app);
    await app.driver.setTimeouts({ script: 3_600_000 });
    const pids = programProcesses(app.programPid!);
    await openModule(app, kind === 'encrypt' ? 'Encrypt File' : 'Decrypt File');
    await chooseInWindow(
      app,
      `[data-testid=drop-zone-${kind === 'encrypt' ? 'cyan' : 'purple'}]`,
      name,
    );
    await typePassword(app, PASSWORD);
    const idle = await restingLevel(pids);
    const sampler = samplePeaks(pids, SAMPLE_MS);
    const result =
      kind === 'encrypt'
        ? 'section[aria-label="File Encryption Successful"]'
        : 'section[aria-label="File Decryption Successful"]';
    const press = kind === 'encrypt' ? 'ENCRYPT & DOWNLOAD' : 'DECRYPT & DOWNLOAD';
    const pause = kind === 'encrypt' ? FILE_ENCRYPT_PAUSE_MS : FILE_DECRYPT_PAUSE_MS;
    const clickMs = (await timePrimaryButton(app, press, result)) - pause;
    const download = kind === 'encrypt' ? 'DOWNLOAD CONTAINER' : 'DOWNLOAD FILE';
    const saveMs = await timeSave(app, download, `Download started for file: ${saved}`);
    const { samples, ...peak } = sampler.stop();
    return { phase: { clickMs, saveMs, idle, peak, samples }, app };
  } catch (e) {
    await app.close();
    throw e;
  }
}

const mib = (kib: number) => (kib / 1024).toFixed(1);

function memoryRows(size: string, kind: string, phase: Phase) {
  return ROLES.map((role) => ({
    size,
    op: kind,
    process: role,
    'idle Pss MiB': mib(phase.idle[role].pss),
    'rise Pss MiB': mib(phase.peak[role].pss - phase.idle[role].pss),
    'idle Rss MiB': mib(phase.idle[role].rss),
    'rise Rss MiB': mib(phase.peak[role].rss - phase.idle[role].rss),
  }));
}

let sources: string;
let outputs: string;

beforeAll(() => {
  sources = mkdtempSync(join(SOURCE_DIR, 'hs-bench-native-'));
  outputs = mkdtempSync(join(tmpdir(), 'hs-bench-native-out-'));
});
afterAll(() => {
  rmSync(sources, { recursive: true, force: true });
  rmSync(outputs, { recursive: true, force: true });
});

it('large files through the window beside hshield', async () => {
  const passwordFile = join(outputs, 'password.txt');
  writeFileSync(passwordFile, `${PASSWORD}\n`);
  const times: Record<string, string | number>[] = [];
  const memory: Record<string, string>[] = [];

  for (const { mib: size, sparse } of SIZES)
    for (let run = 1; run <= RUNS; run++) {
      const label = `${size} MiB${sparse ? ' sparse' : ''}`;
      const name = `bench-${size}${sparse ? 's' : ''}.bin`;
      const source = join(sources, name);
      if (sparse) {
        const fd = openSync(source, 'w');
        ftruncateSync(fd, size * MIB);
        closeSync(fd);
      } else {
        writeRandomFile(source, size * MIB);
      }
      const container = join(outputs, `${name}.hshield`);
      const loadBefore = loadavg()[0];

      // Each measurement starts with no dirty pages of the one before waiting to be written.
      execFileSync('sync');
      const sealed = await inWindow(source, name, 'encrypt', `${name}.hshield`);
      renameSync(join(sealed.app.downloads, `${name}.hshield`), container);
      await sealed.app.close();

      execFileSync('sync');
      const cliContainer = join(outputs, `cli-${name}.hshield`);
      const cliEncryptMs = timeCli(
        'encrypt',
        source,
        '-o',
        cliContainer,
        '--password-file',
        passwordFile,
      );
      rmSync(cliContainer);

      execFileSync('sync');
      const opened = await inWindow(container, `${name}.hshield`, 'decrypt', name);
      try {
        const restored = join(opened.app.downloads, name);
        expect(statSync(restored).size).toBe(size * MIB);
        // cmp exits non-zero on the first difference.
        execFileSync('cmp', ['--silent', source, restored]);
      } finally {
        await opened.app.close();
      }

      execFileSync('sync');
      const cliOut = mkdtempSync(join(outputs, 'cli-'));
      const cliDecryptMs = timeCli(
        'decrypt',
        container,
        '-C',
        cliOut,
        '--password-file',
        passwordFile,
      );
      rmSync(cliOut, { recursive: true });
      rmSync(container);
      rmSync(source);

      times.push({
        size: label,
        run,
        'encrypt click→result ms': Math.round(sealed.phase.clickMs),
        'hshield encrypt ms': Math.round(cliEncryptMs),
        'encrypt ×hshield': (sealed.phase.clickMs / cliEncryptMs).toFixed(2),
        'encrypt save ms': Math.round(sealed.phase.saveMs),
        'decrypt click→result ms': Math.round(opened.phase.clickMs),
        'hshield decrypt ms': Math.round(cliDecryptMs),
        'decrypt ×hshield': (opened.phase.clickMs / cliDecryptMs).toFixed(2),
        'decrypt save ms': Math.round(opened.phase.saveMs),
        samples: `${sealed.phase.samples}/${opened.phase.samples}`,
        load: `${loadBefore.toFixed(2)}→${loadavg()[0].toFixed(2)}`,
      });
      memory.push(...memoryRows(label, 'encrypt', sealed.phase));
      memory.push(...memoryRows(label, 'decrypt', opened.phase));
    }
  console.table(times);
  console.table(memory);
});
