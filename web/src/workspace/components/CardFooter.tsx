import { CircleCheck } from 'lucide-react';
import type { TextCatalogue } from '../state/types';
import { NAMES } from '../i18n/names';

export function CardFooter({ t }: { t: TextCatalogue }) {
  return (
    <div className="flex flex-col gap-2 border-t border-white/5 bg-slate-950/40 px-6 py-4 text-xs font-semibold text-slate-400 sm:flex-row sm:items-center sm:justify-between">
      <div className="flex flex-wrap items-center gap-x-6 gap-y-1">
        <span>
          {t.footerEncryption}
          <span className="font-bold text-cyan-400">{NAMES.authenticatedCipher}</span>
        </span>
        <span className="hidden sm:inline">
          {t.footerKeyProtection}
          <span className="font-bold text-purple-400">{NAMES.kdfShort}</span>
        </span>
      </div>
      <div className="flex items-center gap-1.5 text-cyan-400">
        <CircleCheck size={14} aria-hidden="true" />
        <span>{t.decentralizedDatabase}</span>
      </div>
    </div>
  );
}
