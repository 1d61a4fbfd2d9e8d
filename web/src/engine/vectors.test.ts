// Every golden vector of tests/vectors, on Node's WebCrypto.
import { describe, expect, it } from 'vitest';
import { GENERATOR_ALPHABET, vectorCases } from '../../../tests/vectors/runner.ts';
import * as engine from './index.ts';
import { metadataJson } from './metadata.ts';

const cases = vectorCases({ ...engine, metadataJson });

// Cases that Node's Web Cryptography refuses, as "file group id": it takes AES-GCM IVs of at most
// 128 bytes (OpenSSL's limit), where the standard sets no such bound. They must fail here, so
// that a change shows; the end-to-end suite runs every case in the web view and in Chromium.
const NODE_GAPS = [
  'text-block.json decryptText iv-129-bytes',
  'text-block.json decryptText iv-300-bytes',
  'text-json.json decryptText record-iv-129-bytes',
];

describe('golden vectors', () => {
  it('are all present', () => {
    const files = new Set(cases.map((c) => c.file));
    expect([...files].sort()).toEqual([
      'container.json',
      'hex.json',
      'metadata.json',
      'password.json',
      'text-block.json',
      'text-json.json',
      'text-parts.json',
    ]);
  });

  it.each(cases.map((c) => [`${c.file} ${c.group} ${c.id}`, c] as const))('%s', async (name, c) => {
    if (NODE_GAPS.includes(name)) await expect(c.run()).rejects.toThrow();
    else await c.run();
  });

  it('list only known cases as gaps', () => {
    const names = cases.map((c) => `${c.file} ${c.group} ${c.id}`);
    for (const gap of NODE_GAPS) expect(names).toContain(gap);
  });

  it('use the generator alphabet of the engine', () => {
    // Every generated character comes from the vectors' alphabet, in every position.
    const seen = new Set<string>();
    for (let i = 0; i < 64; i++) for (const ch of engine.generatePassword()) seen.add(ch);
    for (const ch of seen) expect(GENERATOR_ALPHABET).toContain(ch);
  });
});
