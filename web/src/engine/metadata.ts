// The container's metadata: {"name":...,"type":...}, name first, no white space. Written by hand
// rather than with JSON.stringify so that the escaping is exactly ours: quotation mark, reverse
// solidus and the control characters are escaped (b, t, n, f, r, else \u00XX), an unpaired
// surrogate becomes \uXXXX in lower-case hex, and everything else, "/", U+007F, U+2028 and
// U+2029 included, stays as itself.
import { recordStrings } from './recordStrings.ts';
import { decodeUtf8, encodeUtf8 } from './utf8.ts';

export const DEFAULT_TYPE = 'application/octet-stream';

const SHORT_ESCAPES: Record<number, string> = {
  0x08: '\\b',
  0x09: '\\t',
  0x0a: '\\n',
  0x0c: '\\f',
  0x0d: '\\r',
};

const unicodeEscape = (unit: number) => `\\u${unit.toString(16).padStart(4, '0')}`;
const isHigh = (unit: number) => unit >= 0xd800 && unit <= 0xdbff;
const isLow = (unit: number) => unit >= 0xdc00 && unit <= 0xdfff;

export function jsonString(text: string): string {
  let out = '"';
  let plainFrom = 0;
  for (let i = 0; i < text.length; i++) {
    const unit = text.charCodeAt(i);
    let escaped: string;
    if (unit === 0x22) escaped = '\\"';
    else if (unit === 0x5c) escaped = '\\\\';
    else if (unit < 0x20) escaped = SHORT_ESCAPES[unit] ?? unicodeEscape(unit);
    else if (isHigh(unit) && isLow(text.charCodeAt(i + 1))) {
      i++; // a proper pair stays as itself
      continue;
    } else if (isHigh(unit) || isLow(unit)) escaped = unicodeEscape(unit);
    else continue;
    out += text.slice(plainFrom, i) + escaped;
    plainFrom = i + 1;
  }
  return `${out}${text.slice(plainFrom)}"`;
}

/** The metadata text for a chosen file; an empty type is stored as application/octet-stream. */
export function metadataJson(name: string, type: string): string {
  return `{"name":${jsonString(name)},"type":${jsonString(type === '' ? DEFAULT_TYPE : type)}}`;
}

export function encodeMetadata(name: string, type: string): Uint8Array<ArrayBuffer> {
  return encodeUtf8(metadataJson(name, type));
}

/**
 * Reads stored metadata: UTF-8 decode (never fails), then JSON. Anything but an object with
 * string members name and type gives null; no writer of ours makes such metadata.
 */
export function readMetadata(bytes: Uint8Array): { name: string; type: string } | null {
  const { name, type } = recordStrings(decodeUtf8(bytes), ['name', 'type']) ?? {};
  if (name === undefined || type === undefined) return null;
  return { name, type };
}
