import { cleanup, createEvent, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { en } from '../i18n';
import { InputField, LARGE_PASTE } from './TextParts';

afterEach(cleanup);

/** The plaintext field over a workspace text the test sets; `setInput` records what it reports. */
function renderField(value: string) {
  const setInput = vi.fn();
  const view = render(
    <InputField module="text-encrypt" value={value} actions={{ setInput }} t={en} />,
  );
  const field = screen.getByLabelText<HTMLTextAreaElement>('Plaintext to Encrypt');
  const show = (next: string) =>
    view.rerender(<InputField module="text-encrypt" value={next} actions={{ setInput }} t={en} />);
  return { field, setInput, show };
}

/** Edits the field as typing would: its text changes, the caret stays at `caret`. */
function edit(field: HTMLTextAreaElement, text: string, caret: number) {
  fireEvent.change(field, { target: { value: text } });
  field.setSelectionRange(caret, caret);
}

describe('text input field', () => {
  it.each([
    ['empty', ''],
    ['a text', 'hello'],
    ['a large text', 'x'.repeat(1 << 20)],
  ])('shows the workspace text it starts with: %s', (_, text) => {
    expect(renderField(text).field.value).toBe(text);
  });

  it('reports each edit and leaves the field alone when the workspace hands the text back', () => {
    const { field, setInput, show } = renderField('');
    edit(field, 'abcd', 2);
    expect(setInput).toHaveBeenLastCalledWith('text-encrypt', 'abcd');
    show(setInput.mock.lastCall![1]);
    // A write would have moved the caret to the end (and dropped the undo history).
    expect([field.value, field.selectionStart]).toEqual(['abcd', 2]);
  });

  it.each([
    ['a reset', 'typed', ''],
    ['an imported text', 'typed', 'from a file'],
    ['the text the field held before a reset', 'typed', '', 'typed'],
  ])('shows the text the workspace sets: %s', (_, typed, ...workspace) => {
    const { field, setInput, show } = renderField('');
    edit(field, typed, 1);
    show(setInput.mock.lastCall![1]);
    for (const text of workspace) {
      show(text);
      expect(field.value).toBe(text);
    }
  });

  it.each([
    ['a large text', 'y'.repeat(LARGE_PASTE), true],
    ['a large text with line ends', 'line\n'.repeat(LARGE_PASTE / 5 + 1), true],
    ['a text one character short of large', 'y'.repeat(LARGE_PASTE - 1), false],
  ])('pastes %s over the selection', (_, pasted, taken) => {
    pastes(pasted, taken, pasted);
  });

  it('pastes a large text with CR LF line ends as the field keeps line ends', () => {
    const lines = 'line\n'.repeat(LARGE_PASTE / 5 + 1);
    pastes(lines.replaceAll('\n', '\r\n'), true, lines);
  });
});

/** Pastes `pasted` over the middle two characters of a typed text and checks what the field shows. */
function pastes(pasted: string, taken: boolean, shown: string) {
  const { field, setInput } = renderField('');
  edit(field, 'ab--cd', 2);
  field.setSelectionRange(2, 4);
  const paste = createEvent.paste(field, { clipboardData: { getData: () => pasted } });
  fireEvent(field, paste);
  // A smaller paste is left to the editor, whose change event reports it.
  expect(paste.defaultPrevented).toBe(taken);
  if (!taken) return;
  const text = `ab${shown}cd`;
  expect([field.value, field.selectionStart, field.selectionEnd]).toEqual([
    text,
    2 + shown.length,
    2 + shown.length,
  ]);
  expect(document.activeElement).toBe(field);
  expect(setInput).toHaveBeenLastCalledWith('text-encrypt', text);
}
