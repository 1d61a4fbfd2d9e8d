import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MOTION_RUN_MS, holdMotionStill, startMotionBudget } from './motion';

describe('motion budget', () => {
  let focused: boolean;
  let visibility: DocumentVisibilityState;
  let reduced: { matches: boolean; listeners: Array<() => void> };
  let stop: () => void;
  const motion = () => document.documentElement.dataset.motion;

  beforeEach(() => {
    vi.useFakeTimers();
    focused = true;
    visibility = 'visible';
    reduced = { matches: false, listeners: [] };
    vi.spyOn(document, 'hasFocus').mockImplementation(() => focused);
    vi.spyOn(document, 'visibilityState', 'get').mockImplementation(() => visibility);
    window.matchMedia = ((query: string) => ({
      get matches() {
        return query.includes('reduce') && reduced.matches;
      },
      addEventListener: (_: string, listener: () => void) => reduced.listeners.push(listener),
      removeEventListener: () => {},
    })) as unknown as typeof window.matchMedia;
  });

  afterEach(() => {
    stop?.();
    vi.restoreAllMocks();
    vi.useRealTimers();
    delete document.documentElement.dataset.motion;
  });

  it('runs after start and after activity, and comes to rest a few cycles after the last', () => {
    stop = startMotionBudget();
    expect(motion()).toBe('running');
    vi.advanceTimersByTime(MOTION_RUN_MS - 1);
    expect(motion()).toBe('running');
    vi.advanceTimersByTime(1);
    expect(motion()).toBe('still');

    for (const event of [
      new KeyboardEvent('keydown'),
      new Event('pointermove'),
      new Event('wheel'),
    ]) {
      window.dispatchEvent(event);
      expect(motion()).toBe('running');
      // Activity while running pushes the rest back by a whole run.
      vi.advanceTimersByTime(MOTION_RUN_MS / 2);
      window.dispatchEvent(new Event('pointerdown'));
      vi.advanceTimersByTime(MOTION_RUN_MS - 1);
      expect(motion()).toBe('running');
      vi.advanceTimersByTime(1);
      expect(motion()).toBe('still');
    }
  });

  it('rests at once when the window loses the focus or is hidden, and wakes when it is back', () => {
    stop = startMotionBudget();
    focused = false;
    window.dispatchEvent(new Event('blur'));
    expect(motion()).toBe('still');
    window.dispatchEvent(new Event('pointermove'));
    expect(motion()).toBe('still');

    focused = true;
    window.dispatchEvent(new Event('focus'));
    expect(motion()).toBe('running');

    visibility = 'hidden';
    document.dispatchEvent(new Event('visibilitychange'));
    vi.advanceTimersByTime(MOTION_RUN_MS);
    expect(motion()).toBe('still');
    visibility = 'visible';
    document.dispatchEvent(new Event('visibilitychange'));
    expect(motion()).toBe('running');
  });

  it('stays still while the system asks for reduced motion', () => {
    reduced.matches = true;
    stop = startMotionBudget();
    expect(motion()).toBe('still');
    window.dispatchEvent(new KeyboardEvent('keydown'));
    expect(motion()).toBe('still');

    reduced.matches = false;
    reduced.listeners.forEach((listener) => listener());
    expect(motion()).toBe('running');
  });

  it('holds still while a hold lasts, whatever the activity, and then runs out the latest run', () => {
    stop = startMotionBudget();
    const held = () => document.documentElement.dataset.motionHeld;
    expect(held()).toBeUndefined();
    const first = holdMotionStill();
    expect(motion()).toBe('still');
    expect(held()).toBe('true');
    window.dispatchEvent(new Event('pointerdown'));
    window.dispatchEvent(new KeyboardEvent('keydown'));
    expect(motion()).toBe('still');

    // Two holds at once: the loops wait for both, and a second release changes nothing.
    const second = holdMotionStill();
    first();
    first();
    expect(motion()).toBe('still');
    vi.advanceTimersByTime(MOTION_RUN_MS / 2);
    window.dispatchEvent(new Event('wheel'));
    second();
    expect(motion()).toBe('running');
    expect(held()).toBeUndefined();
    vi.advanceTimersByTime(MOTION_RUN_MS - 1);
    expect(motion()).toBe('running');
    vi.advanceTimersByTime(1);
    expect(motion()).toBe('still');

    // A hold ended long after the last activity leaves the loops at rest.
    const late = holdMotionStill();
    vi.advanceTimersByTime(MOTION_RUN_MS * 2);
    late();
    expect(motion()).toBe('still');
    window.dispatchEvent(new Event('pointermove'));
    expect(motion()).toBe('running');
  });

  it('leaves nothing behind once stopped', () => {
    stop = startMotionBudget();
    vi.advanceTimersByTime(MOTION_RUN_MS);
    stop();
    window.dispatchEvent(new KeyboardEvent('keydown'));
    expect(motion()).toBe('still');
    expect(vi.getTimerCount()).toBe(0);
  });
});
