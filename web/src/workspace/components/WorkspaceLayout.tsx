import type { ReactNode } from 'react';
import { Backdrop } from '../../theme/Backdrop';
import { AuditPage, AuditSideColumn } from '../audit';
import { FileDecryptPanel, FileEncryptPanel } from '../files';
import type { Workspace, WorkingModuleId } from '../state/types';
import { ActivityLog } from './ActivityLog';
import { CardFooter } from './CardFooter';
import { CardHeader } from './CardHeader';
import { LanguageSwitch } from './LanguageSwitch';
import { ModuleNav } from './ModuleNav';
import { NoticeBanner } from './NoticeBanner';
import { PageFooter } from './PageFooter';
import { PanelSwitch } from './PanelSwitch';
import { PasswordColumn, type PasswordColumnProps } from './PasswordColumn';
import { StatusMonitor } from './StatusMonitor';
import { TextDecryptPanel } from './TextDecryptPanel';
import { TextEncryptPanel } from './TextEncryptPanel';

/** The whole screen, drawn from the workspace's state and wired to its operations. */
export function WorkspaceLayout({ workspace }: { workspace: Workspace }) {
  const { state, derived, actions, refs } = workspace;
  const { activeTab, language } = state;
  const { t } = derived;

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
        <ModuleNav activeTab={activeTab} setActiveTab={actions.setActiveTab} t={t} />

        <div className="flex min-w-0 flex-1 flex-col gap-6">
          <article className="cyber-panel flex min-h-[500px] flex-1 flex-col overflow-hidden rounded-2xl border-cyan-500/20 glow-cyan">
            <CardHeader
              activeTab={activeTab}
              t={t}
              resetTextEncrypt={actions.resetTextEncrypt}
              resetTextDecrypt={actions.resetTextDecrypt}
              resetFileEncrypt={actions.resetFileEncrypt}
              resetFileDecrypt={actions.resetFileDecrypt}
              openTextImport={() => refs.textImportRef.current?.click()}
            />
            <div className="flex flex-1 flex-col md:flex-row">
              <div className="flex min-w-0 flex-1 flex-col overflow-y-auto border-r border-white/5 bg-slate-950/20 p-6">
                <PanelSwitch
                  panelKey={activeTab}
                  centred={activeTab !== 'text-encrypt' && activeTab !== 'text-decrypt'}
                >
                  <ModulePanel workspace={workspace} />
                </PanelSwitch>
              </div>
              <aside className="flex shrink-0 flex-col bg-slate-950/40 p-6 md:w-80">
                {activeTab === 'technical' ? (
                  <AuditSideColumn t={t} />
                ) : (
                  <PasswordColumn {...passwordColumnProps(workspace, activeTab)} />
                )}
              </aside>
            </div>
            <CardFooter t={t} />
          </article>

          <div className="grid grid-cols-1 gap-6 lg:grid-cols-3">
            <StatusMonitor
              securityStatus={state.securityStatus}
              statusMessage={state.statusMessage}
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

function ModulePanel({ workspace }: { workspace: Workspace }): ReactNode {
  const { state, derived, actions, refs } = workspace;
  const { t } = derived;
  switch (state.activeTab) {
    case 'text-encrypt':
      return (
        <TextEncryptPanel
          plainTextToEncrypt={state.plainTextToEncrypt}
          setPlainTextToEncrypt={actions.setPlainTextToEncrypt}
          encryptedOutput={state.encryptedOutput}
          isCopiedText={state.isCopiedText}
          copyToClipboard={actions.copyToClipboard}
          downloadTextAsFile={actions.downloadTextAsFile}
          t={t}
        />
      );
    case 'text-decrypt':
      return (
        <>
          <TextDecryptPanel
            encryptedInputText={state.encryptedInputText}
            setEncryptedInputText={actions.setEncryptedInputText}
            decryptedOutput={state.decryptedOutput}
            isCopiedDecrypted={state.isCopiedDecrypted}
            copyToClipboard={actions.copyToClipboard}
            t={t}
          />
          {/* The hidden chooser behind the header's import action. */}
          <input
            ref={refs.textImportRef}
            type="file"
            accept=".txt"
            tabIndex={-1}
            aria-hidden="true"
            className="hidden"
            onChange={(e) => actions.importCiphertextFile(e.currentTarget.files)}
          />
        </>
      );
    case 'file-encrypt':
      return (
        <FileEncryptPanel
          fileToEncrypt={state.fileToEncrypt}
          setFileToEncrypt={actions.setFileToEncrypt}
          encryptedFileBlob={state.encryptedFileBlob}
          encryptedFileName={state.encryptedFileName}
          // The panel attaches its chooser to the handle; nothing reads it while drawing.
          // eslint-disable-next-line react-hooks/refs
          fileToEncryptRef={refs.fileToEncryptRef}
          triggerBlobDownload={actions.triggerBlobDownload}
          resetFileEncrypt={actions.resetFileEncrypt}
          addLog={actions.addLog}
          setEncryptedFileBlob={actions.setEncryptedFileBlob}
          t={t}
        />
      );
    case 'file-decrypt':
      return (
        <FileDecryptPanel
          fileToDecrypt={state.fileToDecrypt}
          setFileToDecrypt={actions.setFileToDecrypt}
          decryptedFileResult={state.decryptedFileResult}
          // The panel attaches its chooser to the handle; nothing reads it while drawing.
          // eslint-disable-next-line react-hooks/refs
          fileToDecryptRef={refs.fileToDecryptRef}
          triggerBlobDownload={actions.triggerBlobDownload}
          resetFileDecrypt={actions.resetFileDecrypt}
          addLog={actions.addLog}
          setDecryptedFileResult={actions.setDecryptedFileResult}
          t={t}
        />
      );
    case 'technical':
      return <AuditPage t={t} />;
  }
}

/** The password column's values for the module on screen. */
function passwordColumnProps(workspace: Workspace, module: WorkingModuleId): PasswordColumnProps {
  const { state, derived, actions } = workspace;
  const common = {
    module,
    t: derived.t,
    canSubmit: derived.canSubmit[module],
  };
  switch (module) {
    case 'text-encrypt':
      return {
        ...common,
        password: state.textEncryptPassword,
        showPassword: state.showTextEncryptPassword,
        busy: state.isEncryptingText,
        assessment: derived.textEncryptAssessment,
        onPasswordChange: actions.setTextEncryptPassword,
        onToggleShow: actions.toggleShowTextEncryptPassword,
        onGenerate: () => actions.autoGeneratePassword('encrypt-text'),
        onSubmit: () => void actions.submitTextEncrypt(),
      };
    case 'text-decrypt':
      return {
        ...common,
        password: state.textDecryptPassword,
        showPassword: state.showTextDecryptPassword,
        busy: state.isDecryptingText,
        assessment: null,
        onPasswordChange: actions.setTextDecryptPassword,
        onToggleShow: actions.toggleShowTextDecryptPassword,
        onGenerate: null,
        onSubmit: () => void actions.submitTextDecrypt(),
      };
    case 'file-encrypt':
      return {
        ...common,
        password: state.fileEncryptPassword,
        showPassword: state.showFileEncryptPassword,
        busy: state.isEncryptingFile,
        assessment: derived.fileEncryptAssessment,
        onPasswordChange: actions.setFileEncryptPassword,
        onToggleShow: actions.toggleShowFileEncryptPassword,
        onGenerate: () => actions.autoGeneratePassword('encrypt-file'),
        onSubmit: () => void actions.submitFileEncrypt(),
      };
    case 'file-decrypt':
      return {
        ...common,
        password: state.fileDecryptPassword,
        showPassword: state.showFileDecryptPassword,
        busy: state.isDecryptingFile,
        assessment: null,
        onPasswordChange: actions.setFileDecryptPassword,
        onToggleShow: actions.toggleShowFileDecryptPassword,
        onGenerate: null,
        onSubmit: () => void actions.submitFileDecrypt(),
      };
  }
}
