import { CircleCheck, CircleX, Lock, Shield } from 'lucide-react';
import { useState } from 'react';
import type { Progress, SecurityStatus, TextCatalogue, TextKey } from '../state/types';
import { ProgressBar } from './ProgressBar';

export interface StatusMonitorProps {
  securityStatus: SecurityStatus;
  statusMessage: string;
  /** A running job of the window's engine that has run for a while, shown under the sentence. */
  progress?: Progress | null;
  /** The module on screen is running: said to screen readers, not shown (its button shows it). */
  busy?: boolean;
  t: TextCatalogue;
}

interface StatusLook {
  disc: string;
  halo: string;
  badge: string;
  label: TextKey;
}

const LOOKS: Record<SecurityStatus, StatusLook> = {
  secure: {
    disc: 'bg-cyan-950/40 border-cyan-400 text-cyan-400',
    halo: 'text-cyan-500',
    badge: 'bg-cyan-950/40 text-cyan-400 border-cyan-500/20 glow-text-cyan',
    label: 'statusSecure',
  },
  error: {
    disc: 'bg-rose-950/40 border-rose-400 text-rose-400',
    halo: 'text-rose-500',
    badge: 'bg-rose-950/40 text-rose-400 border-rose-500/20',
    label: 'statusError',
  },
  idle: {
    disc: 'bg-slate-900 border-white/10 text-slate-400',
    halo: 'text-cyan-500',
    badge: 'bg-slate-900 text-slate-400 border-white/5',
    label: 'statusIdle',
  },
};

// Disc and halo colours fade to the new status; the icon, badge and sentence change at once.
// The halo is a gradient in its text colour (`glow-halo`), not a blurred disc: no filter to run.
const COLOUR_FADE = 'transition-colors duration-500 ease-[cubic-bezier(0.4,0,0.2,1)]';

/**
 * Counts the sentences worth announcing: a new sentence, or the same one again after a run (a
 * second wrong password). A run's start only turns the status idle and says nothing new.
 */
function useAnnouncement(securityStatus: SecurityStatus, statusMessage: string): number {
  const [seen, setSeen] = useState({ securityStatus, statusMessage, count: 0 });
  if (seen.securityStatus !== securityStatus || seen.statusMessage !== statusMessage) {
    const fresh = seen.statusMessage !== statusMessage || securityStatus !== 'idle';
    setSeen({ securityStatus, statusMessage, count: seen.count + (fresh ? 1 : 0) });
  }
  return seen.count;
}

export function StatusMonitor({
  securityStatus,
  statusMessage,
  progress,
  busy = false,
  t,
}: StatusMonitorProps) {
  const look = LOOKS[securityStatus];
  const announcement = useAnnouncement(securityStatus, statusMessage);
  return (
    <section
      aria-labelledby="status-monitor-title"
      className="cyber-panel flex h-full flex-col justify-between rounded-2xl p-5"
    >
      <div>
        <h2
          id="status-monitor-title"
          className="mb-4 flex items-center gap-1.5 font-display text-xs font-bold tracking-wide text-cyan-400 uppercase glow-text-cyan"
        >
          <Shield size={16} aria-hidden="true" className="shrink-0" />
          {t.statusMonitor}
        </h2>
        <div className="flex flex-col items-center py-2">
          <div className="relative h-12 w-12">
            <div
              aria-hidden="true"
              className={`absolute -inset-[42px] animate-halo glow-halo ${look.halo} ${COLOUR_FADE}`}
            />
            <div
              aria-hidden="true"
              className={`relative flex h-12 w-12 items-center justify-center rounded-full border-2 ${look.disc} ${COLOUR_FADE}`}
            >
              {securityStatus === 'secure' && <CircleCheck size={24} />}
              {securityStatus === 'error' && <CircleX size={24} />}
              {securityStatus === 'idle' && <Lock size={20} className="animate-bounce" />}
            </div>
          </div>
          <p
            className={`mt-3 rounded-full border px-2.5 py-0.5 font-display text-[9px] font-bold tracking-wide uppercase ${look.badge}`}
          >
            {t[look.label]}
          </p>
          {/* A polite live region that stays in place: WebKit signals a child added to it, not
              text changed inside it, so each sentence to announce is a new paragraph. */}
          <div aria-live="polite" className="mt-2.5 px-2">
            {busy && <p className="sr-only">{t.encrypting}</p>}
            <p
              key={announcement}
              lang="en"
              className="text-center text-xs leading-snug font-semibold text-slate-200"
            >
              {statusMessage}
            </p>
          </div>
          {progress && (
            <div className="mt-3 w-full px-2">
              <ProgressBar progress={progress} t={t} />
            </div>
          )}
        </div>
      </div>
      <dl className="mt-4 flex flex-col gap-1.5 border-t border-white/5 pt-3 font-mono text-[10px] text-slate-500">
        <div className="flex justify-between gap-2">
          <dt>{t.hardwareAcceleration}</dt>
          <dd className="text-right font-bold text-cyan-400">{t.hardwareAccelerationValue}</dd>
        </div>
        <div className="flex justify-between gap-2">
          <dt>{t.memorySandbox}</dt>
          <dd className="text-right font-bold text-cyan-400">{t.memorySandboxValue}</dd>
        </div>
      </dl>
    </section>
  );
}
