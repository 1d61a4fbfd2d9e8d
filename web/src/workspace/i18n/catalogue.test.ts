import { describe, expect, it } from 'vitest';
import { en, es } from '.';

describe('catalogues', () => {
  it('give every key a text in both languages, and translate all but the shared ones', () => {
    expect(Object.keys(es).sort()).toEqual(Object.keys(en).sort());
    const untranslated = Object.keys(en).filter(
      (key) => en[key as keyof typeof en] === es[key as keyof typeof es],
    );
    expect(untranslated).toEqual(['localW3c', 'fileBinary']);
    for (const table of [en, es]) {
      for (const text of Object.values(table)) expect(text.trim()).not.toBe('');
    }
  });
});
