// Hex text: toHex writes lower-case pairs; fromHex drops white space anywhere, fails only on an odd
// count of UTF-16 units, and reads every pair leniently (a stray unit changes a byte instead of
// failing; the AES-GCM tag then reports the damage).
import { fail, MESSAGES } from './messages.ts';
import { isWhiteSpace } from './whitespace.ts';

const PAIRS = Array.from({ length: 256 }, (_, i) => i.toString(16).padStart(2, '0'));

export function toHex(bytes: Uint8Array): string {
  let out = '';
  // Joining in slices keeps long payloads linear without one huge array of pieces.
  for (let start = 0; start < bytes.length; start += 8192) {
    const end = Math.min(bytes.length, start + 8192);
    const parts = new Array<string>(end - start);
    for (let i = start; i < end; i++) parts[i - start] = PAIRS[bytes[i]];
    out += parts.join('');
  }
  return out;
}

/** The value of an ASCII hex digit (either case), or -1. */
function digitValue(unit: number): number {
  if (unit >= 0x30 && unit <= 0x39) return unit - 0x30;
  if (unit >= 0x41 && unit <= 0x46) return unit - 0x41 + 10;
  if (unit >= 0x61 && unit <= 0x66) return unit - 0x61 + 10;
  return -1;
}

const PLUS = 0x2b;
const MINUS = 0x2d;

function pairValue(first: number, second: number): number {
  const high = digitValue(first);
  const low = digitValue(second);
  if (high >= 0) return low >= 0 ? high * 16 + low : high;
  if (low < 0) return 0;
  if (first === PLUS) return low;
  if (first === MINUS) return (256 - low) & 0xff;
  return 0;
}

export function fromHex(text: string): Uint8Array<ArrayBuffer> {
  const units = new Uint16Array(text.length);
  let count = 0;
  for (let i = 0; i < text.length; i++) {
    const unit = text.charCodeAt(i);
    if (!isWhiteSpace(unit)) units[count++] = unit;
  }
  if (count % 2 !== 0) fail(MESSAGES.invalidHex);
  const bytes = new Uint8Array(count / 2);
  for (let i = 0; i < bytes.length; i++) bytes[i] = pairValue(units[2 * i], units[2 * i + 1]);
  return bytes;
}
