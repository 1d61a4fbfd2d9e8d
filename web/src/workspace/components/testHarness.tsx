// A live workspace over the fake engine, drawn with the real components, for component tests.
import { render } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MotionGlobalConfig } from 'motion/react';
import { act } from 'react';
import { vi } from 'vitest';
import { useWorkspace } from '../state';
import { fakeEngine } from '../state/testing';
import type { Engine, WorkspaceDeps } from '../state/types';
import { WorkspaceLayout } from './WorkspaceLayout';

export { fakeEngine };

function Harness({ deps }: { deps: WorkspaceDeps }) {
  return <WorkspaceLayout workspace={useWorkspace(deps)} />;
}

// Panel switches and the notice animate with Motion, whose frames follow the real clock; in
// tests they finish at once, within a frame.
MotionGlobalConfig.instantAnimations = true;
const realSetTimeout = globalThis.setTimeout;

/** Let a few real animation frames pass (and the fake clock move on) until `ready` holds. */
export async function settleAnimations(ready: () => boolean) {
  for (let i = 0; i < 100 && !ready(); i++) {
    await act(async () => {
      vi.advanceTimersByTime(50);
      await new Promise((resolve) => realSetTimeout(resolve, 20));
    });
  }
}

/**
 * Testing Library lets pending updates settle with a zero-delay timer, which it only advances
 * on fake timers when it finds a `jest` global; give it the same hook on Vitest's timers.
 */
export function installFakeTimers() {
  vi.useFakeTimers();
  (globalThis as { jest?: unknown }).jest = {
    advanceTimersByTime: (ms: number) => vi.advanceTimersByTime(ms),
  };
}

export function restoreTimers() {
  delete (globalThis as { jest?: unknown }).jest;
  vi.useRealTimers();
}

/** Render the whole screen on fake timers. */
export function renderWorkspace(
  engine: Engine = fakeEngine(),
  platform: Partial<WorkspaceDeps> = {},
) {
  installFakeTimers();
  const user = userEvent.setup({ delay: null });
  const deps: WorkspaceDeps = {
    engine,
    writeClipboard: () => {},
    saveFile: () => {},
    timeOfDay: () => '10:00:00',
    ...platform,
  };
  return { user, engine, ...render(<Harness deps={deps} />) };
}
