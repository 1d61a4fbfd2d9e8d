import { History } from 'lucide-react';
import type { LogEntry, LogType, TextCatalogue } from '../state/types';

export interface ActivityLogProps {
  logs: readonly LogEntry[];
  /** The clear action: restarts the log with its one entry in the current language. */
  clearLogs: () => void;
  t: TextCatalogue;
}

const TYPE_LOOKS: Record<LogType, { badge: string; message: string }> = {
  success: {
    badge: 'bg-cyan-950/40 text-cyan-400 border-cyan-500/20',
    message: 'text-cyan-300 font-semibold',
  },
  error: {
    badge: 'bg-rose-950/40 text-rose-400 border-rose-500/20',
    message: 'text-rose-300 font-semibold',
  },
  info: {
    badge: 'bg-purple-950/40 text-purple-400 border-purple-500/20',
    message: 'text-slate-300 font-normal',
  },
};

export function ActivityLog({ logs, clearLogs, t }: ActivityLogProps) {
  return (
    <div className="cyber-panel flex min-h-[220px] flex-col rounded-2xl p-5">
      <div className="mb-3 flex items-center justify-between gap-2 border-b border-white/5 pb-2">
        <h2
          id="activity-log-title"
          className="flex items-center gap-1.5 font-display text-xs font-bold tracking-wide text-cyan-400 uppercase glow-text-cyan"
        >
          <History size={16} aria-hidden="true" className="shrink-0" />
          {t.consoleTitle}
        </h2>
        <button
          type="button"
          onClick={clearLogs}
          aria-label={t.clearLog}
          className="font-mono text-[10px] font-semibold text-cyan-400 transition-colors hover:text-cyan-300 hover:underline"
        >
          {t.clear}
        </button>
      </div>
      {/* A log a screen reader can read back; not spoken as it grows, since the status monitor
          and the notices already announce each outcome once. */}
      <div
        role="log"
        aria-live="off"
        aria-labelledby="activity-log-title"
        tabIndex={0}
        className="scrollbar-thin max-h-40 min-h-0 flex-1 overflow-y-auto pr-1"
      >
        {logs.length === 0 ? (
          <p className="py-10 text-center text-xs text-slate-500 italic">{t.noLogs}</p>
        ) : (
          <ul className="flex flex-col gap-2.5">
            {logs.map((entry) => {
              const look = TYPE_LOOKS[entry.type];
              return (
                <li
                  // Entries keep their node: a new entry adds one item, the others stay.
                  key={entry.id}
                  className="border-b border-white/5 pb-2 text-[11px] leading-relaxed last:border-b-0 last:pb-0"
                >
                  <div className="mb-1 flex items-center justify-between gap-2 font-mono text-[9px] text-slate-500">
                    <span>[{entry.timestamp}]</span>
                    <span
                      className={`rounded-sm border px-1.5 py-0.5 text-[8px] font-bold uppercase ${look.badge}`}
                    >
                      {entry.type}
                    </span>
                  </div>
                  <p className={`font-mono text-xs break-words ${look.message}`}>{entry.message}</p>
                </li>
              );
            })}
          </ul>
        )}
      </div>
    </div>
  );
}
