import type { Language, TextCatalogue } from '../state/types';

export interface LanguageSwitchProps {
  language: Language;
  setLanguage: (language: Language) => void;
  t: TextCatalogue;
}

const LANGUAGES: { id: Language; label: string }[] = [
  { id: 'en', label: 'EN' },
  { id: 'es', label: 'ES' },
];

export function LanguageSwitch({ language, setLanguage, t }: LanguageSwitchProps) {
  return (
    <div
      role="group"
      aria-label={t.interfaceLanguage}
      className="fixed top-6 right-6 z-50 flex gap-1 rounded-lg border border-white/10 bg-slate-900/60 p-1"
    >
      {LANGUAGES.map(({ id, label }) => {
        const current = id === language;
        return (
          <button
            key={id}
            type="button"
            lang={id}
            aria-pressed={current}
            onClick={() => setLanguage(id)}
            className={`rounded-md border px-2.5 py-1 font-display text-[10px] font-bold transition-colors ${
              current
                ? 'border-cyan-400/30 bg-cyan-500/20 text-cyan-300'
                : 'border-transparent text-slate-400 hover:text-slate-200'
            }`}
          >
            {label}
          </button>
        );
      })}
    </div>
  );
}
