import { useMemo, useState, useSyncExternalStore } from 'react';
import { catalogues } from '../i18n';
import { canSubmit } from './derive';
import { createWorkspaceStore } from './store';
import type { Workspace, WorkspaceDeps } from './types';

/**
 * The workspace for the life of the calling component: the store is made once from the first
 * `deps`; every change re-renders. `actions` and `refs` keep their identity.
 */
export function useWorkspace(deps: WorkspaceDeps): Workspace {
  const [store] = useState(() => createWorkspaceStore(deps));
  const state = useSyncExternalStore(store.subscribe, store.getState, store.getState);
  const { engine } = store.deps;

  const textEncryptAssessment = useMemo(
    () => engine.assessPassword(state.textEncryptPassword),
    [engine, state.textEncryptPassword],
  );
  const fileEncryptAssessment = useMemo(
    () => engine.assessPassword(state.fileEncryptPassword),
    [engine, state.fileEncryptPassword],
  );
  const derived = useMemo(
    () => ({
      t: catalogues[state.language],
      textEncryptAssessment,
      fileEncryptAssessment,
      canSubmit: canSubmit(state),
    }),
    [state, textEncryptAssessment, fileEncryptAssessment],
  );

  return { state, derived, actions: store.actions, refs: store.refs };
}
