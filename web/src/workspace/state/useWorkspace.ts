import { useMemo, useState, useSyncExternalStore } from 'react';
import { catalogues } from '../i18n';
import { assessments, runningApart } from './derive';
import { canSubmit } from './enabling';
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
  const { modules, language } = state;

  // Graded again only when a module changes, not on every change of the screen.
  const graded = useMemo(() => assessments({ modules }, engine), [engine, modules]);
  const derived = useMemo(
    () => ({
      t: catalogues[language],
      assessments: graded,
      canSubmit: canSubmit({ modules }),
      runningApart: runningApart({ modules }),
    }),
    [language, graded, modules],
  );

  return { state, derived, actions: store.actions, refs: store.refs };
}
