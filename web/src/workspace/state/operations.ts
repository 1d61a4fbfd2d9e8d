// The primary operation of every working module, in one frame: guard the input, then the
// password; mark the module busy and the status idle; wait the module's pause; call the engine
// once; store the outcome; clear the busy flag last. A reset, or a file module's new file, during
// the run abandons it: its outcome is dropped, so it never reappears in the module. What differs
// between modules comes from the module table (modules.ts). A file the window holds goes to the
// window's engine as a job (native/files.ts), which can also be cancelled.

import { isNativeFile } from '../native/bridge';
import { jobFailure } from '../native/failure';
import type { NativeFiles } from '../native/files';
import type { Core } from './core';
import { blocker } from './enabling';
import { failureMessage } from './failure';
import { descriptorOf } from './modules';
import type { FileModuleId, ModuleResult, NativeResult, WorkingModuleId } from './types';

type Outcome =
  { ok: true; result: ModuleResult<WorkingModuleId> } | { ok: false; error: unknown } | null;

export async function submit(
  core: Core,
  id: WorkingModuleId,
  native: NativeFiles | null = null,
): Promise<void> {
  const d = descriptorOf(id);
  const { log } = d;
  const module = core.get().modules[id];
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

  const turn = core.nextTurn(id);
  const before = core.get();
  // A file the window holds goes to the window's engine.
  const job = native && isNativeFile(input) ? d.native : undefined;
  // A cancel brings back the module as it was before the run, its last result too: the window
  // keeps that result until the run has ended.
  const previous = module.result as { native?: { handle: string } } | null;
  const letGo =
    native && job && previous?.native ? native.hold(previous.native.handle) : () => undefined;
  const clears = d.clearsResultAtStart ? { result: d.noResult } : {};
  core.updateModule(id, { busy: true, ...clears }, { securityStatus: 'idle' });
  if (log.startEntry) core.addLog('info', log.startEntry(d.inputName(input)));

  let outcome: Outcome;
  if (native && job && isNativeFile(input)) {
    const restore = () =>
      core.updateModule(
        id,
        { busy: false, progress: null, result: module.result },
        { securityStatus: before.securityStatus, statusMessage: before.statusMessage },
      );
    try {
      await core.wait(d.pauseMs);
      // Abandoned during the pause: the window is never asked to start.
      if (!core.isCurrentTurn(id, turn)) return;
      const request = { kind: job.kind, file: input.handle, password, restore };
      outcome = await runJob(native, id as FileModuleId, turn, request, job.result);
    } finally {
      letGo();
    }
  } else {
    await core.wait(d.pauseMs);
    try {
      outcome = { ok: true, result: await d.run(core.services.engine, input, password) };
    } catch (error) {
      outcome = { ok: false, error };
    }
  }
  // Abandoned by a reset, a new file or a cancel: the module was set for good.
  if (outcome === null || !core.isCurrentTurn(id, turn)) return;

  if (outcome.ok) {
    const result = d.named(outcome.result);
    core.updateModule(
      id,
      { result, busy: false, progress: null },
      { securityStatus: 'secure', statusMessage: log.successSentence },
    );
    core.addLog('success', log.successEntry(d.inputName(input), d.resultName(result)));
  } else {
    const { error } = outcome;
    const sentence =
      typeof log.failureSentence === 'string'
        ? log.failureSentence
        : log.failureSentence(failureMessage(error, log.sentenceFallback));
    // A failure leaves no result, not even the one kept on screen during the run: it would no
    // longer match the input.
    core.updateModule(
      id,
      { result: d.noResult, busy: false, progress: null },
      { securityStatus: 'error', statusMessage: sentence },
    );
    core.addLog('error', log.failureEntry(failureMessage(error, log.entryFallback)));
  }
}

/** A job in the window's engine, its reply as an outcome; null when it ended abandoned. */
async function runJob(
  native: NativeFiles,
  id: FileModuleId,
  turn: number,
  job: Parameters<NativeFiles['run']>[2],
  keep: (ref: NativeResult) => ModuleResult<WorkingModuleId>,
): Promise<Outcome> {
  let reply;
  try {
    reply = await native.run(id, turn, job);
  } catch (error) {
    return { ok: false, error };
  }
  if (reply === null) return null;
  if ('result' in reply) return { ok: true, result: keep(reply.result) };
  if ('error' in reply) return { ok: false, error: jobFailure(job.kind, reply.error) };
  // Cancelled by the window itself: the module goes back as a cancel from the page leaves it.
  job.restore();
  return null;
}
