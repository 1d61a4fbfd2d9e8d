import { Download } from 'lucide-react';
import type { ReactNode } from 'react';
import { isWorkingModule, MODULES, type HeaderAction } from '../state/modules';
import type { ModuleId, TextCatalogue, WorkspaceActions } from '../state/types';
import { NAV_ENTRIES } from './ModuleNav';

export interface CardHeaderProps {
  activeTab: ModuleId;
  t: TextCatalogue;
  actions: Pick<WorkspaceActions, 'reset' | 'openTextImport'>;
}

const BUTTON =
  'flex items-center gap-1.5 rounded-lg border px-3 py-1.5 font-display text-xs font-semibold transition-all duration-200';
const LOOKS: Record<HeaderAction['look'], string> = {
  cyan: `${BUTTON} border-cyan-500/30 bg-cyan-500/10 text-cyan-300 hover:bg-cyan-500/25 hover:glow-cyan`,
  purple: `${BUTTON} border-purple-500/30 bg-purple-500/10 text-purple-300 hover:bg-purple-500/25 hover:glow-purple`,
};

function HeaderButton({
  look,
  onClick,
  children,
}: {
  look: string;
  onClick: () => void;
  children: ReactNode;
}) {
  return (
    <button type="button" onClick={onClick} className={look}>
      {children}
    </button>
  );
}

export function CardHeader(props: CardHeaderProps) {
  const { activeTab, t } = props;
  const { labelKey, subtitleKey } = NAV_ENTRIES.find((entry) => entry.id === activeTab)!;
  return (
    <header className="flex flex-col gap-4 border-b border-white/5 bg-white/2 p-6 sm:flex-row sm:items-center sm:justify-between">
      <div className="min-w-0">
        <h1 className="font-display text-lg font-bold tracking-wide text-cyan-400 uppercase glow-text-cyan">
          {t[labelKey]}
        </h1>
        <p className="mt-1 text-xs text-slate-400">{t[subtitleKey]}</p>
      </div>
      <HeaderActions {...props} />
    </header>
  );
}

function HeaderActions({ activeTab, t, actions }: CardHeaderProps) {
  if (!isWorkingModule(activeTab)) return null;
  const run = (kind: HeaderAction['kind']) =>
    kind === 'import' ? actions.openTextImport() : actions.reset(activeTab);
  return (
    <div className="flex shrink-0 items-center gap-2">
      {MODULES[activeTab].headerActions.map(({ kind, label, look }) => (
        <HeaderButton key={kind} look={LOOKS[look]} onClick={() => run(kind)}>
          {kind === 'import' && <Download size={14} aria-hidden="true" />}
          {t[label]}
        </HeaderButton>
      ))}
    </div>
  );
}
