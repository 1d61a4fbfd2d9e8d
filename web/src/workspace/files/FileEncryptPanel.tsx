import { useId } from 'react';
import { CloudUpload, FileText } from 'lucide-react';
import type { ChooserRef, ChosenFile, LogType, TextCatalogue } from '../state/types';
import { DropZone } from './DropZone';
import { formatKb } from '../i18n';
import { PanelLabel } from './PanelLabel';
import { NameBox, ResultButtons, ResultHeading } from './ResultParts';

export interface FileEncryptPanelProps {
  fileToEncrypt: ChosenFile | null;
  setFileToEncrypt(file: ChosenFile): void;
  encryptedFileBlob: Blob | null;
  encryptedFileName: string;
  fileToEncryptRef: ChooserRef;
  triggerBlobDownload(blob: Blob, fileName: string): void;
  resetFileEncrypt(): void;
  addLog(type: LogType, message: string): void;
  setEncryptedFileBlob(value: null): void;
  t: TextCatalogue;
}

/** Drop or choose the file to seal; once sealed, offer the container for saving. */
export function FileEncryptPanel(props: FileEncryptPanelProps) {
  const { t, fileToEncrypt: file, encryptedFileBlob: blob } = props;
  const labelId = useId();

  const take = (chosen: ChosenFile, entry: string) => {
    props.setFileToEncrypt(chosen);
    props.setEncryptedFileBlob(null);
    props.addLog('info', `${entry}: ${chosen.name} (${formatKb(chosen.size)} KB)`);
  };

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
          chooserRef={props.fileToEncryptRef}
          accept="image/*"
          chooserLabel={t.encryptChooser}
          file={file}
          onDropFile={(f) => take(f, 'File selected for encryption')}
          onChooseFile={(f) => take(f, 'File selected')}
          onRemove={props.resetFileEncrypt}
          emptyIcon={CloudUpload}
          emptyFirst={t.encryptDropFirst}
          emptySecond={t.encryptDropSecond}
          emptyPill={t.encryptDropPill}
          fileIcon={FileText}
          summary={summary}
          removeText={t.removeFile}
        />
      </div>
      {blob && (
        <section
          aria-label={t.fileEncryptSuccess}
          className="flex flex-col gap-3 rounded-xl border border-cyan-500/30 bg-cyan-950/20 p-4 glow-cyan"
        >
          <ResultHeading>{t.fileEncryptSuccess}</ResultHeading>
          <div>
            <p className="text-xs text-slate-300">{t.fileEncryptSuccessSub}</p>
            <NameBox>{props.encryptedFileName}</NameBox>
          </div>
          <ResultButtons
            downloadText={t.downloadContainer}
            anotherText={t.encryptAnother}
            onDownload={() => props.triggerBlobDownload(blob, props.encryptedFileName)}
            onAnother={props.resetFileEncrypt}
          />
        </section>
      )}
    </div>
  );
}
