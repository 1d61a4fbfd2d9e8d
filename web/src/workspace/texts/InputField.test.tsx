import { EditorSelection } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { act, cleanup, createEvent, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { en, es } from '../i18n';
import { InputField } from './TextParts';
import type { TextEditorElement } from './TextEditor';

afterEach(cleanup);

/** The plaintext field over a workspace text the test sets; `setInput` records what it reports. */
function renderField(value: string) {
  const setInput = vi.fn();
  const view = render(
    <InputField module="text-encrypt" value={value} actions={{ setInput }} t={en} />,
  );
  const field = screen.getByRole<TextEditorElement>('textbox', { name: 'Plaintext to Encrypt' });
  const editor = EditorView.findFromDOM(field)!;
  const show = (next: string, t = en) =>
    view.rerender(<InputField module="text-encrypt" value={next} actions={{ setInput }} t={t} />);
  return { field, editor, setInput, show };
}

/** Replaces the whole text as typing would, and leaves the caret at `caret`. */
function edit(editor: EditorView, text: string, caret: number) {
  editor.dispatch({
    changes: { from: 0, to: editor.state.doc.length, insert: text },
    selection: EditorSelection.cursor(caret),
    userEvent: 'input.type',
  });
}

const caret = (editor: EditorView) => editor.state.selection.main.head;
/** Lets the frame showing the edits be painted: the field then hands its text over. */
const painted = () =>
  act(() => new Promise<void>((r) => requestAnimationFrame(() => setTimeout(r))));
const key = (field: HTMLElement, init: KeyboardEventInit) => fireEvent.keyDown(field, init);

describe('text input field', () => {
  it.each([
    ['empty', ''],
    ['a text', 'hello'],
    ['a large text in lines', 'the quick brown fox\n'.repeat(1 << 16)],
    ['a large text in one line', 'x'.repeat(1 << 20)],
  ])('holds the workspace text it starts with: %s', (_, text) => {
    expect(renderField(text).field.value).toBe(text);
  });

  it('is a named multi-line text box that a click on its name focuses', () => {
    const { field } = renderField('');
    expect(field).toHaveAttribute('aria-multiline', 'true');
    expect(field).toHaveAttribute('spellcheck', 'false');
    expect(field).toHaveAttribute('aria-placeholder', en.plaintextPlace);
    fireEvent.click(screen.getByText('Plaintext to Encrypt'));
    expect(document.activeElement).toBe(field);
  });

  it('speaks the language of the catalogue it is given', () => {
    const { show, setInput } = renderField('');
    show('', es);
    const field = screen.getByRole('textbox', { name: es.plaintextLabel });
    expect(field).toHaveAttribute('aria-placeholder', es.plaintextPlace);
    expect(setInput).not.toHaveBeenCalled();
  });

  it('hands the text over once the frame is painted, every edit of a frame at once', async () => {
    const { editor, setInput } = renderField('');
    edit(editor, 'ab', 2);
    edit(editor, 'abc', 3);
    expect(setInput).not.toHaveBeenCalled();
    await painted();
    expect(setInput.mock.calls).toEqual([['text-encrypt', 'abc']]);
  });

  it('hands an edit over at once when the field loses the focus or goes', () => {
    const { field, editor, setInput } = renderField('');
    field.focus();
    edit(editor, 'typed', 5);
    field.blur();
    expect(setInput.mock.calls).toEqual([['text-encrypt', 'typed']]);
    // An edit made while the field has no focus (a script's), then the field goes.
    edit(editor, 'typed more', 10);
    cleanup();
    expect(setInput).toHaveBeenLastCalledWith('text-encrypt', 'typed more');
  });

  it('drops an edit not yet handed over when the workspace sets a text', async () => {
    const { field, editor, setInput, show } = renderField('');
    edit(editor, 'typed', 5);
    await painted();
    show('typed');
    edit(editor, 'typed, then more before the reset', 30);
    show('');
    await painted();
    expect([field.value, setInput.mock.calls]).toEqual(['', [['text-encrypt', 'typed']]]);
  });

  it('reports each edit and leaves the field alone when the workspace hands the text back', async () => {
    const { field, editor, setInput, show } = renderField('');
    edit(editor, 'abcd', 2);
    await painted();
    expect(setInput).toHaveBeenLastCalledWith('text-encrypt', 'abcd');
    show(setInput.mock.lastCall![1]);
    // A write would have moved the caret to the start (and dropped the undo history).
    expect([field.value, caret(editor)]).toEqual(['abcd', 2]);
    key(field, { key: 'z', ctrlKey: true });
    expect(field.value).toBe('');
  });

  it.each([
    ['a reset', 'typed', ''],
    ['an imported text', 'typed', 'from a file'],
    ['the text the field held before a reset', 'typed', '', 'typed'],
  ])('shows the text the workspace sets: %s', async (_, typed, ...workspace) => {
    const { field, editor, setInput, show } = renderField('');
    edit(editor, typed, 1);
    await painted();
    show(setInput.mock.lastCall![1]);
    for (const text of workspace) {
      show(text);
      expect(field.value).toBe(text);
    }
    // A text from the workspace starts a new history: undo does not bring the typed text back.
    key(field, { key: 'z', ctrlKey: true });
    expect(field.value).toBe(workspace.at(-1));
    expect(setInput).toHaveBeenCalledTimes(1);
  });

  it('Enter puts in a bare line break, Tab leaves the field to the focus order', () => {
    const { field, editor } = renderField('');
    edit(editor, '    indented', 12);
    key(field, { key: 'Enter' });
    expect(field.value).toBe('    indented\n');
    const tab = createEvent.keyDown(field, { key: 'Tab' });
    fireEvent(field, tab);
    expect([tab.defaultPrevented, field.value]).toEqual([false, '    indented\n']);
  });

  // A text field's keys, not a code editor's: Shift+Enter is Enter, no indentation is copied or
  // spaces eaten, brackets are plain characters, and Home goes to the start of the line.
  it.each([
    ['Enter', { key: 'Enter' }, '    a   b', 6, '    a \n  b', 7],
    ['Shift+Enter', { key: 'Enter', shiftKey: true }, '    a   b', 6, '    a \n  b', 7],
    ['Shift+Enter between brackets', { key: 'Enter', shiftKey: true }, '{}', 1, '{\n}', 2],
    ['Home on an indented line', { key: 'Home' }, '    indented', 12, '    indented', 0],
    ['Home at its indentation', { key: 'Home' }, '    indented', 4, '    indented', 0],
  ])('%s acts as in a text area', (_, init, text, at, after, caretAfter) => {
    const { field, editor } = renderField('');
    edit(editor, text, at);
    key(field, init);
    expect([field.value, caret(editor)]).toEqual([after, caretAfter]);
  });

  it.each([
    ['Ctrl+Shift+Z', { key: 'Z', code: 'KeyZ', keyCode: 90, ctrlKey: true, shiftKey: true }],
    ['Ctrl+Y', { key: 'y', code: 'KeyY', keyCode: 89, ctrlKey: true }],
  ])('%s brings back all that undo took', (_, redo) => {
    const { field, editor } = renderField('');
    for (const [i, letter] of [...'hello world'].entries()) {
      editor.dispatch({
        changes: { from: i, insert: letter },
        selection: EditorSelection.cursor(i + 1),
        userEvent: 'input.type',
      });
    }
    key(field, { key: 'z', code: 'KeyZ', keyCode: 90, ctrlKey: true });
    expect(field.value).toBe('');
    const pressed = createEvent.keyDown(field, redo);
    fireEvent(field, pressed);
    // Handled here: the browser's own redo would put back what it alone typed.
    expect([field.value, pressed.defaultPrevented]).toEqual(['hello world', true]);
  });

  it.each([
    ['a large text', 'y'.repeat(1 << 20), 'y'.repeat(1 << 20)],
    ['a large text with CR LF line ends', 'line\r\n'.repeat(1 << 16), 'line\n'.repeat(1 << 16)],
  ])('pastes %s over the selection, and undo takes it back', async (_, pasted, shown) => {
    const { field, editor, setInput } = renderField('');
    edit(editor, 'ab--cd', 2);
    editor.dispatch({ selection: EditorSelection.range(2, 4) });
    const paste = createEvent.paste(field, { clipboardData: { getData: () => pasted } });
    fireEvent(field, paste);
    const text = `ab${shown}cd`;
    expect([field.value, caret(editor)]).toEqual([text, 2 + shown.length]);
    await painted();
    expect(setInput).toHaveBeenLastCalledWith('text-encrypt', text);
    key(field, { key: 'z', ctrlKey: true });
    expect(field.value).toBe('ab--cd');
  });
});
