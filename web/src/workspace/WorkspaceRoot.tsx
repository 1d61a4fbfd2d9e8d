import * as pageEngine from '../engine';
import { WorkspaceLayout } from './components/WorkspaceLayout';
import { windowFilesIfOffered } from './native/windowFiles';
import { useWorkspace, type WorkspaceDeps } from './state';

// In the window program its engine works the files; in a plain browser the page's own does.
const defaultDeps: WorkspaceDeps = { engine: pageEngine, files: windowFilesIfOffered() };

/** The single controller of the interface: owns the state, hands it to the screen. */
export function WorkspaceRoot({ deps = defaultDeps }: { deps?: WorkspaceDeps }) {
  const workspace = useWorkspace(deps);
  return <WorkspaceLayout workspace={workspace} />;
}
