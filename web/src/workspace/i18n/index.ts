import type { Language, TextCatalogue } from '../state/types';
import { en } from './en';
import { es } from './es';

export type { TextCatalogue, TextKey } from '../state/types';
export { en, es };

/** The interface texts of each language, looked up by key. */
export const catalogues: Readonly<Record<Language, TextCatalogue>> = { en, es };

/** Whether a catalogue is the English one; inline texts outside the catalogue follow it. */
export function isEnglish(t: TextCatalogue): boolean {
  return t.location === en.location;
}
