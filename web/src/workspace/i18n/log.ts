// Log entries and status sentences. They are English whatever the interface language (the one
// entry that follows it, the cleared log, is in the catalogues).

export const READY_SENTENCE = 'Ready to process secure operations.';
export const INITIAL_LOG = 'Helion Shield cryptographic engine initialized locally.';

export const textEncrypt = {
  noInput: 'Encryption cancelled: No text to encrypt.',
  noPassword: 'Encryption cancelled: You must enter a password.',
  successSentence: 'Text encrypted successfully. The block is mathematically armored.',
  successEntry: 'Text encrypted successfully using AES-256-GCM.',
  failureSentence: (m: string) => `Encryption failed: ${m}`,
  failureEntry: (m: string) => `Text encryption error: ${m}`,
  sentenceFallback: 'Unknown error',
};

export const textDecrypt = {
  noInput: 'Decryption cancelled: No ciphertext block provided.',
  noPassword: 'Decryption cancelled: You must enter the password.',
  successSentence: 'Text decrypted and restored successfully. Integrity guaranteed.',
  successEntry: 'Text ciphertext decrypted and validated successfully.',
  failureSentence:
    'Decryption failed. Verify that the password is correct and the block is complete.',
  failureEntry: (m: string) => `Error decrypting text: ${m}`,
  entryFallback: 'Incorrect password or corrupt block',
};

export const fileEncrypt = {
  noInput: 'Encryption cancelled: Select a file first.',
  noPassword: 'Encryption cancelled: Enter a protection password.',
  startEntry: (name: string) => `Starting compression and encryption of "${name}"...`,
  successSentence: 'File encrypted successfully. Use the Download Container button to save it.',
  successEntry: (name: string, container: string) =>
    `File "${name}" encrypted successfully into "${container}".`,
  failureSentence: (m: string) => `File encryption failed: ${m}`,
  failureEntry: (m: string) => `File encryption error: ${m}`,
  sentenceFallback: 'Unknown error',
};

export const fileDecrypt = {
  noInput: 'Decryption cancelled: Select a protected (.hshield) file first.',
  noPassword: 'Decryption cancelled: Enter the decryption password.',
  startEntry: (name: string) => `Opening secure container and deriving keys for "${name}"...`,
  successSentence: 'Container decrypted successfully. Use the Download File button to save it.',
  successEntry: (name: string, fileName: string) =>
    `Container "${name}" decrypted successfully. Original file: "${fileName}"`,
  failureSentence: 'Incorrect password or corrupt container. Metadata could not be recovered.',
  failureEntry: (m: string) => `File decryption error: ${m}`,
  entryFallback: 'Invalid key or violated integrity',
};

export const COPIED_CIPHERTEXT = 'Ciphertext copied to clipboard.';
export const COPIED_PLAINTEXT = 'Decrypted text copied to clipboard.';
export const downloadStarted = (name: string) => `Download started for file: ${name}`;
// The download notice reads in Spanish whatever the interface language.
export const downloadNotice = (name: string) => `Descarga iniciada: ${name}`;
export const ciphertextLoaded = (name: string) => `Ciphertext loaded from file: ${name}`;
export const GENERATED_TEXT = 'Secure password auto-generated for text encryption.';
export const GENERATED_FILE = 'Secure password auto-generated for file encryption.';

export const RESET = {
  textEncrypt: 'Text encryption form reset.',
  textDecrypt: 'Text decryption form reset.',
  fileEncrypt: 'File encryption form reset.',
  fileDecrypt: 'File decryption form reset.',
};

export const SAVED_BLOCK_NAME = 'helion-shield-secure-block.txt';
export const SAVED_BLOCK_TYPE = 'text/plain;charset=utf-8';
