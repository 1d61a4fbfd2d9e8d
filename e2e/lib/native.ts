// The window program's own file path from the outside: its file bridge as page script reaches it,
// the answer its chooser gives in automation builds, and what the shell process holds open.

import { execFileSync } from 'node:child_process';
import { chmodSync, readdirSync, readlinkSync, realpathSync, statSync } from 'node:fs';
import type { AppSession } from './session.ts';
import { waitFor } from './webdriver.ts';
import { logMessages } from './workspace.ts';

/** The environment variable whose path answers the shell's chooser (automation builds only). */
export const CHOOSER_VARIABLE = 'HS_TEST_CHOOSER_FILE';

/** Whether the page sees the shell's file bridge. */
export function hasBridge(app: AppSession): Promise<boolean> {
  return app.driver.execute<boolean>(
    `return typeof window.webkit?.messageHandlers?.hshieldFiles?.postMessage === 'function';`,
  );
}

/**
 * Posts `message` to the shell's file bridge from page script, as any script in the page could:
 * an object goes as its JSON text, a string as it is. Resolves with the parsed reply, or with
 * `{ rejected: reason }` when the bridge rejects the message.
 */
export function postToBridge<T = Record<string, unknown>>(
  app: AppSession,
  message: unknown,
): Promise<T | { rejected: string }> {
  return app.driver.evaluate<T | { rejected: string }>(
    `async (message) => {
       try {
         const reply = await window.webkit.messageHandlers.hshieldFiles.postMessage(message);
         return typeof reply === 'string' ? JSON.parse(reply) : reply;
       } catch (e) {
         return { rejected: String(e) };
       }
     }`,
    typeof message === 'string' ? message : JSON.stringify(message),
  );
}

/**
 * The shell's open descriptors on files of the Downloads folder's file system that a person would
 * count as results: anything inside the Downloads folder, named or not, and any file that has no
 * name left (an unnamed or deleted file). Returns the descriptors' link texts.
 */
export function resultDescriptors(pid: number, downloads: string): string[] {
  const folder = realpathSync(downloads);
  const device = statSync(folder).dev;
  const found: string[] = [];
  for (const fd of readdirSync(`/proc/${pid}/fd`)) {
    let link: string;
    let dev: number;
    let file: boolean;
    try {
      link = readlinkSync(`/proc/${pid}/fd/${fd}`);
      const target = statSync(`/proc/${pid}/fd/${fd}`);
      dev = target.dev;
      file = target.isFile();
    } catch {
      continue; // closed while we looked
    }
    if (!file || dev !== device) continue;
    if (link.startsWith(`${folder}/`) || link.endsWith(' (deleted)')) found.push(link);
  }
  return found;
}

/**
 * Makes `folder` refuse new names, also for root (which file modes do not stop): its mode drops
 * the write bits and, run as root, it is marked immutable. Returns the undo.
 */
export function refuseWrites(folder: string): () => void {
  const mode = statSync(folder).mode & 0o7777;
  chmodSync(folder, 0o555);
  const root = process.getuid?.() === 0;
  if (root) execFileSync('chattr', ['+i', folder]);
  return () => {
    if (root) execFileSync('chattr', ['-i', folder]);
    chmodSync(folder, mode);
  };
}

const marks = new WeakMap<AppSession, string[]>();

/** Remembers the log as it is, so that `newLogEntries` gives only the entries added after. */
export async function markLog(app: AppSession): Promise<void> {
  marks.set(app, await logMessages(app));
}

/**
 * Entries added since the last `markLog`, newest first. The log is newest first and keeps its
 * last entries only, so the new ones are the head before the remembered entries begin.
 */
export async function newLogEntries(app: AppSession): Promise<string[]> {
  const before = marks.get(app) ?? [];
  const now = await logMessages(app);
  for (let k = 0; k <= now.length; k++) {
    const rest = now.slice(k);
    if (rest.every((entry, i) => entry === before[i])) return now.slice(0, k);
  }
  return now;
}

/** Waits for an entry added since the last `markLog` that `wanted` accepts; returns it. */
export async function waitForNewEntry(
  app: AppSession,
  wanted: (entry: string) => boolean,
  what: string,
  timeout = 30_000,
): Promise<string> {
  let seen: string[] = [];
  const found = await waitFor(
    async () => {
      seen = await newLogEntries(app);
      return seen.find(wanted);
    },
    { timeout, what },
  ).catch((e) => {
    throw new Error(`${String(e)}; new entries: ${JSON.stringify(seen)}`);
  });
  return found!;
}

/**
 * Clicks the drop zone `zoneCss` as a person opens the window's own chooser (in automation builds
 * it answers with the program's HS_TEST_CHOOSER_FILE) and waits until the log says `name` was
 * taken.
 */
export async function chooseInWindow(app: AppSession, zoneCss: string, name: string) {
  await markLog(app);
  await app.driver.click(await app.driver.find(`${zoneCss} button`));
  await waitForNewEntry(
    app,
    (entry) =>
      entry.startsWith(`File selected: ${name} (`) ||
      entry.startsWith(`Loaded .hshield container: ${name} (`),
    `the log to say that ${name} was chosen`,
    15_000,
  );
}
