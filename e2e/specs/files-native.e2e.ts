// Files through the window program's own engine: the shell's chooser (answered by
// HS_TEST_CHOOSER_FILE in automation builds) gives the page a handle, the shell seals or opens the
// file into an unnamed result on the Downloads folder's file system, and a save names it. Checked
// from the outside: the saved bytes (by the command-line tool and by an independent reader of the
// format), the Downloads folder, the shell's open descriptors, and page script that tries to
// make the shell read or write what nobody chose. Only in the program: a plain browser has no
// such bridge and keeps the page's own file path (files.e2e.ts).

import { execFile, execFileSync } from 'node:child_process';
import { promisify } from 'node:util';
import {
  closeSync,
  ftruncateSync,
  mkdtempSync,
  openSync,
  readdirSync,
  readFileSync,
  readlinkSync,
  realpathSync,
  rmSync,
  statSync,
  utimesSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openContainer } from '../lib/container.ts';
import { sha256File } from '../lib/files.ts';
import {
  CHOOSER_VARIABLE,
  chooseInWindow,
  hasBridge,
  markLog,
  newLogEntries,
  postToBridge,
  refuseWrites,
  resultDescriptors,
  waitForNewEntry,
} from '../lib/native.ts';
import { isRunning } from '../lib/processes.ts';
import { openApp, target, type AppSession } from '../lib/session.ts';
import { shownWindows } from '../lib/x11.ts';
import { waitFor } from '../lib/webdriver.ts';
import { clickButton, openModule, startFrames, textOf, typePassword } from '../lib/workspace.ts';

const ENCRYPT_ZONE = '[data-testid=drop-zone-cyan]';
const DECRYPT_ZONE = '[data-testid=drop-zone-purple]';
const ENCRYPT_RESULT = 'section[aria-label="File Encryption Successful"]';
const DECRYPT_RESULT = 'section[aria-label="File Decryption Successful"]';
const DECRYPT_FAILED =
  'File decryption error: Incorrect password or corrupted file. Failed to decrypt the file.';

const MIB = 1 << 20;

/** The program with its chooser answering `chosen`, frames flowing. */
async function openWithChooser(chosen: string): Promise<AppSession> {
  const app = await openApp({ env: { [CHOOSER_VARIABLE]: chosen } });
  await startFrames(app);
  return app;
}

function cli(...args: string[]): void {
  const binary = process.env.HS_CLI_BINARY;
  if (!binary) throw new Error('HS_CLI_BINARY is not set: these checks need the built hshield');
  execFileSync(binary, args, { stdio: 'pipe' });
}

/** Everything in the folder, hidden names included. */
const namesIn = (folder: string) => readdirSync(folder).sort();

/** Removes what the folder holds, keeping the folder (the shell may hold it open). */
function emptyFolder(folder: string) {
  for (const name of readdirSync(folder)) rmSync(join(folder, name), { recursive: true });
}

/** The unnamed results the shell holds, once any closing in flight has ended. */
async function settledResults(app: AppSession): Promise<string[]> {
  let held: string[] = [];
  await waitFor(() => (held = resultDescriptors(app.programPid!, app.downloads)).length === 0, {
    timeout: 5000,
    what: 'the shell to let go of its results',
  }).catch(() => undefined);
  return held;
}

/** The module's panel as a person sees it, and its password field. */
function moduleLook(app: AppSession, module: string) {
  return app.driver.execute<{ text: string; password: string; bars: number }>(
    `return {
       text: document.querySelector('[data-module="' + arguments[0] + '"]').textContent,
       password: document.querySelector('input[placeholder="Enter password..."]').value,
       bars: document.querySelectorAll('[role=progressbar]').length,
     };`,
    module,
  );
}

/**
 * Starts a long run of the module on the file the chooser answers with (`name`), waits for its
 * progress to show and move, cancels it, and checks that it left nothing and the module as it
 * was before the click.
 */
async function cancelMidway(
  app: AppSession,
  kind: 'encrypt' | 'decrypt',
  name: string,
  total: string,
) {
  const encrypt = kind === 'encrypt';
  const module = encrypt ? 'file-encrypt' : 'file-decrypt';
  await openModule(app, encrypt ? 'Encrypt File' : 'Decrypt File');
  await clickButton(app, 'RESET');
  await chooseInWindow(app, encrypt ? ENCRYPT_ZONE : DECRYPT_ZONE, name);
  await typePassword(app, 'long run');
  const before = await moduleLook(app, module);
  expect(before.bars).toBe(0);

  await markLog(app);
  await clickButton(app, encrypt ? 'ENCRYPT & DOWNLOAD' : 'DECRYPT & DOWNLOAD');
  const bar = (scope: string) =>
    app.driver.execute<{ now: number; text: string } | null>(
      `const bar = document.querySelector(arguments[0] + ' [role=progressbar]');
       return bar && { now: Number(bar.getAttribute('aria-valuenow')), text: bar.getAttribute('aria-valuetext') };`,
      scope,
    );
  const shown = await waitFor(
    async () => {
      const seen = await bar(`[data-module="${module}"]`);
      return seen && seen.now > 0 ? seen : null;
    },
    { timeout: 30_000, interval: 50, what: 'the progress bar moving' },
  );
  expect(shown!.text).toMatch(
    new RegExp(`^\\d+% · [\\d.]+ (KB|MB|GB) of ${total.replace('.', '\\.')}$`),
  );
  expect(await bar('section[aria-labelledby="status-monitor-title"]')).not.toBeNull();

  await clickButton(app, 'CANCEL');
  await waitForNewEntry(
    app,
    (e) => e === `File ${kind}ion cancelled by the user.`,
    'the cancelled entry',
  );
  expect(await settledResults(app)).toEqual([]);
  expect(namesIn(app.downloads)).toEqual([]);
  expect(await textOf(app, encrypt ? ENCRYPT_RESULT : DECRYPT_RESULT)).toBeNull();
  expect(await moduleLook(app, module)).toEqual(before);
  await clickButton(app, 'RESET');
}

async function encryptInWindow(app: AppSession, name: string, password: string) {
  await openModule(app, 'Encrypt File');
  await clickButton(app, 'RESET');
  await chooseInWindow(app, ENCRYPT_ZONE, name);
  await typePassword(app, password);
  await clickButton(app, 'ENCRYPT & DOWNLOAD');
  await waitFor(() => textOf(app, ENCRYPT_RESULT), { timeout: 60_000, what: 'the result' });
}

describe.runIf(target === 'webkit')("files through the window's own engine", () => {
  let work: string;
  const passwordFile = (password: string) => {
    const path = join(work, `password-${Buffer.from(password).toString('hex')}.txt`);
    writeFileSync(path, `${password}\n`);
    return path;
  };

  beforeAll(() => {
    work = mkdtempSync(join(tmpdir(), 'hs-e2e-native-'));
  });
  afterAll(() => rmSync(work, { recursive: true, force: true }));

  describe('a file chosen in the window', () => {
    let app: AppSession;
    let source: string;
    const bytes = Buffer.concat([Buffer.from('%PDF-1.7\n'), Buffer.alloc(3 * MIB, 0x5a)]);

    beforeAll(async () => {
      source = join(work, 'notes.pdf');
      writeFileSync(source, bytes);
      app = await openWithChooser(source);
    });
    afterAll(() => app?.close());

    it('is sealed by the shell, named only when saved, and hshield restores its bytes, name and type', async () => {
      expect(await hasBridge(app)).toBe(true);
      await encryptInWindow(app, 'notes.pdf', 'correct horse battery');
      expect(await textOf(app, ENCRYPT_RESULT)).toContain('notes.pdf.hshield');
      // Finished, yet nothing has a name: the container waits in an unnamed file.
      expect(namesIn(app.downloads)).toEqual([]);
      expect(resultDescriptors(app.programPid!, app.downloads)).toHaveLength(1);

      await markLog(app);
      await clickButton(app, 'DOWNLOAD CONTAINER');
      await waitForNewEntry(
        app,
        (e) => e === 'Download started for file: notes.pdf.hshield',
        'the saved entry',
      );
      expect(namesIn(app.downloads)).toEqual(['notes.pdf.hshield']);
      const saved = join(app.downloads, 'notes.pdf.hshield');
      expect(statSync(saved).mode & 0o777).toBe(0o600);
      const opened = openContainer(readFileSync(saved), 'correct horse battery');
      expect({ name: opened.name, type: opened.type }).toEqual({
        name: 'notes.pdf',
        type: 'application/pdf',
      });
      expect(opened.bytes.equals(bytes)).toBe(true);

      const out = mkdtempSync(join(work, 'cli-'));
      cli('decrypt', saved, '-C', out, '--password-file', passwordFile('correct horse battery'));
      expect(readdirSync(out)).toEqual(['notes.pdf']);
      expect(readFileSync(join(out, 'notes.pdf')).equals(bytes)).toBe(true);

      // A second save keeps the first: the never-overwriting name rule.
      await markLog(app);
      await clickButton(app, 'DOWNLOAD CONTAINER');
      const again = await waitForNewEntry(
        app,
        (e) => e.startsWith('Download started for file: '),
        'the second saved entry',
      );
      expect(again).not.toBe('Download started for file: notes.pdf.hshield');
      expect(namesIn(app.downloads)).toHaveLength(2);
      emptyFolder(app.downloads);
    });

    it.each(['RESET', 'ENCRYPT ANOTHER'])(
      'a result never saved leaves nothing behind after %s',
      async (button) => {
        await encryptInWindow(app, 'notes.pdf', 'pw');
        expect(resultDescriptors(app.programPid!, app.downloads)).toHaveLength(1);
        await clickButton(app, button);
        expect(await settledResults(app)).toEqual([]);
        expect(namesIn(app.downloads)).toEqual([]);
      },
    );

    it('a save the Downloads folder refuses is logged as failed, and a later save works', async () => {
      await encryptInWindow(app, 'notes.pdf', 'pw');
      const undo = refuseWrites(app.downloads);
      try {
        await markLog(app);
        await clickButton(app, 'DOWNLOAD CONTAINER');
        await waitForNewEntry(
          app,
          (e) => e.startsWith('Download failed for file: notes.pdf.hshield ('),
          'the failed entry',
        );
        // Give a wrongly reported success the time to show up too.
        await new Promise((r) => setTimeout(r, 500));
        expect((await newLogEntries(app)).filter((e) => e.startsWith('Download started'))).toEqual(
          [],
        );
        expect(namesIn(app.downloads)).toEqual([]);
      } finally {
        undo();
      }
      await markLog(app);
      await clickButton(app, 'DOWNLOAD CONTAINER');
      await waitForNewEntry(
        app,
        (e) => e === 'Download started for file: notes.pdf.hshield',
        'the saved entry',
      );
      expect(namesIn(app.downloads)).toEqual(['notes.pdf.hshield']);
      rmSync(join(app.downloads, 'notes.pdf.hshield'));
    });

    it('saved three times, gives three files of their own: changing one leaves the others', async () => {
      emptyFolder(app.downloads);
      await encryptInWindow(app, 'notes.pdf', 'pw');
      const names = ['notes.pdf.hshield', 'notes.pdf (1).hshield', 'notes.pdf (2).hshield'];
      for (const name of names) {
        await markLog(app);
        await clickButton(app, 'DOWNLOAD CONTAINER');
        await waitForNewEntry(app, (e) => e === `Download started for file: ${name}`, name);
      }
      const paths = names.map((name) => join(app.downloads, name));
      expect(new Set(paths.map((p) => statSync(p).ino)).size).toBe(3);
      const saved = readFileSync(paths[0]);
      expect(paths.map((p) => readFileSync(p).equals(saved))).toEqual([true, true, true]);
      writeFileSync(paths[0], 'changed', { flag: 'a' });
      expect(paths.slice(1).map((p) => readFileSync(p).equals(saved))).toEqual([true, true]);
      emptyFolder(app.downloads);
    });

    it('refuses forged handles, paths and ../ sent from page script, and reads and writes nothing', async () => {
      // Nothing of the tests before stays held.
      await clickButton(app, 'RESET');
      expect(await settledResults(app)).toEqual([]);
      const canary = join(work, 'canary.txt');
      writeFileSync(canary, 'not chosen by anyone\n');
      // An access time older than the change time: any read of the file moves it (relatime).
      const old = new Date(Date.now() - 3 * 24 * 3600 * 1000);
      utimesSync(canary, old, new Date());
      const atimeBefore = statSync(canary).atimeMs;

      const chosen = (await postToBridge<{ file: { handle: string } }>(app, { op: 'choose' })) as {
        file: { handle: string };
      };
      const handle = chosen.file.handle;
      expect(handle).toMatch(/^[0-9a-f]{32}$/);
      const forged = handle.replace(/^./, (c) => (c === '0' ? '1' : '0'));

      const requests: [string, unknown][] = [
        ['a forged handle to encrypt', { op: 'encrypt', job: 'j1', file: forged, password: 'x' }],
        ['a path to encrypt', { op: 'encrypt', job: 'j2', file: canary, password: 'x' }],
        ['../ to decrypt', { op: 'decrypt', job: 'j3', file: '../canary.txt', password: 'x' }],
        [
          'a handle with ../ after it',
          { op: 'encrypt', job: 'j4', file: `${handle}/../canary.txt`, password: 'x' },
        ],
        ['a job id with ../', { op: 'encrypt', job: '../j5', file: handle, password: 'x' }],
        ['a chosen file to save as a result', { op: 'save', result: handle }],
        ['a forged result to save', { op: 'save', result: forged }],
        ['a path to save', { op: 'save', result: canary }],
        ['../ to save', { op: 'save', result: '../../canary.txt' }],
        ['a path to release', { op: 'release', handle: canary }],
        ['a request without its fields', { op: 'encrypt' }],
        ['a number for a handle', { op: 'encrypt', job: 'j6', file: 7, password: 'x' }],
        ['an unknown op', { op: 'read', path: canary }],
        ['a greeting, which has no answer', { op: 'hello' }],
        ['text that is not JSON', `{"op":"save","result":"${canary}"`],
      ];
      const replies = [];
      for (const [what, request] of requests) {
        replies.push([what, await postToBridge(app, request)]);
      }
      expect(replies).toEqual(
        requests.map(([what]) => [
          what,
          { error: expect.objectContaining({ kind: 'badRequest' }) },
        ]),
      );
      // A drop that was never made matches nothing, whatever its name says.
      expect(
        await postToBridge(app, {
          op: 'matchDrop',
          name: '../canary.txt',
          size: statSync(canary).size,
          lastModified: statSync(canary).mtimeMs,
        }),
      ).toEqual({ file: null });

      expect(statSync(canary).atimeMs).toBe(atimeBefore);
      expect(readFileSync(canary, 'utf8')).toBe('not chosen by anyone\n');
      const real = realpathSync(canary);
      const fds = readdirSync(`/proc/${app.programPid}/fd`).map((fd) => {
        try {
          return readlinkSync(`/proc/${app.programPid}/fd/${fd}`);
        } catch {
          return '';
        }
      });
      expect(fds.filter((link) => link.startsWith(real))).toEqual([]);
      expect(namesIn(app.downloads)).toEqual([]);
      expect(resultDescriptors(app.programPid!, app.downloads)).toEqual([]);
      await postToBridge(app, { op: 'release', handle });
    });

    it('shows progress for a long run, and a cancel leaves nothing and the module as it was', async () => {
      // 8 GiB of holes: quick to make, several seconds to seal.
      const fd = openSync(source, 'w');
      ftruncateSync(fd, 8 * 1024 * MIB);
      closeSync(fd);
      await cancelMidway(app, 'encrypt', 'notes.pdf', '8.0 GB');
    });
  });

  describe('a container chosen in the window', () => {
    let app: AppSession;
    let chosen: string;
    const bytes = Buffer.concat([
      Buffer.from('\x89PNG\r\n\x1a\n', 'latin1'),
      Buffer.alloc(16 * MIB, 3),
    ]);

    /** Seals `bytes` with hshield into the file the chooser answers with. */
    const sealChosen = (password: string) => {
      const plain = join(work, 'photo.png');
      writeFileSync(plain, bytes);
      rmSync(chosen, { force: true });
      cli('encrypt', plain, '-o', chosen, '--password-file', passwordFile(password));
      return readFileSync(chosen);
    };

    beforeAll(async () => {
      chosen = join(work, 'photo.png.hshield');
      app = await openWithChooser(chosen);
    });
    afterAll(() => app?.close());

    it('made by hshield, opens in the window and saves identical bytes under its stored name', async () => {
      sealChosen('river stone');
      await openModule(app, 'Decrypt File');
      await chooseInWindow(app, DECRYPT_ZONE, 'photo.png.hshield');
      await typePassword(app, 'river stone');
      await clickButton(app, 'DECRYPT & DOWNLOAD');
      await waitFor(() => textOf(app, DECRYPT_RESULT), { timeout: 60_000, what: 'the result' });
      expect(await textOf(app, DECRYPT_RESULT)).toContain('Type: image/png');
      expect(namesIn(app.downloads)).toEqual([]);
      expect(resultDescriptors(app.programPid!, app.downloads)).toHaveLength(1);

      await markLog(app);
      await clickButton(app, 'DOWNLOAD FILE');
      await waitForNewEntry(
        app,
        (e) => e === 'Download started for file: photo.png',
        'the saved entry',
      );
      const saved = join(app.downloads, 'photo.png');
      expect(statSync(saved).mode & 0o777).toBe(0o600);
      expect(await sha256File(saved)).toBe(await sha256File(join(work, 'photo.png')));
      await clickButton(app, 'DECRYPT ANOTHER');
      expect(await settledResults(app)).toEqual([]);
      rmSync(saved);
    });

    // The window's reply carries the stored name; the page shows, logs and announces the name
    // the file is saved under, and the window writes exactly that name.
    it.each([
      ['folder parts', '../x/report.pdf', 'report.pdf'],
      ['a right-to-left override', 'invoice\u202Efdp.txt', 'invoice_fdp.txt'],
    ])('stored with %s, shows and saves the name it is saved under', async (_, stored, safe) => {
      const plain = join(work, 'named.pdf');
      writeFileSync(plain, 'contents');
      rmSync(chosen, { force: true });
      cli(
        'encrypt',
        plain,
        '--name',
        stored,
        '--type',
        'application/pdf',
        '-o',
        chosen,
        '--password-file',
        passwordFile('river stone'),
      );
      await openModule(app, 'Decrypt File');
      await clickButton(app, 'RESET');
      await chooseInWindow(app, DECRYPT_ZONE, 'photo.png.hshield');
      await typePassword(app, 'river stone');
      await markLog(app);
      await clickButton(app, 'DECRYPT & DOWNLOAD');
      await waitFor(() => textOf(app, DECRYPT_RESULT), { timeout: 60_000, what: 'the result' });
      const result = (await textOf(app, DECRYPT_RESULT))!;
      expect(result).toContain(safe);
      expect(result).not.toContain(stored);
      expect(await newLogEntries(app)).toContain(
        `Container "photo.png.hshield" decrypted successfully. Original file: "${safe}"`,
      );

      await markLog(app);
      await clickButton(app, 'DOWNLOAD FILE');
      await waitForNewEntry(
        app,
        (e) => e === `Download started for file: ${safe}`,
        'the saved entry',
      );
      expect(namesIn(app.downloads)).toEqual([safe]);
      expect(readFileSync(join(app.downloads, safe), 'utf8')).toBe('contents');
      await clickButton(app, 'DECRYPT ANOTHER');
      emptyFolder(app.downloads);
    });

    const damaged: [string, string, (sealed: Buffer) => Buffer][] = [
      ['a wrong password', 'not the password', (sealed) => sealed],
      [
        'a byte changed in the contents',
        'river stone',
        (sealed) => {
          const copy = Buffer.from(sealed);
          copy[copy.length >> 1] ^= 0x01;
          return copy;
        },
      ],
      ['its end cut off', 'river stone', (sealed) => sealed.subarray(0, sealed.length - 4096)],
    ];

    it.each(damaged)(
      '%s leaves nothing in Downloads and nothing held open',
      async (_, password, damage) => {
        writeFileSync(chosen, damage(sealChosen('river stone')));
        await openModule(app, 'Decrypt File');
        await clickButton(app, 'RESET');
        await chooseInWindow(app, DECRYPT_ZONE, 'photo.png.hshield');
        await typePassword(app, password);
        await markLog(app);
        await clickButton(app, 'DECRYPT & DOWNLOAD');
        await waitForNewEntry(
          app,
          (e) => e.startsWith('File decryption error: '),
          'the failure',
          60_000,
        );
        expect(
          (await newLogEntries(app)).filter((e) => e.startsWith('File decryption error: ')),
        ).toEqual([DECRYPT_FAILED]);
        expect(await textOf(app, DECRYPT_RESULT)).toBeNull();
        expect(await settledResults(app)).toEqual([]);
        expect(namesIn(app.downloads)).toEqual([]);
      },
    );

    it('opening a large container shows progress, and a cancel leaves nothing and the module as it was', async () => {
      // 4 GiB of holes sealed by hshield: several seconds to open.
      const plain = join(work, 'photo.png');
      const fd = openSync(plain, 'w');
      ftruncateSync(fd, 4 * 1024 * MIB);
      closeSync(fd);
      rmSync(chosen, { force: true });
      cli('encrypt', plain, '-o', chosen, '--password-file', passwordFile('long run'));
      rmSync(plain);
      try {
        await cancelMidway(app, 'decrypt', 'photo.png.hshield', '4.0 GB');
      } finally {
        rmSync(chosen);
      }
    });
  });

  describe.each([
    ['the window is closed', (app: AppSession) => app.driver.delete()],
    [
      'the program is killed',
      async (app: AppSession) => void process.kill(app.programPid!, 'SIGKILL'),
    ],
  ])('a result never saved when %s', (_, end) => {
    it('leaves nothing in Downloads', async () => {
      const source = join(work, 'ending.txt');
      writeFileSync(source, 'short and unsaved\n'.repeat(1000));
      const app = await openWithChooser(source);
      try {
        await encryptInWindow(app, 'ending.txt', 'pw');
        expect(resultDescriptors(app.programPid!, app.downloads)).toHaveLength(1);
        await end(app);
        await waitFor(() => !isRunning(app.programPid!), { what: 'the program to end' });
        expect(namesIn(app.downloads)).toEqual([]);
      } finally {
        await app.close();
      }
    });
  });

  describe('the requests page script sends', () => {
    let app: AppSession;
    beforeAll(async () => {
      app = await openApp({});
    });
    afterAll(() => app?.close());

    it('are read up to 65,536 units; a longer text is refused before it is copied', async () => {
      // A drop match (of a drop never made) padded with spaces to exactly `n` units: it reaches
      // the parser only within the limit.
      const request = '{"op":"matchDrop","name":"x","size":0,"lastModified":0';
      const padded = (n: number) => request + ' '.repeat(n - request.length - 1) + '}';
      const noMatch = { file: null };
      const tooLong = { error: { kind: 'badRequest', message: 'request too long' } };
      expect(await postToBridge(app, padded(65_536))).toEqual(noMatch);
      expect(await postToBridge(app, padded(65_537))).toEqual(tooLong);
      expect(await postToBridge(app, padded(64 * MIB))).toEqual(tooLong);
      // Within the limit in units, over it as UTF-8: the parser refuses it the same way.
      expect(await postToBridge(app, request + ',"x":"' + '\u00e9'.repeat(33_000) + '"}')).toEqual(
        tooLong,
      );
      expect(await postToBridge(app, request + '}')).toEqual(noMatch);
    });
  });

  describe("the window's own choosers", () => {
    let app: AppSession;
    beforeAll(async () => {
      // No chooser answer in the environment: the real chooser opens.
      app = await openApp({});
      await startFrames(app);
    });
    afterAll(() => app?.close());

    /** Opens a chooser with `open`, waits for a window titled `title`, then closes it with Escape. */
    async function chooserTitled(open: () => Promise<void>, title: string) {
      await open();
      let id = '';
      await waitFor(
        async () =>
          (id = (await shownWindows(app.display!)).find((w) => w.name === title)?.id ?? ''),
        { timeout: 15_000, what: `a chooser titled "${title}"` },
      );
      await promisify(execFile)('xdotool', ['windowfocus', '--sync', id, 'key', 'Escape'], {
        env: { ...process.env, DISPLAY: app.display! },
      });
      await waitFor(async () => !(await shownWindows(app.display!)).some((w) => w.id === id), {
        what: `the chooser "${title}" to close`,
      });
    }
    // IMPORT .TXT's chooser is not among these: in a WebDriver session WebKit answers a page's
    // <input type=file> itself and never asks the program.
    const zone = (css: string) => async () => {
      await app.driver.click(await app.driver.find(`${css} button`));
    };

    it.each([
      ['en', 'Encrypt File', ENCRYPT_ZONE, 'Choose a file to encrypt'],
      ['en', 'Decrypt File', DECRYPT_ZONE, 'Choose a container to decrypt'],
      ['es', 'Cifrar Archivo', ENCRYPT_ZONE, 'Elige un archivo a cifrar'],
      ['es', 'Descifrar Archivo', DECRYPT_ZONE, 'Elige un contenedor a descifrar'],
    ])(
      'in %s, %s opens a chooser that says what it is for',
      async (language, module, css, title) => {
        const shown = await app.driver.execute<string>('return document.documentElement.lang');
        if (language === 'es' && shown !== 'es') await clickButton(app, 'ES');
        await openModule(app, module);
        await chooserTitled(zone(css), title);
      },
    );
  });

  describe('a drag the page itself starts', () => {
    let app: AppSession;
    beforeAll(async () => {
      app = await openApp({});
      await startFrames(app);
    });
    afterAll(() => app?.close());

    it('is no drop: the file its script names is never matched', async () => {
      const bait = join(work, 'bait.txt');
      writeFileSync(bait, 'chosen by no one\n');
      const { size, mtimeMs } = statSync(bait);
      await openModule(app, 'Encrypt File');
      // Page script: an element that, dragged, carries the file's URI as a drop from outside would.
      const at = await app.driver.execute<{ from: number[]; to: number[] }>(
        `const el = document.createElement('div');
         el.draggable = true;
         el.textContent = 'drag';
         Object.assign(el.style, { position: 'fixed', left: '20px', top: '20px', width: '120px',
                                   height: '40px', zIndex: '99999', background: '#fff' });
         el.addEventListener('dragstart', (e) => e.dataTransfer.setData('text/uri-list', arguments[0]));
         document.addEventListener('drop', (e) => {
           window.hsDropped = [...e.dataTransfer.types];
         }, true);
         document.body.appendChild(el);
         const point = (r) => [
           Math.round(window.screenX + r.left + r.width / 2),
           Math.round(window.screenY + (window.outerHeight - window.innerHeight) + r.top + r.height / 2),
         ];
         return { from: point(el.getBoundingClientRect()),
                  to: point(document.querySelector(arguments[1]).getBoundingClientRect()) };`,
        `file://${bait}`,
        ENCRYPT_ZONE,
      );
      // A person's drag: press, move in steps past the drag threshold to the zone, release.
      const moves: string[] = [];
      for (let i = 1; i <= 10; i++) {
        const x = at.from[0] + ((at.to[0] - at.from[0]) * i) / 10;
        const y = at.from[1] + ((at.to[1] - at.from[1]) * i) / 10;
        moves.push(
          'mousemove',
          '--sync',
          String(Math.round(x)),
          String(Math.round(y)),
          'sleep',
          '0.05',
        );
      }
      await promisify(execFile)(
        'xdotool',
        ['mousemove', '--sync', ...at.from.map(String), 'mousedown', '1', ...moves, 'mouseup', '1'],
        { env: { ...process.env, DISPLAY: app.display! } },
      );
      // The page saw the drop, so the shell has seen its drag data already.
      const types = await waitFor(
        () => app.driver.execute<string[] | null>('return window.hsDropped ?? null'),
        { what: 'the drop to reach the page' },
      );
      expect(types).toContain('text/uri-list');
      expect(
        await postToBridge(app, { op: 'matchDrop', name: 'bait.txt', size, lastModified: mtimeMs }),
      ).toEqual({ file: null });
    });
  });
});
