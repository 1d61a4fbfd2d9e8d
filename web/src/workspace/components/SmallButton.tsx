import type { ReactNode } from 'react';

/** The small slate buttons of a result area (copy, save). */
export function SmallButton({ onClick, children }: { onClick: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      onClick={onClick}
      className="flex items-center gap-1 rounded-md border border-white/10 bg-slate-900 px-2.5 py-1 font-display text-xs font-semibold whitespace-nowrap text-slate-300 transition-colors hover:bg-slate-800 hover:text-slate-100"
    >
      {children}
    </button>
  );
}
