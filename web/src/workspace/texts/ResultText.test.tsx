import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { BLOCK_LINE_SHOWN, CUT_MARK, TEXT_SHOWN } from './shortenLines';
import { ResultText } from './TextParts';

afterEach(cleanup);

const payload = 'ab'.repeat(BLOCK_LINE_SHOWN);
const BLOCK = ['-----BEGIN-----', 'Salt: 00', '', payload, '-----END-----'].join('\n');
const PLAIN = 'x'.repeat(TEXT_SHOWN) + 'the end';

function renderResult(kind: 'block' | 'plaintext', text: string) {
  render(
    <div>
      <p>before</p>
      <ResultText kind={kind} label="Result" text={text} shortenedNote="shortened" />
      <p>after</p>
    </div>,
  );
  const region = screen.getByRole('region', { name: 'Result' });
  return { region, node: region.firstChild! };
}

/** Copies the current selection as Ctrl+C would; what was put on the clipboard, if anything. */
function copy(target: Element) {
  const put: Record<string, string> = {};
  const notCancelled = fireEvent.copy(target, {
    clipboardData: { setData: (type: string, data: string) => (put[type] = data) },
  });
  return { text: put['text/plain'], notCancelled };
}

function select(start: [Node, number], end: [Node, number]) {
  const range = document.createRange();
  range.setStart(...start);
  range.setEnd(...end);
  document.getSelection()!.removeAllRanges();
  document.getSelection()!.addRange(range);
}

describe('copying a shortened result', () => {
  it.each([
    ['block', BLOCK],
    ['plaintext', PLAIN],
  ] as const)('Ctrl+A in the %s selects it alone, and Ctrl+C copies all of it', (kind, text) => {
    const { region } = renderResult(kind, text);
    expect(region.textContent).toContain(CUT_MARK);
    fireEvent.keyDown(region, { key: 'a', ctrlKey: true });
    const selection = document.getSelection()!;
    expect(selection.toString()).toBe(region.textContent);
    expect(copy(region)).toEqual({ text, notCancelled: false });
  });

  it('a selection from inside the block across its cut line copies that part in full', () => {
    const { region, node } = renderResult('block', BLOCK);
    const shown = region.textContent!;
    select([node, shown.indexOf('Salt')], [node, shown.indexOf('-----END')]);
    expect(copy(region).text).toBe(`Salt: 00\n\n${payload}\n`);
  });

  it('a selection of the whole page keeps what is around the result', () => {
    const { region } = renderResult('plaintext', PLAIN);
    document.getSelection()!.selectAllChildren(document.body);
    const { text } = copy(region);
    expect(text).toMatch(/^before/);
    expect(text).toContain(PLAIN);
    expect(text).toMatch(/after$/);
    expect(text).not.toContain(CUT_MARK);
  });

  it('leaves a selection that takes in no cut to the browser', () => {
    const { region, node } = renderResult('block', BLOCK);
    select([node, 0], [node, 5]);
    expect(copy(region)).toEqual({ text: undefined, notCancelled: true });
  });

  it('leaves a result shown whole to the browser', () => {
    const { region } = renderResult('block', 'short block');
    fireEvent.keyDown(region, { key: 'a', ctrlKey: true });
    expect(document.getSelection()!.toString()).toBe('short block');
    expect(copy(region)).toEqual({ text: undefined, notCancelled: true });
  });
});
