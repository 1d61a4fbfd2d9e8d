// Decoding of an imported text file: UTF-8 unless a byte-order mark names UTF-16LE or UTF-16BE.
// The mark is removed; invalid sequences become U+FFFD.

function startsWith(bytes: Uint8Array, mark: readonly number[]): boolean {
  return bytes.length >= mark.length && mark.every((b, i) => bytes[i] === b);
}

export function decodeTextFile(data: ArrayBuffer | Uint8Array): string {
  const bytes = data instanceof Uint8Array ? data : new Uint8Array(data);
  // Only the one mark is removed; a second U+FEFF after it belongs to the text.
  if (startsWith(bytes, [0xff, 0xfe])) {
    return new TextDecoder('utf-16le', { ignoreBOM: true }).decode(bytes.subarray(2));
  }
  if (startsWith(bytes, [0xfe, 0xff])) {
    // Swap each pair and read it as UTF-16LE; a lone trailing byte stays and becomes U+FFFD.
    const swapped = bytes.slice(2);
    for (let i = 0; i + 1 < swapped.length; i += 2) {
      const first = swapped[i];
      swapped[i] = swapped[i + 1];
      swapped[i + 1] = first;
    }
    return new TextDecoder('utf-16le', { ignoreBOM: true }).decode(swapped);
  }
  const body = startsWith(bytes, [0xef, 0xbb, 0xbf]) ? bytes.subarray(3) : bytes;
  return new TextDecoder('utf-8', { ignoreBOM: true }).decode(body);
}
