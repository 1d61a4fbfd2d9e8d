import type { Language, TextCatalogue } from '../state/types';

// Texts outside the catalogue are written into the components in both languages. Components
// handed only the catalogue take English when its `location` entry reads "Location".
export function languageOf(t: TextCatalogue): Language {
  return t.location === 'Location' ? 'en' : 'es';
}

/** Pick the English or Spanish inline text. */
export function pick(language: Language, en: string, es: string): string {
  return language === 'en' ? en : es;
}
