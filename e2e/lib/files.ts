// The file modules from the outside: files chosen, dropped and downloaded through the page,
// files written and hashed on disk, and a whole timed round trip through both modules.

import { createHash, randomFillSync } from 'node:crypto';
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
import type { AppSession } from './session.ts';
import { waitFor } from './webdriver.ts';
import { clickButton, openModule, typePassword, waitForLog } from './workspace.ts';

export const ENCRYPT_CHOOSER = 'input[type=file][accept="image/*"]';
export const DECRYPT_CHOOSER = 'input[type=file][accept=".hshield"]';

export async function chooseFile(app: AppSession, chooser: string, path: string): Promise<void> {
  await app.driver.sendKeys(await app.driver.find(chooser), path);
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
 * until the result area `resultCss` appears (the workspace's fixed pause included). The page is
 * watched with a mutation observer, so waiting takes no time of its own from a long job: nothing
 * runs until the page changes.
 */
export function timePrimaryButton(
  app: AppSession,
  buttonText: string,
  resultCss: string,
): Promise<number> {
  return app.driver.evaluate<number>(
    `(text, css) => new Promise((resolve) => {
       const button = [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === text);
       let start = 0;
       const observer = new MutationObserver(() => {
         if (!document.querySelector(css)) return;
         observer.disconnect();
         resolve(performance.now() - start);
       });
       observer.observe(document.body, {
         childList: true,
         subtree: true,
         attributes: true,
         attributeFilter: ['aria-label'],
       });
       start = performance.now();
       button.click();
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
  await openModule(app, 'Encrypt File');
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

  await openModule(app, 'Decrypt File');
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
