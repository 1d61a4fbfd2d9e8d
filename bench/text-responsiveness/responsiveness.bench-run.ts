// Text encryption in the real program, seen from the page: the longest gap between animation
// frames while the operation runs (the busy spinner must keep turning through the fixed 600 ms
// pause and the key derivation and sealing), and the time from the click on the primary button
// to the result, for a short typed text and a large text put into the field by script. The same
// frame figures with nothing running are the baseline of the display. Prints figures; asserts
// only that every run produced a whole block.
//
//   HS_SHELL_BINARY=build/shell/helion-shield \
//     npx vitest run --config bench/text-responsiveness/vitest.config.ts
//
// Optional: HS_BENCH_RUNS (default 10), HS_BENCH_LARGE_MIB (default 1), HS_BENCH_IDLE_MS
// (length of each idle window, default 1000).

import { loadavg } from 'node:os';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { openApp, type AppSession } from '../../e2e/lib/session.ts';
import { waitFor, type ElementRef, type WebDriverSession } from '../../e2e/lib/webdriver.ts';
import { nextFrames, startFrames } from '../../e2e/lib/workspace.ts';
import { median } from '../median.ts';

const RUNS = Number(process.env.HS_BENCH_RUNS ?? 10);
const LARGE_MIB = Number(process.env.HS_BENCH_LARGE_MIB ?? 1);
const IDLE_MS = Number(process.env.HS_BENCH_IDLE_MS ?? 1000);
const SHORT_TEXT = 'Meet at dawn by the north gate.';
const PASSWORD = 'benchmark password 1';
const PAUSE_MS = 600;
const IDLE_LABEL = 'ENCRYPT CONTENT';

/**
 * Installs the frame recorder. Every animation frame's time stamp is kept, with whether the busy
 * button's spinning icon was in the page at that frame. For an operation, the first click (seen
 * in the capture phase, before the page's own handler) and the moment the result area holds a new
 * block (a mutation observer) are noted; the recorder stops at the second frame that starts after
 * the result, when the frame showing it has been drawn. Idle, it stops after `arguments[1]` ms.
 * `window.__hsFrames.finished` resolves with the record.
 */
const RECORDER = `
  const mode = arguments[0];
  const idleMs = arguments[1];
  const record = { stamps: [], spinner: [], click: null, result: null, shown: null };
  let resolve;
  const finished = new Promise((r) => (resolve = r));
  window.__hsFrames = { finished };
  const block = () => document.querySelector('pre[role=region]')?.firstChild?.nodeValue ?? null;
  const before = block();
  const observer = new MutationObserver(() => {
    if (record.result !== null) return;
    const now = block();
    if (now !== null && now !== before) {
      record.result = performance.now();
      observer.disconnect();
    }
  });
  if (mode === 'operation') {
    observer.observe(document.body, { subtree: true, childList: true, characterData: true });
    document.addEventListener('click', () => { if (record.click === null) record.click = performance.now(); },
      { capture: true, once: true });
  }
  let afterResult = 0;
  const frame = (t) => {
    record.stamps.push(t);
    record.spinner.push(!!document.querySelector('[aria-busy=true] .animate-spin'));
    const done = mode === 'idle'
      ? t - record.stamps[0] >= idleMs
      : record.result !== null && t > record.result && ++afterResult === 2;
    if (done) {
      if (mode === 'operation') record.shown = t;
      resolve(record);
    } else {
      requestAnimationFrame(frame);
    }
  };
  requestAnimationFrame(frame);
`;

interface FrameRecord {
  stamps: number[];
  spinner: boolean[];
  click: number | null;
  result: number | null;
  shown: number | null;
}

const ms = (x: number) => x.toFixed(1);

/** Gaps between consecutive frames whose later frame falls in (from, to]. */
function gapsWithin(stamps: number[], from: number, to: number): number[] {
  const gaps: number[] = [];
  for (let i = 1; i < stamps.length; i++)
    if (stamps[i] > from && stamps[i] <= to) gaps.push(stamps[i] - stamps[i - 1]);
  return gaps;
}

let app: AppSession;
let driver: WebDriverSession;

beforeAll(async () => {
  app = await openApp();
  driver = app.driver;
  await startFrames(app);
  await driver.setTimeouts({ script: 600_000 });
  // Let the first paints (blurred layers under software rendering) finish before measuring.
  await nextFrames(app);
  await new Promise((r) => setTimeout(r, 2000));
});
afterAll(async () => {
  await app?.close();
});

/** The primary button once it is back to its idle label and enabled. */
async function primaryButton(): Promise<ElementRef> {
  const found = await waitFor(
    () =>
      driver.execute<ElementRef | null>(
        `return [...document.querySelectorAll('button')]
           .find((b) => b.textContent.trim() === arguments[0] && !b.disabled) ?? null;`,
        IDLE_LABEL,
      ),
    { timeout: 120_000, what: 'the enabled primary button' },
  );
  return found!;
}

/** Waits for the page to settle between runs: the button idle, colour fades over, two frames. */
async function settle() {
  await primaryButton();
  await new Promise((r) => setTimeout(r, 1000));
  await nextFrames(app);
}

interface OperationSample {
  longestGap: number;
  longestGapBeforeResult: number;
  resultToShown: number;
  clickToResult: number;
  clickToShown: number;
  framesInPause: number;
  spinnerFrames: number;
  blockLength: number;
}

async function encryptOnce(): Promise<OperationSample> {
  const button = await primaryButton();
  await driver.execute(RECORDER, 'operation', 0);
  await driver.click(button);
  const r = await driver.evaluate<FrameRecord>(`() => window.__hsFrames.finished`);
  if (r.click === null || r.result === null || r.shown === null)
    throw new Error('the click or the result was not seen');
  const block = await driver.execute<string>(
    `return document.querySelector('pre[role=region]').textContent;`,
  );
  return {
    longestGap: Math.max(...gapsWithin(r.stamps, r.click, r.shown)),
    // Frames drawn before the result arrived: the pause and the engine, not the result's drawing.
    longestGapBeforeResult: Math.max(...gapsWithin(r.stamps, r.click, r.result)),
    resultToShown: r.shown - r.result,
    clickToResult: r.result - r.click,
    clickToShown: r.shown - r.click,
    framesInPause: r.stamps.filter((t) => t > r.click! && t <= r.click! + PAUSE_MS).length,
    spinnerFrames: r.spinner.filter(Boolean).length,
    blockLength: block.split('\n')[7].length,
  };
}

interface IdleSample {
  longestGap: number;
  meanGap: number;
  frames: number;
}

async function idleOnce(): Promise<IdleSample> {
  await driver.execute(RECORDER, 'idle', IDLE_MS);
  const r = await driver.evaluate<FrameRecord>(`() => window.__hsFrames.finished`);
  const gaps = gapsWithin(r.stamps, -Infinity, Infinity);
  return {
    longestGap: Math.max(...gaps),
    meanGap: (r.stamps[r.stamps.length - 1] - r.stamps[0]) / gaps.length,
    frames: r.stamps.length,
  };
}

// Figures by case (columns) and measure (rows); the per-run values follow the table.
const table: Record<string, Record<string, string | number>> = {};
const perRun: string[] = [];

function put(label: string, figures: Record<string, string | number>) {
  for (const [measure, value] of Object.entries(figures)) (table[measure] ??= {})[label] = value;
}

function idleFigures(label: string, samples: IdleSample[]) {
  put(label, {
    runs: samples.length,
    'longest frame gap ms, median': ms(median(samples.map((s) => s.longestGap))),
    'longest frame gap ms, worst': ms(Math.max(...samples.map((s) => s.longestGap))),
    'mean frame interval ms, median': ms(median(samples.map((s) => s.meanGap))),
  });
  perRun.push(`${label}: longest gaps ${samples.map((s) => Math.round(s.longestGap)).join(' ')}`);
}

function operationFigures(label: string, samples: OperationSample[]) {
  put(label, {
    runs: samples.length,
    'longest frame gap ms, median': ms(median(samples.map((s) => s.longestGap))),
    'longest frame gap ms, worst': ms(Math.max(...samples.map((s) => s.longestGap))),
    'longest gap before the result ms, median': ms(
      median(samples.map((s) => s.longestGapBeforeResult)),
    ),
    'frames in the 600 ms pause, median': median(samples.map((s) => s.framesInPause)),
    'frames showing the spinner, median': median(samples.map((s) => s.spinnerFrames)),
    'click → result in the page ms, median': ms(median(samples.map((s) => s.clickToResult))),
    'result → drawn ms, median': ms(median(samples.map((s) => s.resultToShown))),
    'click → result drawn ms, median': ms(median(samples.map((s) => s.clickToShown))),
  });
  perRun.push(
    `${label}: longest gaps ${samples.map((s) => Math.round(s.longestGap)).join(' ')}; ` +
      `click → result ${samples.map((s) => Math.round(s.clickToResult)).join(' ')}; ` +
      `click → drawn ${samples.map((s) => Math.round(s.clickToShown)).join(' ')}`,
  );
}

async function measureOperation(label: string, payloadHexLength: number) {
  await encryptOnce(); // warm-up, not counted
  await settle();
  const samples: OperationSample[] = [];
  for (let run = 1; run <= RUNS; run++) {
    const sample = await encryptOnce();
    expect(sample.blockLength).toBe(payloadHexLength);
    samples.push(sample);
    await settle();
  }
  operationFigures(label, samples);
}

async function measureIdle(label: string) {
  const samples: IdleSample[] = [];
  for (let run = 1; run <= RUNS; run++) samples.push(await idleOnce());
  idleFigures(label, samples);
}

it('text encryption keeps the page drawing', async () => {
  const loadBefore = loadavg();
  const view = await driver.execute<string>('return `${innerWidth} x ${innerHeight}`;');

  await driver.sendKeys(await driver.find('#plaintext-field'), SHORT_TEXT);
  await driver.sendKeys(await driver.find('#module-password'), PASSWORD);
  await settle();
  await measureIdle('idle, nothing run yet');
  // The block's payload line: the UTF-8 bytes and the 16-byte tag, in hex.
  await measureOperation(`encrypt ${SHORT_TEXT.length} characters`, (SHORT_TEXT.length + 16) * 2);
  await measureIdle('idle after the short runs');

  // The large text goes in through the field's own input event, as a paste would, so the
  // workspace's state receives it: ASCII lines of 64 characters, one byte each in UTF-8.
  const size = LARGE_MIB * 1024 * 1024;
  const counted = await driver.execute<number>(
    `const field = document.getElementById('plaintext-field');
     const line = (i) => (String(i).padStart(6, '0') + ' the quick brown fox jumps over the lazy dog').padEnd(63, '.') + '\\n';
     const text = Array.from({ length: arguments[0] / 64 }, (_, i) => line(i)).join('');
     Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(field, text);
     field.dispatchEvent(new Event('input', { bubbles: true }));
     return text.length;`,
    size,
  );
  expect(counted).toBe(size);
  await waitFor(
    () =>
      driver.execute<boolean>(
        `return [...document.querySelectorAll('span')]
           .some((s) => s.textContent === 'Characters: ' + arguments[0]);`,
        size,
      ),
    { timeout: 60_000, what: 'the counter to show the large text' },
  );
  await settle();
  await measureOperation(`encrypt ${LARGE_MIB} MiB of text`, (size + 16) * 2);
  await measureIdle(`idle after the ${LARGE_MIB} MiB runs`);

  const loadAfter = loadavg();
  console.log(
    `window ${view}; ${RUNS} runs each (after one unmeasured run per size); idle windows of ${IDLE_MS} ms`,
  );
  console.log(
    `load average before: ${loadBefore.map((l) => l.toFixed(2)).join(' ')}; after: ${loadAfter
      .map((l) => l.toFixed(2))
      .join(' ')}`,
  );
  console.table(table);
  console.log(perRun.join('\n'));
});
