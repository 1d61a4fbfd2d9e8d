// Key derivation and AES-GCM over the platform's Web Cryptography API: PBKDF2-HMAC-SHA256 to a
// non-extractable 256-bit AES-GCM key; 128-bit tag appended to the ciphertext; no additional data.
import { encodeUtf8 } from './utf8.ts';

export const ITERATIONS = 100000;
export const SALT_LENGTH = 16;
export const IV_LENGTH = 12;

export async function deriveKey(
  password: string,
  salt: Uint8Array<ArrayBuffer>,
  iterations: number = ITERATIONS,
): Promise<CryptoKey> {
  const secret = encodeUtf8(password);
  try {
    const base = await crypto.subtle.importKey('raw', secret, 'PBKDF2', false, ['deriveKey']);
    return await crypto.subtle.deriveKey(
      { name: 'PBKDF2', hash: 'SHA-256', salt, iterations },
      base,
      { name: 'AES-GCM', length: 256 },
      false,
      ['encrypt', 'decrypt'],
    );
  } finally {
    secret.fill(0);
  }
}

export async function seal(
  key: CryptoKey,
  iv: Uint8Array<ArrayBuffer>,
  plaintext: Uint8Array<ArrayBuffer>,
): Promise<ArrayBuffer> {
  return crypto.subtle.encrypt({ name: 'AES-GCM', iv, tagLength: 128 }, key, plaintext);
}

/** Opens ciphertext + tag; rejects (without detail) on any mismatch, an empty IV included. */
export async function open(
  key: CryptoKey,
  iv: Uint8Array<ArrayBuffer>,
  sealed: Uint8Array<ArrayBuffer>,
): Promise<ArrayBuffer> {
  return crypto.subtle.decrypt({ name: 'AES-GCM', iv, tagLength: 128 }, key, sealed);
}

/** A fresh salt, then a fresh IV, in that order, from the secure random source. */
export function drawSaltAndIv(): { salt: Uint8Array<ArrayBuffer>; iv: Uint8Array<ArrayBuffer> } {
  const salt = crypto.getRandomValues(new Uint8Array(SALT_LENGTH));
  const iv = crypto.getRandomValues(new Uint8Array(IV_LENGTH));
  return { salt, iv };
}
