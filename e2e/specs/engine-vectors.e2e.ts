// The golden vectors inside the real program's web view and inside Chromium: the page's engine
// relies on the platform's Web Cryptography, which must give the standard results everywhere.
// The engine and the vectors are bundled (tests/vectors/browser.ts) and injected into the page
// that is already open, so nothing is added to the product for the test.

import { scriptBundle } from '../lib/bundle.ts';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openApp, target, type AppSession } from '../lib/session.ts';

// Cases the platform's own cryptography refuses, as "file group id". WebKitGTK's PBKDF2 rejects an
// empty salt (and an empty password), which the formats allow; the page never derives a key from
// either (a text block's salt is never empty, a container's is 16 bytes, the workspace refuses an
// empty password). Listed so that a change in either direction shows.
const PLATFORM_GAPS: Record<string, string[]> = {
  webkit: ['text-parts.json decryptTextParts empty-salt'],
  chromium: [],
};

const vectorBundle = () => scriptBundle('tests/vectors/browser.ts', 'HelionVectors');

describe('golden vectors in the page', () => {
  let app: AppSession;
  let bundle: string;
  beforeAll(async () => {
    bundle = await vectorBundle();
    app = await openApp();
    await app.driver.setTimeouts({ script: 300_000 });
  });
  afterAll(async () => {
    await app?.close();
  });

  it('all pass, but for the known gaps of the platform', async () => {
    await app.driver.execute(bundle);
    const result = await app.driver.evaluate<{ passed: number; failures: string[] }>(
      'async () => globalThis.helionVectors()',
    );
    const gaps = PLATFORM_GAPS[target];
    const failed = result.failures.map((f) => f.slice(0, f.indexOf(':')));
    expect(result.failures.filter((f) => !gaps.some((g) => f.startsWith(`${g}:`)))).toEqual([]);
    expect(failed).toEqual(gaps);
    expect(result.passed).toBeGreaterThan(150);
  });
});
