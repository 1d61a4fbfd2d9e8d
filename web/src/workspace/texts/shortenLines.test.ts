import { describe, expect, it } from 'vitest';
import { CUT_MARK, headOf, shortenLines } from './shortenLines';

describe('shortenLines', () => {
  it.each([
    ['a short block stays as it is', 'ab\ncd\n', 4, 'ab\ncd\n', false],
    ['a long text of short lines stays as it is', 'abcd\nefgh\nijkl', 4, 'abcd\nefgh\nijkl', false],
    ['only the long line is cut', 'ab\nabcdefgh\ncd', 4, `ab\nabcd${CUT_MARK}\ncd`, true],
    ['every long line is cut', 'abcdef\nghijkl', 3, `abc${CUT_MARK}\nghi${CUT_MARK}`, true],
    ['a line of exactly the limit stays', 'abcd\nabcde', 4, `abcd\nabcd${CUT_MARK}`, true],
  ])('%s', (_, text, max, shown, shortened) => {
    expect(shortenLines(text, max)).toEqual({ shown, shortened });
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
    expect(headOf(text, max)).toEqual({ shown, shortened });
  });
});
