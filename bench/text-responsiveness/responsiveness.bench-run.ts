// Text encryption in the real program, seen from the page: the longest gap between animation
// frames while the operation runs (the busy spinner must keep turning through the fixed 600 ms
// pause and the key derivation and sealing), and the time from the click on the primary button
// to the result, for a short typed text and a large text put into the field by script, and for
// decrypting the large block; the latency of keystrokes typed into the field holding the large
// text. The same frame figures with nothing running are the baseline of the display. Prints
// figures; asserts only that every run produced the whole result and that the text operations
// ran on the page's worker thread.
//
//   HS_SHELL_BINARY=build/shell/helion-shield \
//     npx vitest run --config bench/text-responsiveness/vitest.config.ts
//
// Optional: HS_BENCH_RUNS (default 10), HS_BENCH_LARGE_MIB (default 1), HS_BENCH_IDLE_MS
// (length of each idle window, default 1000), HS_BENCH_KEYS (keystrokes timed, default 20).

import { loadavg } from 'node:os';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { openApp, type AppSession } from '../../e2e/lib/session.ts';
import { waitFor, type ElementRef, type WebDriverSession } from '../../e2e/lib/webdriver.ts';
import {
  clickButton,
  nextFrames,
  openModule,
  startFrames,
  typePassword,
} from '../../e2e/lib/workspace.ts';
import { readClipboard } from '../../e2e/lib/x11.ts';
import { median } from '../median.ts';

const RUNS = Number(process.env.HS_BENCH_RUNS ?? 10);
const LARGE_MIB = Number(process.env.HS_BENCH_LARGE_MIB ?? 1);
const IDLE_MS = Number(process.env.HS_BENCH_IDLE_MS ?? 1000);
const SHORT_TEXT = 'Meet at dawn by the north gate.';
const PASSWORD = 'benchmark password 1';
const PAUSE_MS = 600;
const ENCRYPT_LABEL = 'ENCRYPT CONTENT';
const DECRYPT_LABEL = 'DECRYPT CONTENT';
const BLOCK = 'pre[role=region]';
const PLAINTEXT_RESULT = '[data-module="text-decrypt"] div[role=region]';
/** Longest block line the page lays out; longer ones show their head and a cut mark. */
const BLOCK_LINE_SHOWN = 4096;
/** Longest restored text the page lays out; a longer one shows its head and the cut mark. */
const TEXT_SHOWN = 4096;
const KEYSTROKES = Number(process.env.HS_BENCH_KEYS ?? 20);

/**
 * Installs the frame recorder. Every animation frame's time stamp is kept, with whether the busy
 * button's spinning icon was in the page at that frame. For an operation, the first click (seen
 * in the capture phase, before the page's own handler) and the moment the operation's outcome is
 * in the page (a mutation observer: the module has been busy and no longer is, and the result
 * area, `arguments[2]`, holds a result) are noted; the recorder stops at the second frame that
 * starts after the result, when the frame showing it has been drawn. Idle, it stops after
 * `arguments[1]` ms. `window.__hsFrames.finished` resolves with the record.
 */
const RECORDER = `
  const mode = arguments[0];
  const idleMs = arguments[1];
  const selector = arguments[2];
  const record = { stamps: [], spinner: [], click: null, result: null, shown: null };
  let resolve;
  const finished = new Promise((r) => (resolve = r));
  window.__hsFrames = { finished };
  const busy = () => document.querySelector('[aria-busy=true]') !== null;
  let sawBusy = false;
  const observer = new MutationObserver(() => {
    if (record.result !== null) return;
    if (busy()) sawBusy = true;
    else if (sawBusy && document.querySelector(selector)?.firstChild?.nodeValue) {
      record.result = performance.now();
      observer.disconnect();
    }
  });
  if (mode === 'operation') {
    observer.observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true, attributeFilter: ['aria-busy'] });
    document.addEventListener('click', () => { if (record.click === null) record.click = performance.now(); },
      { capture: true, once: true });
  }
  // An operation whose result never shows ends the record after a minute.
  if (mode === 'operation') setTimeout(() => resolve(record), 60000);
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

/**
 * Counts the workers the page starts and the answers they send back, so the run can tell that
 * the text operations left the page's own thread (the page falls back to it when no worker
 * starts).
 */
const WORKER_WATCH = `
  const seen = (window.__hsWorkers = { started: 0, answers: 0, errors: 0 });
  const PageWorker = window.Worker;
  window.Worker = class extends PageWorker {
    constructor(url, options) {
      super(url, options);
      seen.started += 1;
      this.addEventListener('message', () => (seen.answers += 1));
      this.addEventListener('error', () => (seen.errors += 1));
    }
  };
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
  await driver.execute(WORKER_WATCH);
  await driver.setTimeouts({ script: 600_000 });
  // Let the first paints (blurred layers under software rendering) finish before measuring.
  await nextFrames(app);
  await new Promise((r) => setTimeout(r, 2000));
});
afterAll(async () => {
  await app?.close();
});

/** The primary button once it is back to its idle label and enabled. */
async function primaryButton(label = ENCRYPT_LABEL): Promise<ElementRef> {
  const found = await waitFor(
    () =>
      driver.execute<ElementRef | null>(
        `return [...document.querySelectorAll('button')]
           .find((b) => b.textContent.trim() === arguments[0] && !b.disabled) ?? null;`,
        label,
      ),
    { timeout: 120_000, what: 'the enabled primary button' },
  );
  return found!;
}

/** Waits for the page to settle between runs: the button idle, colour fades over, two frames. */
async function settle(label = ENCRYPT_LABEL) {
  await primaryButton(label);
  await new Promise((r) => setTimeout(r, 1000));
  await nextFrames(app);
}

interface OperationSample {
  longestGap: number;
  longestGapBeforeResult: number;
  longestGapAfterResult: number;
  resultToShown: number;
  clickToResult: number;
  clickToShown: number;
  framesInPause: number;
  spinnerFrames: number;
  /** The result as the page shows it. */
  shown: string;
}

async function operationOnce(label: string, selector: string): Promise<OperationSample> {
  const button = await primaryButton(label);
  await driver.execute(RECORDER, 'operation', 0, selector);
  await driver.click(button);
  const r = await driver.evaluate<FrameRecord>(`() => window.__hsFrames.finished`);
  if (r.click === null || r.result === null || r.shown === null)
    throw new Error('the click or the result was not seen');
  const shown = await driver.execute<string>(
    `return document.querySelector(arguments[0]).textContent;`,
    selector,
  );
  return {
    longestGap: Math.max(...gapsWithin(r.stamps, r.click, r.shown)),
    // Frames drawn before the result arrived: the pause and the engine, not the result's drawing.
    longestGapBeforeResult: Math.max(...gapsWithin(r.stamps, r.click, r.result)),
    // From the result to the frame showing it: the cost of drawing the result.
    longestGapAfterResult: Math.max(...gapsWithin(r.stamps, r.result, r.shown)),
    resultToShown: r.shown - r.result,
    clickToResult: r.result - r.click,
    clickToShown: r.shown - r.click,
    framesInPause: r.stamps.filter((t) => t > r.click! && t <= r.click! + PAUSE_MS).length,
    spinnerFrames: r.spinner.filter(Boolean).length,
    shown,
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
    'longest gap after the result ms, median': ms(
      median(samples.map((s) => s.longestGapAfterResult)),
    ),
    'longest gap after the result ms, worst': ms(
      Math.max(...samples.map((s) => s.longestGapAfterResult)),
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

/**
 * Runs the module's operation once unmeasured and RUNS times measured; `check` sees what each
 * run showed.
 */
async function measureOperation(
  label: string,
  button: string,
  selector: string,
  check: (shown: string) => void,
) {
  await operationOnce(button, selector); // warm-up, not counted
  await settle(button);
  const samples: OperationSample[] = [];
  for (let run = 1; run <= RUNS; run++) {
    const sample = await operationOnce(button, selector);
    check(sample.shown);
    samples.push(sample);
    await settle(button);
  }
  operationFigures(label, samples);
}

/** The block's payload line (the UTF-8 bytes and the 16-byte tag in hex), as shown on screen. */
function expectPayloadShown(bytes: number) {
  const hex = (bytes + 16) * 2;
  return (shown: string) => {
    const line = shown.split('\n')[7];
    expect(line.length).toBe(hex > BLOCK_LINE_SHOWN ? BLOCK_LINE_SHOWN + 1 : hex);
  };
}

/** Copies the shown result with its button and returns the clipboard's text once it changed. */
async function copied(label: string): Promise<string> {
  const before = await readClipboard(app.display!).catch(() => '');
  await clickButton(app, label);
  await waitFor(async () => (await readClipboard(app.display!)) !== before, {
    what: 'the result on the clipboard',
  });
  return readClipboard(app.display!);
}

/** Puts `text` into the field through its own input event, as a paste would. */
function fillField(id: string, text: string): Promise<number> {
  return driver.execute<number>(
    `const field = document.getElementById(arguments[0]);
     Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(field, arguments[1]);
     field.dispatchEvent(new Event('input', { bubbles: true }));
     return field.value.length;`,
    id,
    text,
  );
}

/**
 * Keystroke latency in a field: from each key's keydown (seen in the capture phase) to the
 * second animation frame after its input event, when the frame showing the character has been
 * drawn. Keys are sent one at a time at the end of the field's text.
 */
async function keystrokes(id: string, count: number): Promise<number[]> {
  const field = await driver.find(`#${id}`);
  await driver.execute(
    `const field = document.getElementById(arguments[0]);
     field.focus();
     field.setSelectionRange(field.value.length, field.value.length);
     window.__hsKeys = [];
     let down = 0;
     field.addEventListener('keydown', () => { down = performance.now(); }, { capture: true });
     field.addEventListener('input', () => {
       const from = down;
       requestAnimationFrame(() => requestAnimationFrame(() => window.__hsKeys.push(performance.now() - from)));
     });`,
    id,
  );
  for (let i = 0; i < count; i++) {
    await driver.sendKeys(field, 'x');
    await waitFor(
      () => driver.execute<boolean>('return window.__hsKeys.length > arguments[0];', i),
      {
        what: 'the keystroke to be drawn',
      },
    );
  }
  return driver.execute<number[]>('return window.__hsKeys;');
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
  await measureOperation(
    `encrypt ${SHORT_TEXT.length} characters`,
    ENCRYPT_LABEL,
    BLOCK,
    expectPayloadShown(SHORT_TEXT.length),
  );
  await measureIdle('idle after the short runs');

  // The large text goes in through the field's own input event, as a paste would, so the
  // workspace's state receives it: ASCII lines of 64 characters, one byte each in UTF-8.
  const size = LARGE_MIB * 1024 * 1024;
  const large = await driver.execute<string>(
    `const line = (i) => (String(i).padStart(6, '0') + ' the quick brown fox jumps over the lazy dog').padEnd(63, '.') + '\\n';
     return Array.from({ length: arguments[0] / 64 }, (_, i) => line(i)).join('');`,
    size,
  );
  expect(await fillField('plaintext-field', large)).toBe(size);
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
  await measureOperation(
    `encrypt ${LARGE_MIB} MiB of text`,
    ENCRYPT_LABEL,
    BLOCK,
    expectPayloadShown(size),
  );
  await measureIdle(`idle after the ${LARGE_MIB} MiB runs`);
  // Copy gives the whole block, whatever the screen shows of it.
  const block = await copied('COPY CIPHERTEXT');
  expect(block.split('\n')[7]).toHaveLength((size + 16) * 2);

  const typed = await keystrokes('plaintext-field', KEYSTROKES);
  put(`typing with ${LARGE_MIB} MiB in the field`, {
    runs: typed.length,
    'keydown → drawn ms, median': ms(median(typed)),
    'keydown → drawn ms, worst': ms(Math.max(...typed)),
  });
  perRun.push(`typing: keydown → drawn ${typed.map((t) => Math.round(t)).join(' ')}`);

  // The same block back to its text in the decryption module.
  await openModule(app, 'Decrypt Text');
  expect(await fillField('ciphertext-field', block)).toBe(block.length);
  await typePassword(app, PASSWORD);
  await settle(DECRYPT_LABEL);
  await measureOperation(
    `decrypt ${LARGE_MIB} MiB of text`,
    DECRYPT_LABEL,
    PLAINTEXT_RESULT,
    (shown) => expect(shown).toBe(large.slice(0, TEXT_SHOWN) + '…'),
  );
  expect(await copied('COPY PLAINTEXT')).toBe(large);
  // One worker, one answer for each operation (three cases, each with its unmeasured run).
  expect(await driver.execute('return window.__hsWorkers;')).toEqual({
    started: 1,
    answers: 3 * (RUNS + 1),
    errors: 0,
  });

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
