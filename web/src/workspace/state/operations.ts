// The primary operation of every working module, in one frame: guard the input, then the
// password; mark the module busy and the status idle; wait the module's pause; call the engine
// once; store the outcome; clear the busy flag last. A reset, or a file module's new file, during
// the run drops it: its outcome is never stored. What differs between modules comes from the
// module table (modules.ts); a file module's engine (types.ts `FileEngine`) may run the job apart from the
// page, and such a job can be cancelled.

import type { Core } from './core';
import { blocker } from './enabling';
import { failureMessage } from './failure';
import { descriptorOf, isFileModule } from './modules';
import type { FileEngine, FileModuleId, FileResult, ModuleResult, WorkingModuleId } from './types';

export interface Runner {
  /** The module's primary operation; settles when its outcome is stored (or dropped). */
  submit(id: WorkingModuleId): Promise<void>;
  /**
   * The user cancels the module's job running apart from the page: it is stopped and the module
   * goes back as it was before the run. False when no such job runs.
   */
  cancel(id: FileModuleId): boolean;
  /** Drop the module's run (a reset, a new file): its job, if any, is stopped. */
  drop(id: WorkingModuleId): void;
}

interface Run {
  stop: AbortController;
  /** Puts the module back as it was before the run. */
  restore(): void;
}

export function createRunner(core: Core, files: FileEngine): Runner {
  const running = new Map<WorkingModuleId, Run>();

  const end = (id: WorkingModuleId) => {
    const run = running.get(id);
    running.delete(id);
    run?.stop.abort();
    return run;
  };

  async function submit(id: WorkingModuleId): Promise<void> {
    const d = descriptorOf(id);
    const { log } = d;
    const before = core.get();
    const module = before.modules[id];
    switch (blocker(id, module)) {
      // The primary button is disabled while busy; a call that slips through anyway is ignored so
      // that two runs of one module never share its busy flag and result.
      case 'busy':
        return;
      case 'input':
        return core.addLog('error', log.noInput);
      case 'password':
        return core.addLog('error', log.noPassword);
    }
    // The input and password as they are at the start; later edits do not reach the engine.
    const input = module.input!;
    const { password } = module;

    const stamp = core.runs.next(id);
    // A cancel brings back the module as it was before the run, its last result too: the engine
    // keeps that result until the run has ended.
    const previous = isFileModule(id) ? (module.result as FileResult | null) : null;
    const letGo = previous ? files.keep(previous) : () => undefined;
    const run: Run = {
      stop: new AbortController(),
      restore: () =>
        core.updateModule(
          id,
          { busy: false, progress: null, runningApart: false, result: module.result },
          { securityStatus: before.securityStatus, statusMessage: before.statusMessage },
        ),
    };
    running.set(id, run);
    const clears = d.clearsResultAtStart ? { result: d.noResult } : {};
    core.updateModule(id, { busy: true, ...clears }, { securityStatus: 'idle' });
    if (log.startEntry) core.addLog('info', log.startEntry(d.inputName(input)));

    const wanted = () => stamp.wanted() && !run.stop.signal.aborted;
    const job = {
      progress: (progress: { done: number; total: number }) => {
        if (wanted()) core.updateModule(id, { progress });
      },
      apart: () => {
        if (wanted()) core.updateModule(id, { runningApart: true });
      },
      signal: run.stop.signal,
      stamp,
    };
    let outcome:
      { ok: true; result: ModuleResult<WorkingModuleId> } | { ok: false; error: unknown };
    try {
      await core.wait(d.pauseMs);
      try {
        outcome = {
          ok: true,
          result: await d.run({ engine: core.services.engine, files, job }, input, password),
        };
      } catch (error) {
        outcome = { ok: false, error };
      }
    } finally {
      letGo();
      if (running.get(id) === run) running.delete(id);
    }
    // Dropped by a reset, a new file or a cancel: the module was set for good.
    if (!stamp.wanted()) return;

    if (outcome.ok) {
      const result = d.named(outcome.result);
      core.updateModule(
        id,
        { result, busy: false, progress: null, runningApart: false },
        { securityStatus: 'secure', statusMessage: log.successSentence },
      );
      core.addLog('success', log.successEntry(d.inputName(input), d.resultName(result)));
      return;
    }
    const { error } = outcome;
    // Cancelled by the engine itself: the module goes back as a cancel from the page leaves it.
    if (error instanceof DOMException && error.name === 'AbortError') return run.restore();
    const sentence =
      typeof log.failureSentence === 'string'
        ? log.failureSentence
        : log.failureSentence(failureMessage(error, log.sentenceFallback));
    // A failure leaves no result, not even the one kept on screen during the run: it would no
    // longer match the input.
    core.updateModule(
      id,
      { result: d.noResult, busy: false, progress: null, runningApart: false },
      { securityStatus: 'error', statusMessage: sentence },
    );
    core.addLog('error', log.failureEntry(failureMessage(error, log.entryFallback)));
  }

  return {
    submit,
    cancel(id) {
      if (!core.get().modules[id].runningApart) return false;
      core.runs.next(id);
      end(id)?.restore();
      return true;
    },
    drop(id) {
      core.runs.next(id);
      end(id);
    },
  };
}
