import { catalogues } from '../i18n';
import { isBlank } from './blank';
import type { Engine, WorkingModuleId, WorkspaceDerived, WorkspaceState } from './types';

/** The enabling rule of each module's primary button. */
export function canSubmit(state: WorkspaceState): Record<WorkingModuleId, boolean> {
  return {
    'text-encrypt':
      !state.isEncryptingText &&
      !isBlank(state.plainTextToEncrypt) &&
      state.textEncryptPassword !== '',
    'text-decrypt':
      !state.isDecryptingText &&
      !isBlank(state.encryptedInputText) &&
      state.textDecryptPassword !== '',
    'file-encrypt':
      !state.isEncryptingFile && state.fileToEncrypt !== null && state.fileEncryptPassword !== '',
    'file-decrypt':
      !state.isDecryptingFile && state.fileToDecrypt !== null && state.fileDecryptPassword !== '',
  };
}

/** Every derived value at once (the hook computes the same values, memoised). */
export function deriveWorkspace(state: WorkspaceState, engine: Engine): WorkspaceDerived {
  return {
    t: catalogues[state.language],
    textEncryptAssessment: engine.assessPassword(state.textEncryptPassword),
    fileEncryptAssessment: engine.assessPassword(state.fileEncryptPassword),
    canSubmit: canSubmit(state),
  };
}
