import { Cpu, File, FileKey, Lock, LockOpen, type LucideIcon } from 'lucide-react';
import type { ModuleId, TextCatalogue, TextKey } from '../state/types';
import { NAMES } from '../i18n/names';

export interface ModuleNavProps {
  activeTab: ModuleId;
  setActiveTab: (tab: ModuleId) => void;
  t: TextCatalogue;
}

interface ModuleEntry {
  id: ModuleId;
  /** The module's name: its navigation button and the card's heading. */
  labelKey: TextKey;
  /** The line under the card's heading. */
  subtitleKey: TextKey;
  icon: LucideIcon;
}

/** The five modules in navigation order. */
export const NAV_ENTRIES: readonly ModuleEntry[] = [
  { id: 'text-encrypt', labelKey: 'encryptText', subtitleKey: 'textEncryptSub', icon: Lock },
  { id: 'text-decrypt', labelKey: 'decryptText', subtitleKey: 'textDecryptSub', icon: LockOpen },
  { id: 'file-encrypt', labelKey: 'encryptFile', subtitleKey: 'fileEncryptSub', icon: File },
  { id: 'file-decrypt', labelKey: 'decryptFile', subtitleKey: 'fileDecryptSub', icon: FileKey },
  { id: 'technical', labelKey: 'cryptoAudit', subtitleKey: 'techSub', icon: Cpu },
];

export function ModuleNav({ activeTab, setActiveTab, t }: ModuleNavProps) {
  return (
    <nav aria-labelledby="module-nav-heading" className="w-full shrink-0 lg:w-64">
      <h2
        id="module-nav-heading"
        className="mb-4 px-3 font-display text-xs font-bold tracking-widest text-cyan-400/80 uppercase"
      >
        {t.secureModules}
      </h2>
      <ul className="scrollbar-none flex gap-1.5 overflow-x-auto lg:flex-col lg:overflow-visible">
        {NAV_ENTRIES.map(({ id, labelKey, icon: Icon }) => {
          const active = id === activeTab;
          return (
            <li key={id} className="shrink-0">
              <button
                type="button"
                aria-current={active ? 'page' : undefined}
                onClick={() => setActiveTab(id)}
                className={`flex w-full items-center gap-3 rounded-lg border-l-4 px-4 py-3 focus-visible:outline-offset-[-2px] text-left font-display text-sm tracking-wide whitespace-nowrap uppercase transition-all duration-200 lg:whitespace-normal ${
                  active
                    ? 'glow-cyan border-cyan-400 bg-cyan-500/10 font-bold text-cyan-300'
                    : 'border-transparent font-semibold text-slate-400 hover:bg-white/5 hover:text-slate-200'
                }`}
              >
                <Icon
                  size={16}
                  aria-hidden="true"
                  className={`shrink-0 ${active ? 'text-cyan-400' : 'text-slate-400'}`}
                />
                <span>{t[labelKey]}</span>
              </button>
            </li>
          );
        })}
      </ul>
      <EncryptionStatusBox t={t} />
    </nav>
  );
}

function EncryptionStatusBox({ t }: { t: TextCatalogue }) {
  return (
    <section
      aria-labelledby="encryption-status-heading"
      className="mt-6 hidden rounded-xl border border-white/5 bg-slate-950/60 p-4 shadow-inner lg:block"
    >
      <h3
        id="encryption-status-heading"
        className="mb-3 font-display text-[10px] font-bold text-cyan-400 uppercase"
      >
        {t.encryptionStatus}
      </h3>
      <dl className="flex flex-col gap-2">
        <div className="flex items-center justify-between gap-2">
          <dt className="text-xs font-medium text-slate-400">{t.algorithm}:</dt>
          <dd className="rounded-sm border border-cyan-500/20 bg-cyan-950/40 px-1.5 py-0.5 font-mono text-[10px] font-bold text-cyan-400">
            {NAMES.cipher}
          </dd>
        </div>
        <div className="flex items-center justify-between gap-2">
          <dt className="text-xs font-medium text-slate-400">{t.location}:</dt>
          <dd className="rounded-sm border border-purple-500/20 bg-purple-950/40 px-1.5 py-0.5 font-mono text-[10px] font-bold text-purple-400">
            {t.localW3c}
          </dd>
        </div>
      </dl>
    </section>
  );
}
