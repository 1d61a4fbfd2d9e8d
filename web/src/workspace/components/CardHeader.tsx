import { Download } from 'lucide-react';
import type { ReactNode } from 'react';
import type { ModuleId, TextCatalogue, TextKey } from '../state/types';

export interface CardHeaderProps {
  activeTab: ModuleId;
  t: TextCatalogue;
  resetTextEncrypt: () => void;
  resetTextDecrypt: () => void;
  resetFileEncrypt: () => void;
  resetFileDecrypt: () => void;
  /** Opens the hidden `.txt` chooser of the text-decrypt module. */
  openTextImport: () => void;
}

const TITLES: Record<ModuleId, { title: TextKey; subtitle: TextKey }> = {
  'text-encrypt': { title: 'encryptText', subtitle: 'textEncryptSub' },
  'text-decrypt': { title: 'decryptText', subtitle: 'textDecryptSub' },
  'file-encrypt': { title: 'encryptFile', subtitle: 'fileEncryptSub' },
  'file-decrypt': { title: 'decryptFile', subtitle: 'fileDecryptSub' },
  technical: { title: 'cryptoAudit', subtitle: 'techSub' },
};

const BUTTON =
  'flex items-center gap-1.5 rounded-lg border px-3 py-1.5 font-display text-xs font-semibold transition-all duration-200';
const CYAN = `${BUTTON} border-cyan-500/30 bg-cyan-500/10 text-cyan-300 hover:bg-cyan-500/25 hover:glow-cyan`;
const PURPLE = `${BUTTON} border-purple-500/30 bg-purple-500/10 text-purple-300 hover:bg-purple-500/25 hover:glow-purple`;

function HeaderButton({
  look,
  onClick,
  children,
}: {
  look: string;
  onClick: () => void;
  children: ReactNode;
}) {
  return (
    <button type="button" onClick={onClick} className={look}>
      {children}
    </button>
  );
}

export function CardHeader(props: CardHeaderProps) {
  const { activeTab, t } = props;
  const { title, subtitle } = TITLES[activeTab];
  return (
    <header className="flex flex-col gap-4 border-b border-white/5 bg-white/2 p-6 sm:flex-row sm:items-center sm:justify-between">
      <div className="min-w-0">
        <h1 className="font-display text-lg font-bold tracking-wide text-cyan-400 uppercase glow-text-cyan">
          {t[title]}
        </h1>
        <p className="mt-1 text-xs text-slate-400">{t[subtitle]}</p>
      </div>
      <HeaderActions {...props} />
    </header>
  );
}

function HeaderActions({
  activeTab,
  t,
  resetTextEncrypt,
  resetTextDecrypt,
  resetFileEncrypt,
  resetFileDecrypt,
  openTextImport,
}: CardHeaderProps) {
  let actions: ReactNode = null;
  switch (activeTab) {
    case 'text-encrypt':
      actions = (
        <HeaderButton look={PURPLE} onClick={resetTextEncrypt}>
          {t.clearAll}
        </HeaderButton>
      );
      break;
    case 'text-decrypt':
      actions = (
        <>
          <HeaderButton look={CYAN} onClick={openTextImport}>
            <Download size={14} aria-hidden="true" />
            {t.importTxt}
          </HeaderButton>
          <HeaderButton look={PURPLE} onClick={resetTextDecrypt}>
            {t.clear}
          </HeaderButton>
        </>
      );
      break;
    case 'file-encrypt':
      actions = (
        <HeaderButton look={PURPLE} onClick={resetFileEncrypt}>
          {t.reset}
        </HeaderButton>
      );
      break;
    case 'file-decrypt':
      actions = (
        <HeaderButton look={PURPLE} onClick={resetFileDecrypt}>
          {t.reset}
        </HeaderButton>
      );
      break;
    case 'technical':
      return null;
  }
  return <div className="flex shrink-0 items-center gap-2">{actions}</div>;
}
