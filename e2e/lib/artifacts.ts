// Screenshots kept after a run, in HS_E2E_ARTIFACTS (or the system's temporary folder).

import { mkdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { AppSession } from './session.ts';

/** Saves a screenshot of the page as `<target>-<name>.png` and returns its path and bytes. */
export async function saveScreenshot(
  app: AppSession,
  name: string,
): Promise<{ path: string; png: Buffer }> {
  const folder = process.env.HS_E2E_ARTIFACTS ?? join(tmpdir(), 'hs-e2e-artifacts');
  mkdirSync(folder, { recursive: true });
  const png = await app.driver.screenshot();
  const path = join(folder, `${app.target}-${name}.png`);
  writeFileSync(path, png);
  return { path, png };
}
