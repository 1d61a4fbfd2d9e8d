import { describe, expect, it } from 'vitest';
import { CUT_MARK, headOf, shortenLines, textBetween } from './shortenLines';

describe('shortenLines', () => {
  it.each([
    ['a short block stays as it is', 'ab\ncd\n', 4, 'ab\ncd\n', false],
    ['a long text of short lines stays as it is', 'abcd\nefgh\nijkl', 4, 'abcd\nefgh\nijkl', false],
    ['only the long line is cut', 'ab\nabcdefgh\ncd', 4, `ab\nabcd${CUT_MARK}\ncd`, true],
    ['every long line is cut', 'abcdef\nghijkl', 3, `abc${CUT_MARK}\nghi${CUT_MARK}`, true],
    ['a line of exactly the limit stays', 'abcd\nabcde', 4, `abcd\nabcd${CUT_MARK}`, true],
  ])('%s', (_, text, max, shown, shortened) => {
    expect(shortenLines(text, max)).toMatchObject({ shown, shortened });
  });

  it('cuts a 2 MiB payload line to its head and keeps the other lines of the block', () => {
    const payload = 'ab'.repeat(1 << 20);
    const block = ['-----BEGIN-----', 'Salt: 00', '', payload, '-----END-----'].join('\n');
    const { shown, shortened } = shortenLines(block, 4096);
    expect(shortened).toBe(true);
    expect(shown.split('\n')).toEqual([
      '-----BEGIN-----',
      'Salt: 00',
      '',
      payload.slice(0, 4096) + CUT_MARK,
      '-----END-----',
    ]);
  });
});

describe('headOf', () => {
  it.each([
    ['a short text stays as it is', 'abc', 3, 'abc', false],
    ['a long text keeps its head', 'abcdef', 4, `abcd${CUT_MARK}`, true],
    ['a cut never splits a surrogate pair', 'ab😀cd', 3, `ab${CUT_MARK}`, true],
    ['a pair that fits stays whole', 'ab😀cd', 4, `ab😀${CUT_MARK}`, true],
  ])('%s', (_, text, max, shown, shortened) => {
    expect(headOf(text, max)).toMatchObject({ shown, shortened });
  });
});

describe('textBetween: what a span of the shown text stands for', () => {
  const block = 'ab\nabcdefgh\ncd\nxyz123';
  const lines = shortenLines(block, 4); // "ab\nabcd…\ncd\nxyz1…"
  const head = headOf('ab😀cdefg', 3); // "ab…"
  it.each([
    ['all of a shortened block is the whole block', block, lines, 0, lines.shown.length, block],
    ['a span before any cut is what it shows', block, lines, 0, 5, 'ab\nab'],
    ['a span up to a cut stops before it', block, lines, 3, 7, 'abcd'],
    ['the cut mark alone is what it left out', block, lines, 7, 8, 'efgh'],
    ['a span across a cut carries the whole line', block, lines, 5, 11, 'cdefgh\ncd'],
    ['a span after a cut is what it shows', block, lines, 9, 11, 'cd'],
    ['two cuts in one span', block, lines, 4, lines.shown.length, block.slice(4)],
    ['all of a text cut before a surrogate pair', 'ab😀cdefg', head, 0, 3, 'ab😀cdefg'],
    ['the head of a text', 'ab😀cdefg', head, 1, 2, 'b'],
  ])('%s', (_, text, shortened, start, end, expected) => {
    expect(textBetween(text, shortened.cuts, start, end)).toBe(expected);
  });
});
