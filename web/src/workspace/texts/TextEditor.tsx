// The editor behind the text modules' input fields. A text area lays its whole text out again from
// the edit point on every key, so with a large text in it each key holds the page, the longer the
// nearer the edit is to the start (figures: bench/). This editor keeps the text in blocks of lines and draws only
// the lines in view (and only the part in view of a very long line), so a key costs the same
// whatever the field holds.
import { history, historyKeymap, insertNewline, redo, standardKeymap } from '@codemirror/commands';
import { Compartment, EditorSelection, EditorState } from '@codemirror/state';
import { EditorView, keymap, placeholder as placeholderText } from '@codemirror/view';
import { useLayoutEffect, useRef } from 'react';
import { caretOutWhileRedrawing } from './editorCaret';
import './TextEditor.css';

export interface TextEditorProps {
  /** The id of the editable element, the one with the role of a multi-line text box. */
  id: string;
  /** The id of the element that names the field. */
  labelledBy: string;
  placeholder: string;
  /**
   * The workspace's text. Only a text that differs from what the field last reported (a reset, an
   * imported file) is written into it: a write drops the caret and the undo history.
   */
  value: string;
  onChange(text: string): void;
  className?: string;
}

/** Element of the editable part, which answers `value` with the field's whole text. */
export type TextEditorElement = HTMLElement & { readonly value: string };

/** Home as in a text area: the start of the line as shown, never the end of its indentation. */
function toLineStart(view: EditorView, extend: boolean): boolean {
  const { selection } = view.state;
  const moved = EditorSelection.create(
    selection.ranges.map((range) => {
      const start = view.moveToLineBoundary(range, false, true);
      return extend ? EditorSelection.range(range.anchor, start.head) : start;
    }),
    selection.mainIndex,
  );
  if (!moved.eq(selection))
    view.dispatch({ selection: moved, scrollIntoView: true, userEvent: 'select' });
  return true;
}

// The keys of a text field: moving, selecting, deleting, undo and redo. Enter and Shift+Enter put
// in a bare line break (the code editors' copy the line's indentation, eat the spaces after the
// caret and open brackets), and Home goes to the line's start. Redo is bound on every platform:
// the history's own binding of Ctrl+Shift+Z depends on the platform the browser names, and a key
// left to the browser runs its own redo, which knows only the letters it typed itself. Tab is
// left to move the focus.
const keys = keymap.of([
  { key: 'Enter', run: insertNewline, shift: insertNewline },
  {
    key: 'Home',
    run: (view) => toLineStart(view, false),
    shift: (view) => toLineStart(view, true),
    preventDefault: true,
  },
  { key: 'Mod-y', run: redo, preventDefault: true },
  { key: 'Mod-Shift-z', run: redo, preventDefault: true },
  ...standardKeymap,
  ...historyKeymap,
]);

/** The editor with the two writes the field makes from outside. */
type FieldView = EditorView & {
  showPlaceholder(text: string): void;
  replaceText(text: string): void;
};

export function TextEditor({
  id,
  labelledBy,
  placeholder,
  value,
  onChange,
  className,
}: TextEditorProps) {
  const box = useRef<HTMLDivElement>(null);
  const view = useRef<FieldView | null>(null);
  const report = useRef(onChange);
  const shownPlaceholder = useRef(placeholder);
  /** The text the field holds as far as the workspace knows: what it last reported or was given. */
  const held = useRef<string | null>(null);

  useLayoutEffect(() => {
    report.current = onChange;
  });

  // The editor lives as long as the field; its ids never change.
  useLayoutEffect(() => {
    const placeholderSlot = new Compartment();
    // The workspace hears of edits once the frame showing them has been painted, all the edits
    // of a frame at once: what it draws from the text (the counter, the buttons) then goes into
    // the next frame instead of holding back the one that shows the key. Leaving the field, and
    // the field going, hand the text over at once, so that no button acts on an older text.
    let pending = false;
    const flush = () => {
      if (!pending) return;
      pending = false;
      held.current = editor.state.doc.toString();
      report.current(held.current);
    };
    const afterPaint = () => requestAnimationFrame(() => setTimeout(flush));
    const stateOf = (doc: string) =>
      EditorState.create({
        doc,
        extensions: [
          history(),
          keys,
          caretOutWhileRedrawing,
          EditorView.lineWrapping,
          placeholderSlot.of(placeholderText(shownPlaceholder.current)),
          EditorView.contentAttributes.of({
            id,
            'aria-labelledby': labelledBy,
            // Editable text is in the focus order anyway; saying so lets checkers see that the
            // scrolling box around it is reachable from the keyboard.
            tabindex: '0',
            spellcheck: 'false',
            autocorrect: 'off',
            autocapitalize: 'off',
            translate: 'no',
          }),
          EditorView.updateListener.of((update) => {
            if (!update.docChanged || pending) return;
            pending = true;
            afterPaint();
          }),
          EditorView.domEventHandlers({ blur: flush }),
        ],
      });
    held.current = value;
    const editor = new EditorView({ parent: box.current!, state: stateOf(value) });
    Object.defineProperty(editor.contentDOM, 'value', { get: () => editor.state.doc.toString() });
    view.current = Object.assign(editor, {
      showPlaceholder: (text: string) =>
        editor.dispatch({ effects: placeholderSlot.reconfigure(placeholderText(text)) }),
      // A new state, as a text area's new value: the caret at the start, no undo history. An
      // edit not yet handed over is dropped with the text it was made in.
      replaceText: (text: string) => {
        pending = false;
        editor.setState(stateOf(text));
      },
    });
    return () => {
      flush();
      editor.destroy();
      view.current = null;
    };
    // The text at the start only: later texts are written by the effect below.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [id, labelledBy]);

  useLayoutEffect(() => {
    if (shownPlaceholder.current === placeholder) return;
    shownPlaceholder.current = placeholder;
    view.current?.showPlaceholder(placeholder);
  }, [placeholder]);

  useLayoutEffect(() => {
    const editor = view.current;
    // What the field reported comes back as the very same string: the check costs nothing.
    if (!editor || value === held.current) return;
    held.current = value;
    if (editor.state.doc.toString() !== value) editor.replaceText(value);
  }, [value]);

  // The first screen is markup drawn before the script runs, with no editor in it: it shows the
  // placeholder as the editor will. The editor's own placeholder takes over once it is there.
  return (
    <div ref={box} className={className}>
      <div className="text-editor-waiting" aria-hidden="true">
        {placeholder}
      </div>
    </div>
  );
}
