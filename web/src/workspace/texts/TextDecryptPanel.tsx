import type { ChooserRef, ModuleState, TextCatalogue, WorkspaceActions } from '../state/types';
import { CopyButton, InputField, RESULT_AREA, ResultText, ResultTitle } from './TextParts';

export interface TextDecryptPanelProps {
  module: ModuleState<'text-decrypt'>;
  actions: Pick<WorkspaceActions, 'setInput' | 'copyToClipboard' | 'importCiphertextFile'>;
  /** The hidden `.txt` chooser that the card header's import action opens. */
  importRef: ChooserRef;
  t: TextCatalogue;
}

/** The ciphertext field; once decrypted, the restored plaintext with its copy button. */
export function TextDecryptPanel({ module, actions, importRef, t }: TextDecryptPanelProps) {
  const { input: block, result: plaintext, copied } = module;
  return (
    <>
      <div className="flex flex-1 flex-col gap-4">
        <InputField module="text-decrypt" value={block} actions={actions} t={t} />
        {plaintext !== '' && (
          <section className={`${RESULT_AREA} gap-2 border-l-4 border-l-cyan-500`}>
            <div className="flex flex-wrap items-center justify-between gap-2">
              <ResultTitle>{t.decryptSuccess}</ResultTitle>
              <CopyButton
                copied={copied}
                label={t.copyPlain}
                copiedLabel={t.copiedLabel}
                onClick={() => actions.copyToClipboard(plaintext, 'text-decrypt')}
              />
            </div>
            <ResultText
              kind="plaintext"
              label={t.decryptSuccess}
              text={plaintext}
              shortenedNote={t.textShortened}
            />
          </section>
        )}
      </div>
      <input
        ref={importRef}
        type="file"
        accept=".txt,text/plain"
        tabIndex={-1}
        aria-hidden="true"
        className="hidden"
        onChange={(e) => actions.importCiphertextFile(e.currentTarget.files)}
      />
    </>
  );
}
