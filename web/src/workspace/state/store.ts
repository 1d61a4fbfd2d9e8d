import { createCore } from './core';
import { decodeTextFile } from './decode';
import { catalogues } from '../i18n';
import * as text from '../i18n/log';
import { mainOperations } from './operations';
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
  const { services, update, addLog } = core;
  const refs: WorkspaceRefs = {
    fileToEncryptRef: { current: null },
    fileToDecryptRef: { current: null },
    textImportRef: { current: null },
  };

  const showNotice = (message: string, type = 'success') => {
    update({ notice: { message, type } });
    // Every notice has its own timer; none is cancelled, so an earlier timer may clear a later notice.
    services.setTimer(() => update({ notice: null }), 4000);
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
    setLanguage: (language) => update({ language }),

    setPlainTextToEncrypt: (plainTextToEncrypt) => update({ plainTextToEncrypt }),
    setEncryptedInputText: (encryptedInputText) => update({ encryptedInputText }),

    setTextEncryptPassword: (textEncryptPassword) => update({ textEncryptPassword }),
    setTextDecryptPassword: (textDecryptPassword) => update({ textDecryptPassword }),
    setFileEncryptPassword: (fileEncryptPassword) => update({ fileEncryptPassword }),
    setFileDecryptPassword: (fileDecryptPassword) => update({ fileDecryptPassword }),

    toggleShowTextEncryptPassword: () =>
      update((s) => ({ showTextEncryptPassword: !s.showTextEncryptPassword })),
    toggleShowTextDecryptPassword: () =>
      update((s) => ({ showTextDecryptPassword: !s.showTextDecryptPassword })),
    toggleShowFileEncryptPassword: () =>
      update((s) => ({ showFileEncryptPassword: !s.showFileEncryptPassword })),
    toggleShowFileDecryptPassword: () =>
      update((s) => ({ showFileDecryptPassword: !s.showFileDecryptPassword })),

    setFileToEncrypt: (fileToEncrypt) => update({ fileToEncrypt }),
    setFileToDecrypt: (fileToDecrypt) => update({ fileToDecrypt }),
    setEncryptedFileBlob: () => update({ encryptedFileBlob: null }),
    setDecryptedFileResult: () => update({ decryptedFileResult: null }),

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

    copyToClipboard: (value, restored) => {
      try {
        void Promise.resolve(services.writeClipboard(value)).catch(() => undefined);
      } catch {
        // A refused clipboard is not reported.
      }
      const flag = restored ? 'isCopiedDecrypted' : 'isCopiedText';
      update({ [flag]: true });
      // Each copy has its own timer: the first one clears the flag even after a later copy.
      services.setTimer(() => update({ [flag]: false }), 2000);
      addLog('info', restored ? text.COPIED_PLAINTEXT : text.COPIED_CIPHERTEXT);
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
      clearChooser(refs.textImportRef);
      reading.then(
        (bytes) => {
          const loaded = decodeTextFile(bytes);
          if (loaded === '') return;
          update({ encryptedInputText: loaded });
          addLog('info', text.ciphertextLoaded(file.name));
        },
        // An unreadable file changes nothing.
        () => undefined,
      );
    },

    autoGeneratePassword: (target) => {
      const password = services.engine.generatePassword();
      if (target === 'encrypt-text') {
        update({ textEncryptPassword: password, showTextEncryptPassword: true });
        addLog('info', text.GENERATED_TEXT);
      } else {
        update({ fileEncryptPassword: password, showFileEncryptPassword: true });
        addLog('info', text.GENERATED_FILE);
      }
    },

    ...mainOperations(core),

    // Resets leave the status sentence, the show, copied and busy flags alone, and do not stop a
    // running operation: it still stores its outcome when it ends.
    resetTextEncrypt: () => {
      update({
        plainTextToEncrypt: '',
        textEncryptPassword: '',
        encryptedOutput: '',
        securityStatus: 'idle',
      });
      addLog('info', text.RESET.textEncrypt);
    },
    resetTextDecrypt: () => {
      update({
        encryptedInputText: '',
        textDecryptPassword: '',
        decryptedOutput: '',
        securityStatus: 'idle',
      });
      addLog('info', text.RESET.textDecrypt);
    },
    resetFileEncrypt: () => {
      update({
        fileToEncrypt: null,
        fileEncryptPassword: '',
        encryptedFileBlob: null,
        securityStatus: 'idle',
      });
      clearChooser(refs.fileToEncryptRef);
      addLog('info', text.RESET.fileEncrypt);
    },
    resetFileDecrypt: () => {
      update({
        fileToDecrypt: null,
        fileDecryptPassword: '',
        decryptedFileResult: null,
        securityStatus: 'idle',
      });
      clearChooser(refs.fileToDecryptRef);
      addLog('info', text.RESET.fileDecrypt);
    },
  };

  return { getState: core.get, subscribe: core.subscribe, actions, refs, deps };
}
