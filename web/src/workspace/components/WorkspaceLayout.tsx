import type { ReactNode } from 'react';
import { Backdrop } from '../../theme/Backdrop';
import { useMotionHold } from '../../theme/motion';
import { AuditPage, AuditSideColumn } from '../audit';
import { FilePanel } from '../files';
import { isWorkingModule } from '../state/modules';
import type { FileModuleId, ModuleId, Workspace } from '../state/types';
import { TextDecryptPanel, TextEncryptPanel } from '../texts';
import { ActivityLog } from './ActivityLog';
import { CardFooter } from './CardFooter';
import { CardHeader } from './CardHeader';
import { LanguageSwitch } from './LanguageSwitch';
import { ModuleNav } from './ModuleNav';
import { NoticeBanner } from './NoticeBanner';
import { PageFooter } from './PageFooter';
import { PanelSwitch } from './PanelSwitch';
import { PasswordColumn } from './PasswordColumn';
import { StatusMonitor } from './StatusMonitor';

/** The whole screen, drawn from the workspace's state and wired to its operations. */
export function WorkspaceLayout({ workspace }: { workspace: Workspace }) {
  const { state, derived, actions } = workspace;
  const { activeTab, language } = state;
  const { t } = derived;
  // A job of the window's engine takes both cores: the decorative loops rest until it ends.
  useMotionHold(derived.runningApart);

  return (
    // The document is declared Spanish; the screen says which language it really speaks.
    <div
      lang={language}
      className="relative isolate flex min-h-screen flex-col overflow-x-hidden bg-linear-to-br from-[#0c0e1a] via-[#14192f] to-[#0c0e1a] font-sans text-slate-100"
    >
      <Backdrop />
      <header>
        <LanguageSwitch language={language} setLanguage={actions.setLanguage} t={t} />
        <NoticeBanner notice={state.notice} />
      </header>

      <main className="relative mx-auto flex w-full max-w-7xl flex-1 flex-col gap-6 p-6 lg:flex-row">
        {/* Keyed by what they name: a renamed control becomes a new one, so that a screen reader
            hears its new name (WebKit does not signal a name changed in place). */}
        <ModuleNav key={language} activeTab={activeTab} setActiveTab={actions.setActiveTab} t={t} />

        <div className="flex min-w-0 flex-1 flex-col gap-6">
          <article className="cyber-panel flex min-h-[500px] flex-1 flex-col overflow-hidden rounded-2xl border-cyan-500/20 glow-cyan">
            <CardHeader key={activeTab} activeTab={activeTab} t={t} actions={actions} />
            <div className="flex flex-1 flex-col md:flex-row">
              <div className="flex min-w-0 flex-1 flex-col overflow-y-auto border-r border-white/5 bg-slate-950/20 p-6">
                <PanelSwitch panelKey={activeTab} centred={PANELS[activeTab].centred}>
                  {PANELS[activeTab].draw(workspace)}
                </PanelSwitch>
              </div>
              <aside className="flex shrink-0 flex-col bg-slate-950/40 p-6 md:w-80">
                {isWorkingModule(activeTab) ? (
                  <PasswordColumn
                    key={activeTab}
                    id={activeTab}
                    module={state.modules[activeTab]}
                    t={t}
                    canSubmit={derived.canSubmit[activeTab]}
                    assessment={derived.assessments[activeTab]}
                    actions={actions}
                  />
                ) : (
                  <AuditSideColumn t={t} />
                )}
              </aside>
            </div>
            <CardFooter t={t} />
          </article>

          <div className="grid grid-cols-1 gap-6 lg:grid-cols-3">
            <StatusMonitor
              securityStatus={state.securityStatus}
              statusMessage={state.statusMessage}
              progress={runningProgress(workspace)}
              busy={isWorkingModule(activeTab) && state.modules[activeTab].busy}
              t={t}
            />
            <div className="lg:col-span-2">
              <ActivityLog logs={state.logs} clearLogs={actions.clearLogs} t={t} />
            </div>
          </div>
        </div>
      </main>

      <PageFooter t={t} />
    </div>
  );
}

/** The progress the status area shows: the module on screen's, else the other file module's. */
function runningProgress({ state }: Workspace) {
  const { modules, activeTab } = state;
  const onScreen = activeTab === 'file-decrypt' ? 'file-decrypt' : 'file-encrypt';
  const other = onScreen === 'file-decrypt' ? 'file-encrypt' : 'file-decrypt';
  return modules[onScreen].progress ?? modules[other].progress;
}

/** A file panel, drawn from its module's state, its chooser, the actions and texts. */
function drawFilePanel({ state, derived, actions, refs }: Workspace, id: FileModuleId) {
  return (
    <FilePanel
      id={id}
      module={state.modules[id]}
      chooserRef={refs.choosers[id]}
      actions={actions}
      t={derived.t}
    />
  );
}

/**
 * The panel of each module, drawn from its own state. File panels and the audit page sit in the
 * vertical middle; text panels fill from the top.
 */
const PANELS: Record<ModuleId, { centred: boolean; draw(workspace: Workspace): ReactNode }> = {
  'text-encrypt': {
    centred: false,
    draw: ({ state, derived, actions }) => (
      <TextEncryptPanel module={state.modules['text-encrypt']} actions={actions} t={derived.t} />
    ),
  },
  'text-decrypt': {
    centred: false,
    draw: ({ state, derived, actions, refs }) => (
      <TextDecryptPanel
        module={state.modules['text-decrypt']}
        actions={actions}
        importRef={refs.textImport}
        t={derived.t}
      />
    ),
  },
  'file-encrypt': { centred: true, draw: (workspace) => drawFilePanel(workspace, 'file-encrypt') },
  'file-decrypt': { centred: true, draw: (workspace) => drawFilePanel(workspace, 'file-decrypt') },
  technical: { centred: true, draw: ({ derived }) => <AuditPage t={derived.t} /> },
};
