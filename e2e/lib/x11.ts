// Reading the X display the program runs on: its windows and the clipboard.

import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

const run = promisify(execFile);

function onDisplay(display: string) {
  return { env: { ...process.env, DISPLAY: display }, maxBuffer: 16 * 1024 * 1024 };
}

export interface ShownWindow {
  id: string;
  name: string;
  width: number;
  height: number;
}

/** The top-level windows shown on `display` (unmapped helper windows left out). */
export async function shownWindows(display: string): Promise<ShownWindow[]> {
  const { stdout } = await run('xwininfo', ['-root', '-children'], onDisplay(display));
  const shown: ShownWindow[] = [];
  for (const [, id, name] of stdout.matchAll(/^\s+(0x[0-9a-f]+) "(.*)":/gm)) {
    const info = (await run('xwininfo', ['-id', id], onDisplay(display))).stdout;
    if (!/Map State: IsViewable/.test(info)) continue;
    const size = (key: string) => Number(new RegExp(`${key}: (\\d+)`).exec(info)?.[1]);
    shown.push({ id, name, width: size('Width'), height: size('Height') });
  }
  return shown;
}

/** Names of the windows shown on `display`. */
export async function windowNames(display: string): Promise<string[]> {
  return (await shownWindows(display)).map((w) => w.name);
}

/** Sizes (width × height) of the icons a window offers in _NET_WM_ICON. */
export async function windowIconSizes(display: string, id: string): Promise<string[]> {
  const { stdout } = await run('xprop', ['-id', id, '_NET_WM_ICON'], onDisplay(display));
  return [...stdout.matchAll(/Icon \((\d+) x (\d+)\)/g)].map((m) => `${m[1]}x${m[2]}`);
}

/** The text on the CLIPBOARD selection of `display`. */
export async function readClipboard(display: string): Promise<string> {
  const { stdout } = await run('xclip', ['-o', '-selection', 'clipboard'], onDisplay(display));
  return stdout;
}
