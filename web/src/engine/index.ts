// The page's cryptographic engine: stateless operations over the platform's Web Cryptography API.
// Failures are Errors whose message is one of the fixed texts in messages.ts.
import { pageTextEngine } from './textClient.ts';

export { deriveKey } from './cipher.ts';
export { fromHex, toHex } from './hex.ts';
export { decryptTextParts } from './textBlock.ts';
// Text encryption and decryption run on a worker thread where the page can start one.
export const { encryptText, decryptText } = pageTextEngine;
export { CONTAINER_EXTENSION, decryptFile, encryptFile } from './container.ts';
export { assessPassword, generatePassword } from './password.ts';
export { isWhiteSpace } from './whitespace.ts';
export { FALLBACK_FILE_NAME, safeFileName } from './safeName.ts';
export { FILE_UNREADABLE, unreadableFile } from './messages.ts';
export type { ChosenFile, DecryptedFile, PasswordAssessment } from './types.ts';
