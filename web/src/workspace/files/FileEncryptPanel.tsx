import { useId } from 'react';
import { CloudUpload, FileText } from 'lucide-react';
import type { ChooserRef, ModuleState, TextCatalogue, WorkspaceActions } from '../state/types';
import { DropZone } from './DropZone';
import { formatKb } from '../i18n';
import { PanelLabel } from './PanelLabel';
import { RunningJob } from './RunningJob';
import { NameBox, ResultButtons, ResultHeading } from './ResultParts';

export interface FileEncryptPanelProps {
  module: ModuleState<'file-encrypt'>;
  /** The module's hidden chooser; the drop zone draws it. */
  chooserRef: ChooserRef;
  actions: Pick<
    WorkspaceActions,
    'takeFile' | 'openChooser' | 'reset' | 'cancel' | 'triggerBlobDownload' | 'saveNativeResult'
  >;
  t: TextCatalogue;
}

/** Drop or choose the file to seal; once sealed, offer the container for saving. */
export function FileEncryptPanel(props: FileEncryptPanelProps) {
  const { t, actions, module } = props;
  const { input: file, result: sealed } = module;
  const labelId = useId();
  const reset = () => actions.reset('file-encrypt');

  const summary = file
    ? `${t.fileSize}: ${formatKb(file.size)} KB | ${t.fileType}: ${file.type || t.fileBinary}`
    : '';

  return (
    <div className="flex min-h-full flex-col justify-center gap-4">
      <div>
        <PanelLabel id={labelId}>{t.selectFileLabel}</PanelLabel>
        <DropZone
          tone="cyan"
          labelId={labelId}
          chooserRef={props.chooserRef}
          accept="image/*"
          chooserLabel={t.encryptChooser}
          file={file}
          onOpen={() => actions.openChooser('file-encrypt')}
          onDropFile={(f) => actions.takeFile('file-encrypt', f, 'drop')}
          onChooseFile={(f) => actions.takeFile('file-encrypt', f, 'chooser')}
          onRemove={reset}
          emptyIcon={CloudUpload}
          emptyFirst={t.encryptDropFirst}
          emptySecond={t.encryptDropSecond}
          emptyPill={t.encryptDropPill}
          fileIcon={FileText}
          summary={summary}
          removeText={t.removeFile}
        />
      </div>
      {module.progress && (
        <RunningJob
          progress={module.progress}
          t={t}
          onCancel={() => actions.cancel('file-encrypt')}
        />
      )}
      {sealed && (
        <section
          aria-label={t.fileEncryptSuccess}
          className="flex flex-col gap-3 rounded-xl border border-cyan-500/30 bg-cyan-950/20 p-4 glow-cyan"
        >
          <ResultHeading>{t.fileEncryptSuccess}</ResultHeading>
          <div>
            <p className="text-xs text-slate-300">{t.fileEncryptSuccessSub}</p>
            <NameBox>{sealed.fileName}</NameBox>
          </div>
          <ResultButtons
            downloadText={t.downloadContainer}
            anotherText={t.encryptAnother}
            onDownload={() =>
              'native' in sealed
                ? actions.saveNativeResult(sealed.native)
                : actions.triggerBlobDownload(sealed.container, sealed.fileName)
            }
            onAnother={reset}
          />
        </section>
      )}
    </div>
  );
}
