import { Check, CircleCheck, Copy, Download } from 'lucide-react';
import type { TextCatalogue } from '../state/types';
import { SmallButton } from './SmallButton';
import { FIELD_LABEL, RESULT_AREA, RESULT_TITLE, TEXT_FIELD } from './textField';

export interface TextEncryptPanelProps {
  plainTextToEncrypt: string;
  setPlainTextToEncrypt: (text: string) => void;
  encryptedOutput: string;
  isCopiedText: boolean;
  copyToClipboard: (text: string, restored: boolean) => void;
  downloadTextAsFile: (text: string) => void;
  t: TextCatalogue;
}

export function TextEncryptPanel({
  plainTextToEncrypt,
  setPlainTextToEncrypt,
  encryptedOutput,
  isCopiedText,
  copyToClipboard,
  downloadTextAsFile,
  t,
}: TextEncryptPanelProps) {
  return (
    <div className="flex flex-1 flex-col gap-4">
      <div className="flex flex-1 flex-col">
        <label htmlFor="plaintext-field" className={FIELD_LABEL}>
          {t.plaintextLabel}
        </label>
        <textarea
          id="plaintext-field"
          value={plainTextToEncrypt}
          onChange={(e) => setPlainTextToEncrypt(e.currentTarget.value)}
          placeholder={t.plaintextPlace}
          spellCheck={false}
          className={`${TEXT_FIELD} text-sm`}
        />
        <div className="mt-1.5 flex justify-between gap-2 font-mono text-[10px] text-slate-400">
          {/* JavaScript string length: UTF-16 code units, nothing trimmed. */}
          <span>
            {t.characters}: {plainTextToEncrypt.length}
          </span>
          <span>{t.algorithm}: AES-GCM-256</span>
        </div>
      </div>
      {encryptedOutput !== '' && (
        <section className={`${RESULT_AREA} gap-3`}>
          <div className="flex flex-wrap items-center justify-between gap-2">
            <h2 className={RESULT_TITLE}>
              <CircleCheck size={16} aria-hidden="true" />
              {t.encryptSuccess}
            </h2>
            <div className="flex gap-2">
              <SmallButton onClick={() => copyToClipboard(encryptedOutput, false)}>
                {isCopiedText ? (
                  <>
                    <Check size={14} aria-hidden="true" className="text-cyan-400" />
                    {t.copiedLabel}
                  </>
                ) : (
                  <>
                    <Copy size={14} aria-hidden="true" />
                    {t.copyCipher}
                  </>
                )}
              </SmallButton>
              <SmallButton onClick={() => downloadTextAsFile(encryptedOutput)}>
                <Download size={14} aria-hidden="true" />
                {t.downloadTxt}
              </SmallButton>
            </div>
          </div>
          {/* The block is shown exactly as stored: its lines never wrap, long ones scroll. */}
          <pre
            tabIndex={0}
            role="region"
            aria-label={t.encryptSuccess}
            className="scrollbar-thin max-h-36 overflow-auto rounded-lg border border-white/5 bg-slate-950 p-3 font-mono text-[10px] whitespace-pre text-cyan-300"
          >
            {encryptedOutput}
          </pre>
        </section>
      )}
    </div>
  );
}
