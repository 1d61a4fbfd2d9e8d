// Reading the X display the program runs on: window names and the clipboard.

import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

const run = promisify(execFile);

function onDisplay(display: string) {
  return { env: { ...process.env, DISPLAY: display } };
}

/** Names of the top-level windows shown on `display` (unmapped helper windows left out). */
export async function windowNames(display: string): Promise<string[]> {
  const { stdout } = await run('xwininfo', ['-root', '-children'], onDisplay(display));
  const named = [...stdout.matchAll(/^\s+(0x[0-9a-f]+) "(.*)":/gm)];
  const shown: string[] = [];
  for (const [, id, name] of named) {
    const info = await run('xwininfo', ['-id', id], onDisplay(display));
    if (/Map State: IsViewable/.test(info.stdout)) shown.push(name);
  }
  return shown;
}

/** The text on the CLIPBOARD selection of `display`. */
export async function readClipboard(display: string): Promise<string> {
  const { stdout } = await run('xclip', ['-o', '-selection', 'clipboard'], onDisplay(display));
  return stdout;
}
