import type { ReactNode } from 'react';

/** The small capitalised label above a drop zone. */
export function PanelLabel({ id, children }: { id: string; children: ReactNode }) {
  return (
    <h3
      id={id}
      className="mb-2 font-display text-[10px] font-bold tracking-wide text-cyan-400 uppercase"
    >
      {children}
    </h3>
  );
}
