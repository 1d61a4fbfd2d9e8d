import { useId } from 'react';
import { FileKey } from 'lucide-react';
import type { ChooserRef, ChosenFile, DecryptedFile, LogType, TextCatalogue } from '../state/types';
import { DropZone } from './DropZone';
import { formatKb } from '../i18n';
import { PanelLabel } from './PanelLabel';
import { NameBox, ResultButtons, ResultHeading } from './ResultParts';

export interface FileDecryptPanelProps {
  fileToDecrypt: ChosenFile | null;
  setFileToDecrypt(file: ChosenFile): void;
  decryptedFileResult: DecryptedFile | null;
  fileToDecryptRef: ChooserRef;
  triggerBlobDownload(blob: Blob, fileName: string): void;
  resetFileDecrypt(): void;
  addLog(type: LogType, message: string): void;
  setDecryptedFileResult(value: null): void;
  t: TextCatalogue;
}

/** Drop or choose a container; once opened, offer the restored file under its stored name. */
export function FileDecryptPanel(props: FileDecryptPanelProps) {
  const { t, fileToDecrypt: file, decryptedFileResult: result } = props;
  const labelId = useId();

  const take = (chosen: ChosenFile, entry: string) => {
    props.setFileToDecrypt(chosen);
    props.setDecryptedFileResult(null);
    props.addLog('info', `${entry}: ${chosen.name} (${formatKb(chosen.size)} KB)`);
  };

  const summary = file ? `${t.fileSize}: ${formatKb(file.size)} KB | ${t.fileContainer}` : '';

  return (
    <div className="flex min-h-full flex-col justify-center gap-4">
      <div>
        <PanelLabel id={labelId}>{t.selectHshieldLabel}</PanelLabel>
        <DropZone
          tone="purple"
          labelId={labelId}
          chooserRef={props.fileToDecryptRef}
          accept=".hshield"
          chooserLabel={t.decryptChooser}
          file={file}
          onDropFile={(f) => take(f, 'File loaded for decryption')}
          onChooseFile={(f) => take(f, 'Loaded .hshield container')}
          onRemove={props.resetFileDecrypt}
          emptyIcon={FileKey}
          emptyFirst={t.decryptDropFirst}
          emptySecond={t.decryptDropSecond}
          emptyPill={t.decryptDropPill}
          fileIcon={FileKey}
          summary={summary}
          removeText={t.removeFile}
        />
      </div>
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
            {`${t.fileType}: ${result.mimeType} | ${t.originalSize}: ${formatKb(result.fileBlob.size)} KB`}
          </p>
          <ResultButtons
            downloadText={t.downloadFile}
            anotherText={t.decryptAnother}
            onDownload={() => props.triggerBlobDownload(result.fileBlob, result.fileName)}
            onAnother={props.resetFileDecrypt}
          />
        </section>
      )}
    </div>
  );
}
