import type { TextCatalogue } from '../state/types';

export const en: TextCatalogue = {
  secureModules: 'Secure Modules',
  encryptText: 'Encrypt Text',
  decryptText: 'Decrypt Text',
  encryptFile: 'Encrypt File',
  decryptFile: 'Decrypt File',
  cryptoAudit: 'Cryptographic Audit',
  encryptionStatus: 'Encryption Status',
  algorithm: 'Algorithm',
  location: 'Location',
  localW3c: 'Local (W3C)',
  textEncryptSub: 'Secure your private text, passwords, or notes using AES-256-GCM.',
  textDecryptSub: 'Restore your plaintext using your protection password.',
  fileEncryptSub:
    'Protect any file type inside a secure cryptographically authenticated container (.hshield).',
  fileDecryptSub: 'Restore original files from secure .hshield containers.',
  techSub:
    'Real-time engine logs and structural specifications of the local zero-knowledge environment.',

  plaintextLabel: 'Plaintext to Encrypt',
  plaintextPlace: 'Enter your confidential message here...',
  encryptSuccess: 'Text Encryption Successful',
  copyCipher: 'COPY CIPHERTEXT',
  downloadTxt: 'DOWNLOAD .TXT',
  copiedLabel: 'COPIED!',
  ciphertextLabel: 'Ciphertext to Decrypt',
  ciphertextPlace: 'Paste your secure Base64 encrypted block here...',
  decryptSuccess: 'Text Decryption Successful',
  copyPlain: 'COPY PLAINTEXT',

  selectFileLabel: 'Select a File to Encrypt',
  fileEncryptSuccess: 'File Encryption Successful',
  fileEncryptSuccessSub:
    'Your file has been transformed into a highly protected encrypted container:',
  downloadContainer: 'DOWNLOAD CONTAINER',
  encryptAnother: 'ENCRYPT ANOTHER',
  selectHshieldLabel: 'Select Crypt File (.hshield)',
  fileDecryptSuccess: 'File Decryption Successful',
  fileDecryptSuccessSub: 'Your original file has been fully restored:',
  downloadFile: 'DOWNLOAD FILE',
  decryptAnother: 'DECRYPT ANOTHER',

  statusMonitor: 'OPERATION STATUS MONITOR',
  consoleTitle: 'Engine Logs Console',
  noLogs: 'No logs generated yet.',

  techTitle: 'CRYPTOGRAPHIC AUDIT & SPECS',
  specAlgo: 'Algorithm & Mode',
  specKdf: 'Key Derivation Function',
  specSandbox: 'Zero-Knowledge Sandbox',
  specSandboxText:
    'All operations execute locally via the HTML5 standard window.crypto.subtle API.',
  specFormat: 'File Container Format (.hshield)',
  specFormatText:
    'Matches standard specifications: Salt (16 bytes) | IV (12 bytes) | Encrypted Metadata | Encrypted Body.',

  passwordLabel: 'Protection Password',
  passwordPlace: 'Enter password...',
  passwordStrength: 'Password Strength',
  tooWeak: 'Too weak',
  weak: 'Weak',
  medium: 'Medium',
  strong: 'Strong',
  veryStrong: 'Very strong',
  encrypting: 'Processing...',
  btnEncrypt: 'ENCRYPT & DOWNLOAD',
  decrypting: 'Processing...',
  btnDecrypt: 'DECRYPT & DOWNLOAD',
};
