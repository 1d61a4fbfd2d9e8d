import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { en } from '../i18n';
import { InputField } from './TextParts';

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
});
