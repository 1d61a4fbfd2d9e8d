// The workspace's side of the window's file bridge: the jobs its file modules run there, with
// their progress and cancelling, and the handles it holds there. A handle is released as soon as
// no module holds it any more (a reset, a new file, a new run or a failure dropped it), so that an
// unsaved result never outlives its place on screen.
import { holdMotionStill } from '../../theme/motion';
import type { Core } from '../state/core';
import { PROGRESS_AFTER_MS, PROGRESS_POLL_MS } from '../state/timing';
import type { FileModuleId, WorkspaceState } from '../state/types';
import { isNativeFile, type FileBridge, type JobKind, type JobReply } from './bridge';

export interface NativeFiles {
  bridge: FileBridge;
  /** The window's chooser of the module: images for encryption, containers for decryption. */
  choose(id: FileModuleId): ReturnType<FileBridge['choose']>;
  /**
   * Run a job for a module's run `turn`; its progress goes into the module from about a second
   * on. Resolves with the job's reply, or null when the run was abandoned (a late result is
   * released then). `restore` puts the module back as it was before the run, for a cancel.
   */
  run(
    id: FileModuleId,
    turn: number,
    job: { kind: JobKind; file: string; password: string; restore: () => void },
  ): Promise<JobReply | null>;
  /**
   * The user cancels the module's running job: the shell is told, and the returned function
   * restores the module. Null when no job of the module runs.
   */
  cancel(id: FileModuleId): (() => void) | null;
  /** The module's run was abandoned (a reset, a new file): its job, if any, is stopped. */
  abandon(id: FileModuleId): void;
  /** Keep a handle while no module holds it (a result a run may give back); returns the release. */
  hold(handle: string): () => void;
  /** Let go of a handle the window offered that no module took (a later file came first). */
  discard(handle: string): void;
}

const FILE_MODULES: readonly FileModuleId[] = ['file-encrypt', 'file-decrypt'];

/** Every handle the file modules hold: their inputs and their results. */
function handlesIn(state: WorkspaceState): Set<string> {
  const held = new Set<string>();
  for (const id of FILE_MODULES) {
    const { input, result } = state.modules[id];
    if (isNativeFile(input)) held.add(input.handle);
    if (result && 'native' in result) held.add(result.native.handle);
  }
  return held;
}

export function createNativeFiles(core: Core, bridge: FileBridge): NativeFiles {
  const { setTimer, random } = core.services;
  // A refused release leaves nothing to do: closing the window releases everything.
  const release = (handle: string) => void bridge.release(handle).catch(() => undefined);

  const holds = new Map<string, number>();
  let live = handlesIn(core.get());
  const sweep = () => {
    const now = handlesIn(core.get());
    for (const handle of holds.keys()) now.add(handle);
    for (const handle of live) if (!now.has(handle)) release(handle);
    live = now;
  };
  core.subscribe(sweep);

  const running = new Map<
    FileModuleId,
    { job: string; restore: () => void; resumeMotion: () => void }
  >();
  let count = 0;
  const stop = (id: FileModuleId) => {
    const entry = running.get(id);
    if (!entry) return null;
    running.delete(id);
    entry.resumeMotion();
    void bridge.cancel(entry.job).catch(() => undefined);
    return entry;
  };

  return {
    bridge,
    choose: (id) => bridge.choose(id === 'file-encrypt' ? 'image' : 'container'),
    async run(id, turn, { kind, file, password, restore }) {
      count += 1;
      const job = `${id}-${count}-${random().toString(36).slice(2, 10)}`;
      // The engine's job takes both cores: the decorative loops wait until it ends or is stopped.
      const entry = { job, restore, resumeMotion: holdMotionStill() };
      running.set(id, entry);
      const current = () => running.get(id) === entry && core.isCurrentTurn(id, turn);

      // Progress is asked for once the job has run about a second, then about once a second,
      // each question after the last answer.
      const poll = () => {
        if (!current()) return;
        bridge.progress(job).then(
          ({ done, total }) => {
            if (!current()) return;
            core.updateModule(id, { progress: { done, total } });
            setTimer(poll, PROGRESS_POLL_MS);
          },
          () => {
            if (current()) setTimer(poll, PROGRESS_POLL_MS);
          },
        );
      };
      setTimer(poll, PROGRESS_AFTER_MS);

      let reply: JobReply;
      try {
        reply = await bridge.run(kind, job, file, password);
      } finally {
        entry.resumeMotion();
        if (running.get(id) === entry) running.delete(id);
      }
      if (core.isCurrentTurn(id, turn)) return reply;
      if ('result' in reply) release(reply.result.handle);
      return null;
    },
    cancel(id) {
      const entry = stop(id);
      return entry ? entry.restore : null;
    },
    abandon(id) {
      stop(id);
    },
    discard: release,
    hold(handle) {
      holds.set(handle, (holds.get(handle) ?? 0) + 1);
      return () => {
        const left = (holds.get(handle) ?? 1) - 1;
        if (left > 0) holds.set(handle, left);
        else holds.delete(handle);
        sweep();
      };
    },
  };
}
