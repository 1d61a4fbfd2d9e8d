import { useId, useRef, type ChangeEvent, type DragEvent } from 'react';
import { Trash2, type LucideIcon } from 'lucide-react';
import type { ChooserRef, FileInput } from '../state/types';

export type ZoneTone = 'cyan' | 'purple';

// Tailwind needs the class names spelled out, so each tone is a fixed table.
const looks: Record<ZoneTone, { empty: string; chosen: string; square: string; pill: string }> = {
  cyan: {
    empty: 'border-white/10 bg-slate-950/40 hover:border-cyan-500/40 hover:bg-slate-900/40',
    chosen: 'border-cyan-500/50 bg-cyan-950/10 glow-cyan',
    square: 'border-cyan-500/20 bg-cyan-950/40 text-cyan-400',
    pill: 'border-cyan-500/20 bg-cyan-950/40 text-cyan-400 glow-text-cyan',
  },
  purple: {
    empty: 'border-white/10 bg-slate-950/40 hover:border-purple-500/40 hover:bg-slate-900/40',
    chosen: 'border-purple-500/50 bg-purple-950/10 glow-purple',
    square: 'border-purple-500/20 bg-purple-950/40 text-purple-400',
    pill: 'border-purple-500/20 bg-purple-950/40 text-purple-400 glow-text-purple',
  },
};

export interface DropZoneProps {
  tone: ZoneTone;
  /** Id of the panel's label; it starts the accessible name of the zone's button. */
  labelId: string;
  chooserRef: ChooserRef;
  /** The chooser's type filter. Drops are never filtered. */
  accept: string;
  chooserLabel: string;
  file: FileInput | null;
  /** Open a chooser (the window's own, or the hidden one): a click or a key on the zone. */
  onOpen(): void;
  onDropFile(file: File): void;
  onChooseFile(file: File): void;
  onRemove(): void;
  emptyIcon: LucideIcon;
  emptyFirst: string;
  emptySecond: string;
  emptyPill: string;
  fileIcon: LucideIcon;
  /** The line under the chosen file's name. */
  summary: string;
  removeText: string;
}

/**
 * A dashed zone that takes a dropped file or opens a chooser when clicked anywhere.
 * The open control inside it is a real button, so the zone is reached with Tab and opened with
 * Enter or Space; the remove button sits beside it (never inside) and keeps its click to itself.
 */
export function DropZone(props: DropZoneProps) {
  const { tone, file, chooserRef } = props;
  const look = looks[tone];
  const contentId = useId();
  const zoneButton = useRef<HTMLButtonElement>(null);

  const acceptDrag = (event: DragEvent) => {
    // Without this the web view refuses the drop (or navigates to the file).
    event.preventDefault();
  };

  const onDrop = (event: DragEvent) => {
    event.preventDefault();
    const first = event.dataTransfer?.files?.[0];
    if (first) props.onDropFile(first);
  };

  const onChange = (event: ChangeEvent<HTMLInputElement>) => {
    const first = event.currentTarget.files?.[0];
    if (first) props.onChooseFile(first);
  };

  const EmptyIcon = props.emptyIcon;
  const FileIcon = props.fileIcon;

  return (
    <>
      <input
        ref={chooserRef}
        type="file"
        accept={props.accept}
        className="hidden"
        tabIndex={-1}
        aria-label={props.chooserLabel}
        onChange={onChange}
      />
      <div
        data-testid={`drop-zone-${tone}`}
        className={`flex cursor-pointer flex-col items-center justify-center rounded-2xl border-2 border-dashed p-10 text-center transition-all duration-150 ${file ? look.chosen : look.empty}`}
        onClick={props.onOpen}
        onDragEnter={acceptDrag}
        onDragOver={acceptDrag}
        onDrop={onDrop}
      >
        <button
          ref={zoneButton}
          type="button"
          aria-labelledby={`${props.labelId} ${contentId}`}
          className="flex cursor-pointer flex-col items-center rounded-xl text-center outline-offset-8 focus-visible:outline-2 focus-visible:outline-cyan-400"
        >
          {file ? (
            <span id={contentId} className="flex flex-col items-center gap-3">
              <span
                className={`flex h-12 w-12 items-center justify-center rounded-xl border ${look.square}`}
              >
                <FileIcon size={24} className="animate-pulse" aria-hidden="true" />
              </span>
              <span className="flex flex-col items-center">
                <span className="text-sm font-bold break-all text-slate-200">{file.name}</span>
                <span className="mt-1 text-xs text-slate-400">{props.summary}</span>
              </span>
            </span>
          ) : (
            <span id={contentId} className="flex flex-col items-center gap-4">
              <span className="flex h-14 w-14 items-center justify-center rounded-full border border-white/5 bg-slate-900">
                <EmptyIcon size={28} className="text-slate-500" aria-hidden="true" />
              </span>
              <span className="flex flex-col items-center">
                <span className="text-sm font-bold text-slate-300">{props.emptyFirst}</span>
                <span className="mt-1 text-xs text-slate-500">{props.emptySecond}</span>
              </span>
              <span
                className={`rounded-full border px-2.5 py-1 font-display text-[10px] font-semibold ${look.pill}`}
              >
                {props.emptyPill}
              </span>
            </span>
          )}
        </button>
        {file && (
          <button
            type="button"
            className="mt-5 inline-flex cursor-pointer items-center gap-1.5 rounded-sm font-display text-xs font-semibold text-red-400 transition-colors hover:text-red-300 focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-red-400"
            onClick={(event) => {
              // The zone behind would open the chooser otherwise.
              event.stopPropagation();
              props.onRemove();
              // This button goes with the file: the focus stays in the zone, not nowhere.
              zoneButton.current?.focus();
            }}
          >
            <Trash2 size={14} aria-hidden="true" />
            {props.removeText}
          </button>
        )}
      </div>
    </>
  );
}
