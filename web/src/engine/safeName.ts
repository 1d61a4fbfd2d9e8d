// The file-name rule: how a stored or suggested name becomes a name that is safe to create in a
// folder. A name read from a container is only a suggestion; it must never choose a folder, hide
// or configure something (.gitconfig), read as an option (-rf), disguise itself with
// bidirectional or invisible characters, or be a name Windows refuses. The C++ side applies the
// same rule; both are checked against tests/vectors/safe-names.json.

/** What a name becomes when nothing of it is left to keep. */
export const FALLBACK_FILE_NAME = 'decrypted-file';
/** The longest name, in UTF-8 bytes, that common file systems take. */
export const MAX_FILE_NAME_BYTES = 255;
/** The longest extension, with its dot, that a long name keeps when it is cut. */
const MAX_KEPT_EXTENSION_BYTES = 32;

/** Controls, bidirectional and invisible format characters, and what Windows refuses in names. */
function isReplaced(cp: number): boolean {
  if (cp < 0x20 || (cp >= 0x7f && cp <= 0x9f)) return true; // C0, DEL, C1
  if (
    cp === 0x061c ||
    (cp >= 0x200b && cp <= 0x200f) ||
    (cp >= 0x202a && cp <= 0x202e) ||
    (cp >= 0x2060 && cp <= 0x2064) ||
    (cp >= 0x2066 && cp <= 0x2069) ||
    cp === 0xfeff
  ) {
    return true;
  }
  if (cp >= 0xd800 && cp <= 0xdfff) return true; // an unpaired surrogate has no UTF-8 form
  return '<>:"|?*'.includes(String.fromCodePoint(cp));
}

/** CON, PRN, AUX, NUL, COM0-COM9 and LPT0-LPT9: device names on Windows, in any ASCII case. */
const DEVICE_NAME = /^(?:CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])$/;

function isDeviceName(stem: string): boolean {
  return DEVICE_NAME.test(stem.replace(/[a-z]/g, (c) => c.toUpperCase()));
}

function utf8Length(cp: number): number {
  return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

function byteLength(text: string): number {
  let bytes = 0;
  for (const ch of text) bytes += utf8Length(ch.codePointAt(0)!);
  return bytes;
}

/** The longest start of `text` of at most `limit` UTF-8 bytes that ends between characters. */
function cutToBytes(text: string, limit: number): string {
  let bytes = 0;
  let end = 0;
  for (const ch of text) {
    bytes += utf8Length(ch.codePointAt(0)!);
    if (bytes > limit) break;
    end += ch.length;
  }
  return text.slice(0, end);
}

/** The name to create for a stored or suggested `name`. */
export function safeFileName(name: string): string {
  // 1. Folder parts, with either separator, never choose where the file goes.
  const base = name.slice(Math.max(name.lastIndexOf('/'), name.lastIndexOf('\\')) + 1);

  // 2. One '_' for each replaced character (code point, or unpaired surrogate).
  let out = '';
  let anyKept = false;
  for (const ch of base) {
    if (isReplaced(ch.codePointAt(0)!)) {
      out += '_';
    } else {
      out += ch;
      anyKept = true;
    }
  }

  // 3. Trailing dots and spaces (Windows drops them; "." and ".." end up empty).
  out = out.replace(/[. ]+$/, '');
  // 4. Nothing left, or nothing of the original: the one fallback name.
  if (out === '' || !anyKept) return FALLBACK_FILE_NAME;
  // 5. A leading dot hides and configures; a leading dash reads as an option.
  if (out[0] === '.' || out[0] === '-') out = `_${out.slice(1)}`;
  // 6. A device name before the first dot, with or without an extension.
  const firstDot = out.indexOf('.');
  if (isDeviceName(firstDot < 0 ? out : out.slice(0, firstDot))) out = `_${out}`;

  // 7. Too long: keep a short extension and cut the part before it, or cut the whole name.
  if (byteLength(out) <= MAX_FILE_NAME_BYTES) return out;
  const dot = out.lastIndexOf('.');
  if (dot > 0) {
    const extension = out.slice(dot);
    const extensionBytes = byteLength(extension);
    if (extensionBytes <= MAX_KEPT_EXTENSION_BYTES) {
      return cutToBytes(out.slice(0, dot), MAX_FILE_NAME_BYTES - extensionBytes) + extension;
    }
  }
  // What the cut leaves is a name to reduce again: it may end in dots or spaces (which Windows
  // would drop), be nothing but those, or be a device name that the rest of the name hid.
  return safeFileName(cutToBytes(out, MAX_FILE_NAME_BYTES));
}
