// Shared by the file-module suites: driving the workspace through WebDriver, and an independent
// reader and writer of the container format in Node, so the page's output is checked by code
// that shares nothing with it.

import {
  createCipheriv,
  createDecipheriv,
  createHash,
  pbkdf2Sync,
  randomBytes,
  randomFillSync,
} from 'node:crypto';
import {
  closeSync,
  createReadStream,
  existsSync,
  openSync,
  readdirSync,
  statSync,
  writeSync,
} from 'node:fs';
import { basename, join } from 'node:path';
import type { AppSession } from '../lib/session.ts';
import { waitFor, type ElementRef } from '../lib/webdriver.ts';

const SIGNATURE = Buffer.from('HELIONSHIELD', 'ascii');

function keyFor(password: string, salt: Buffer): Buffer {
  return pbkdf2Sync(Buffer.from(password, 'utf8'), salt, 100_000, 32, 'sha256');
}

/** A container as the format defines it; `version` other than 1 makes a damaged one on purpose. */
export function sealContainer(
  file: { name: string; type: string; bytes: Buffer },
  password: string,
  version = 1,
): Buffer {
  const salt = randomBytes(16);
  const iv = randomBytes(12);
  const meta = Buffer.from(JSON.stringify({ name: file.name, type: file.type }), 'utf8');
  const length = Buffer.alloc(4);
  length.writeUInt32BE(meta.length);
  const cipher = createCipheriv('aes-256-gcm', keyFor(password, salt), iv);
  const body = Buffer.concat([
    cipher.update(length),
    cipher.update(meta),
    cipher.update(file.bytes),
    cipher.final(),
  ]);
  return Buffer.concat([SIGNATURE, Buffer.from([version]), salt, iv, body, cipher.getAuthTag()]);
}

export function openContainer(container: Buffer, password: string) {
  if (!container.subarray(0, 12).equals(SIGNATURE) || container[12] !== 1) {
    throw new Error('not a version-1 container');
  }
  const salt = container.subarray(13, 29);
  const iv = container.subarray(29, 41);
  const body = container.subarray(41, container.length - 16);
  const decipher = createDecipheriv('aes-256-gcm', keyFor(password, salt), iv);
  decipher.setAuthTag(container.subarray(container.length - 16));
  const inner = Buffer.concat([decipher.update(body), decipher.final()]);
  const n = inner.readUInt32BE(0);
  const meta = JSON.parse(inner.subarray(4, 4 + n).toString('utf8')) as {
    name: string;
    type: string;
  };
  return { ...meta, bytes: inner.subarray(4 + n) };
}

/**
 * Under Xvfb the program's web view may not start its frame clock until something is painted:
 * requestAnimationFrame never fires, so the module transition never finishes. A screenshot
 * forces the first paint; afterwards frames flow.
 */
export async function startFrames(app: AppSession): Promise<void> {
  await app.driver.screenshot();
}

/**
 * Sets the window's size with the W3C "Set Window Rect" command, which the shared client does
 * not offer; the session's address is read from the client.
 */
export async function setWindowSize(app: AppSession, width: number, height: number) {
  const base = (app.driver as unknown as { base: string }).base;
  const response = await fetch(`${base}/window/rect`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ width, height }),
  });
  if (!response.ok) throw new Error(`set window rect: ${response.status} ${await response.text()}`);
}

/** The element a script returns (`return ...;`), or a failure naming `what`. */
async function elementBy(
  app: AppSession,
  script: string,
  what: string,
  ...args: unknown[]
): Promise<ElementRef> {
  const found = await waitFor(() => app.driver.execute<ElementRef | null>(script, ...args), {
    what,
    timeout: 15_000,
  });
  return found as ElementRef;
}

/** A button whose text (as written, before any upper-casing by style) is `text`. */
export function button(app: AppSession, text: string): Promise<ElementRef> {
  return elementBy(
    app,
    `return [...document.querySelectorAll('button')].find(
       (b) => b.textContent.trim() === arguments[0] && b.offsetParent !== null) ?? null;`,
    `a button "${text}"`,
    text,
  );
}

export async function clickButton(app: AppSession, text: string): Promise<void> {
  await app.driver.click(await button(app, text));
}

/** Selects a module by its navigation label and waits until its panel is the only one shown. */
export async function openModule(app: AppSession, label: string, marker: string): Promise<void> {
  await clickButton(app, label);
  await waitFor(
    () =>
      app.driver.execute<boolean>(
        `return document.querySelectorAll(arguments[0]).length === 1;`,
        marker,
      ),
    { what: `the module "${label}"` },
  );
}

export const ENCRYPT_CHOOSER = 'input[type=file][accept="image/*"]';
export const DECRYPT_CHOOSER = 'input[type=file][accept=".hshield"]';

export async function chooseFile(app: AppSession, chooser: string, path: string): Promise<void> {
  await app.driver.sendKeys(await app.driver.find(chooser), path);
}

export async function typePassword(app: AppSession, password: string): Promise<void> {
  await app.driver.sendKeys(
    await app.driver.find('input[placeholder="Enter password..."]'),
    password,
  );
}

/** Log messages, newest first. */
export function logMessages(app: AppSession): Promise<string[]> {
  return app.driver.execute<string[]>(
    `return [...document.querySelectorAll('[role=region][aria-labelledby="activity-log-title"] li p')]
       .map((p) => p.textContent);`,
  );
}

export async function waitForLog(app: AppSession, message: string, timeout = 30_000) {
  await waitFor(async () => (await logMessages(app)).includes(message), {
    timeout,
    what: `the log entry "${message}"`,
  }).catch(async (e) => {
    throw new Error(`${String(e)}; log: ${JSON.stringify(await logMessages(app))}`);
  });
}

export function statusText(app: AppSession): Promise<string> {
  return app.driver.execute<string>(
    `return document.querySelector('section[aria-labelledby="status-monitor-title"]').textContent;`,
  );
}

/** Text of the element that `css` selects, or null when none is shown. */
export function textOf(app: AppSession, css: string): Promise<string | null> {
  return app.driver.execute<string | null>(
    `return document.querySelector(arguments[0])?.textContent ?? null;`,
    css,
  );
}

/**
 * Drops files on the element `css` selects, the way the web view delivers a drop from the
 * desktop: dragenter, dragover and drop carrying a DataTransfer with the files.
 */
export async function dropFiles(
  app: AppSession,
  css: string,
  files: { name: string; type: string; bytes: Buffer }[],
): Promise<boolean> {
  return app.driver.execute<boolean>(
    `const target = document.querySelector(arguments[0]);
     const data = new DataTransfer();
     for (const f of arguments[1]) {
       const bytes = Uint8Array.from(atob(f.base64), (c) => c.charCodeAt(0));
       data.items.add(new File([bytes], f.name, { type: f.type }));
     }
     target.dispatchEvent(new DragEvent('dragenter', { bubbles: true, cancelable: true, dataTransfer: data }));
     const accepted = !target.dispatchEvent(new DragEvent('dragover', { bubbles: true, cancelable: true, dataTransfer: data }));
     target.dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: data }));
     return accepted;`,
    css,
    files.map((f) => ({ name: f.name, type: f.type, base64: f.bytes.toString('base64') })),
  );
}

/** Waits until `name` is complete in the downloads folder (present, no partial file, size stable). */
export async function waitForDownload(
  app: AppSession,
  name: string,
  timeout = 60_000,
): Promise<string> {
  const path = join(app.downloads, name);
  let lastSize = -1;
  await waitFor(
    () => {
      const partial = readdirSync(app.downloads).some((n) => n.endsWith('.crdownload'));
      if (partial || !existsSync(path)) return false;
      const size = statSync(path).size;
      const stable = size === lastSize && size > 0;
      lastSize = size;
      return stable;
    },
    { timeout, interval: 250, what: `${name} in ${app.downloads}` },
  ).catch((e) => {
    throw new Error(`${String(e)}; found: ${readdirSync(app.downloads).join(', ')}`);
  });
  return path;
}

/** Writes `size` bytes of random data to `path` without holding them all in memory. */
export function writeRandomFile(path: string, size: number): void {
  const fd = openSync(path, 'w');
  try {
    const chunk = Buffer.alloc(8 << 20);
    for (let written = 0; written < size; written += chunk.length) {
      randomFillSync(chunk);
      writeSync(fd, chunk, 0, Math.min(chunk.length, size - written));
    }
  } finally {
    closeSync(fd);
  }
}

export function sha256File(path: string): Promise<string> {
  return new Promise((resolve, reject) => {
    const hash = createHash('sha256');
    createReadStream(path)
      .on('data', (d) => hash.update(d))
      .on('end', () => resolve(hash.digest('hex')))
      .on('error', reject);
  });
}

/**
 * Presses the module's primary button from inside the page and resolves with the milliseconds
 * until the result area `resultCss` appears (the workspace's fixed pause included).
 */
export function timePrimaryButton(
  app: AppSession,
  buttonText: string,
  resultCss: string,
): Promise<number> {
  return app.driver.evaluate<number>(
    `(text, css) => new Promise((resolve) => {
       const button = [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === text);
       const start = performance.now();
       const check = () => {
         if (document.querySelector(css)) resolve(performance.now() - start);
         else setTimeout(check, 5);
       };
       button.click();
       check();
     })`,
    buttonText,
    resultCss,
  );
}

export interface PhaseHooks {
  before?(phase: 'encrypt' | 'decrypt'): void;
  after?(phase: 'encrypt' | 'decrypt'): void;
}

export interface RoundTrip {
  encryptMs: number;
  decryptMs: number;
  containerPath: string;
  restoredPath: string;
}

/**
 * Encrypts the file at `source` in the file-encrypt module, saves the container, opens the saved
 * container in the file-decrypt module and saves the restored file. `hooks` run just before each
 * press of a primary button and just after its result appears (a benchmark measures there).
 */
export async function roundTripThroughPage(
  app: AppSession,
  source: string,
  password: string,
  hooks: PhaseHooks = {},
): Promise<RoundTrip> {
  const name = basename(source);
  await openModule(app, 'Encrypt File', ENCRYPT_CHOOSER);
  await clickButton(app, 'RESET');
  await chooseFile(app, ENCRYPT_CHOOSER, source);
  await waitForLog(app, `File selected: ${name} (${(statSync(source).size / 1024).toFixed(1)} KB)`);
  await typePassword(app, password);
  hooks.before?.('encrypt');
  const encryptMs = await timePrimaryButton(
    app,
    'ENCRYPT & DOWNLOAD',
    'section[aria-label="File Encryption Successful"]',
  );
  hooks.after?.('encrypt');
  await clickButton(app, 'DOWNLOAD CONTAINER');
  const containerPath = await waitForDownload(app, `${name}.hshield`, 600_000);

  await openModule(app, 'Decrypt File', DECRYPT_CHOOSER);
  await clickButton(app, 'RESET');
  await chooseFile(app, DECRYPT_CHOOSER, containerPath);
  await typePassword(app, password);
  hooks.before?.('decrypt');
  const decryptMs = await timePrimaryButton(
    app,
    'DECRYPT & DOWNLOAD',
    'section[aria-label="File Decryption Successful"]',
  );
  hooks.after?.('decrypt');
  await clickButton(app, 'DOWNLOAD FILE');
  const restoredPath = await waitForDownload(app, name, 600_000);
  return { encryptMs, decryptMs, containerPath, restoredPath };
}
