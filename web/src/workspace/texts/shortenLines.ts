/**
 * Longest line of an armored block drawn on screen. A large text makes a block whose payload is
 * one very long line of hex, and laying out that line stops the page; a few thousand characters
 * are laid out at once and still show what the line is. Copy and Download always carry the whole
 * block.
 */
export const BLOCK_LINE_SHOWN = 4096;

/**
 * Longest restored text drawn on screen. Wrapped text is slow to lay out in the window without a
 * GPU, in proportion to its length (a large text holds the page); 4096 characters are laid out
 * quickly and still fill the result's scroll area several times over (figures: bench/). Copy
 * carries the whole text.
 */
export const TEXT_SHOWN = 4096;

/** The mark left where a line was cut. */
export const CUT_MARK = '…';

/** Where a shown text was cut: the cut mark's index in it, and how many characters it stands for. */
export interface Cut {
  at: number;
  hidden: number;
}

/** A text as shown: `shown`, and the cuts that make it differ from the text (in order). */
export interface Shortened {
  shown: string;
  shortened: boolean;
  cuts: Cut[];
}

/**
 * `text` with every line longer than `max` characters cut to its first `max` characters and the
 * cut mark; `shortened` tells whether any line was cut. Line feeds and short lines stay as they are.
 */
export function shortenLines(text: string, max: number): Shortened {
  if (text.length <= max) return { shown: text, shortened: false, cuts: [] };
  const cuts: Cut[] = [];
  let at = 0;
  const lines = text.split('\n').map((line) => {
    if (line.length <= max) {
      at += line.length + 1;
      return line;
    }
    cuts.push({ at: at + max, hidden: line.length - max });
    at += max + CUT_MARK.length + 1;
    return line.slice(0, max) + CUT_MARK;
  });
  const shortened = cuts.length > 0;
  return { shown: shortened ? lines.join('\n') : text, shortened, cuts };
}

/**
 * The first `max` UTF-16 code units of `text` (one fewer when the cut would split a surrogate
 * pair), with the cut mark when anything was left out.
 */
export function headOf(text: string, max: number): Shortened {
  if (text.length <= max) return { shown: text, shortened: false, cuts: [] };
  const end = /[\uD800-\uDBFF]/.test(text[max - 1]) ? max - 1 : max;
  return {
    shown: text.slice(0, end) + CUT_MARK,
    shortened: true,
    cuts: [{ at: end, hidden: text.length - end }],
  };
}

/**
 * The part of `text` that the characters `start` to `end` of its shown form stand for: what is
 * shown as it is, and the whole of what a cut mark inside the span left out.
 */
export function textBetween(text: string, cuts: readonly Cut[], start: number, end: number) {
  const offset = (shown: number) => {
    let inText = shown;
    for (const cut of cuts) {
      if (cut.at >= shown) break;
      inText += cut.hidden - CUT_MARK.length;
    }
    return inText;
  };
  return text.slice(offset(start), offset(end));
}
