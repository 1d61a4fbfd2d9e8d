// The armored text block: nine ASCII lines joined by line feeds, no final line feed.
//
//   -----BEGIN HELION SHIELD TEXT-----
//   Version: 1.0
//   Algorithm: AES-GCM-256
//   KDF: PBKDF2-HMAC-SHA256 (100000 iter)
//   Salt: <16 bytes, hex>
//   IV: <12 bytes, hex>
//
//   <ciphertext and 16-byte tag, hex, one line>
//   -----END HELION SHIELD TEXT-----
//
// The reader never interprets the three label lines. Input without both signature texts is read
// as a JSON record {"salt", "iv", "ciphertext"} instead, and every failure of that form has one
// message.
import { deriveKey, drawSaltAndIv, ITERATIONS, open, seal } from './cipher.ts';
import { fromHex, toHex } from './hex.ts';
import { fail, MESSAGES } from './messages.ts';
import { recordStrings } from './recordStrings.ts';
import { decodeUtf8, encodeUtf8 } from './utf8.ts';
import { trim } from './whitespace.ts';

const BEGIN_LINE = '-----BEGIN HELION SHIELD TEXT-----';
const END_LINE = '-----END HELION SHIELD TEXT-----';
const SALT_LABEL = 'Salt:';
const IV_LABEL = 'IV:';

export async function encryptText(plaintext: string, password: string): Promise<string> {
  const bytes = encodeUtf8(plaintext);
  const { salt, iv } = drawSaltAndIv();
  const key = await deriveKey(password, salt);
  const sealed = new Uint8Array(await seal(key, iv, bytes));
  return [
    BEGIN_LINE,
    'Version: 1.0',
    'Algorithm: AES-GCM-256',
    `KDF: PBKDF2-HMAC-SHA256 (${ITERATIONS} iter)`,
    `${SALT_LABEL} ${toHex(salt)}`,
    `${IV_LABEL} ${toHex(iv)}`,
    '',
    toHex(sealed),
    END_LINE,
  ].join('\n');
}

export async function decryptTextParts(
  saltHex: string,
  ivHex: string,
  payloadHex: string,
  password: string,
): Promise<string> {
  // All three hex readings come before the (costly) key derivation.
  const salt = fromHex(saltHex);
  const iv = fromHex(ivHex);
  const payload = fromHex(payloadHex);
  let plaintext: ArrayBuffer;
  try {
    const key = await deriveKey(password, salt);
    plaintext = await open(key, iv, payload);
  } catch {
    fail(MESSAGES.textDecryptFailed);
  }
  return decodeUtf8(new Uint8Array(plaintext));
}

export async function decryptText(input: string, password: string): Promise<string> {
  const text = trim(input);
  if (!text.includes(BEGIN_LINE) || !text.includes(END_LINE)) {
    return decryptRecord(text, password);
  }
  const { salt, iv, payload } = walkBlock(text);
  if (salt === '' || iv === '' || payload === '') fail(MESSAGES.textMetadataMissing);
  return decryptTextParts(salt, iv, payload, password);
}

/**
 * Collects salt, IV and payload from an armored text. Nothing marks the inside of the block:
 * every line up to the first END line is walked, and the first matching rule applies.
 */
function walkBlock(text: string): { salt: string; iv: string; payload: string } {
  let salt = '';
  let iv = '';
  const payload: string[] = [];
  let inPayload = false;
  for (const rawLine of text.split('\n')) {
    const line = trim(rawLine);
    if (line === BEGIN_LINE) continue;
    if (line === END_LINE) break;
    if (line.startsWith(SALT_LABEL)) salt = trim(line.slice(SALT_LABEL.length));
    else if (line.startsWith(IV_LABEL)) iv = trim(line.slice(IV_LABEL.length));
    else if (line === '') inPayload = true;
    else if (inPayload) payload.push(line);
  }
  return { salt, iv, payload: payload.join('') };
}

/** The JSON record form; its failures, whatever the cause, all read the same. */
async function decryptRecord(text: string, password: string): Promise<string> {
  const parts = readRecord(text);
  if (parts !== null) {
    try {
      return await decryptTextParts(parts.salt, parts.iv, parts.ciphertext, password);
    } catch {
      // Reported below, without the cause.
    }
  }
  fail(MESSAGES.textFormat);
}

/** The three members when the text is a JSON object holding them as non-empty strings. */
function readRecord(text: string): { salt: string; iv: string; ciphertext: string } | null {
  const { salt, iv, ciphertext } = recordStrings(text, ['salt', 'iv', 'ciphertext']) ?? {};
  if (!salt || !iv || !ciphertext) return null;
  return { salt, iv, ciphertext };
}
