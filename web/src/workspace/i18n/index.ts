import type { Language, TextCatalogue } from './catalogue';
import { en } from './en';
import { es } from './es';

export type { Language, TextCatalogue, TextKey } from './catalogue';
export { en, es };
export { formatKb, formatSize } from './size';

/** The interface texts of each language, looked up by key. */
export const catalogues: Readonly<Record<Language, TextCatalogue>> = { en, es };
