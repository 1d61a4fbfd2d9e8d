// The two file modules and the text import in the real program (and in Chromium): real files
// chosen through the choosers, drops as the web view delivers them, downloads into a known
// Downloads folder, and containers checked by an independent reader of the format.

import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { runAxe } from '../lib/axe.ts';
import { openApp, type AppSession } from '../lib/session.ts';
import { waitFor } from '../lib/webdriver.ts';
import { openContainer, sealContainer } from '../lib/container.ts';
import {
  chooseFile,
  DECRYPT_CHOOSER,
  dropFiles,
  ENCRYPT_CHOOSER,
  waitForDownload,
} from '../lib/files.ts';
import {
  clickButton,
  logMessages,
  openModule,
  startFrames,
  statusText,
  textOf,
  typePassword,
  waitForLog,
} from '../lib/workspace.ts';

const ENCRYPT_ZONE = '[data-testid=drop-zone-cyan]';
const DECRYPT_ZONE = '[data-testid=drop-zone-purple]';
const ENCRYPT_RESULT = 'section[aria-label="File Encryption Successful"]';
const DECRYPT_RESULT = 'section[aria-label="File Decryption Successful"]';

// The command-line tool, when built: it reads what the page writes and writes what it reads.
// Without it, the independent reader and writer in e2e/lib/container.ts stand in.
const cli = process.env.HS_CLI_BINARY;

describe('file modules', () => {
  let app: AppSession;
  let work: string;

  const write = (name: string, bytes: Buffer) => {
    const path = join(work, name);
    writeFileSync(path, bytes);
    return path;
  };

  // The command-line tool reads passwords from a file, never from its arguments.
  const passwordFile = (password: string) => write('password.txt', Buffer.from(`${password}\n`));

  const seriousViolations = async () =>
    (await runAxe(app.driver)).filter((v) => v.impact === 'serious' || v.impact === 'critical');

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'hs-e2e-files-'));
    app = await openApp();
    await startFrames(app);
  });
  afterAll(async () => {
    await app?.close();
    rmSync(work, { recursive: true, force: true });
  });

  it('encrypts a file chosen in the chooser and saves NAME.hshield, which opens to the same file', async () => {
    const bytes = Buffer.concat([
      Buffer.from('\x89PNG\r\n\x1a\n', 'latin1'),
      Buffer.alloc(204_792, 7),
    ]);
    const source = write('photo.png', bytes);
    await openModule(app, 'Encrypt File');
    expect(await seriousViolations()).toEqual([]);

    await chooseFile(app, ENCRYPT_CHOOSER, source);
    await waitForLog(app, 'File selected: photo.png (200.0 KB)');
    expect(await textOf(app, ENCRYPT_ZONE)).toContain('Size: 200.0 KB | Type: image/png');
    expect(await seriousViolations()).toEqual([]);

    await typePassword(app, 'correct horse battery');
    await clickButton(app, 'ENCRYPT & DOWNLOAD');
    await waitFor(() => textOf(app, ENCRYPT_RESULT), { timeout: 30_000, what: 'the result' });
    expect(await textOf(app, ENCRYPT_RESULT)).toContain('photo.png.hshield');
    expect(await statusText(app)).toContain('Secure Encryption');
    expect(await seriousViolations()).toEqual([]);

    await clickButton(app, 'DOWNLOAD CONTAINER');
    const saved = await waitForDownload(app, 'photo.png.hshield');
    const container = readFileSync(saved);
    const opened = openContainer(container, 'correct horse battery');
    expect(opened.name).toBe('photo.png');
    expect(opened.type).toBe('image/png');
    expect(opened.bytes.equals(bytes)).toBe(true);

    if (cli) {
      // The command-line tool restores what the page wrote, under its stored name.
      const out = mkdtempSync(join(work, 'cli-'));
      execFileSync(
        cli,
        ['decrypt', saved, '-C', out, '--password-file', passwordFile('correct horse battery')],
        {
          stdio: 'pipe',
        },
      );
      expect(readFileSync(join(out, 'photo.png')).equals(bytes)).toBe(true);
    }
  });

  it('a drop while a result is shown replaces the file and removes the result', async () => {
    expect(await textOf(app, ENCRYPT_RESULT)).not.toBeNull();
    expect(
      await dropFiles(app, ENCRYPT_ZONE, [
        { name: 'second.bin', type: '', bytes: Buffer.alloc(3000) },
      ]),
    ).toBe(true);
    await waitForLog(app, 'File selected for encryption: second.bin (2.9 KB)');
    expect(await textOf(app, ENCRYPT_RESULT)).toBeNull();
    expect(await textOf(app, ENCRYPT_ZONE)).toContain('Size: 2.9 KB | Type: Binary');
  });

  it('two files dropped on the encrypt zone keep only the first', async () => {
    await clickButton(app, 'RESET');
    await waitForLog(app, 'File encryption form reset.');
    await dropFiles(app, ENCRYPT_ZONE, [
      { name: 'first.txt', type: 'text/plain', bytes: Buffer.from('first') },
      { name: 'other.txt', type: 'text/plain', bytes: Buffer.from('other') },
    ]);
    await waitForLog(app, 'File selected for encryption: first.txt (0.0 KB)');
    const zone = await textOf(app, ENCRYPT_ZONE);
    expect(zone).toContain('first.txt');
    expect(zone).not.toContain('other.txt');
    expect((await logMessages(app)).filter((m) => m.includes('other.txt'))).toEqual([]);
  });

  // The stored name is a suggestion: the screen, the log and the notice show the name the file
  // is saved under, and the file in Downloads has exactly that name.
  it.each([
    ['folder parts', '../x/report.pdf', 'report.pdf', 'a.hshield'],
    // Shown as it is stored, it would read "invoicetxt.pdf". (A .txt, not an .exe: Chromium holds
    // back downloads of programs.)
    ['a right-to-left override', 'invoice\u202Efdp.txt', 'invoice_fdp.txt', 'b.hshield'],
  ])(
    'opens a container whose stored name has %s and shows and saves it as it is saved',
    async (_, stored, safe, containerName) => {
      const bytes = Buffer.from('%PDF-1.7\n' + 'report body\n'.repeat(500));
      const path = join(work, containerName);
      if (cli) {
        execFileSync(
          cli,
          [
            'encrypt',
            write('report.pdf', bytes),
            '--name',
            stored,
            '--type',
            'application/pdf',
            '-o',
            path,
            '--password-file',
            passwordFile('river stone'),
          ],
          { stdio: 'pipe' },
        );
      } else {
        writeFileSync(
          path,
          sealContainer({ name: stored, type: 'application/pdf', bytes }, 'river stone'),
        );
      }
      const container = readFileSync(path);
      expect(openContainer(container, 'river stone').name).toBe(stored);
      await openModule(app, 'Decrypt File');
      await clickButton(app, 'RESET');
      await chooseFile(app, DECRYPT_CHOOSER, path);
      await waitForLog(
        app,
        `Loaded .hshield container: ${containerName} (${(container.length / 1024).toFixed(1)} KB)`,
      );
      await typePassword(app, 'river stone');
      await clickButton(app, 'DECRYPT & DOWNLOAD');
      await waitFor(() => textOf(app, DECRYPT_RESULT), { timeout: 30_000, what: 'the result' });
      const result = (await textOf(app, DECRYPT_RESULT))!;
      expect(result).toContain(safe);
      expect(result).not.toContain(stored);
      expect(result).toContain('Type: application/pdf | Original size: 5.9 KB');
      expect(await logMessages(app)).toContain(
        `Container "${containerName}" decrypted successfully. Original file: "${safe}"`,
      );
      expect(await seriousViolations()).toEqual([]);

      await clickButton(app, 'DOWNLOAD FILE');
      const saved = await waitForDownload(app, safe);
      expect(readFileSync(saved).equals(bytes)).toBe(true);
      expect(readdirSync(app.downloads).filter((n) => !n.endsWith('.hshield'))).toEqual([safe]);
      expect(await logMessages(app)).toContain(`Download started for file: ${safe}`);
      expect(existsSync(join(dirname(app.downloads), 'x'))).toBe(false);
      rmSync(saved);
    },
  );

  describe('failed decryptions show the error status and the engine message', () => {
    const cases = [
      {
        what: 'a wrong password',
        file: () => ({
          name: 'wrong.hshield',
          type: '',
          bytes: sealContainer(
            { name: 'a.txt', type: 'text/plain', bytes: Buffer.from('secret') },
            'right',
          ),
        }),
        via: 'chooser',
        message: 'Incorrect password or corrupted file. Failed to decrypt the file.',
      },
      {
        what: 'a text file dropped on the zone',
        file: () => ({
          name: 'notes.txt',
          type: 'text/plain',
          bytes: Buffer.from('These are plain notes, certainly not a sealed container.\n'),
        }),
        via: 'drop',
        message: 'Invalid file signature. This file was not encrypted by Helion Shield.',
      },
      {
        what: 'a 40-byte file',
        file: () => ({
          name: 'short.hshield',
          type: '',
          bytes: Buffer.concat([Buffer.from('HELIONSHIELD'), Buffer.from([1]), Buffer.alloc(27)]),
        }),
        via: 'drop',
        message: 'The file is too small to be a valid Helion Shield file.',
      },
      {
        what: 'a version-2 container',
        file: () => ({
          name: 'future.hshield',
          type: '',
          bytes: sealContainer(
            { name: 'a.txt', type: 'text/plain', bytes: Buffer.from('x') },
            'pw',
            2,
          ),
        }),
        via: 'chooser',
        message: 'Unsupported file version: 2',
      },
    ] as const;

    it.each(cases)('$what', async ({ file, via, message }) => {
      const f = file();
      await openModule(app, 'Decrypt File');
      await clickButton(app, 'RESET');
      if (via === 'chooser') await chooseFile(app, DECRYPT_CHOOSER, write(f.name, f.bytes));
      else await dropFiles(app, DECRYPT_ZONE, [f]);
      const kb = (f.bytes.length / 1024).toFixed(1);
      await waitForLog(
        app,
        via === 'chooser'
          ? `Loaded .hshield container: ${f.name} (${kb} KB)`
          : `File loaded for decryption: ${f.name} (${kb} KB)`,
      );
      await typePassword(app, via === 'chooser' && f.name === 'wrong.hshield' ? 'wrong' : 'pw');
      await clickButton(app, 'DECRYPT & DOWNLOAD');
      await waitForLog(app, `File decryption error: ${message}`);
      expect(await statusText(app)).toContain('Operational Error');
      expect(await textOf(app, DECRYPT_RESULT)).toBeNull();
    });
  });

  describe('importing a text block', () => {
    const block = 'Bloque de prueba: ñandú, 東京, ✓\nsecond line';
    const bom = (le: boolean) => Buffer.from(le ? [0xff, 0xfe] : [0xfe, 0xff]);
    const utf16 = (le: boolean) => {
      const bytes = Buffer.from(block, 'utf16le');
      if (!le) bytes.swap16();
      return Buffer.concat([bom(le), bytes]);
    };
    // IMPORT .TXT's own file input (its accept names text files for the window's chooser).
    const importInput = 'input[type=file][accept=".txt,text/plain"]';
    const field = () =>
      app.driver.execute<string>(`return document.getElementById('ciphertext-field').value;`);

    it.each([
      ['UTF-8', 'block-utf8.txt', Buffer.from(block, 'utf8')],
      ['UTF-16LE with a byte-order mark', 'block-utf16le.txt', utf16(true)],
      ['UTF-16BE with a byte-order mark', 'block-utf16be.txt', utf16(false)],
    ])('a file saved as %s fills the field', async (_, name, bytes) => {
      await openModule(app, 'Decrypt Text');
      await clickButton(app, 'CLEAR');
      await chooseFile(app, importInput, write(name, bytes));
      await waitForLog(app, `Ciphertext loaded from file: ${name}`);
      expect(await field()).toBe(block);
    });

    it('an empty file changes nothing', async () => {
      const before = await field();
      expect(before).toBe(block);
      await chooseFile(app, importInput, write('empty.txt', Buffer.alloc(0)));
      // Reading an empty file takes a moment at most; give it ample time to do anything at all.
      await new Promise((r) => setTimeout(r, 1500));
      expect((await logMessages(app)).filter((m) => m.includes('empty.txt'))).toEqual([]);
      expect(await field()).toBe(block);
    });
  });
});
