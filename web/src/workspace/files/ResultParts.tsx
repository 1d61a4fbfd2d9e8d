import type { ReactNode } from 'react';
import { CircleCheck, Download } from 'lucide-react';

/** First row of a result area: the check mark and the success heading. */
export function ResultHeading({ children }: { children: ReactNode }) {
  return (
    <div className="flex items-center gap-2">
      <CircleCheck size={16} className="shrink-0 text-cyan-400" aria-hidden="true" />
      <h4 className="font-display text-xs font-bold text-cyan-400 glow-text-cyan">{children}</h4>
    </div>
  );
}

/** A file name in the small monospace box; long names break anywhere. */
export function NameBox({ children }: { children: ReactNode }) {
  return (
    <p className="mt-1.5 rounded-sm border border-white/5 bg-slate-950 p-2 font-mono text-[11px] break-all text-cyan-300">
      {children}
    </p>
  );
}

export interface ResultButtonsProps {
  downloadText: string;
  anotherText: string;
  onDownload(): void;
  onAnother(): void;
}

export function ResultButtons({
  downloadText,
  anotherText,
  onDownload,
  onAnother,
}: ResultButtonsProps) {
  return (
    <div className="mt-1 flex flex-wrap gap-2">
      <button
        type="button"
        onClick={onDownload}
        className="inline-flex cursor-pointer items-center gap-2 rounded-lg bg-cyan-500 px-3 py-1.5 font-display text-xs font-bold tracking-wide text-slate-950 shadow-sm transition-colors hover:bg-cyan-400 focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-cyan-300"
      >
        <Download size={14} aria-hidden="true" />
        {downloadText}
      </button>
      <button
        type="button"
        onClick={onAnother}
        className="inline-flex cursor-pointer items-center rounded-lg border border-white/10 bg-slate-900 px-3 py-1.5 font-display text-xs font-semibold text-slate-300 transition-colors hover:bg-slate-800 focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-cyan-300"
      >
        {anotherText}
      </button>
    </div>
  );
}
