import { isEnglish } from '../i18n';
import type { TextCatalogue } from '../state/types';

/** Texts of the audit page and its side column that live here rather than in the catalogue. */
export const auditTexts = {
  en: {
    intro:
      'Helion Shield implements the most rigorous symmetric cryptography standards directly on the local client layer.',
    algoLead: 'using a 256-bit key.',
    algoNote:
      'AES-GCM not only encrypts the data, but provides authenticated encryption. This means it prevents active manipulation attacks: if a single bit of the ciphertext changes or the password is incorrect, decryption validation immediately fails.',
    kdfLead: 'with 100,000 iterations.',
    kdfNote:
      'To counter brute-force and precomputed dictionary attacks, the password is not used directly. PBKDF2 applies 100,000 rounds of HMAC-SHA256 hashing alongside a unique 16-byte random Salt.',
    sandboxLead: 'Zero-Server Philosophy.',
    formatLead: 'Binary Packaging with Metadata.',
    adviceHeading: 'Corporate Security Advice',
    adviceText:
      'Always use passwords exceeding 12 characters that combine numbers, symbols, and mixed case. Helion Shield never stores your passwords: if you forget the password used for a file or text block, there is no mathematical mechanism in existence to recover your data.',
    sideHeading: 'W3C Specifications',
    sideText:
      'The PBKDF2 key derivation protocol guarantees invulnerability to classical brute-force computing for high-entropy passwords.',
    emblemTitle: 'Corporate AES-256',
    emblemSub: 'Fully Decentralized',
  },
  es: {
    intro:
      'Helion Shield implementa los estándares de criptografía simétrica más rigurosos directamente en la capa cliente local.',
    algoLead: 'usando una clave de 256 bits.',
    algoNote:
      'AES-GCM no solo cifra los datos, sino que proporciona cifrado autenticado. Esto significa que previene ataques de manipulación activa: si cambia un solo bit del cifrado o la contraseña es incorrecta, la validación de descifrado falla de inmediato.',
    kdfLead: 'con 100,000 iteraciones.',
    kdfNote:
      'Para contrarrestar ataques de fuerza bruta y diccionarios precalculados, la contraseña no se usa directamente. PBKDF2 aplica 100,000 rondas de hashing HMAC-SHA256 junto con un Sal aleatorio único de 16 bytes.',
    sandboxLead: 'Filosofía de Servidor Cero.',
    formatLead: 'Empaquetado Binario con Metadatos.',
    adviceHeading: 'Consejo de Seguridad Corporativa',
    adviceText:
      'Usa siempre contraseñas que superen los 12 caracteres y combinen números, símbolos y mayúsculas/minúsculas. Helion Shield nunca almacena tus contraseñas: si olvidas la contraseña usada, no existe mecanismo matemático para recuperar tus datos.',
    sideHeading: 'Especificaciones W3C',
    sideText:
      'El protocolo de derivación de claves PBKDF2 garantiza la invulnerabilidad ante la computación clásica por fuerza bruta para contraseñas de alta entropía.',
    emblemTitle: 'AES-256 Corporativo',
    emblemSub: 'Totalmente Descentralizado',
  },
} as const;

export type AuditTexts = (typeof auditTexts)[keyof typeof auditTexts];

export function auditTextsFor(t: TextCatalogue): AuditTexts {
  return isEnglish(t) ? auditTexts.en : auditTexts.es;
}
