// The page's own file engine: it reads the chosen file's bytes, seals or opens them with WebCrypto
// (the page engine) and saves a result through the web view's download. It has no chooser of its
// own beyond the module's hidden `<input type="file">`, no progress and no cancel.

import { CONTAINER_EXTENSION, safeFileName } from '../../engine';
import { whenSettled } from './settled';
import type { ChosenFile, FileEngine, FileHost, FileInput, HeldFile } from './types';

/**
 * Save bytes through the host's download under the name the file-name rule makes of
 * `suggestedName`: a name read from a container is only a suggestion.
 */
export function saveBlob(
  saveFile: FileHost['saveFile'],
  blob: Blob,
  suggestedName: string,
  saved: (name: string) => void,
  failed: (reason: unknown) => void,
): void {
  const fileName = safeFileName(suggestedName);
  whenSettled(
    () => saveFile(blob, fileName),
    () => saved(fileName),
    failed,
  );
}

/** A file the page reads; one another engine holds never reaches this one. */
function pageFile(file: FileInput): ChosenFile {
  if (file instanceof Blob || typeof (file as Partial<HeldFile>).handle !== 'string') {
    return file as ChosenFile;
  }
  throw new Error('This file can only be read by the window program.');
}

export function createPageFiles(host: FileHost): FileEngine {
  const { engine, saveFile, choosers } = host;
  return {
    choose(module) {
      choosers[module].current?.click();
      return Promise.resolve(null);
    },
    match: () => null,
    launched: () => Promise.resolve(null),
    async encrypt({ input, password }) {
      const container = await engine.encryptFile(pageFile(input), password);
      const fileName = `${input.name}${CONTAINER_EXTENSION}`;
      // No size: the screen does not show one, and asking the blob waits for its bytes to reach
      // WebKit's network process (DecryptedFile.size).
      return {
        fileName,
        container,
        save: (saved, failed) => saveBlob(saveFile, container, fileName, saved, failed),
      };
    },
    async decrypt({ input, password }) {
      const restored = await engine.decryptFile(pageFile(input), password);
      const { fileBlob, fileName } = restored;
      return {
        ...restored,
        save: (saved, failed) => saveBlob(saveFile, fileBlob, fileName, saved, failed),
      };
    },
    discard: () => undefined,
    keep: () => () => undefined,
  };
}
