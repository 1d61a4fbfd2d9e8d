import { useId } from 'react';
import { FileKey } from 'lucide-react';
import { CONTAINER_EXTENSION } from '../../engine';
import type { ChooserRef, ModuleState, TextCatalogue, WorkspaceActions } from '../state/types';
import { DropZone } from './DropZone';
import { formatKb } from '../i18n';
import { PanelLabel } from './PanelLabel';
import { RunningJob } from './RunningJob';
import { NameBox, ResultButtons, ResultHeading } from './ResultParts';

export interface FileDecryptPanelProps {
  module: ModuleState<'file-decrypt'>;
  /** The module's hidden chooser; the drop zone draws it. */
  chooserRef: ChooserRef;
  actions: Pick<
    WorkspaceActions,
    'takeFile' | 'openChooser' | 'reset' | 'cancel' | 'triggerBlobDownload' | 'saveNativeResult'
  >;
  t: TextCatalogue;
}

/** Drop or choose a container; once opened, offer the restored file under its stored name. */
export function FileDecryptPanel(props: FileDecryptPanelProps) {
  const { t, actions, module } = props;
  const { input: file, result } = module;
  const labelId = useId();
  const reset = () => actions.reset('file-decrypt');

  const size = result ? ('native' in result ? result.native.size : result.fileBlob.size) : 0;
  const summary = file ? `${t.fileSize}: ${formatKb(file.size)} KB | ${t.fileContainer}` : '';

  return (
    <div className="flex min-h-full flex-col justify-center gap-4">
      <div>
        <PanelLabel id={labelId}>{t.selectHshieldLabel}</PanelLabel>
        <DropZone
          tone="purple"
          labelId={labelId}
          chooserRef={props.chooserRef}
          accept={CONTAINER_EXTENSION}
          chooserLabel={t.decryptChooser}
          file={file}
          onOpen={() => actions.openChooser('file-decrypt')}
          onDropFile={(f) => actions.takeFile('file-decrypt', f, 'drop')}
          onChooseFile={(f) => actions.takeFile('file-decrypt', f, 'chooser')}
          onRemove={reset}
          emptyIcon={FileKey}
          emptyFirst={t.decryptDropFirst}
          emptySecond={t.decryptDropSecond}
          emptyPill={t.decryptDropPill}
          fileIcon={FileKey}
          summary={summary}
          removeText={t.removeFile}
        />
      </div>
      {module.progress && (
        <RunningJob
          progress={module.progress}
          t={t}
          onCancel={() => actions.cancel('file-decrypt')}
        />
      )}
      {result && (
        <section
          aria-label={t.fileDecryptSuccess}
          className="flex flex-col gap-3 rounded-xl border border-l-4 border-cyan-500/30 border-l-cyan-500 bg-cyan-950/20 p-4 glow-cyan"
        >
          <ResultHeading>{t.fileDecryptSuccess}</ResultHeading>
          <div>
            <p className="text-xs font-medium text-slate-300">{t.fileDecryptSuccessSub}</p>
            <NameBox>{result.fileName}</NameBox>
          </div>
          <p className="text-[10px] text-slate-500">
            {`${t.fileType}: ${result.mimeType} | ${t.originalSize}: ${formatKb(size)} KB`}
          </p>
          <ResultButtons
            downloadText={t.downloadFile}
            anotherText={t.decryptAnother}
            onDownload={() =>
              'native' in result
                ? actions.saveNativeResult(result.native)
                : actions.triggerBlobDownload(result.fileBlob, result.fileName)
            }
            onAnother={reset}
          />
        </section>
      )}
    </div>
  );
}
