import {
  Eye,
  EyeOff,
  FileKey,
  Lock,
  LockOpen,
  RefreshCw,
  Shield,
  type LucideIcon,
} from 'lucide-react';
import { isGraded, MODULES, type PrimaryIcon } from '../state/modules';
import type {
  ModuleState,
  PasswordAssessment,
  TextCatalogue,
  WorkingModuleId,
  WorkspaceActions,
} from '../state/types';
import { StrengthBox } from './StrengthBox';
import './BusySpinner.css';

export interface PasswordColumnProps {
  /** The module on screen, and its state. */
  id: WorkingModuleId;
  module: ModuleState;
  t: TextCatalogue;
  /** The module's enabling rule (enabling.ts). */
  canSubmit: boolean;
  /** The live grade; only the two encryption modules have one. */
  assessment: PasswordAssessment | null;
  actions: Pick<
    WorkspaceActions,
    'setPassword' | 'toggleShowPassword' | 'generatePassword' | 'submit'
  >;
}

/** The module's primary button, where the focus goes when the control that held it goes. */
export const PRIMARY_BUTTON_ID = 'module-primary';

const ICONS: Record<PrimaryIcon, LucideIcon> = {
  lock: Lock,
  'lock-open': LockOpen,
  shield: Shield,
  'file-key': FileKey,
};

// The button in the 320-pixel column holds 20 capitals at the widest letter spacing; a longer
// label ("DESCIFRAR Y DESCARGAR") is set a step tighter rather than wrapped or cut.
const LONG_LABEL = 20;

export function PasswordColumn({
  id,
  module,
  t,
  canSubmit,
  assessment,
  actions,
}: PasswordColumnProps) {
  const { password, showPassword, busy } = module;
  const primary = MODULES[id].primary;
  const Icon = busy ? RefreshCw : ICONS[primary.icon];
  // Busy texts show in capitals, the catalogue's "Processing..." too.
  const label = busy ? t[primary.busy].toUpperCase() : t[primary.idle];
  const fieldId = 'module-password';
  return (
    <div className="flex flex-1 flex-col justify-between gap-5">
      <div>
        <div>
          <label
            htmlFor={fieldId}
            className="mb-2 block font-display text-[10px] font-bold text-cyan-400 uppercase glow-text-cyan"
          >
            {t.passwordLabel}
          </label>
          <div className="relative">
            <input
              id={fieldId}
              type={showPassword ? 'text' : 'password'}
              value={password}
              onChange={(e) => actions.setPassword(id, e.currentTarget.value)}
              // Enter submits, as in a form, when the module's button would.
              onKeyDown={(e) => {
                if (e.key !== 'Enter' || e.nativeEvent.isComposing || !canSubmit) return;
                e.preventDefault();
                void actions.submit(id);
              }}
              placeholder={t.passwordPlace}
              autoComplete="off"
              autoCapitalize="off"
              autoCorrect="off"
              spellCheck={false}
              className="w-full rounded-lg border border-white/10 bg-slate-950/80 py-3 pr-10 pl-3 font-mono text-sm text-slate-100 shadow-inner transition focus:border-cyan-500/50 focus:ring-1 focus:ring-cyan-500/30 focus:outline-none"
            />
            <button
              type="button"
              onClick={() => actions.toggleShowPassword(id)}
              aria-label={showPassword ? t.hidePassword : t.showPassword}
              aria-controls={fieldId}
              className="absolute top-3.5 right-3 text-slate-500 transition-colors hover:text-slate-300"
            >
              {showPassword ? (
                <EyeOff size={16} aria-hidden="true" />
              ) : (
                <Eye size={16} aria-hidden="true" />
              )}
            </button>
          </div>
          {assessment && password !== '' && <StrengthBox assessment={assessment} t={t} />}
          {isGraded(id) && (
            <button
              type="button"
              onClick={() => actions.generatePassword(id)}
              className="mt-2 flex w-full items-center justify-center gap-1.5 rounded-lg border border-white/10 bg-slate-900 py-2 font-display text-xs font-bold text-slate-300 transition-colors hover:bg-slate-800"
            >
              <RefreshCw size={12} aria-hidden="true" className="text-slate-500" />
              {t.generatePassword}
            </button>
          )}
        </div>
        {/* While busy the button is only marked disabled: a disabled button would drop the
            focus of whoever pressed it to nowhere. */}
        <button
          id={PRIMARY_BUTTON_ID}
          type="button"
          onClick={() => {
            if (canSubmit) void actions.submit(id);
          }}
          disabled={!canSubmit && !busy}
          aria-disabled={busy || undefined}
          aria-busy={busy}
          className={`mt-2 flex w-full items-center justify-center gap-2 rounded-xl bg-cyan-500 py-3 font-display text-sm font-bold whitespace-nowrap ${LONG_LABEL < label.length ? 'tracking-wider' : 'tracking-widest'} text-slate-950 shadow-lg shadow-cyan-500/10 transition-all disabled:opacity-40 ${busy ? 'cursor-wait opacity-40' : 'active:enabled:scale-[0.98] enabled:hover:bg-cyan-400 enabled:hover:shadow-cyan-400/35'}`}
        >
          <Icon size={16} aria-hidden="true" className={busy ? 'shrink-0 busy-spin' : 'shrink-0'} />
          {label}
        </button>
      </div>
      <PrivacyBox t={t} />
    </div>
  );
}

function PrivacyBox({ t }: { t: TextCatalogue }) {
  return (
    <div className="rounded-xl border border-dashed border-white/5 bg-slate-950/60 p-3 text-center text-[10px] leading-relaxed text-slate-400 shadow-inner">
      <Shield size={16} aria-hidden="true" className="mx-auto mb-1.5 text-cyan-400" />
      <p className="font-display font-bold tracking-wide text-slate-200">{t.privacyTitle}</p>
      <p className="text-slate-500">{t.privacyText}</p>
    </div>
  );
}
