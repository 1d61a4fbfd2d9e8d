import { catalogues } from '../i18n';
import { clearChooser, createArrival } from './arrival';
import { createCore } from './core';
import { createFeedback } from './feedback';
import { descriptorOf, freshModule, isFileModule, MODULES } from './modules';
import { createRunner } from './operations';
import { createPageFiles } from './pageFiles';
import { createTextImport } from './textImport';
import type { WorkspaceActions, WorkspaceDeps, WorkspaceRefs, WorkspaceState } from './types';

export interface WorkspaceStore {
  getState(): WorkspaceState;
  subscribe(listener: () => void): () => void;
  actions: WorkspaceActions;
  refs: WorkspaceRefs;
  deps: WorkspaceDeps;
}

/**
 * The workspace's single store: every field and every operation. Its parts each keep one concern:
 * the runs (operations.ts), how files arrive (arrival.ts), what the user is told (feedback.ts)
 * and the text import (textImport.ts); the file modules' engine is made here, once.
 */
export function createWorkspaceStore(deps: WorkspaceDeps): WorkspaceStore {
  const core = createCore(deps);
  const { services, update, updateModule, addLog } = core;
  const refs: WorkspaceRefs = {
    choosers: { 'file-encrypt': { current: null }, 'file-decrypt': { current: null } },
    textImport: { current: null },
  };
  const files = (deps.files ?? createPageFiles)({
    ...services,
    choosers: refs.choosers,
    getState: core.get,
    subscribe: core.subscribe,
  });
  const runner = createRunner(core, files);
  const feedback = createFeedback(core);

  // The served markup carries a language of its own; the interface's is the one that counts.
  services.setDocumentLanguage(core.get().language);
  const arrival = createArrival(core, files, runner, refs);

  const actions: WorkspaceActions = {
    setActiveTab: (activeTab) => update({ activeTab }),
    setLanguage: (language) => {
      update({ language });
      services.setDocumentLanguage(language);
    },

    setInput: (id, input) => updateModule(id, { input }),
    takeFile: arrival.takeFile,
    openChooser: arrival.openChooser,
    setPassword: (id, password) => updateModule(id, { password }),
    toggleShowPassword: (id) => updateModule(id, (m) => ({ showPassword: !m.showPassword })),
    generatePassword: (id) => {
      const password = services.engine.generatePassword();
      updateModule(id, { password, showPassword: true });
      addLog('info', MODULES[id].log.generated!);
    },

    submit: runner.submit,

    // A reset leaves the status sentence and the show and copied flags alone. It drops a running
    // operation: the module is no longer busy, and that run's outcome is dropped when it ends.
    reset: (id) => {
      if (isFileModule(id)) arrival.drop(id);
      runner.drop(id);
      const { input, password, result, busy, progress, runningApart } = freshModule(id);
      updateModule(
        id,
        { input, password, result, busy, progress, runningApart },
        { securityStatus: 'idle' },
      );
      if (isFileModule(id)) clearChooser(refs, id);
      addLog('info', descriptorOf(id).log.reset);
    },
    cancel: (id) => {
      if (runner.cancel(id)) addLog('info', MODULES[id].log.cancelled!);
    },

    addLog,
    setLogs: (logs) => update({ logs }),
    clearLogs: () =>
      update((s) => ({
        logs: [
          {
            id: '1',
            timestamp: services.timeOfDay(),
            type: 'info',
            message: catalogues[s.language].logCleared,
          },
        ],
      })),
    ...feedback,
    ...createTextImport(core, refs),
  };

  return { getState: core.get, subscribe: core.subscribe, actions, refs, deps };
}
