/**
 * Longest line of an armored block drawn on screen. A 1 MiB text makes a block whose payload
 * line holds 2 MiB of hex; laying out that one line stops the page for seconds, while a few
 * thousand characters are laid out at once and still show what the line is. Copy and Download
 * always carry the whole block.
 */
export const BLOCK_LINE_SHOWN = 4096;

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
