// What the workspace tells the user besides its modules' outcomes: notices, the copied look, and
// saves (a text block through the page's download, a file result its own way). Each reports what
// really happened: success only once the platform took the text or the file.

import { safeFileName } from '../../engine';
import { catalogues } from '../i18n';
import * as text from '../i18n/log';
import type { Core } from './core';
import { failureMessage } from './failure';
import { MODULES } from './modules';
import { saveBlob } from './pageFiles';
import { whenSettled } from './settled';
import { COPIED_MS, NOTICE_MS } from './timing';
import type { WorkspaceActions } from './types';

export type Feedback = Pick<
  WorkspaceActions,
  'showNotice' | 'copyToClipboard' | 'downloadTextAsFile' | 'triggerBlobDownload' | 'saveResult'
>;

export function createFeedback(core: Core): Feedback {
  const { services, update, updateModule, addLog } = core;
  const texts = () => catalogues[core.get().language];

  // Every notice and every copy starts its own timer and none is cancelled or restarted: an
  // earlier call's timer clears what a later call showed, so quick repeats go sooner.
  const showNotice = (message: string, type = 'success') => {
    update({ notice: { message, type } });
    services.setTimer(() => update({ notice: null }), NOTICE_MS);
  };

  // Saved files are logged and announced under the name they were saved under.
  const saved = (name: string) => {
    addLog('info', text.downloadStarted(name));
    showNotice(text.downloadNotice(name), 'success');
  };
  const saveFailed = (name: string) => (reason: unknown) => {
    addLog('error', text.downloadFailed(name, failureMessage(reason)));
    showNotice(texts().downloadFailed, 'error');
  };

  const triggerBlobDownload = (blob: Blob, suggestedName: string) =>
    saveBlob(
      services.saveFile,
      blob,
      suggestedName,
      saved,
      saveFailed(safeFileName(suggestedName)),
    );

  return {
    showNotice,
    triggerBlobDownload,
    downloadTextAsFile(value) {
      const bytes = new TextEncoder().encode(value);
      triggerBlobDownload(
        new Blob([bytes], { type: text.SAVED_BLOCK_TYPE }),
        text.SAVED_BLOCK_NAME,
      );
    },
    saveResult(id) {
      const result = core.get().modules[id].result;
      result?.save(saved, saveFailed(result.fileName));
    },
    copyToClipboard(value, id) {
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
  };
}
