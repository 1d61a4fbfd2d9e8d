import { Download } from 'lucide-react';
import { NAMES } from '../i18n/names';
import type { ModuleState, TextCatalogue, WorkspaceActions } from '../state/types';
import {
  CopyButton,
  InputField,
  RESULT_AREA,
  ResultText,
  ResultTitle,
  SmallButton,
} from './TextParts';

export interface TextEncryptPanelProps {
  module: ModuleState<'text-encrypt'>;
  actions: Pick<WorkspaceActions, 'setInput' | 'copyToClipboard' | 'downloadTextAsFile'>;
  t: TextCatalogue;
}

/** The plaintext field; once encrypted, the armored block with its copy and save buttons. */
export function TextEncryptPanel({ module, actions, t }: TextEncryptPanelProps) {
  const { input: plaintext, result: block, copied } = module;
  return (
    <div className="flex flex-1 flex-col gap-4">
      <InputField module="text-encrypt" value={plaintext} actions={actions} t={t}>
        <div className="mt-1.5 flex justify-between gap-2 font-mono text-[10px] text-slate-400">
          {/* JavaScript string length: UTF-16 code units, nothing trimmed. */}
          <span>
            {t.characters}: {plaintext.length}
          </span>
          <span>
            {t.algorithm}
            {`: ${NAMES.cipherMode}`}
          </span>
        </div>
      </InputField>
      {block !== '' && (
        <section className={`${RESULT_AREA} gap-3`}>
          <div className="flex flex-wrap items-center justify-between gap-2">
            <ResultTitle>{t.encryptSuccess}</ResultTitle>
            <div className="flex gap-2">
              <CopyButton
                copied={copied}
                label={t.copyCipher}
                copiedLabel={t.copiedLabel}
                onClick={() => actions.copyToClipboard(block, 'text-encrypt')}
              />
              <SmallButton onClick={() => actions.downloadTextAsFile(block)}>
                <Download size={14} aria-hidden="true" />
                {t.downloadTxt}
              </SmallButton>
            </div>
          </div>
          <ResultText
            kind="block"
            label={t.encryptSuccess}
            text={block}
            shortenedNote={t.blockShortened}
          />
        </section>
      )}
    </div>
  );
}
