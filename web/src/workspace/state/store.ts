import { safeFileName } from '../../engine';
import { catalogues } from '../i18n';
import * as text from '../i18n/log';
import { isNativeFile, type NativeFile } from '../native/bridge';
import { createNativeFiles } from '../native/files';
import { createCore } from './core';
import { decodeTextFile } from './decode';
import { failureMessage } from './failure';
import { descriptorOf, freshModule, isFileModule, MODULES } from './modules';
import { submit } from './operations';
import { COPIED_MS, NOTICE_MS } from './timing';
import type {
  ChooserRef,
  FileArrival,
  FileInput,
  FileModuleId,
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

/**
 * Make a platform call that may answer at once or later: `done` when it succeeds, `failed` with
 * the reason when it throws or its promise rejects.
 */
function whenSettled(
  call: () => Promise<void> | void,
  done: () => void,
  failed: (reason: unknown) => void,
): void {
  let pending: Promise<void> | void;
  try {
    pending = call();
  } catch (reason) {
    failed(reason);
    return;
  }
  if (pending && typeof pending.then === 'function') pending.then(done, failed);
  else done();
}

/** The workspace's single store: every field and every operation. */
export function createWorkspaceStore(deps: WorkspaceDeps): WorkspaceStore {
  const core = createCore(deps);
  const { services, update, updateModule, addLog } = core;
  const refs: WorkspaceRefs = {
    choosers: { 'file-encrypt': { current: null }, 'file-decrypt': { current: null } },
    textImport: { current: null },
  };

  const texts = () => catalogues[core.get().language];
  // The window's file bridge, when the page runs in the window program.
  const native = services.files ? createNativeFiles(core, services.files) : null;

  // Every notice and every copy starts its own timer and none is cancelled or restarted: an
  // earlier call's timer clears what a later call showed, so quick repeats go sooner.
  const showNotice = (message: string, type = 'success') => {
    update({ notice: { message, type } });
    services.setTimer(() => update({ notice: null }), NOTICE_MS);
  };

  const triggerBlobDownload = (blob: Blob, suggestedName: string) => {
    // A name read from a container is only a suggestion: the file is saved, logged and announced
    // under the name the file-name rule makes of it.
    const fileName = safeFileName(suggestedName);
    whenSettled(
      () => services.saveFile(blob, fileName),
      () => {
        addLog('info', text.downloadStarted(fileName));
        showNotice(text.downloadNotice(fileName), 'success');
      },
      (reason) => saveFailed(fileName, reason),
    );
  };

  // The window names the file in Downloads itself; success is told only once it says so.
  const saveNativeResult = (result: { handle: string; name: string }) => {
    const fallback = safeFileName(result.name);
    if (!native) return saveFailed(fallback, new Error('The window program is not available.'));
    native.bridge.save(result.handle).then(
      (reply) => {
        if ('error' in reply) return saveFailed(fallback, reply.error);
        addLog('info', text.downloadStarted(reply.saved));
        showNotice(text.downloadNotice(reply.saved), 'success');
      },
      (reason) => saveFailed(fallback, reason),
    );
  };

  const saveFailed = (name: string, reason: unknown) => {
    addLog('error', text.downloadFailed(name, failureMessage(reason)));
    showNotice(texts().downloadFailed, 'error');
  };

  // A dropped file is taken only when its turn is still the module's last: a later file wins
  // over a drop whose match the window answers late.
  const takes: Record<FileModuleId, number> = { 'file-encrypt': 0, 'file-decrypt': 0 };

  // A new file abandons a running operation of its module, as a reset does: the module is no
  // longer busy, and the old file's outcome is dropped when it ends.
  const take = (id: FileModuleId, file: FileInput, via: FileArrival) => {
    takes[id] += 1;
    native?.abandon(id);
    core.nextTurn(id);
    updateModule(id, { input: file, result: MODULES[id].noResult, busy: false, progress: null });
    // The file is taken: choosing the same one again, after a drop, must count as a choice.
    clearChooser(refs.choosers[id]);
    // Every file module has both entries (modules.ts).
    const lead = MODULES[id].log.taken![via];
    addLog('info', text.fileTaken(lead, file.name, file.size));
  };

  /** A file the window offers, as the module it belongs to would take it (and show it). */
  const takeOffered = (id: FileModuleId, turn: number, offered: NativeFile | null) => {
    if (!offered) return;
    if (takes[id] === turn) take(id, offered, 'chooser');
    else native?.discard(offered.handle);
  };

  const actions: WorkspaceActions = {
    setActiveTab: (activeTab) => update({ activeTab }),
    setLanguage: (language) => {
      update({ language });
      services.setDocumentLanguage(language);
    },

    setInput: (id, input) => updateModule(id, { input }),
    takeFile: (id, file, via) => {
      // In the window, a dropped file the window recorded goes to its engine; one it does not
      // know (or a failed match) is read by the page, as in a browser.
      if (!native || via !== 'drop' || isNativeFile(file)) return take(id, file, via);
      const turn = (takes[id] += 1);
      const { name, size } = file;
      const lastModified = (file as Partial<File>).lastModified ?? 0;
      native.bridge.matchDrop({ name, size, lastModified }).then(
        (matched) => {
          if (takes[id] === turn) take(id, matched ?? file, via);
          else if (matched) native.discard(matched.handle);
        },
        () => {
          if (takes[id] === turn) take(id, file, via);
        },
      );
    },
    openChooser: (id) => {
      if (!native) return void refs.choosers[id].current?.click();
      const turn = takes[id];
      // A chooser closed without a choice, or refused, changes nothing.
      native.choose(id).then(
        (chosen) => takeOffered(id, turn, chosen),
        () => undefined,
      );
    },
    setPassword: (id, password) => updateModule(id, { password }),
    toggleShowPassword: (id) => updateModule(id, (m) => ({ showPassword: !m.showPassword })),
    generatePassword: (id) => {
      const password = services.engine.generatePassword();
      updateModule(id, { password, showPassword: true });
      addLog('info', MODULES[id].log.generated!);
    },

    submit: (id) => submit(core, id, native),

    // A reset leaves the status sentence and the show and copied flags alone. It abandons a running
    // operation: the module is no longer busy, and that run's outcome is dropped when it ends.
    reset: (id) => {
      if (isFileModule(id)) {
        takes[id] += 1;
        native?.abandon(id);
      }
      core.nextTurn(id);
      const { input, password, result, busy, progress } = freshModule(id);
      updateModule(id, { input, password, result, busy, progress }, { securityStatus: 'idle' });
      if (isFileModule(id)) clearChooser(refs.choosers[id]);
      addLog('info', descriptorOf(id).log.reset);
    },
    cancel: (id) => {
      const restore = native?.cancel(id);
      if (!restore) return;
      core.nextTurn(id);
      restore();
      addLog('info', MODULES[id].log.cancelled!);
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
      whenSettled(
        () => services.writeClipboard(value),
        () => {
          updateModule(id, { copied: true });
          services.setTimer(() => updateModule(id, { copied: false }), COPIED_MS);
          addLog('info', MODULES[id].log.copied!);
        },
        (reason) => {
          // An earlier copy's look would claim this one worked.
          updateModule(id, { copied: false });
          addLog('error', text.copyFailed(failureMessage(reason)));
          showNotice(texts().copyFailed, 'error');
        },
      );
    },

    downloadTextAsFile: (value) => {
      const bytes = new TextEncoder().encode(value);
      triggerBlobDownload(
        new Blob([bytes], { type: text.SAVED_BLOCK_TYPE }),
        text.SAVED_BLOCK_NAME,
      );
    },
    triggerBlobDownload,
    saveNativeResult,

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

  // A file given to the window program at its start opens in the module it belongs to.
  native?.bridge.launchFile().then(
    (launched) => {
      if (!launched) return;
      const id: FileModuleId = launched.container ? 'file-decrypt' : 'file-encrypt';
      takeOffered(id, takes[id], launched);
      actions.setActiveTab(id);
    },
    () => undefined,
  );

  return { getState: core.get, subscribe: core.subscribe, actions, refs, deps };
}
