/*
 * Decorative motion on a budget. The status halo, the idle lock's bounce and the chosen file's
 * pulse loop forever by design, and every frame of them repaints blurred, translucent layers:
 * cheap with a GPU, most of two cores with software rendering. So they run while someone is using
 * the window and come to rest shortly after: the root element carries `data-motion="still"` when
 *   - nobody has touched the window for `MOTION_RUN_MS` (a few cycles of the slowest loop),
 *   - the window is hidden or has lost the focus, or
 *   - the system asks for reduced motion, or
 *   - something holds it still (`holdMotionStill`, or `useMotionHold` in a component): the
 *     workspace does while a job runs in the window's engine, which uses both cores, and the
 *     loops' repaints would take a share of them.
 * At rest the loops stop on their resting pose (theme.css); any pointer, key, wheel or focus
 * activity starts them again. Motion that reports work (the busy spinner, panel and notice
 * transitions) is not affected: it never rests. A hold also marks the root `data-motion-held`,
 * where the spinner turns in coarse steps (BusySpinner.css): in software rendering its smooth
 * frames alone took as much of the cores as the engine's job.
 */

import { useEffect } from 'react';

/** Three cycles of the halo's 2 s breath, six bounces of the idle lock. */
export const MOTION_RUN_MS = 6000;

const ACTIVITY_EVENTS = ['pointermove', 'pointerdown', 'keydown', 'wheel', 'touchstart'] as const;
const REDUCED_MOTION = '(prefers-reduced-motion: reduce)';

export type MotionState = 'running' | 'still';

// Holds are counted for the whole page: whoever asks for stillness need not know the budget.
const holds = new Set<symbol>();
const holdWatchers = new Set<() => void>();

/**
 * Brings the decorative loops to rest until the returned function is called (once; later calls do
 * nothing). Activity meanwhile is remembered: when the last hold ends, the loops run out the rest
 * of their run since the latest input, as if nothing had held them.
 */
export function holdMotionStill(): () => void {
  const hold = Symbol('motion hold');
  holds.add(hold);
  holdWatchers.forEach((watch) => watch());
  return () => {
    if (holds.delete(hold)) holdWatchers.forEach((watch) => watch());
  };
}

/** Holds the decorative loops still while `held` is true, for as long as the component is shown. */
export function useMotionHold(held: boolean): void {
  useEffect(() => (held ? holdMotionStill() : undefined), [held]);
}

/**
 * Keeps `data-motion` on `root` up to date from the activity seen on `win`; returns the function
 * that removes every listener and timer.
 */
export function startMotionBudget(
  win: Window = window,
  root: HTMLElement = win.document.documentElement,
): () => void {
  const doc = win.document;
  const reduced = typeof win.matchMedia === 'function' ? win.matchMedia(REDUCED_MOTION) : null;
  let lastActivity = Date.now();
  let timer: ReturnType<typeof setTimeout> | undefined;

  const shown = () => doc.visibilityState !== 'hidden' && doc.hasFocus();
  const apply = (state: MotionState) => {
    if (root.dataset.motion !== state) root.dataset.motion = state;
  };

  // One timer at a time: it fires when the run would end and re-arms itself if there was
  // activity meanwhile, so a moving pointer costs no more than a time stamp per event.
  const settle = () => {
    timer = undefined;
    // The busy spinner keeps turning while held, in fewer frames (BusySpinner.css).
    if (holds.size > 0) root.dataset.motionHeld = 'true';
    else delete root.dataset.motionHeld;
    if (holds.size > 0 || reduced?.matches || !shown()) return apply('still');
    const left = lastActivity + MOTION_RUN_MS - Date.now();
    if (left <= 0) return apply('still');
    apply('running');
    timer = setTimeout(settle, left);
  };
  const wake = () => {
    lastActivity = Date.now();
    if (timer === undefined) settle();
  };
  const rest = () => {
    if (timer !== undefined) clearTimeout(timer);
    settle();
  };

  for (const type of ACTIVITY_EVENTS) win.addEventListener(type, wake, { passive: true });
  win.addEventListener('focus', wake);
  win.addEventListener('blur', rest);
  doc.addEventListener('visibilitychange', wake);
  reduced?.addEventListener?.('change', wake);
  holdWatchers.add(rest);
  settle();

  return () => {
    if (timer !== undefined) clearTimeout(timer);
    for (const type of ACTIVITY_EVENTS) win.removeEventListener(type, wake);
    win.removeEventListener('focus', wake);
    win.removeEventListener('blur', rest);
    doc.removeEventListener('visibilitychange', wake);
    reduced?.removeEventListener?.('change', wake);
    holdWatchers.delete(rest);
  };
}
