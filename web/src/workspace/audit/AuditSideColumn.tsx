import { Emblem } from '../../theme/Emblem';
import type { TextCatalogue } from '../state/types';

export interface AuditSideColumnProps {
  t: TextCatalogue;
}

/**
 * What the card's right-hand column shows on the audit module instead of the password column:
 * two explanatory blocks at its top, and no password field, primary button or privacy box.
 * The card draws the column itself (width, inner space, backdrop); this is its content.
 */
export function AuditSideColumn({ t }: AuditSideColumnProps) {
  return (
    <div className="flex flex-col gap-4">
      <div>
        <h3 className="font-display text-[10px] font-bold tracking-widest text-cyan-400 uppercase glow-text-cyan">
          {t.auditSideHeading}
        </h3>
        <p className="mt-2 font-sans text-xs leading-relaxed text-slate-400">{t.auditSideText}</p>
      </div>
      <div className="flex flex-col items-center rounded-xl border border-white/5 bg-slate-950/60 p-4 text-center shadow-inner">
        <div className="flex h-16 w-16 items-center justify-center">
          <Emblem size={60} />
        </div>
        <p className="mt-1 font-display text-xs font-bold tracking-wide text-cyan-400 glow-text-cyan">
          {t.auditEmblemTitle}
        </p>
        <p className="font-mono text-[10px] text-slate-500">{t.auditEmblemSub}</p>
      </div>
    </div>
  );
}
