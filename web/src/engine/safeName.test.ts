// The page's file-name rule against the golden table that the C++ side reads too. Cases given as
// raw bytes (nameHex) are ill-formed UTF-8, which a page string cannot hold; they are the C++
// side's alone.
import { describe, expect, it } from 'vitest';
import table from '../../../tests/vectors/safe-names.json';
import { FALLBACK_FILE_NAME, safeFileName } from './index.ts';
import { MAX_FILE_NAME_BYTES } from './safeName.ts';

const cases = table.cases.flatMap((c) =>
  typeof c.name === 'string' ? [{ why: c.why, name: c.name, safe: c.safe }] : [],
);

describe('safeFileName', () => {
  it("uses the table's fallback and length limit", () => {
    expect(FALLBACK_FILE_NAME).toBe(table.fallback);
    expect(MAX_FILE_NAME_BYTES).toBe(table.maxBytes);
    expect(cases.length).toBeGreaterThan(0);
  });

  it.each(cases.map((c) => [c.why, c] as const))('%s', (_why, c) => {
    expect(safeFileName(c.name)).toBe(c.safe);
  });

  it.each([
    ['an unpaired high surrogate', 'a\ud800b.txt', 'a_b.txt'],
    ['an unpaired low surrogate at the start', '\udc00x', '_x'],
    ['only an unpaired surrogate', '\ud83d', FALLBACK_FILE_NAME],
  ])('replaces %s like any replaced character', (_what, name, safe) => {
    expect(safeFileName(name)).toBe(safe);
  });
});
