import { X } from 'lucide-react';
import { useLayoutEffect, useRef } from 'react';
import { PRIMARY_BUTTON_ID } from '../components/PasswordColumn';
import { ProgressBar } from '../components/ProgressBar';
import type { Progress, TextCatalogue } from '../state/types';

/** A job of the window's engine that has run for a while: how far it is, and its Cancel button. */
export function RunningJob({
  progress,
  t,
  onCancel,
}: {
  progress: Progress;
  t: TextCatalogue;
  onCancel(): void;
}) {
  const box = useRef<HTMLDivElement>(null);
  // Cancel goes with the job, whether it was pressed or the job ended: the focus it held moves to
  // the module's button instead of to nowhere. (This runs before the box leaves the page.)
  useLayoutEffect(() => {
    const shown = box.current;
    return () => {
      if (shown?.contains(shown.ownerDocument.activeElement)) {
        shown.ownerDocument.getElementById(PRIMARY_BUTTON_ID)?.focus();
      }
    };
  }, []);
  return (
    <div
      ref={box}
      className="flex items-center gap-3 rounded-xl border border-cyan-500/20 bg-slate-950/40 p-3"
    >
      <ProgressBar progress={progress} t={t} />
      <button
        type="button"
        onClick={onCancel}
        className="inline-flex shrink-0 cursor-pointer items-center gap-1.5 rounded-lg border border-white/10 bg-slate-900 px-3 py-1.5 font-display text-xs font-semibold text-slate-300 transition-colors hover:bg-slate-800 focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-cyan-300"
      >
        <X size={14} aria-hidden="true" />
        {t.cancelJob}
      </button>
    </div>
  );
}
