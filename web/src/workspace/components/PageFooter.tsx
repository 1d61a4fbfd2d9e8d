import { Emblem } from '../../theme/Emblem';
import type { TextCatalogue } from '../state/types';
import { NAMES } from '../i18n/names';

export function PageFooter({ t }: { t: TextCatalogue }) {
  return (
    <footer className="relative mt-12 shrink-0 border-t border-white/5 bg-slate-950/40 px-4 py-6 text-xs text-slate-500 shadow-inner">
      <div className="mx-auto flex max-w-7xl flex-col items-center justify-between gap-4 text-center sm:flex-row sm:text-left">
        <div className="flex items-center gap-2">
          <Emblem size={18} />
          <p>
            <span className="font-bold">{NAMES.product}</span>
            {` — ${NAMES.maker}`}
          </p>
        </div>
        <p className="flex items-center gap-4 font-mono text-[10px]">
          <span>{t.totalPrivacy}</span>
          <span aria-hidden="true" className="text-slate-800">
            |
          </span>
          <span>{NAMES.platformStandard}</span>
        </p>
      </div>
    </footer>
  );
}
