import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { fromHex, toHex } from './index.ts';
import { MESSAGES } from './messages.ts';

// The white-space set, listed here independently of the engine's own.
const WHITE = [
  ...'\t\n\v\f\r \u00a0\u1680\u2028\u2029\u202f\u205f\u3000\ufeff',
  ...Array.from({ length: 11 }, (_, i) => String.fromCharCode(0x2000 + i)),
];
const anyUnits = fc
  .array(fc.oneof(fc.integer({ min: 0, max: 0xffff }), fc.constantFrom(...'0aF+-z ')), {
    maxLength: 40,
  })
  .map((units) => units.map((u) => (typeof u === 'number' ? String.fromCharCode(u) : u)).join(''));

describe('toHex and fromHex', () => {
  it('read back any bytes, whatever white space and case are mixed in', () => {
    fc.assert(
      fc.property(
        fc.uint8Array({ maxLength: 64 }),
        fc.array(fc.constantFrom(...WHITE, ''), { minLength: 1 }),
        fc.boolean(),
        (bytes, spaces, upper) => {
          const hex = toHex(bytes);
          expect(hex).toMatch(/^([0-9a-f]{2})*$/);
          expect(hex).toHaveLength(bytes.length * 2);
          const cased = upper ? hex.toUpperCase() : hex;
          const spaced = [...cased].map((d, i) => d + spaces[i % spaces.length]).join('');
          expect(fromHex(spaces[0] + spaced)).toEqual(bytes);
        },
      ),
    );
  });

  it('fail exactly when the count of units outside white space is odd', () => {
    fc.assert(
      fc.property(anyUnits, (text) => {
        const count = [...text.split('')].filter((u) => !WHITE.includes(u)).length;
        if (count % 2 === 1) {
          expect(() => fromHex(text)).toThrow(new Error(MESSAGES.invalidHex));
        } else {
          expect(fromHex(text)).toHaveLength(count / 2);
        }
      }),
      { numRuns: 500 },
    );
  });
});
