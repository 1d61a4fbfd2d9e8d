// Text encryption in the real program, seen from the page: the longest gap between animation
// frames while the operation runs (the busy spinner must keep turning through the fixed pause
// and the key derivation and sealing), and the time from the click on the primary button
// to the result, for a short typed text and a large text put into the field by script, and for
// decrypting the large block; the latency of keystrokes typed into the field holding the large
// text, through WebDriver and from inside the page, beside a bare text area holding the same text,
// and of pasting the large text with the keyboard.
// The same frame figures with nothing running are the baseline of the display. Prints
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
import { en } from '../../web/src/workspace/i18n/en.ts';
import { TEXT_PAUSE_MS } from '../../web/src/workspace/state/timing.ts';
import {
  BLOCK_LINE_SHOWN,
  CUT_MARK,
  TEXT_SHOWN,
} from '../../web/src/workspace/texts/shortenLines.ts';
import { median } from '../median.ts';

const RUNS = Number(process.env.HS_BENCH_RUNS ?? 10);
const LARGE_MIB = Number(process.env.HS_BENCH_LARGE_MIB ?? 1);
const IDLE_MS = Number(process.env.HS_BENCH_IDLE_MS ?? 1000);
const SHORT_TEXT = 'Meet at dawn by the north gate.';
const PASSWORD = 'benchmark password 1';
const ENCRYPT_LABEL = en.encryptContent;
const DECRYPT_LABEL = en.decryptContent;
const BLOCK = 'pre[role=region]';
const PLAINTEXT_RESULT = '[data-module="text-decrypt"] div[role=region]';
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
    record.spinner.push(!!document.querySelector('[aria-busy=true] .busy-spin'));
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
    framesInPause: r.stamps.filter((t) => t > r.click! && t <= r.click! + TEXT_PAUSE_MS).length,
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
    [`frames in the ${TEXT_PAUSE_MS} ms pause, median`]: median(
      samples.map((s) => s.framesInPause),
    ),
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

/**
 * Page code that puts the caret of the field `field` at the `at` ('start' or 'end') of its text:
 * in the editor with its keys (Ctrl+Home, Ctrl+End, as dispatched key events), in a bare text
 * area with its selection.
 */
const CARET_TO = `(field, at) => {
  if (field instanceof HTMLTextAreaElement) {
    const caret = at === 'start' ? 0 : field.value.length;
    return field.setSelectionRange(caret, caret);
  }
  const key = at === 'start' ? 'Home' : 'End';
  field.dispatchEvent(new KeyboardEvent('keydown', { key, code: key, ctrlKey: true, bubbles: true, cancelable: true }));
}`;

/**
 * Replaces the field's text with `text` as a paste over all of it would: Ctrl+A, then a paste
 * event carrying the text (the field's own paste handling, without the system clipboard).
 */
function fillField(id: string, text: string): Promise<number> {
  return driver.execute<number>(
    `const field = document.getElementById(arguments[0]);
     field.focus();
     field.dispatchEvent(new KeyboardEvent('keydown', { key: 'a', code: 'KeyA', ctrlKey: true, bubbles: true, cancelable: true }));
     const data = new DataTransfer();
     data.setData('text/plain', arguments[1]);
     field.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
     return field.value.length;`,
    id,
    text,
  );
}

/**
 * A key's latency, from its keydown: to the end of the first frame after its input event, when
 * that frame, showing the character, has been laid out and painted (a task queued from the
 * frame's animation callback runs once the frame's rendering is done), and to the second
 * animation frame after its input event, which starts only once the frame showing the character
 * has been drawn, up to a frame interval later (the measure of the earlier runs).
 */
interface KeyTime {
  painted: number;
  drawn: number;
}

/** Page code recording a key's `KeyTime` into `window.__hsKeys` once both are known. */
const KEY_TIMER = `(from) => {
  const time = {};
  const done = () => time.painted !== undefined && time.drawn !== undefined && window.__hsKeys.push(time);
  requestAnimationFrame(() => {
    setTimeout(() => { time.painted = performance.now() - from; done(); });
    requestAnimationFrame(() => { time.drawn = performance.now() - from; done(); });
  });
}`;

/**
 * Keystroke latency in a field (`KeyTime`), from each key's keydown seen in the capture phase.
 * Keys are sent one at a time at the end of the field's text.
 */
async function keystrokes(id: string, count: number): Promise<KeyTime[]> {
  const field = await driver.find(`#${id}`);
  await driver.execute(
    `const field = document.getElementById(arguments[0]);
     field.focus();
     (${CARET_TO})(field, 'end');
     window.__hsKeys = [];
     let down = 0;
     // Removed once these keys are timed, so that later keys are timed by their own code only.
     const listening = new AbortController();
     window.__hsStopKeys = () => listening.abort();
     const { signal } = listening;
     field.addEventListener('keydown', () => { down = performance.now(); }, { capture: true, signal });
     field.addEventListener('input', () => (${KEY_TIMER})(down), { signal });`,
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
  return driver.execute<KeyTime[]>('window.__hsStopKeys(); return window.__hsKeys;');
}

/**
 * Keystrokes typed from inside the page, without WebDriver's round trip: each key is a keydown
 * event on the field (the page's own key listeners see it as they see a real key), then the
 * editing command a typed character runs (`insertText`: WebKit's editing, the field's input
 * event and the page's handling of it), timed from the keydown (`KeyTime`). The caret is put at
 * the end or the start of the field's text before the first key; each key goes where the last one
 * went.
 */
const PAGE_KEYS = `async (id, count, at) => {
  const field = document.getElementById(id);
  const frames = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  field.focus();
  (${CARET_TO})(field, at);
  await frames();
  window.__hsKeys = [];
  for (let i = 0; i < count; i++) {
    const down = performance.now();
    field.dispatchEvent(new KeyboardEvent('keydown', { key: 'x', code: 'KeyX', bubbles: true, cancelable: true }));
    document.execCommand('insertText', false, 'x');
    field.dispatchEvent(new KeyboardEvent('keyup', { key: 'x', code: 'KeyX', bubbles: true }));
    (${KEY_TIMER})(down);
    while (window.__hsKeys.length <= i) await frames();
    await new Promise((r) => setTimeout(r, 50));
  }
  return window.__hsKeys;
}`;

/**
 * A plain text area with the classes of the page field's box, laid over the field and holding
 * `arguments[1]` (removed again when `arguments[1]` is null): what a text area costs in WebKit
 * alone, the field the page had before its editor.
 */
const BARE_FIELD = `
  const [id, text] = arguments;
  document.getElementById('bare-field')?.remove();
  if (text === null) return 0;
  const field = document.getElementById(id).closest('.cm-editor').parentElement;
  const box = field.getBoundingClientRect();
  const bare = document.createElement('textarea');
  bare.id = 'bare-field';
  bare.className = field.className + ' p-4 resize-none';
  bare.style.cssText = 'position:fixed;z-index:50;left:' + box.left + 'px;top:' + box.top + 'px;width:' + box.width + 'px;height:' + box.height + 'px;';
  document.body.appendChild(bare);
  bare.value = text;
  return bare.value.length;
`;

/**
 * Times a paste into the field: from the keydown of its key (seen in the capture phase) to the
 * second animation frame after the field holds `arguments[1]` characters, when the frame showing
 * the pasted text has been drawn; notes whether the caret's line, at the end of the text, is
 * in view. `window.__hsPaste` resolves with the record.
 */
const PASTE_RECORDER = `
  const [id, length] = arguments;
  const field = document.getElementById(id);
  const scroller = field.closest('.cm-scroller');
  let down = null;
  field.addEventListener('keydown', () => { down ??= performance.now(); }, { capture: true });
  window.__hsPaste = new Promise((resolve) => {
    const frame = () => {
      if (down === null || field.value.length < length) return requestAnimationFrame(frame);
      requestAnimationFrame(() => requestAnimationFrame(() => resolve({
        ms: performance.now() - down,
        length: field.value.length,
        caretShown: scroller.scrollHeight - scroller.scrollTop - scroller.clientHeight < scroller.clientHeight,
      })));
    };
    requestAnimationFrame(frame);
  });
`;

/** WebDriver's keys: the Control modifier, and the key that releases it. */
const CONTROL = '\uE009';
const NULL_KEY = '\uE000';

async function pageKeys(id: string, count: number, at: 'end' | 'start'): Promise<KeyTime[]> {
  return driver.evaluate<KeyTime[]>(PAGE_KEYS, id, count, at);
}

/** The first key's times and the later keys' medians and worst, with the per-key values. */
function keyFigures(label: string, times: KeyTime[], extra: Record<string, string> = {}) {
  const later = times.slice(1);
  const figures: Record<string, string | number> = { runs: times.length, ...extra };
  for (const measure of ['painted', 'drawn'] as const) {
    const values = later.map((t) => t[measure]);
    figures[`first key: keydown → ${measure} ms`] = ms(times[0][measure]);
    figures[`later keys: keydown → ${measure} ms, median`] = values.length
      ? ms(median(values))
      : '';
    figures[`later keys: keydown → ${measure} ms, worst`] = values.length
      ? ms(Math.max(...values))
      : '';
    perRun.push(
      `${label}: keydown → ${measure} ${times.map((t) => Math.round(t[measure])).join(' ')}`,
    );
  }
  put(label, figures);
}

async function measureIdle(label: string) {
  const samples: IdleSample[] = [];
  for (let run = 1; run <= RUNS; run++) samples.push(await idleOnce());
  idleFigures(label, samples);
}

/** Waits until the character counter reads `count`. */
function counterShows(count: number, what: string, timeout?: number) {
  return waitFor(
    () =>
      driver.execute<boolean>(
        `return [...document.querySelectorAll('span')]
           .some((s) => s.textContent === 'Characters: ' + arguments[0]);`,
        count,
      ),
    { timeout, what },
  );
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
  await counterShows(size, 'the counter to show the large text', 60_000);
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

  // Typing with the large text in the field. Each case starts from the text just put in, so its
  // first key is the first after the text arrived.
  keyFigures('typing at the end, WebDriver keys', await keystrokes('plaintext-field', KEYSTROKES));
  const settleField = async () => {
    await nextFrames(app);
    await new Promise((r) => setTimeout(r, 1000));
  };
  for (const at of ['end', 'start'] as const) {
    expect(await fillField('plaintext-field', large)).toBe(size);
    await settleField();
    const typed = await pageKeys('plaintext-field', KEYSTROKES, at);
    // The keys went in where the caret was put, and nowhere else.
    expect(
      await driver.execute<boolean>(
        `const [text, keys, at] = [document.getElementById('plaintext-field').value, 'x'.repeat(arguments[0]), arguments[1]];
         return text.length === arguments[2] + keys.length && (at === 'start' ? text.startsWith(keys) : text.endsWith(keys));`,
        KEYSTROKES,
        at,
        size,
      ),
    ).toBe(true);
    keyFigures(`typing at the ${at}, in-page keys`, typed);
  }
  for (const at of ['end', 'start'] as const) {
    expect(await driver.execute(BARE_FIELD, 'plaintext-field', large)).toBe(size);
    await settleField();
    // At the start each key lays the whole text after it out again: a few keys say enough.
    const count = at === 'end' ? KEYSTROKES : 3;
    keyFigures(`bare text area, typing at the ${at}`, await pageKeys('bare-field', count, at));
  }
  await driver.execute(BARE_FIELD, 'plaintext-field', null);

  // The large text pasted with the keyboard into the empty field (put on the clipboard from the
  // field itself), then keys typed after it.
  const field = await driver.find('#plaintext-field');
  expect(await fillField('plaintext-field', large)).toBe(size);
  await settleField();
  await driver.sendKeys(field, `${CONTROL}a${NULL_KEY}`);
  await driver.sendKeys(field, `${CONTROL}c${NULL_KEY}`);
  await waitFor(async () => (await readClipboard(app.display!)) === large, {
    what: 'the large text on the clipboard',
  });
  expect(await fillField('plaintext-field', '')).toBe(0);
  await settleField();
  await driver.execute(PASTE_RECORDER, 'plaintext-field', size);
  await driver.sendKeys(field, `${CONTROL}v${NULL_KEY}`);
  const pasted = await driver.evaluate<{ ms: number; length: number; caretShown: boolean }>(
    `() => window.__hsPaste`,
  );
  expect(pasted.length).toBe(size);
  expect(pasted.caretShown).toBe(true);
  await counterShows(size, 'the counter to show the pasted text');
  await settleField();
  const afterPaste = await pageKeys('plaintext-field', KEYSTROKES, 'end');
  keyFigures(`paste ${LARGE_MIB} MiB, then in-page keys`, afterPaste, {
    'Ctrl+V: keydown → drawn ms': ms(pasted.ms),
  });
  // The block back on the clipboard, so that copying the restored text below changes it.
  expect(await copied('COPY CIPHERTEXT')).toBe(block);

  // The same block back to its text in the decryption module.
  await openModule(app, 'Decrypt Text');
  expect(await fillField('ciphertext-field', block)).toBe(block.length);
  await typePassword(app, PASSWORD);
  await settle(DECRYPT_LABEL);
  await measureOperation(
    `decrypt ${LARGE_MIB} MiB of text`,
    DECRYPT_LABEL,
    PLAINTEXT_RESULT,
    (shown) => expect(shown).toBe(large.slice(0, TEXT_SHOWN) + CUT_MARK),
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
