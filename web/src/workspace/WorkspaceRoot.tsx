import * as pageEngine from '../engine';
import { WorkspaceLayout } from './components/WorkspaceLayout';
import { useWorkspace, type WorkspaceDeps } from './state';

const defaultDeps: WorkspaceDeps = { engine: pageEngine };

/** The single controller of the interface: owns the state, hands it to the screen. */
export function WorkspaceRoot({ deps = defaultDeps }: { deps?: WorkspaceDeps }) {
  const workspace = useWorkspace(deps);
  return <WorkspaceLayout workspace={workspace} />;
}
