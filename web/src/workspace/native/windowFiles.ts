// The window program's file engine. Files the user chose in the window's chooser, dropped on the
// window (and the window recorded) or gave it at its start are read, sealed or opened and saved by
// the window's engine through its bridge; the page only holds opaque handles to them. A file the
// window does not hold (a drop it did not record, one set in the hidden chooser) goes to the page's
// own engine, as in a browser. A handle is released as soon as no module holds it any more (a
// reset, a new file, a new run or a failure dropped it), so that an unsaved result never outlives
// its place on screen.

import { createPageFiles } from '../state/pageFiles';
import { PROGRESS_AFTER_MS, PROGRESS_POLL_MS } from '../state/timing';
import type {
  FileEngine,
  FileEngineMaker,
  FileHost,
  FileJob,
  FileModuleId,
  FileResult,
  HeldFile,
  WorkspaceState,
} from '../state/types';
import {
  isNativeFile,
  windowBridge,
  type ChooserAccept,
  type FileBridge,
  type JobKind,
  type NativeResult,
} from './bridge';
import { jobFailure } from './failure';

/** The window stopped a job on its own, or it was never started: an abort, as the page knows it. */
const stopped = () => new DOMException('The job was stopped.', 'AbortError');

/** What each module's chooser in the window offers. */
const CHOOSERS: Record<FileModuleId, ChooserAccept> = {
  'file-encrypt': 'image',
  'file-decrypt': 'container',
};

/** A result the window keeps in an unnamed file until it is saved or released. */
interface WindowResult extends FileResult {
  native: NativeResult;
}

const isWindowResult = (result: FileResult | null): result is WindowResult =>
  result !== null && 'native' in result;

/** Every handle the file modules hold: their inputs and their results. */
function handlesIn(state: WorkspaceState): Set<string> {
  const held = new Set<string>();
  for (const { input, result } of [state.modules['file-encrypt'], state.modules['file-decrypt']]) {
    if (isNativeFile(input)) held.add(input.handle);
    if (isWindowResult(result)) held.add(result.native.handle);
  }
  return held;
}

/** The window's file engine over `bridge`. */
export function windowFiles(bridge: FileBridge): FileEngineMaker {
  return (host) => createWindowFiles(bridge, host);
}

/** The window's file engine when the page runs in the window program; none in a plain browser. */
export function windowFilesIfOffered(): FileEngineMaker | undefined {
  const bridge = windowBridge();
  return bridge ? windowFiles(bridge) : undefined;
}

function createWindowFiles(bridge: FileBridge, host: FileHost): FileEngine {
  const page = createPageFiles(host);
  const { setTimer, random } = host;
  // A refused release leaves nothing to do: closing the window releases everything.
  const release = (handle: string) => void bridge.release(handle).catch(() => undefined);

  const holds = new Map<string, number>();
  let live = handlesIn(host.getState());
  const sweep = () => {
    const now = handlesIn(host.getState());
    for (const handle of holds.keys()) now.add(handle);
    for (const handle of live) if (!now.has(handle)) release(handle);
    live = now;
  };
  host.subscribe(sweep);
  const hold = (handle: string) => {
    holds.set(handle, (holds.get(handle) ?? 0) + 1);
    return () => {
      const left = (holds.get(handle) ?? 1) - 1;
      if (left > 0) holds.set(handle, left);
      else holds.delete(handle);
      sweep();
    };
  };

  let count = 0;
  /** A job in the window's engine; its progress is asked for from about a second on. */
  const run = async (kind: JobKind, job: FileJob, file: HeldFile): Promise<NativeResult> => {
    // Dropped during the pause: the window is never asked to start.
    if (!job.stamp.wanted()) throw stopped();
    count += 1;
    const name = `${job.module}-${count}-${random().toString(36).slice(2, 10)}`;
    const { signal, stamp } = job;
    let ended = false;
    const current = () => !ended && !signal.aborted && stamp.wanted();
    const cancel = () => void bridge.cancel(name).catch(() => undefined);
    signal.addEventListener('abort', cancel);
    job.apart();
    // Asked about once a second, each question after the last answer.
    const poll = () => {
      if (!current()) return;
      bridge.progress(name).then(
        ({ done, total }) => {
          if (!current()) return;
          job.progress({ done, total });
          setTimer(poll, PROGRESS_POLL_MS);
        },
        () => {
          if (current()) setTimer(poll, PROGRESS_POLL_MS);
        },
      );
    };
    setTimer(poll, PROGRESS_AFTER_MS);
    let reply;
    try {
      reply = await bridge.run(kind, name, file.handle, job.password);
    } finally {
      ended = true;
      signal.removeEventListener('abort', cancel);
    }
    if ('error' in reply) throw jobFailure(kind, reply.error);
    if (!('result' in reply)) throw stopped();
    // A result of a run that was dropped meanwhile is dropped with it.
    if (!stamp.wanted()) release(reply.result.handle);
    return reply.result;
  };

  const save =
    (result: NativeResult): FileResult['save'] =>
    (saved, failed) =>
      void bridge.save(result.handle).then((reply) => {
        if ('error' in reply) failed(reply.error);
        else saved(reply.saved);
      }, failed);

  return {
    choose: (module) => bridge.choose(CHOOSERS[module]),
    match: (file) =>
      isNativeFile(file)
        ? null
        : bridge
            .matchDrop({
              name: file.name,
              size: file.size,
              lastModified: (file as Partial<File>).lastModified ?? 0,
            })
            .then(
              (matched) => matched ?? file,
              () => file,
            ),
    launched: () =>
      bridge
        .launchFile()
        .then((file) => file && { module: file.container ? 'file-decrypt' : 'file-encrypt', file }),
    async encrypt(job) {
      if (!isNativeFile(job.input)) return page.encrypt(job);
      const result = await run('encrypt', job, job.input);
      return { native: result, fileName: result.name, save: save(result) };
    },
    async decrypt(job) {
      if (!isNativeFile(job.input)) return page.decrypt(job);
      const result = await run('decrypt', job, job.input);
      return {
        native: result,
        fileName: result.name,
        mimeType: result.type,
        size: result.size,
        save: save(result),
      };
    },
    discard: (file) => {
      if (isNativeFile(file)) release(file.handle);
    },
    keep: (result) => (isWindowResult(result) ? hold(result.native.handle) : () => undefined),
  };
}
