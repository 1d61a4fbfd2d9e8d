// The record reader against JSON.parse, the reader it replaces: the same texts accepted and
// refused, and the same top-level strings kept.
import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { recordStrings } from './recordStrings.ts';

const NAMES = ['name', 'type'] as const;

/** What the readers took from JSON.parse before: the named top-level members that are strings. */
function parsed(text: string): Partial<Record<string, string>> | null {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
  const record = value as Record<string, unknown>;
  return Object.fromEntries(
    NAMES.flatMap((n) =>
      Object.hasOwn(record, n) && typeof record[n] === 'string' ? [[n, record[n]]] : [],
    ),
  );
}

/** Each value as the whole text and in every position a record can hold it. */
const placements = (value: string) => [
  value,
  `{"name":${value}}`,
  `{"name":"before","type":[1,${value}],"name":${value}}`,
  `{ "x" : { "y" : [ ${value} ] } , "type" : "t" }`,
  `{"type":${value},"name":"n"}`,
];

const VALID = [
  [
    'numbers',
    ['0', '-0', '12', '-1.5', '1e5', '2E+10', '3.25e-2', '1E400', '123456789012345678901234567890'],
  ],
  ['literals', ['true', 'false', 'null']],
  [
    'strings',
    ['""', '"plain é 😀 \u007f \u2028"', '"\\"\\\\\\/\\b\\f\\n\\r\\t"', '"\\u00e9\\u00E9"'],
  ],
  ['surrogates', ['"\\ud83d\\ude00"', '"\\ud800"', '"\\udc00\\ud800x"', '"raw \ud800 lone"']],
  ['containers', ['[]', '[ ]', '{}', '{ }', '[1,[2,[3,{}]],{"a":[]}]', '{"":0,"a":{"b":null}}']],
  ['white space', [' \t\n\r1\r\n', '[ 1 , 2 ]', '{ "a" :\t"b" }']],
  [
    'member names',
    ['{"n\\u0061me":"escaped"}', '{"__proto__":"p","name":"n"}', '{"name ":"x","Name":"y"}'],
  ],
  [
    'repeated members',
    ['{"name":"a","name":"b"}', '{"name":"a","name":1}', '{"name":{},"name":"c"}'],
  ],
] as const;

const INVALID = [
  ['nothing', ['', ' ', '\n']],
  [
    'numbers',
    ['01', '-', '+1', '.5', '1.', '1.e3', '1e', '1e+', '0x10', '- 1', 'NaN', 'Infinity', '1_000'],
  ],
  ['literals', ['tru', 'True', 'nul', 'nulll', 'undefined', 'falsey']],
  [
    'strings',
    [
      '"abc',
      '"\\x"',
      '"\\u12"',
      '"\\u12G4"',
      "'a'",
      '"a\nb"',
      '"\t"',
      '"\u0000"',
      '"\\"',
      '"\\U0041"',
    ],
  ],
  ['arrays', ['[', ']', '[1,]', '[,1]', '[1 2]', '[1,,2]', '[}', '[1]]']],
  [
    'objects',
    [
      '{',
      '{"a"}',
      '{"a":}',
      '{"a" 1}',
      '{a:1}',
      "{'a':1}",
      '{"a":1,}',
      '{,}',
      '{"a":1 "b":2}',
      '{]',
      '{1:2}',
    ],
  ],
  ['trailing text', ['1 2', '{} {}', '{}}', '{"a":1}]', '[] x']],
  ['other white space', ['\u00a01', '\ufeff{}', '\u000b1', '{"a":\u20281}', '1\f']],
  ['comments', ['/* */1', '{"a":1 // x\n}']],
] as const;

describe('recordStrings', () => {
  it('is given texts that JSON.parse sorts as the table does', () => {
    for (const [, values] of VALID)
      for (const v of values) expect(() => JSON.parse(v)).not.toThrow();
    for (const [, values] of INVALID) for (const v of values) expect(() => JSON.parse(v)).toThrow();
  });

  it.each([...VALID, ...INVALID])(
    'agrees with JSON.parse on %s, wherever they stand',
    (_what, values) => {
      for (const value of values) {
        for (const text of placements(value))
          expect(recordStrings(text, NAMES), text).toEqual(parsed(text));
      }
    },
  );

  it('keeps the last occurrence of a repeated member, string or not', () => {
    expect(recordStrings('{"name":"a","type":"t","name":"b"}', NAMES)).toEqual({
      name: 'b',
      type: 't',
    });
    expect(recordStrings('{"name":"a","type":"t","name":["b"]}', NAMES)).toEqual({ type: 't' });
    expect(recordStrings('{"name":"a","o":{"name":"inner"}}', NAMES)).toEqual({ name: 'a' });
  });

  // Any unit at all, the lone surrogates and controls that need escapes included.
  const anyUnit = fc.oneof(
    fc.integer({ min: 0, max: 0xffff }).map((u) => String.fromCharCode(u)),
    fc.constantFrom('"', '\\', '/', 'a', 'é', '😀'),
  );
  const anyValue = fc.jsonValue({ stringUnit: anyUnit, maxDepth: 4 });
  const anyRecord = fc.dictionary(
    fc.oneof(fc.constantFrom(...NAMES), fc.string({ unit: anyUnit })),
    anyValue,
  );
  const anyLayout = fc.constantFrom(undefined, 1, '\t', '\r\n ');

  it('reads what JSON.stringify writes as JSON.parse reads it', () => {
    fc.assert(
      fc.property(fc.oneof(anyRecord, anyValue), anyLayout, (value, layout) => {
        const text = JSON.stringify(value, null, layout);
        const expected = parsed(text);
        expect(recordStrings(text, NAMES)).toEqual(expected);
        if (typeof value === 'object' && value !== null && !Array.isArray(value))
          expect(expected).not.toBeNull();
      }),
      { numRuns: 500 },
    );
  });

  it('accepts and refuses as JSON.parse does after any one-character change', () => {
    const change = fc.record({
      at: fc.nat(),
      cut: fc.integer({ min: 0, max: 1 }),
      put: fc.constantFrom('', ...'{}[]",:\\ \t\n-+.0123456789eEtrufalsn', '\u00a0', '\u0001'),
    });
    fc.assert(
      fc.property(anyRecord, anyLayout, change, (record, layout, { at, cut, put }) => {
        const written = JSON.stringify(record, null, layout);
        const i = at % (written.length + 1);
        const text = written.slice(0, i) + put + written.slice(i + cut);
        expect(recordStrings(text, NAMES)).toEqual(parsed(text));
      }),
      { numRuns: 2000 },
    );
  });

  // Records made to cost memory or stack. Each must complete and find its strings.
  const MILLION = 1_000_000;
  const DEEP = 100_000;
  const members = (count: number) =>
    Array.from({ length: count }, (_, i) => `"m${i}":${i}`).join(',');
  it.each([
    [
      'arrays nested 100k deep',
      `{"name":"n","d":${'['.repeat(DEEP)}${']'.repeat(DEEP)},"type":"t"}`,
      true,
    ],
    [
      'objects nested 100k deep',
      `{"name":"n","d":${'{"a":'.repeat(DEEP)}0${'}'.repeat(DEEP)},"type":"t"}`,
      true,
    ],
    ['a million items', `{"name":"n","d":[${'"item",'.repeat(MILLION - 1)}{}],"type":"t"}`, true],
    ['a million members inside', `{"name":"n","d":{${members(MILLION)}},"type":"t"}`, true],
    ['a million members at the top', `{${members(MILLION)},"name":"n","type":"t"}`, true],
    ['a string of 16 million units', `{"d":"${'x'.repeat(1 << 24)}","name":"n","type":"t"}`, true],
    [
      'arrays nested 100k deep and never closed',
      `{"name":"n","type":"t","d":${'['.repeat(DEEP)}`,
      false,
    ],
    [
      'a million items and a missing comma',
      `{"name":"n","type":"t","d":[${'0,'.repeat(MILLION)}1 2]}`,
      false,
    ],
  ])('%s', (_what, text, valid) => {
    expect(recordStrings(text, NAMES)).toEqual(valid ? { name: 'n', type: 't' } : null);
  });
});
