// The reader of the two JSON records the formats hold (the container's metadata and the text
// block's record form). Each needs a few top-level strings and nothing else, so the reader checks
// the whole text against JSON's grammar, exactly as JSON.parse does, and keeps only those strings:
// a hostile record costs memory by its nesting depth (one stack entry per open container), not by
// its size. No recursion, so deep nesting cannot exhaust the call stack either.
//
// A repeated member counts by its last occurrence, string or not, as with JSON.parse. The kept
// strings are decoded by JSON.parse itself, token by token, so they are exactly what it gives
// (an escaped lone surrogate stays one; the C++ engine's reader makes it U+FFFD).

const OBJECT = 0;
const ARRAY = 1;

const OPEN_OBJECT = 0x7b; // {
const CLOSE_OBJECT = 0x7d;
const OPEN_ARRAY = 0x5b; // [
const CLOSE_ARRAY = 0x5d;
const QUOTE = 0x22;
const BACKSLASH = 0x5c;
const COMMA = 0x2c;
const COLON = 0x3a;
const ZERO = 0x30;
const NINE = 0x39;
const MINUS = 0x2d;
const PLUS = 0x2b;
const DOT = 0x2e;

/** The characters that may follow a reverse solidus, "u" apart: " \ / b f n r t. */
const SHORT_ESCAPE = /["\\/bfnrt]/y;
const FOUR_HEX = /[0-9a-fA-F]{4}/y;

/**
 * For a text that is one JSON object, the top-level members among `names` whose (last) value is a
 * string; null when the text is not JSON or not an object.
 */
export function recordStrings<N extends string>(
  text: string,
  names: readonly N[],
): Partial<Record<N, string>> | null {
  let pos = 0;
  const at = () => text.charCodeAt(pos); // NaN past the end, which matches nothing
  const skipSpace = () => {
    for (let c = at(); c === 0x20 || c === 0x09 || c === 0x0a || c === 0x0d; c = at()) pos++;
  };
  const matches = (pattern: RegExp) => {
    pattern.lastIndex = pos;
    if (!pattern.test(text)) return false;
    pos = pattern.lastIndex;
    return true;
  };
  // A string token from its opening quote; true when one was read (pos then just past it).
  const skipString = () => {
    pos++;
    for (;;) {
      const c = at();
      pos++;
      if (c === QUOTE) return true;
      if (c === BACKSLASH) {
        if (at() === 0x75 /* u */) {
          pos++;
          if (!matches(FOUR_HEX)) return false;
        } else if (!matches(SHORT_ESCAPE)) return false;
      } else if (!(c >= 0x20)) return false; // a control character, or the end of the text
    }
  };
  const stringAt = (start: number): string => {
    const token = text.slice(start, pos);
    return token.includes('\\') ? (JSON.parse(token) as string) : token.slice(1, -1);
  };
  const skipDigits = () => {
    const start = pos;
    for (let c = at(); c >= ZERO && c <= NINE; c = at()) pos++;
    return pos > start;
  };
  const skipNumber = () => {
    if (at() === MINUS) pos++;
    if (at() === ZERO) pos++;
    else if (!skipDigits()) return false;
    if (at() === DOT) {
      pos++;
      if (!skipDigits()) return false;
    }
    if ((at() | 0x20) === 0x65 /* e or E */) {
      pos++;
      if (at() === PLUS || at() === MINUS) pos++;
      if (!skipDigits()) return false;
    }
    return true;
  };
  const skipWord = (word: string) => {
    if (!text.startsWith(word, pos)) return false;
    pos += word.length;
    return true;
  };

  // The open containers, innermost last: memory by depth.
  const open: number[] = [];
  const found = new Map<N, string>();
  // The wanted top-level member whose value comes next, if any.
  let member: N | undefined;

  // A member's name and its colon, with the white space after them; pos at the name's quote.
  const readName = () => {
    if (at() !== QUOTE) return false;
    const start = pos;
    if (!skipString()) return false;
    if (open.length === 1) {
      const name = stringAt(start);
      member = names.find((wanted) => wanted === name);
    }
    skipSpace();
    if (at() !== COLON) return false;
    pos++;
    skipSpace();
    return true;
  };

  skipSpace();
  if (at() !== OPEN_OBJECT) return null;
  for (;;) {
    // A value starts here.
    const kept = member; // set only by a top-level name, just before its value
    member = undefined;
    if (kept !== undefined) found.delete(kept);
    const c = at();
    if (c === OPEN_OBJECT || c === OPEN_ARRAY) {
      const kind = c === OPEN_OBJECT ? OBJECT : ARRAY;
      pos++;
      skipSpace();
      if (at() === (kind === OBJECT ? CLOSE_OBJECT : CLOSE_ARRAY)) {
        pos++; // empty
      } else {
        open.push(kind);
        if (kind === OBJECT && !readName()) return null;
        continue;
      }
    } else if (c === QUOTE) {
      const start = pos;
      if (!skipString()) return null;
      if (kept !== undefined) found.set(kept, stringAt(start));
    } else if (!(skipWord('true') || skipWord('false') || skipWord('null') || skipNumber())) {
      return null;
    }

    // The value has ended: close what ends with it, then go on to the next item or member.
    for (;;) {
      skipSpace();
      if (open.length === 0) {
        return pos === text.length
          ? (Object.fromEntries(found) as Partial<Record<N, string>>)
          : null;
      }
      const kind = open[open.length - 1];
      const next = at();
      if (next === COMMA) {
        pos++;
        skipSpace();
        if (kind === OBJECT && !readName()) return null;
        break;
      }
      if (next !== (kind === OBJECT ? CLOSE_OBJECT : CLOSE_ARRAY)) return null;
      pos++;
      open.pop();
    }
  }
}
