import { catalogues } from '../i18n';
import * as text from '../i18n/log';
import { createCore } from './core';
import { decodeTextFile } from './decode';
import { descriptorOf, freshModule, isFileModule, MODULES } from './modules';
import { submit } from './operations';
import { COPIED_MS, NOTICE_MS } from './timing';
import type {
  ChooserRef,
  WorkspaceActions,
  WorkspaceDeps,
  WorkspaceRefs,
  WorkspaceState,
} from './types';

export interface WorkspaceStore {
  getState(): WorkspaceState;
  subscribe(listener: () => void): () => void;
  actions: WorkspaceActions;
  refs: WorkspaceRefs;
  deps: WorkspaceDeps;
}

/** Clear a chooser's selection so that choosing the same file again counts as a new choice. */
function clearChooser(ref: ChooserRef): void {
  if (ref.current) ref.current.value = '';
}

/** The workspace's single store: every field and every operation. */
export function createWorkspaceStore(deps: WorkspaceDeps): WorkspaceStore {
  const core = createCore(deps);
  const { services, update, updateModule, addLog } = core;
  const refs: WorkspaceRefs = {
    choosers: { 'file-encrypt': { current: null }, 'file-decrypt': { current: null } },
    textImport: { current: null },
  };

  const showNotice = (message: string, type = 'success') => {
    update({ notice: { message, type } });
    services.setTimer(() => update({ notice: null }), NOTICE_MS);
  };

  const triggerBlobDownload = (blob: Blob, fileName: string) => {
    try {
      services.saveFile(blob, fileName);
    } catch {
      // A failed save is not reported; the entry and the notice appear all the same.
    }
    addLog('info', text.downloadStarted(fileName));
    showNotice(text.downloadNotice(fileName), 'success');
  };

  const actions: WorkspaceActions = {
    setActiveTab: (activeTab) => update({ activeTab }),
    setLanguage: (language) => {
      update({ language });
      services.setDocumentLanguage(language);
    },

    setInput: (id, input) => updateModule(id, { input }),
    takeFile: (id, file, via) => {
      updateModule(id, { input: file, result: MODULES[id].noResult });
      // Every file module has both entries (modules.ts).
      const lead = MODULES[id].log.taken![via];
      addLog('info', text.fileTaken(lead, file.name, file.size));
    },
    setPassword: (id, password) => updateModule(id, { password }),
    toggleShowPassword: (id) => updateModule(id, (m) => ({ showPassword: !m.showPassword })),
    generatePassword: (id) => {
      const password = services.engine.generatePassword();
      updateModule(id, { password, showPassword: true });
      addLog('info', MODULES[id].log.generated!);
    },

    submit: (id) => submit(core, id),

    // A reset leaves the status sentence, the show, copied and busy flags alone, and does not stop
    // a running operation: it still stores its outcome when it ends.
    reset: (id) => {
      const { input, password, result } = freshModule(id);
      updateModule(id, { input, password, result }, { securityStatus: 'idle' });
      if (isFileModule(id)) clearChooser(refs.choosers[id]);
      addLog('info', descriptorOf(id).log.reset);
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
    showNotice,

    copyToClipboard: (value, id) => {
      try {
        void Promise.resolve(services.writeClipboard(value)).catch(() => undefined);
      } catch {
        // A refused clipboard is not reported.
      }
      updateModule(id, { copied: true });
      // Each copy has its own timer: the first one clears the flag even after a later copy.
      services.setTimer(() => updateModule(id, { copied: false }), COPIED_MS);
      addLog('info', MODULES[id].log.copied!);
    },

    downloadTextAsFile: (value) => {
      const bytes = new TextEncoder().encode(value);
      triggerBlobDownload(
        new Blob([bytes], { type: text.SAVED_BLOCK_TYPE }),
        text.SAVED_BLOCK_NAME,
      );
    },
    triggerBlobDownload,

    importCiphertextFile: (selection) => {
      const file = selection && selection.length > 0 ? selection[0] : undefined;
      if (!file) return;
      let reading: Promise<ArrayBuffer>;
      try {
        reading = services.readBytes(file);
      } catch (error) {
        reading = Promise.reject(error);
      }
      clearChooser(refs.textImport);
      reading.then(
        (bytes) => {
          const loaded = decodeTextFile(bytes);
          if (loaded === '') return;
          updateModule('text-decrypt', { input: loaded });
          addLog('info', text.ciphertextLoaded(file.name));
        },
        // An unreadable file changes nothing.
        () => undefined,
      );
    },
    openTextImport: () => refs.textImport.current?.click(),
  };

  // The served markup carries a language of its own; the interface's is the one that counts.
  services.setDocumentLanguage(core.get().language);

  return { getState: core.get, subscribe: core.subscribe, actions, refs, deps };
}
