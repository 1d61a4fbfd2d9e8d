import { catalogues } from '../i18n';
import { canSubmit } from './enabling';
import { MODULES, WORKING_MODULES } from './modules';
import type {
  Engine,
  PasswordAssessment,
  WorkingModuleId,
  WorkspaceDerived,
  WorkspaceState,
} from './types';

/** The live grade of each module's password; only graded modules have one. */
export function assessments(
  state: Pick<WorkspaceState, 'modules'>,
  engine: Engine,
): Record<WorkingModuleId, PasswordAssessment | null> {
  const graded = {} as Record<WorkingModuleId, PasswordAssessment | null>;
  for (const id of WORKING_MODULES) {
    graded[id] = MODULES[id].graded ? engine.assessPassword(state.modules[id].password) : null;
  }
  return graded;
}

/** Whether any module's job runs in an engine apart from the page. */
export function runningApart(state: Pick<WorkspaceState, 'modules'>): boolean {
  return WORKING_MODULES.some((id) => state.modules[id].runningApart);
}

/** Every derived value at once (the hook computes the same values, memoised). */
export function deriveWorkspace(state: WorkspaceState, engine: Engine): WorkspaceDerived {
  return {
    t: catalogues[state.language],
    assessments: assessments(state, engine),
    canSubmit: canSubmit(state),
    runningApart: runningApart(state),
  };
}
