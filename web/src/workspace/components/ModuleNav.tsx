import { Cpu, File, FileKey, Lock, LockOpen, type LucideIcon } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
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

// The row's content fades out over 40 pixels at an edge with more beyond it, into whatever lies
// behind the row.
const FADES = {
  '': '',
  start: '[mask-image:linear-gradient(to_right,transparent,#000_40px)]',
  end: '[mask-image:linear-gradient(to_left,transparent,#000_40px)]',
  'start end':
    '[mask-image:linear-gradient(to_right,transparent,#000_40px,#000_calc(100%-40px),transparent)]',
} as const;

/** Pixels a wheel step of `mode` (a WheelEvent's deltaMode) stands for in `list`. */
function wheelStep(mode: number, list: HTMLElement): number {
  return mode === 1 ? 16 : mode === 2 ? list.clientWidth : 1;
}

/**
 * Below 1024 pixels the module row scrolls sideways with no bar. It fades out at an edge where
 * there is more to see, and a vertical wheel over it scrolls it sideways (until its end, where
 * the page scrolls on). `more` says which way there is more to see: "start", "end", both or none.
 */
function useSidewaysRow() {
  const listRef = useRef<HTMLUListElement>(null);
  const [more, setMore] = useState<keyof typeof FADES>('');
  useEffect(() => {
    const list = listRef.current;
    if (!list) return;
    const update = () => {
      const max = list.scrollWidth - list.clientWidth;
      const start = max > 0 && list.scrollLeft > 0.5;
      const end = max > 0 && list.scrollLeft < max - 0.5;
      setMore(start && end ? 'start end' : start ? 'start' : end ? 'end' : '');
    };
    const onWheel = (event: WheelEvent) => {
      if (event.ctrlKey || Math.abs(event.deltaY) <= Math.abs(event.deltaX)) return;
      const max = list.scrollWidth - list.clientWidth;
      if (max <= 0) return;
      const next = Math.min(
        max,
        Math.max(0, list.scrollLeft + event.deltaY * wheelStep(event.deltaMode, list)),
      );
      if (Math.abs(next - list.scrollLeft) < 0.5) return;
      event.preventDefault();
      list.scrollLeft = next;
    };
    update();
    list.addEventListener('scroll', update, { passive: true });
    list.addEventListener('wheel', onWheel, { passive: false });
    const resized = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(update);
    resized?.observe(list);
    return () => {
      list.removeEventListener('scroll', update);
      list.removeEventListener('wheel', onWheel);
      resized?.disconnect();
    };
  }, []);
  return { listRef, more };
}

export function ModuleNav({ activeTab, setActiveTab, t }: ModuleNavProps) {
  const { listRef, more } = useSidewaysRow();
  return (
    <nav aria-labelledby="module-nav-heading" className="w-full shrink-0 lg:w-64">
      <h2
        id="module-nav-heading"
        className="mb-4 px-3 font-display text-xs font-bold tracking-widest text-cyan-400/80 uppercase"
      >
        {t.secureModules}
      </h2>
      <ul
        ref={listRef}
        data-more={more}
        className={`scrollbar-none flex gap-1.5 overflow-x-auto lg:flex-col lg:overflow-visible ${FADES[more]}`}
      >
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
