import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { en, es } from '../i18n';
import { freshModule } from '../state/modules';
import { TextEncryptPanel } from './TextEncryptPanel';

afterEach(cleanup);

function renderPanel(text: string, t = en) {
  render(
    <TextEncryptPanel
      module={{ ...freshModule('text-encrypt'), input: text }}
      actions={{ setInput: () => {}, copyToClipboard: () => {}, downloadTextAsFile: () => {} }}
      t={t}
    />,
  );
}

describe('character counter', () => {
  it.each([
    ['empty', '', 0],
    ['one emoji (two UTF-16 units)', '😀', 2],
    ['three lines', 'a\nb\nc', 5],
    ['untrimmed spaces', '  a  ', 5],
    ['combining mark', 'e\u0301', 2],
  ])('%s: %j counts %i', (_case, text, count) => {
    renderPanel(text);
    expect(screen.getByText(`Characters: ${count}`)).toBeInTheDocument();
    expect(screen.getByText('Algorithm: AES-GCM-256')).toBeInTheDocument();
  });

  it('reads Spanish with the Spanish catalogue', () => {
    renderPanel('hola', es);
    expect(screen.getByText('Caracteres: 4')).toBeInTheDocument();
    expect(screen.getByText('Algoritmo: AES-GCM-256')).toBeInTheDocument();
  });
});
