import { Check, CircleCheck, Copy } from 'lucide-react';
import type { TextCatalogue } from '../state/types';
import { SmallButton } from './SmallButton';
import { FIELD_LABEL, RESULT_AREA, RESULT_TITLE, TEXT_FIELD } from './textField';

export interface TextDecryptPanelProps {
  encryptedInputText: string;
  setEncryptedInputText: (text: string) => void;
  decryptedOutput: string;
  isCopiedDecrypted: boolean;
  copyToClipboard: (text: string, restored: boolean) => void;
  t: TextCatalogue;
}

export function TextDecryptPanel({
  encryptedInputText,
  setEncryptedInputText,
  decryptedOutput,
  isCopiedDecrypted,
  copyToClipboard,
  t,
}: TextDecryptPanelProps) {
  return (
    <div className="flex flex-1 flex-col gap-4">
      <div className="flex flex-1 flex-col">
        <label htmlFor="ciphertext-field" className={FIELD_LABEL}>
          {t.ciphertextLabel}
        </label>
        <textarea
          id="ciphertext-field"
          value={encryptedInputText}
          onChange={(e) => setEncryptedInputText(e.currentTarget.value)}
          placeholder={t.ciphertextPlace}
          spellCheck={false}
          className={`${TEXT_FIELD} text-xs`}
        />
      </div>
      {decryptedOutput !== '' && (
        <section className={`${RESULT_AREA} gap-2 border-l-4 border-l-cyan-500`}>
          <div className="flex flex-wrap items-center justify-between gap-2">
            <h2 className={RESULT_TITLE}>
              <CircleCheck size={16} aria-hidden="true" />
              {t.decryptSuccess}
            </h2>
            <SmallButton onClick={() => copyToClipboard(decryptedOutput, true)}>
              {isCopiedDecrypted ? (
                <>
                  <Check size={14} aria-hidden="true" className="text-cyan-400" />
                  {t.copiedLabel}
                </>
              ) : (
                <>
                  <Copy size={14} aria-hidden="true" />
                  {t.copyPlain}
                </>
              )}
            </SmallButton>
          </div>
          <div
            tabIndex={0}
            role="region"
            aria-label={t.decryptSuccess}
            className="max-h-48 overflow-y-auto rounded-lg border border-white/5 bg-slate-950 p-3 font-sans text-sm break-words whitespace-pre-wrap text-slate-200"
          >
            {decryptedOutput}
          </div>
        </section>
      )}
    </div>
  );
}
