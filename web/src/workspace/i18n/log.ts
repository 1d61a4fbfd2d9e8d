// Log entries and status sentences. They are English whatever the interface language (the one
// entry that follows it, the cleared log, is in the catalogues).
import { formatKb } from './size';

export const READY_SENTENCE = 'Ready to process secure operations.';
export const INITIAL_LOG = 'Helion Shield cryptographic engine initialized locally.';

/** The texts of one working module's operations. */
export interface ModuleLog {
  /** The guards, in their order: no input, then no password. */
  noInput: string;
  noPassword: string;
  /** The info entry at the start of a run, for the modules that write one. */
  startEntry?: (inputName: string) => string;
  successSentence: string;
  successEntry: (inputName: string, resultName: string) => string;
  /** A fixed sentence, or one built around the failure's message. */
  failureSentence: string | ((message: string) => string);
  failureEntry: (message: string) => string;
  /** What the sentence or the entry says when the failure has no message of its own. */
  sentenceFallback?: string;
  entryFallback?: string;
  reset: string;
  /** The entry of a generated password (the encryption modules). */
  generated?: string;
  /** The entry of a copied result (the text modules). */
  copied?: string;
  /** The entry of a job of the window's engine cancelled by the user (the file modules). */
  cancelled?: string;
  /** The entries of a file taken by a drop or a chooser (the file modules). */
  taken?: { drop: string; chooser: string };
}

export const moduleLog = {
  'text-encrypt': {
    noInput: 'Encryption cancelled: No text to encrypt.',
    noPassword: 'Encryption cancelled: You must enter a password.',
    successSentence: 'Text encrypted successfully. The block is mathematically armored.',
    successEntry: () => 'Text encrypted successfully using AES-256-GCM.',
    failureSentence: (m) => `Encryption failed: ${m}`,
    failureEntry: (m) => `Text encryption error: ${m}`,
    sentenceFallback: 'Unknown error',
    reset: 'Text encryption form reset.',
    generated: 'Secure password auto-generated for text encryption.',
    copied: 'Ciphertext copied to clipboard.',
  },
  'text-decrypt': {
    noInput: 'Decryption cancelled: No ciphertext block provided.',
    noPassword: 'Decryption cancelled: You must enter the password.',
    successSentence: 'Text decrypted and restored successfully. Integrity guaranteed.',
    successEntry: () => 'Text ciphertext decrypted and validated successfully.',
    failureSentence:
      'Decryption failed. Verify that the password is correct and the block is complete.',
    failureEntry: (m) => `Error decrypting text: ${m}`,
    entryFallback: 'Incorrect password or corrupt block',
    reset: 'Text decryption form reset.',
    copied: 'Decrypted text copied to clipboard.',
  },
  'file-encrypt': {
    noInput: 'Encryption cancelled: Select a file first.',
    noPassword: 'Encryption cancelled: Enter a protection password.',
    startEntry: (name) => `Starting compression and encryption of "${name}"...`,
    successSentence: 'File encrypted successfully. Use the Download Container button to save it.',
    successEntry: (name, container) => `File "${name}" encrypted successfully into "${container}".`,
    failureSentence: (m) => `File encryption failed: ${m}`,
    failureEntry: (m) => `File encryption error: ${m}`,
    sentenceFallback: 'Unknown error',
    reset: 'File encryption form reset.',
    generated: 'Secure password auto-generated for file encryption.',
    cancelled: 'File encryption cancelled by the user.',
    taken: { drop: 'File selected for encryption', chooser: 'File selected' },
  },
  'file-decrypt': {
    noInput: 'Decryption cancelled: Select a protected (.hshield) file first.',
    noPassword: 'Decryption cancelled: Enter the decryption password.',
    startEntry: (name) => `Opening secure container and deriving keys for "${name}"...`,
    successSentence: 'Container decrypted successfully. Use the Download File button to save it.',
    successEntry: (name, fileName) =>
      `Container "${name}" decrypted successfully. Original file: "${fileName}"`,
    failureSentence: 'Incorrect password or corrupt container. Metadata could not be recovered.',
    failureEntry: (m) => `File decryption error: ${m}`,
    entryFallback: 'Invalid key or violated integrity',
    reset: 'File decryption form reset.',
    cancelled: 'File decryption cancelled by the user.',
    taken: { drop: 'File loaded for decryption', chooser: 'Loaded .hshield container' },
  },
} satisfies Record<string, ModuleLog>;

/** The entry of a file taken by a file module: "{lead}: {name} ({size} KB)". */
export const fileTaken = (lead: string, name: string, size: number) =>
  `${lead}: ${name} (${formatKb(size)} KB)`;

export const downloadStarted = (name: string) => `Download started for file: ${name}`;
// The download notice reads in Spanish whatever the interface language.
export const downloadNotice = (name: string) => `Descarga iniciada: ${name}`;
export const downloadFailed = (name: string, reason: string) =>
  `Download failed for file: ${name} (${reason})`;
export const copyFailed = (reason: string) => `Copy to clipboard failed: ${reason}`;
export const ciphertextLoaded = (name: string) => `Ciphertext loaded from file: ${name}`;

export const SAVED_BLOCK_NAME = 'helion-shield-secure-block.txt';
export const SAVED_BLOCK_TYPE = 'text/plain;charset=utf-8';
