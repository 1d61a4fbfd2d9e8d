import { CircleAlert, CircleCheck } from 'lucide-react';
import { AnimatePresence, motion } from 'motion/react';
import { useState } from 'react';
import type { Notice } from '../state/types';

// Opacity follows a short curve; the drop follows a damped spring (overshoots about 12 %).
const FADE = { duration: 0.3, ease: [0.25, 0.1, 0.35, 1] as const };
const SPRING = {
  type: 'spring' as const,
  stiffness: 500,
  damping: 25,
  mass: 1,
  restSpeed: 10,
  restDelta: 0.5,
};

// A success reads cyan with a check; a refused copy or save reads red with an alert mark.
const LOOKS = {
  success: {
    Icon: CircleCheck,
    box: 'border-cyan-500/30 glow-cyan',
    icon: 'text-cyan-400',
    text: 'text-cyan-300',
  },
  error: {
    Icon: CircleAlert,
    box: 'border-red-500/40',
    icon: 'text-red-400',
    text: 'text-red-300',
  },
};

/** Counts the notices shown so far: each new one, the same text again too, is announced. */
function useNoticeCount(notice: Notice | null): number {
  const [seen, setSeen] = useState({ notice, count: 0 });
  if (seen.notice !== notice) setSeen({ notice, count: seen.count + (notice ? 1 : 0) });
  return seen.count;
}

export function NoticeBanner({ notice }: { notice: Notice | null }) {
  const look = notice?.type === 'error' ? LOOKS.error : LOOKS.success;
  const count = useNoticeCount(notice);
  return (
    <>
      {/* A polite announcement of each notice, for screen readers only. The region stays in
          place; each notice is a new paragraph in it, which WebKit signals (text changed in
          place it does not). */}
      <div role="status" className="sr-only">
        {notice && <p key={count}>{notice.message}</p>}
      </div>
      <AnimatePresence>
        {notice && (
          // One key for every notice: a new message replaces the old one in place.
          <motion.div
            key="notice"
            aria-hidden="true"
            initial={{ opacity: 0, y: -50 }}
            animate={{ opacity: 1, y: 0 }}
            exit={{ opacity: 0, y: -20 }}
            transition={{ opacity: FADE, y: SPRING }}
            data-notice-type={notice.type}
            className={`fixed top-6 left-1/2 z-[9999] flex -translate-x-1/2 items-center gap-2 rounded-xl border bg-slate-950/90 px-4 py-3 ${look.box}`}
          >
            <look.Icon size={16} aria-hidden="true" className={`shrink-0 ${look.icon}`} />
            <span className={`font-display text-xs font-semibold tracking-wide ${look.text}`}>
              {notice.message}
            </span>
          </motion.div>
        )}
      </AnimatePresence>
    </>
  );
}
