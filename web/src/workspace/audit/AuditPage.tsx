import type { ReactNode } from 'react';
import { CircleCheck, Cpu, FileText, Info, Key, Shield, type LucideIcon } from 'lucide-react';
import type { TextCatalogue } from '../state/types';
import { NAMES } from '../i18n/names';

export interface AuditPageProps {
  t: TextCatalogue;
}

interface SpecCardProps {
  icon: LucideIcon;
  heading: string;
  lead: ReactNode;
  note: string;
}

function SpecCard({ icon: Icon, heading, lead, note }: SpecCardProps) {
  return (
    <article className="flex flex-col gap-2 rounded-xl border border-white/5 bg-slate-950/40 p-4">
      <h4 className="flex items-center gap-2 font-display text-xs font-bold tracking-wide text-cyan-400 uppercase glow-text-cyan">
        <Icon size={16} className="shrink-0" aria-hidden="true" />
        {heading}
      </h4>
      <p className="text-xs leading-relaxed text-slate-200">{lead}</p>
      <p className="font-sans text-[11px] leading-relaxed text-slate-500">{note}</p>
    </article>
  );
}

/** The module that explains the protection scheme; it has no inputs and no operation. */
export function AuditPage({ t }: AuditPageProps) {
  return (
    <div className="flex min-h-full flex-col justify-center gap-6 text-slate-300">
      <div>
        <h3 className="flex items-center gap-2 font-display text-lg font-bold tracking-wide text-cyan-400 glow-text-cyan">
          <Cpu size={20} className="shrink-0" aria-hidden="true" />
          {t.techTitle}
        </h3>
        <p className="mt-1 text-xs text-slate-500">{t.auditIntro}</p>
      </div>

      <div className="grid grid-cols-1 gap-4 md:grid-cols-2" data-testid="audit-cards">
        <SpecCard
          icon={Shield}
          heading={t.specAlgo}
          lead={
            <>
              <strong>{NAMES.cipherMode}</strong> {t.auditAlgoLead}
            </>
          }
          note={t.auditAlgoNote}
        />
        <SpecCard
          icon={Key}
          heading={t.specKdf}
          lead={
            <>
              <strong>{NAMES.kdf}</strong> {t.auditKdfLead}
            </>
          }
          note={t.auditKdfNote}
        />
        <SpecCard
          icon={CircleCheck}
          heading={t.specSandbox}
          lead={<strong>{t.auditSandboxLead}</strong>}
          note={t.specSandboxText}
        />
        <SpecCard
          icon={FileText}
          heading={t.specFormat}
          lead={<strong>{t.auditFormatLead}</strong>}
          note={t.specFormatText}
        />
      </div>

      <div className="flex gap-3 rounded-xl border border-purple-500/20 bg-purple-950/20 p-4 glow-purple">
        <Info size={20} className="mt-0.5 shrink-0 text-purple-400" aria-hidden="true" />
        <div>
          <h4 className="font-display text-xs font-bold text-purple-300">{t.auditAdviceHeading}</h4>
          <p className="mt-1 font-sans text-[11px] leading-relaxed text-purple-400">
            {t.auditAdviceText}
          </p>
        </div>
      </div>
    </div>
  );
}
