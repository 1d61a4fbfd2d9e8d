import type { PasswordAssessment, TextCatalogue, TextKey } from '../state/types';

interface Level {
  key: TextKey;
  text: string;
  bar: string;
}

// By score 0..4: the level text, its colour and the colour of a lit bar.
const LEVELS: readonly Level[] = [
  { key: 'tooWeak', text: 'text-red-400', bar: '' },
  { key: 'weak', text: 'text-red-400', bar: 'bg-red-500' },
  { key: 'medium', text: 'text-amber-400', bar: 'bg-amber-500' },
  { key: 'strong', text: 'text-cyan-400', bar: 'bg-cyan-500' },
  { key: 'veryStrong', text: 'text-cyan-300', bar: 'bg-cyan-400' },
];

export function StrengthBox({
  assessment,
  t,
}: {
  assessment: PasswordAssessment;
  t: TextCatalogue;
}) {
  const score = Math.max(0, Math.min(4, Math.trunc(assessment.score)));
  const level = LEVELS[score];
  return (
    <div className="mt-3 flex flex-col gap-1.5 rounded-xl border border-white/5 bg-slate-950/60 p-3 shadow-inner">
      <p className="flex items-center justify-between gap-2 font-mono text-[10px] font-bold tracking-wide text-slate-500">
        <span className="uppercase">{t.passwordStrength}:</span>
        <span className={`font-extrabold uppercase ${level.text}`}>{t[level.key]}</span>
      </p>
      <div
        role="meter"
        aria-label={t.passwordStrength}
        aria-valuemin={0}
        aria-valuemax={4}
        aria-valuenow={score}
        aria-valuetext={t[level.key]}
        className="flex gap-1"
      >
        {[0, 1, 2, 3].map((i) => (
          <div
            key={i}
            data-lit={i < score}
            aria-hidden="true"
            className={`h-1.5 flex-1 rounded-full transition-colors duration-300 ${
              i < score ? level.bar : 'bg-slate-800'
            }`}
          />
        ))}
      </div>
      <p lang="en" className="font-sans text-[10px] text-slate-500">
        {assessment.feedback}
      </p>
    </div>
  );
}
