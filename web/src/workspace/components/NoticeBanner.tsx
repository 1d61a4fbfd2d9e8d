import { CircleCheck } from 'lucide-react';
import { AnimatePresence, motion } from 'motion/react';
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

export function NoticeBanner({ notice }: { notice: Notice | null }) {
  return (
    <>
      {/* A polite announcement of each notice, for screen readers only. */}
      <div role="status" className="sr-only">
        {notice?.message ?? ''}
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
            className="fixed top-6 left-1/2 z-[9999] flex -translate-x-1/2 items-center gap-2 rounded-xl border border-cyan-500/30 bg-slate-950/90 px-4 py-3 glow-cyan"
          >
            <CircleCheck size={16} aria-hidden="true" className="shrink-0 text-cyan-400" />
            <span className="font-display text-xs font-semibold tracking-wide text-cyan-300">
              {notice.message}
            </span>
          </motion.div>
        )}
      </AnimatePresence>
    </>
  );
}
