import { isEnglish } from '../i18n';
import type { TextCatalogue } from '../state/types';

/** A size as the panels show it: bytes / 1024 with one decimal (0.0 for an empty file). */
export function formatKb(bytes: number): string {
  return (bytes / 1024).toFixed(1);
}

/** Texts of the file panels that live in the components rather than in the catalogue. */
export const panelTexts = {
  en: {
    size: 'Size',
    type: 'Type',
    binary: 'Binary',
    container: 'Helion Shield Container',
    remove: 'REMOVE FILE',
    encryptFirst: 'Drag and drop your file here',
    encryptSecond: 'or click to securely browse your files',
    encryptPill: '100% IN-BROWSER PROCESSING (NO NETWORK)',
    decryptFirst: 'Drag your .hshield file here',
    decryptSecond: 'or click to browse the encrypted container',
    decryptPill: 'SECURE METADATA INTEGRITY DETECTION',
    originalSize: 'Original size',
    encryptChooser: 'Choose a file to encrypt',
    decryptChooser: 'Choose a .hshield container to decrypt',
  },
  es: {
    size: 'Tamaño',
    type: 'Tipo',
    binary: 'Binary',
    container: 'Contenedor Helion Shield',
    remove: 'ELIMINAR ARCHIVO',
    encryptFirst: 'Arrastra y suelta tu archivo aquí',
    encryptSecond: 'o haz clic para explorar tus archivos de forma segura',
    encryptPill: 'PROCESAMIENTO 100% EN EL NAVEGADOR (SIN RED)',
    decryptFirst: 'Arrastra tu archivo .hshield aquí',
    decryptSecond: 'o haz clic para buscar el contenedor cifrado',
    decryptPill: 'DETECCIÓN SEGURA DE INTEGRIDAD DE METADATOS',
    originalSize: 'Tamaño original',
    encryptChooser: 'Elige un archivo a cifrar',
    decryptChooser: 'Elige un contenedor .hshield a descifrar',
  },
} as const;

export type PanelTexts = (typeof panelTexts)[keyof typeof panelTexts];

/** The panels receive only the catalogue; its `location` entry tells the language. */
export function textsFor(t: TextCatalogue): PanelTexts {
  return isEnglish(t) ? panelTexts.en : panelTexts.es;
}
