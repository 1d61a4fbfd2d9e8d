// The engine's fixed messages, word for word: its failures and the password grade's advice. The
// workspace shows and logs these texts, so they live in one place.

export const MESSAGES = {
  invalidHex: 'Invalid hexadecimal format.',
  textFormat: 'The text block does not contain a valid Helion Shield signature or format.',
  textMetadataMissing:
    'Crucial encryption metadata (Salt, IV, or Payload) is missing from the text.',
  textDecryptFailed: 'Incorrect password or corrupt data. Decryption failed.',
  fileTooSmall: 'The file is too small to be a valid Helion Shield file.',
  fileSignature: 'Invalid file signature. This file was not encrypted by Helion Shield.',
  fileDecryptFailed: 'Incorrect password or corrupted file. Failed to decrypt the file.',
} as const;

/**
 * The password grade's advice: one line by score (0, 2, 3, 4), or for score 1 the hints that
 * apply, joined by spaces.
 */
export const STRENGTH = {
  empty: 'Enter a password to analyze its strength.',
  byScore: {
    0: 'Vulnerable password. Combine uppercase, numbers, and symbols.',
    2: 'Moderate strength. Adding special characters or greater length will increase security.',
    3: 'Highly secure password for daily use.',
    4: 'Excellent level of corporate security! Complies with military AES-256 standards.',
  } as Readonly<Record<number, string>>,
  tooShort: 'Too short (minimum 8 characters).',
  mixCase: 'Use both uppercase and lowercase letters.',
  addDigits: 'Add numbers.',
  addSpecial: 'Add special characters (#, $, %, etc.).',
} as const;

/**
 * A file that yields fewer bytes than its size announced: the platform's kind of read failure
 * (NotReadableError), with its own description, as a failed read of the platform would be.
 */
export const FILE_UNREADABLE = 'The file could not be read.';

export function unreadableFile(): DOMException {
  return new DOMException(FILE_UNREADABLE, 'NotReadableError');
}

/** "Unsupported file version: {version}", the byte in decimal. */
export function unsupportedVersionMessage(version: number): string {
  return `Unsupported file version: ${version}`;
}

/** Fails with one fixed message. */
export function fail(message: string): never {
  throw new Error(message);
}
