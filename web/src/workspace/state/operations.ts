// The primary operation of every working module, in one frame: guard the input, then the
// password; mark the module busy and the status idle; wait the module's pause; call the engine
// once; store the outcome; clear the busy flag last. A reset, or a file module's new file, during
// the run abandons it: its outcome is dropped, so it never reappears in the module. What differs
// between modules comes from the module table (modules.ts).

import type { Core } from './core';
import { blocker } from './enabling';
import { failureMessage } from './failure';
import { descriptorOf } from './modules';
import type { ModuleResult, WorkingModuleId } from './types';

export async function submit(core: Core, id: WorkingModuleId): Promise<void> {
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
  const clears = d.clearsResultAtStart ? { result: d.noResult } : {};
  core.updateModule(id, { busy: true, ...clears }, { securityStatus: 'idle' });
  if (log.startEntry) core.addLog('info', log.startEntry(d.inputName(input)));

  await core.wait(d.pauseMs);
  let outcome: { ok: true; result: ModuleResult<WorkingModuleId> } | { ok: false; error: unknown };
  try {
    outcome = { ok: true, result: await d.run(core.services.engine, input, password) };
  } catch (error) {
    outcome = { ok: false, error };
  }
  // Abandoned by a reset or a new file: the module was cleared (its busy flag too) for good.
  if (!core.isCurrentTurn(id, turn)) return;

  if (outcome.ok) {
    const { result } = outcome;
    core.updateModule(
      id,
      { result, busy: false },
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
      { result: d.noResult, busy: false },
      { securityStatus: 'error', statusMessage: sentence },
    );
    core.addLog('error', log.failureEntry(failureMessage(error, log.entryFallback)));
  }
}
