// The engine's fixed failure messages, word for word. The workspace shows and logs these texts,
// so they live in one place.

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

/** "Unsupported file version: {version}", the byte in decimal. */
export function unsupportedVersionMessage(version: number): string {
  return `Unsupported file version: ${version}`;
}

/** Fails with one fixed message. */
export function fail(message: string): never {
  throw new Error(message);
}
