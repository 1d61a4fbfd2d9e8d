import { useId } from 'react';
import { CloudUpload, FileKey, FileText, type LucideIcon } from 'lucide-react';
import { CONTAINER_EXTENSION } from '../../engine';
import { formatKb } from '../i18n';
import type {
  ChooserRef,
  FileInput,
  FileModuleId,
  ModuleState,
  RestoredFile,
  TextCatalogue,
  TextKey,
  WorkspaceActions,
} from '../state/types';
import { DropZone, type ZoneTone } from './DropZone';
import { PanelLabel } from './PanelLabel';
import { RunningJob } from './RunningJob';
import { NameBox, ResultButtons, ResultHeading } from './ResultParts';

/** What sets each file panel apart: its zone, its texts and what it says of a file and a result. */
interface PanelLook {
  tone: ZoneTone;
  label: TextKey;
  accept: string;
  chooserLabel: TextKey;
  emptyIcon: LucideIcon;
  empty: [first: TextKey, second: TextKey, pill: TextKey];
  fileIcon: LucideIcon;
  /** The line under the chosen file's name. */
  summary(file: FileInput, t: TextCatalogue): string;
  success: TextKey;
  successSub: TextKey;
  /** A line under the result's name, for the modules that show one. */
  details?(result: RestoredFile, t: TextCatalogue): string;
  download: TextKey;
  another: TextKey;
  /** Tailwind needs the class names spelled out. */
  resultClass: string;
  subClass: string;
}

const LOOKS: Record<FileModuleId, PanelLook> = {
  'file-encrypt': {
    tone: 'cyan',
    label: 'selectFileLabel',
    accept: 'image/*',
    chooserLabel: 'encryptChooser',
    emptyIcon: CloudUpload,
    empty: ['encryptDropFirst', 'encryptDropSecond', 'encryptDropPill'],
    fileIcon: FileText,
    summary: (file, t) =>
      `${t.fileSize}: ${formatKb(file.size)} KB | ${t.fileType}: ${file.type || t.fileBinary}`,
    success: 'fileEncryptSuccess',
    successSub: 'fileEncryptSuccessSub',
    download: 'downloadContainer',
    another: 'encryptAnother',
    resultClass: 'border-cyan-500/30',
    subClass: 'text-xs text-slate-300',
  },
  'file-decrypt': {
    tone: 'purple',
    label: 'selectHshieldLabel',
    accept: CONTAINER_EXTENSION,
    chooserLabel: 'decryptChooser',
    emptyIcon: FileKey,
    empty: ['decryptDropFirst', 'decryptDropSecond', 'decryptDropPill'],
    fileIcon: FileKey,
    summary: (file, t) => `${t.fileSize}: ${formatKb(file.size)} KB | ${t.fileContainer}`,
    success: 'fileDecryptSuccess',
    successSub: 'fileDecryptSuccessSub',
    details: (result, t) =>
      `${t.fileType}: ${result.mimeType} | ${t.originalSize}: ${formatKb(result.size)} KB`,
    download: 'downloadFile',
    another: 'decryptAnother',
    resultClass: 'border-l-4 border-cyan-500/30 border-l-cyan-500',
    subClass: 'text-xs font-medium text-slate-300',
  },
};

export interface FilePanelProps<M extends FileModuleId = FileModuleId> {
  id: M;
  module: ModuleState<M>;
  /** The module's hidden chooser; the drop zone draws it. */
  chooserRef: ChooserRef;
  actions: Pick<WorkspaceActions, 'takeFile' | 'openChooser' | 'reset' | 'cancel' | 'saveResult'>;
  t: TextCatalogue;
}

/**
 * Drop or choose the file to seal (or the container to open); while a long job runs, how far it
 * is; once done, offer the result for saving.
 */
export function FilePanel({ id, module, chooserRef, actions, t }: FilePanelProps) {
  const look = LOOKS[id];
  const { input: file, result } = module;
  const labelId = useId();
  const reset = () => actions.reset(id);
  const [emptyFirst, emptySecond, emptyPill] = look.empty;

  return (
    <div className="flex min-h-full flex-col justify-center gap-4">
      <div>
        <PanelLabel id={labelId}>{t[look.label]}</PanelLabel>
        <DropZone
          tone={look.tone}
          labelId={labelId}
          chooserRef={chooserRef}
          accept={look.accept}
          chooserLabel={t[look.chooserLabel]}
          file={file}
          onOpen={() => actions.openChooser(id)}
          onDropFile={(f) => actions.takeFile(id, f, 'drop')}
          onChooseFile={(f) => actions.takeFile(id, f, 'chooser')}
          onRemove={reset}
          emptyIcon={look.emptyIcon}
          emptyFirst={t[emptyFirst]}
          emptySecond={t[emptySecond]}
          emptyPill={t[emptyPill]}
          fileIcon={look.fileIcon}
          summary={file ? look.summary(file, t) : ''}
          removeText={t.removeFile}
        />
      </div>
      {module.progress && (
        <RunningJob progress={module.progress} t={t} onCancel={() => actions.cancel(id)} />
      )}
      {result && (
        <section
          aria-label={t[look.success]}
          className={`flex flex-col gap-3 rounded-xl border ${look.resultClass} bg-cyan-950/20 p-4 glow-cyan`}
        >
          <ResultHeading>{t[look.success]}</ResultHeading>
          <div>
            <p className={look.subClass}>{t[look.successSub]}</p>
            <NameBox>{result.fileName}</NameBox>
          </div>
          {look.details && 'mimeType' in result && (
            <p className="text-[10px] text-slate-500">{look.details(result, t)}</p>
          )}
          <ResultButtons
            downloadText={t[look.download]}
            anotherText={t[look.another]}
            onDownload={() => actions.saveResult(id)}
            onAnother={reset}
          />
        </section>
      )}
    </div>
  );
}
