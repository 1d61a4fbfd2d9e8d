// The parts the plaintext and ciphertext panels share: the input field, the result's title and
// its small buttons.
import { Check, CircleCheck, Copy } from 'lucide-react';
import { useEffect, useMemo, useRef, type KeyboardEvent, type ReactNode } from 'react';
import type { TextCatalogue, TextKey, TextModuleId, WorkspaceActions } from '../state/types';
import {
  BLOCK_LINE_SHOWN,
  headOf,
  shortenLines,
  TEXT_SHOWN,
  textBetween,
  type Shortened,
} from './shortenLines';
import { TextEditor } from './TextEditor';

// The editor fills the box and scrolls inside it.
const TEXT_FIELD =
  'relative w-full flex-1 min-h-[220px] overflow-hidden rounded-xl border border-white/10 bg-slate-950/60 font-mono leading-relaxed text-slate-100 shadow-inner transition focus-within:border-cyan-500/50 focus-within:ring-1 focus-within:ring-cyan-500/30';

const FIELD_LABEL =
  'mb-2 block font-display text-[10px] font-bold tracking-wide text-cyan-400 uppercase';

export const RESULT_AREA =
  'rounded-xl border border-cyan-500/30 bg-cyan-950/20 p-4 glow-cyan flex flex-col';

const RESULT_TITLE =
  'flex items-center gap-2 font-display text-xs font-bold text-cyan-400 glow-text-cyan';

/** Each text module's field: its element id, label, placeholder and text size. */
const FIELDS: Record<
  TextModuleId,
  { id: string; label: TextKey; placeholder: TextKey; textSize: string }
> = {
  'text-encrypt': {
    id: 'plaintext-field',
    label: 'plaintextLabel',
    placeholder: 'plaintextPlace',
    textSize: 'text-sm',
  },
  'text-decrypt': {
    id: 'ciphertext-field',
    label: 'ciphertextLabel',
    placeholder: 'ciphertextPlace',
    textSize: 'text-xs',
  },
};

export interface InputFieldProps {
  module: TextModuleId;
  value: string;
  actions: Pick<WorkspaceActions, 'setInput'>;
  t: TextCatalogue;
  /** What stands under the field. */
  children?: ReactNode;
}

/**
 * A text module's labelled input field; it fills the panel's height. The field keeps its own text
 * as the user edits it and hands each change to the workspace; only a text that comes from the
 * workspace (a reset, an imported file) is written into it.
 */
export function InputField({ module, value, actions, t, children }: InputFieldProps) {
  const field = FIELDS[module];
  const labelId = `${field.id}-label`;
  return (
    <div className="flex flex-1 flex-col">
      {/* Names the field; a click on it goes to the field, as a label's does. */}
      <span
        id={labelId}
        className={FIELD_LABEL}
        onClick={() => document.getElementById(field.id)?.focus()}
      >
        {t[field.label]}
      </span>
      <TextEditor
        id={field.id}
        labelledBy={labelId}
        placeholder={t[field.placeholder]}
        value={value}
        onChange={(text) => actions.setInput(module, text)}
        className={`${TEXT_FIELD} ${field.textSize}`}
      />
      {children}
    </div>
  );
}

/** The check mark and the success title of a result area. */
export function ResultTitle({ children }: { children: ReactNode }) {
  return (
    <h2 className={RESULT_TITLE}>
      <CircleCheck size={16} aria-hidden="true" />
      {children}
    </h2>
  );
}

/**
 * A result as a scrollable region named by its title. The armored block is shown as stored: its
 * lines never wrap, long ones scroll. The restored plaintext wraps. What is too long to lay out
 * at once (a block line, a long text) shows its head, with a note under it; the result's buttons
 * always carry all of it, and so does a copy of a selection that takes in a cut (a block pasted
 * with a cut line in it could never be opened). Ctrl+A in the region selects the result alone.
 */
export function ResultText({
  kind,
  label,
  text,
  shortenedNote,
}: {
  kind: 'block' | 'plaintext';
  label: string;
  text: string;
  /** Said under a result that is shown shortened. */
  shortenedNote: string;
}) {
  const regionRef = useRef<HTMLElement | null>(null);
  const shortened = useMemo(
    () => (kind === 'block' ? shortenLines(text, BLOCK_LINE_SHOWN) : headOf(text, TEXT_SHOWN)),
    [kind, text],
  );
  useCopyOfWholeText(regionRef, text, shortened);
  const region = {
    tabIndex: 0,
    role: 'region',
    'aria-label': label,
    onKeyDown: selectAllOfRegion,
  } as const;
  return (
    <>
      {kind === 'block' ? (
        <pre
          {...region}
          ref={(node) => {
            regionRef.current = node;
          }}
          className="scrollbar-thin max-h-36 overflow-auto rounded-lg border border-white/5 bg-slate-950 p-3 font-mono text-[10px] whitespace-pre text-cyan-300"
        >
          {shortened.shown}
        </pre>
      ) : (
        <div
          {...region}
          ref={(node) => {
            regionRef.current = node;
          }}
          className="max-h-48 overflow-y-auto rounded-lg border border-white/5 bg-slate-950 p-3 font-sans text-sm break-words whitespace-pre-wrap text-slate-200"
        >
          {shortened.shown}
        </div>
      )}
      {shortened.shortened && (
        <p className="font-mono text-[10px] text-slate-400">{shortenedNote}</p>
      )}
    </>
  );
}

/** Ctrl+A (Cmd+A) inside a result selects that result, not the whole page. */
function selectAllOfRegion(event: KeyboardEvent<HTMLElement>) {
  if (!(event.ctrlKey || event.metaKey) || event.altKey || event.key.toLowerCase() !== 'a') return;
  event.preventDefault();
  document.getSelection()?.selectAllChildren(event.currentTarget);
}

/** Characters of `region`'s text before the point (`node`, `offset`) inside it. */
function offsetIn(region: Node, node: Node, offset: number): number {
  const before = document.createRange();
  before.selectNodeContents(region);
  before.setEnd(node, offset);
  return before.toString().length;
}

/**
 * While `region` shows `text` shortened, a copy whose selection takes in a cut mark puts on the
 * clipboard what the selection stands for: the shown characters, and in place of each cut mark
 * all that it left out. Other copies are left to the browser.
 */
function useCopyOfWholeText(
  regionRef: { current: HTMLElement | null },
  text: string,
  { shown, cuts }: Shortened,
) {
  useEffect(() => {
    if (cuts.length === 0) return;
    const onCopy = (event: ClipboardEvent) => {
      const region = regionRef.current;
      const selection = document.getSelection();
      if (!region || !event.clipboardData || !selection || selection.rangeCount === 0) return;
      const range = selection.getRangeAt(0);
      if (!range.intersectsNode(region)) return;
      const { startContainer, startOffset, endContainer, endOffset } = range;
      const start = region.contains(startContainer)
        ? offsetIn(region, startContainer, startOffset)
        : 0;
      const end = region.contains(endContainer)
        ? offsetIn(region, endContainer, endOffset)
        : shown.length;
      if (!cuts.some((cut) => cut.at >= start && cut.at < end)) return;
      const whole = textBetween(text, cuts, start, end);
      // A selection reaching beyond the result keeps the rest of what it selected around it.
      const selected = selection.toString();
      const part = shown.slice(start, end);
      const inside = region.contains(startContainer) && region.contains(endContainer);
      const data = inside || !selected.includes(part) ? whole : selected.replace(part, () => whole);
      event.clipboardData.setData('text/plain', data);
      event.preventDefault();
    };
    document.addEventListener('copy', onCopy);
    return () => document.removeEventListener('copy', onCopy);
  }, [regionRef, text, shown, cuts]);
}

/** The small slate buttons of a result area (copy, save). */
export function SmallButton({ onClick, children }: { onClick: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      onClick={onClick}
      className="flex items-center gap-1 rounded-md border border-white/10 bg-slate-900 px-2.5 py-1 font-display text-xs font-semibold whitespace-nowrap text-slate-300 transition-colors hover:bg-slate-800 hover:text-slate-100"
    >
      {children}
    </button>
  );
}

/**
 * The copy button: its label, or the copied look for a while after a copy. It is as wide as the
 * wider of the two labels, so that the change moves nothing around it.
 */
export function CopyButton(props: {
  copied: boolean;
  label: string;
  copiedLabel: string;
  onClick(): void;
}) {
  const [shown, other] = props.copied
    ? [props.copiedLabel, props.label]
    : [props.label, props.copiedLabel];
  return (
    <>
      {/* WebKit does not signal the button's new name: the copied look also adds a line to a
          polite region beside it, for screen readers only. */}
      <div aria-live="polite" className="sr-only">
        {props.copied && <p>{props.copiedLabel}</p>}
      </div>
      <SmallButton onClick={props.onClick}>
        {props.copied ? (
          <Check size={14} aria-hidden="true" className="shrink-0 text-cyan-400" />
        ) : (
          <Copy size={14} aria-hidden="true" className="shrink-0" />
        )}
        <span className="label-reserve" data-reserve={other}>
          <span>{shown}</span>
        </span>
      </SmallButton>
    </>
  );
}
