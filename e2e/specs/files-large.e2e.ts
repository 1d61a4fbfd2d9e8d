// A 256 MiB file through the real program and back on the window's own file path: chosen in the
// shell's chooser (answered by HS_TEST_CHOOSER_FILE), sealed and saved; the saved container chosen
// in a second program, opened and saved; compared. Slow, so it runs only when HS_E2E_LARGE=1 (its
// own CTest entry).

import { mkdtempSync, renameSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openApp, target } from '../lib/session.ts';
import { sha256File, timePrimaryButton, writeRandomFile } from '../lib/files.ts';
import { CHOOSER_VARIABLE, chooseInWindow, markLog, waitForNewEntry } from '../lib/native.ts';
import { clickButton, openModule, startFrames, typePassword } from '../lib/workspace.ts';

const SIZE = 256 << 20;
const PASSWORD = 'a long and patient password';

/**
 * One program whose chooser answers `chosen`: it runs the module `module` on it and saves the
 * result; resolves with the saved file's path once the log says it was saved.
 */
async function throughWindow(
  chosen: string,
  chosenName: string,
  module: 'encrypt' | 'decrypt',
  savedName: string,
  keepAt: string,
) {
  const app = await openApp({ env: { [CHOOSER_VARIABLE]: chosen } });
  try {
    await startFrames(app);
    await app.driver.setTimeouts({ script: 600_000 });
    const encrypt = module === 'encrypt';
    await openModule(app, encrypt ? 'Encrypt File' : 'Decrypt File');
    await chooseInWindow(app, `[data-testid=drop-zone-${encrypt ? 'cyan' : 'purple'}]`, chosenName);
    await typePassword(app, PASSWORD);
    await timePrimaryButton(
      app,
      encrypt ? 'ENCRYPT & DOWNLOAD' : 'DECRYPT & DOWNLOAD',
      `section[aria-label="File ${encrypt ? 'Encryption' : 'Decryption'} Successful"]`,
    );
    await markLog(app);
    await clickButton(app, encrypt ? 'DOWNLOAD CONTAINER' : 'DOWNLOAD FILE');
    await waitForNewEntry(
      app,
      (e) => e === `Download started for file: ${savedName}`,
      `${savedName} saved`,
      120_000,
    );
    // Out of the throw-away HOME, which goes with the program.
    renameSync(join(app.downloads, savedName), keepAt);
    return keepAt;
  } finally {
    await app.close();
  }
}

describe.runIf(process.env.HS_E2E_LARGE === '1' && target === 'webkit')('a 256 MiB file', () => {
  let work: string;
  beforeAll(() => {
    work = mkdtempSync(join(tmpdir(), 'hs-e2e-large-'));
  });
  afterAll(() => rmSync(work, { recursive: true, force: true }));

  it(
    'comes back identical after a round trip through the program',
    { timeout: 1_200_000 },
    async () => {
      const source = join(work, 'large.bin');
      writeRandomFile(source, SIZE);
      const container = await throughWindow(
        source,
        'large.bin',
        'encrypt',
        'large.bin.hshield',
        join(work, 'large.bin.hshield'),
      );
      // Header 41, length 4 and tag 16 around the metadata
      // {"name":"large.bin","type":"application/octet-stream"} (54 bytes) and the contents.
      expect(statSync(container).size).toBe(SIZE + 61 + 54);
      const restored = await throughWindow(
        container,
        'large.bin.hshield',
        'decrypt',
        'large.bin',
        join(work, 'restored.bin'),
      );
      expect(statSync(restored).size).toBe(SIZE);
      expect(await sha256File(restored)).toBe(await sha256File(source));
    },
  );
});
