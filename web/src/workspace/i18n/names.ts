// Texts that read the same in every language: the product and its maker, and the names of the
// standards it uses.
export const NAMES = {
  product: 'Helion Shield AES-256',
  maker: 'Tarnwick Labs',
  /** The cipher as the text panel and the audit page name it. */
  cipherMode: 'AES-GCM-256',
  /** The cipher as the status box names it. */
  cipher: 'AES-256-GCM',
  authenticatedCipher: 'Authenticated AES-256-GCM',
  kdf: 'PBKDF2-HMAC-SHA256',
  kdfShort: 'PBKDF2 SHA-256 (100k iter)',
  platformStandard: 'W3C SubtleCrypto Standard',
} as const;
