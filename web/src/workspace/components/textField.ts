// The look shared by the plaintext and ciphertext fields.
export const TEXT_FIELD =
  'w-full flex-1 min-h-[220px] resize-none rounded-xl border border-white/10 bg-slate-950/60 p-4 font-mono leading-relaxed text-slate-100 shadow-inner transition placeholder:text-slate-600 focus:border-cyan-500/50 focus:ring-1 focus:ring-cyan-500/30 focus:outline-none';

export const FIELD_LABEL =
  'mb-2 block font-display text-[10px] font-bold tracking-wide text-cyan-400 uppercase';

export const RESULT_AREA =
  'rounded-xl border border-cyan-500/30 bg-cyan-950/20 p-4 glow-cyan flex flex-col';

export const RESULT_TITLE =
  'flex items-center gap-2 font-display text-xs font-bold text-cyan-400 glow-text-cyan';
