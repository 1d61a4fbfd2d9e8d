// Every golden vector of tests/vectors, on Node's WebCrypto.
import { describe, expect, it } from 'vitest';
import { GENERATOR_ALPHABET, vectorCases } from '../../../tests/vectors/runner.ts';
import * as engine from './index.ts';
import { metadataJson } from './metadata.ts';

const cases = vectorCases({ ...engine, metadataJson });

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

  it.each(cases.map((c) => [`${c.file} ${c.group} ${c.id}`, c] as const))('%s', async (_, c) => {
    await c.run();
  });

  it('use the generator alphabet of the engine', () => {
    // Every generated character comes from the vectors' alphabet, in every position.
    const seen = new Set<string>();
    for (let i = 0; i < 64; i++) for (const ch of engine.generatePassword()) seen.add(ch);
    for (const ch of seen) expect(GENERATOR_ALPHABET).toContain(ch);
  });
});
