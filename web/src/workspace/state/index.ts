export type * from './types';
export { useWorkspace } from './useWorkspace';
export { createWorkspaceStore, type WorkspaceStore } from './store';
export { deriveWorkspace, canSubmit } from './derive';
export { isBlank } from './blank';
export { decodeTextFile } from './decode';
export { saveWithAnchor, suggestedBaseName } from './platform';
export { LOG_LIMIT } from './initial';
