// The page's cryptographic engine: stateless operations over the platform's Web Cryptography API.
// Failures are Errors whose message is one of the fixed texts in messages.ts.
export { deriveKey } from './cipher.ts';
export { fromHex, toHex } from './hex.ts';
export { decryptText, decryptTextParts, encryptText } from './textBlock.ts';
export { CONTAINER_EXTENSION, decryptFile, encryptFile } from './container.ts';
export { assessPassword, generatePassword } from './password.ts';
export { isWhiteSpace } from './whitespace.ts';
export { FALLBACK_FILE_NAME, safeFileName } from './safeName.ts';
export { FILE_UNREADABLE, unreadableFile } from './messages.ts';
export type { ChosenFile, DecryptedFile, PasswordAssessment } from './types.ts';
