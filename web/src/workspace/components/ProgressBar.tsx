import type { Progress, TextCatalogue } from '../state/types';
import { formatSize } from '../i18n';

/** Whole percent done, 0 to 100; a job of unknown or empty size counts as not started. */
export function percentDone({ done, total }: Progress): number {
  if (total <= 0) return 0;
  return Math.min(100, Math.max(0, Math.floor((done * 100) / total)));
}

/** "42% · 107.5 MB of 256.0 MB", in the interface's language. */
export function progressText(progress: Progress, t: TextCatalogue): string {
  const { done, total } = progress;
  return `${percentDone(progress)}% · ${formatSize(done)} ${t.progressOf} ${formatSize(total)}`;
}

/**
 * A running job's bar, with its percent and sizes written under it. The bar steps to each new
 * figure without a transition: it moves about once a second anyway, and a transition would
 * repaint it in every frame between, on the cores the job runs on.
 */
export function ProgressBar({ progress, t }: { progress: Progress; t: TextCatalogue }) {
  const percent = percentDone(progress);
  const text = progressText(progress, t);
  return (
    <div className="flex w-full flex-col gap-1">
      <div
        role="progressbar"
        aria-label={t.progressLabel}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={percent}
        aria-valuetext={text}
        className="h-2 w-full overflow-hidden rounded-full border border-white/5 bg-slate-900"
      >
        <div className="h-full rounded-full bg-cyan-400" style={{ width: `${percent}%` }} />
      </div>
      <p aria-hidden="true" className="font-mono text-[10px] text-slate-400">
        {text}
      </p>
    </div>
  );
}
