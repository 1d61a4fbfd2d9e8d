// IMPORT .TXT of the text-decrypt module: a chosen text file's contents become its input.

import * as text from '../i18n/log';
import type { Core } from './core';
import { decodeTextFile } from './decode';
import type { WorkspaceActions, WorkspaceRefs } from './types';

export function createTextImport(
  core: Core,
  refs: WorkspaceRefs,
): Pick<WorkspaceActions, 'importCiphertextFile' | 'openTextImport'> {
  return {
    importCiphertextFile(selection) {
      const file = selection && selection.length > 0 ? selection[0] : undefined;
      if (!file) return;
      let reading: Promise<ArrayBuffer>;
      try {
        reading = core.services.readBytes(file);
      } catch (error) {
        reading = Promise.reject(error);
      }
      // Choosing the same file again must count as a new choice.
      if (refs.textImport.current) refs.textImport.current.value = '';
      reading.then(
        (bytes) => {
          const loaded = decodeTextFile(bytes);
          if (loaded === '') return;
          core.updateModule('text-decrypt', { input: loaded });
          core.addLog('info', text.ciphertextLoaded(file.name));
        },
        // An unreadable file changes nothing.
        () => undefined,
      );
    },
    openTextImport: () => refs.textImport.current?.click(),
  };
}
