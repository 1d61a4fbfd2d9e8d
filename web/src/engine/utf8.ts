// Text to bytes and back. TextEncoder writes UTF-8 without a byte-order mark and turns an unpaired
// surrogate into U+FFFD; TextDecoder (WHATWG, not fatal) removes a leading byte-order mark and
// gives one U+FFFD per maximal ill-formed subpart, and never fails.

const encoder = new TextEncoder();

export function encodeUtf8(text: string): Uint8Array<ArrayBuffer> {
  return encoder.encode(text);
}

export function decodeUtf8(bytes: Uint8Array): string {
  return new TextDecoder('utf-8').decode(bytes);
}
