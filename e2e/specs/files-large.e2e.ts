// A 256 MiB file through the real program and back: encrypt, save, open the saved container,
// save the restored file, compare. Slow, so it runs only when HS_E2E_LARGE=1 (its own CTest entry).

import { mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openApp, type AppSession } from '../lib/session.ts';
import { roundTripThroughPage, sha256File, writeRandomFile } from '../lib/files.ts';
import { startFrames } from '../lib/workspace.ts';

const SIZE = 256 << 20;

describe.runIf(process.env.HS_E2E_LARGE === '1')('a 256 MiB file', () => {
  let app: AppSession;
  let work: string;
  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'hs-e2e-large-'));
    app = await openApp();
    await startFrames(app);
    await app.driver.setTimeouts({ script: 600_000 });
  });
  afterAll(async () => {
    await app?.close();
    rmSync(work, { recursive: true, force: true });
  });

  it(
    'comes back identical after a round trip through the program',
    { timeout: 1_200_000 },
    async () => {
      const source = join(work, 'large.bin');
      writeRandomFile(source, SIZE);
      const trip = await roundTripThroughPage(app, source, 'a long and patient password');
      // Header 41, length 4 and tag 16 around the metadata
      // {"name":"large.bin","type":"application/octet-stream"} (54 bytes) and the contents.
      expect(statSync(trip.containerPath).size).toBe(SIZE + 61 + 54);
      expect(statSync(trip.restoredPath).size).toBe(SIZE);
      expect(await sha256File(trip.restoredPath)).toBe(await sha256File(source));
    },
  );
});
