import { AnimatePresence, motion } from 'motion/react';
import type { ReactNode } from 'react';

// The panel on screen leaves first (fading, 5 px up), then the next one enters from 5 px below.
const EASE = [0, 0, 0.58, 1] as const;
const TRANSITION = { duration: 0.15, ease: EASE };

export function PanelSwitch({
  panelKey,
  centred,
  children,
}: {
  panelKey: string;
  /** File panels and the audit page sit in the vertical middle; text panels fill from the top. */
  centred: boolean;
  children: ReactNode;
}) {
  return (
    <AnimatePresence mode="wait" initial={false}>
      <motion.div
        key={panelKey}
        data-module={panelKey}
        initial={{ opacity: 0, y: 5 }}
        animate={{ opacity: 1, y: 0 }}
        exit={{ opacity: 0, y: -5 }}
        transition={TRANSITION}
        className={`flex min-h-full flex-col ${centred ? 'justify-center' : ''}`}
      >
        {children}
      </motion.div>
    </AnimatePresence>
  );
}
