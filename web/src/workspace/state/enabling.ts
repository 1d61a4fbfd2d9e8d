import { descriptorOf, WORKING_MODULES } from './modules';
import type { ModuleState, WorkingModuleId, WorkspaceState } from './types';

/** What keeps a module's primary operation from starting; the guards log in this order. */
export type Blocker = 'busy' | 'input' | 'password';

/**
 * The enabling rule, and the guard of each primary operation: what keeps the module from starting
 * now, or null when it can start. The button is enabled exactly when this is null.
 */
export function blocker(id: WorkingModuleId, module: ModuleState): Blocker | null {
  if (module.busy) return 'busy';
  if (!descriptorOf(id).hasInput(module.input)) return 'input';
  if (module.password === '') return 'password';
  return null;
}

/** Whether each module's primary button is enabled. */
export function canSubmit(
  state: Pick<WorkspaceState, 'modules'>,
): Record<WorkingModuleId, boolean> {
  const enabled = {} as Record<WorkingModuleId, boolean>;
  for (const id of WORKING_MODULES) enabled[id] = blocker(id, state.modules[id]) === null;
  return enabled;
}
