import { describe, expect, it } from 'vitest';
import { catalogues } from '../i18n';
import { percentDone, progressText } from './ProgressBar';

const KIB = 1024;
const MIB = KIB * KIB;
const GIB = KIB * MIB;

describe('a running job’s progress, as written', () => {
  it.each([
    [0, 0, 'en', '0% · 0.0 KB of 0.0 KB'],
    [512, 0, 'en', '0% · 0.5 KB of 0.0 KB'],
    [999, 1000, 'en', '99% · 1.0 KB of 1.0 KB'],
    [MIB - 20, MIB, 'en', '99% · 1.0 MB of 1.0 MB'],
    [MIB - 60, 2 * MIB, 'es', '49% · 1023.9 KB de 2.0 MB'],
    [3 * GIB, 3 * GIB, 'es', '100% · 3.0 GB de 3.0 GB'],
    [9 * GIB, 8 * GIB, 'en', '100% · 9.0 GB of 8.0 GB'],
    [5 * KIB * GIB, 8 * KIB * GIB, 'en', '62% · 5.0 TB of 8.0 TB'],
  ] as const)('%d of %d bytes (%s): %s', (done, total, language, text) => {
    const progress = { done, total };
    expect(progressText(progress, catalogues[language])).toBe(text);
    expect(percentDone(progress)).toBe(Number(text.split('%')[0]));
  });
});
