// The primary operation of every working module, in one frame: guard the input, then the
// password; mark the module busy and the status idle; wait the module's pause; call the engine
// once; store the outcome; clear the busy flag last. What differs between modules comes from the
// module table (modules.ts).

import type { Core } from './core';
import { blocker } from './enabling';
import { failureMessage } from './failure';
import { descriptorOf } from './modules';
import type { WorkingModuleId } from './types';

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

  const clears = d.clearsResultAtStart ? { result: d.noResult } : {};
  core.updateModule(id, { busy: true, ...clears }, { securityStatus: 'idle' });
  if (log.startEntry) core.addLog('info', log.startEntry(d.inputName(input)));

  await core.wait(d.pauseMs);
  try {
    const result = await d.run(core.services.engine, input, password);
    core.updateModule(
      id,
      { result },
      { securityStatus: 'secure', statusMessage: log.successSentence },
    );
    core.addLog('success', log.successEntry(d.inputName(input), d.resultName(result)));
  } catch (error) {
    const sentence =
      typeof log.failureSentence === 'string'
        ? log.failureSentence
        : log.failureSentence(failureMessage(error, log.sentenceFallback));
    core.update({ securityStatus: 'error', statusMessage: sentence });
    core.addLog('error', log.failureEntry(failureMessage(error, log.entryFallback)));
  } finally {
    core.updateModule(id, { busy: false });
  }
}
