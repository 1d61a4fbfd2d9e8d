/**
 * Longest line of an armored block drawn on screen. A 1 MiB text makes a block whose payload
 * line holds 2 MiB of hex; laying out that one line stops the page for seconds, while a few
 * thousand characters are laid out at once and still show what the line is. Copy and Download
 * always carry the whole block.
 */
export const BLOCK_LINE_SHOWN = 4096;

/**
 * Longest restored text drawn on screen. Wrapped text costs about 6 ms a kilobyte to lay out
 * in the window without a GPU (a 1 MiB text held the page for seconds); 4096 characters take
 * a few tens of milliseconds and still fill the result's scroll area several times over. Copy
 * carries the whole text.
 */
export const TEXT_SHOWN = 4096;

/** The mark left where a line was cut. */
export const CUT_MARK = '…';

/**
 * `text` with every line longer than `max` characters cut to its first `max` characters and the
 * cut mark; `shortened` tells whether any line was cut. Line feeds and short lines stay as they are.
 */
export function shortenLines(text: string, max: number): { shown: string; shortened: boolean } {
  if (text.length <= max) return { shown: text, shortened: false };
  let shortened = false;
  const lines = text.split('\n').map((line) => {
    if (line.length <= max) return line;
    shortened = true;
    return line.slice(0, max) + CUT_MARK;
  });
  return { shown: shortened ? lines.join('\n') : text, shortened };
}

/**
 * The first `max` UTF-16 code units of `text` (one fewer when the cut would split a surrogate
 * pair), with the cut mark when anything was left out.
 */
export function headOf(text: string, max: number): { shown: string; shortened: boolean } {
  if (text.length <= max) return { shown: text, shortened: false };
  const end = /[\uD800-\uDBFF]/.test(text[max - 1]) ? max - 1 : max;
  return { shown: text.slice(0, end) + CUT_MARK, shortened: true };
}
