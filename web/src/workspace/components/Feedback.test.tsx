import { act, cleanup, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { fakeEngine, renderWorkspace, restoreTimers, settleAnimations } from './testHarness';

vi.setConfig({ testTimeout: 60_000 });

afterEach(() => {
  cleanup();
  restoreTimers();
});

async function encrypt(user: ReturnType<typeof renderWorkspace>['user']) {
  await user.click(screen.getByLabelText('Plaintext to Encrypt'));
  await user.paste('secret');
  await user.click(screen.getByLabelText('Protection Password'));
  await user.paste('pw');
  await user.click(screen.getByRole('button', { name: /ENCRYPT CONTENT/ }));
  await act(() => vi.advanceTimersByTimeAsync(600));
}

const monitor = () =>
  screen.getByRole('heading', { name: /OPERATION STATUS MONITOR|MONITOR DE ESTADO/ })
    .parentElement!;

describe('feedback', () => {
  it('the monitor follows the status; its sentence is a polite live region in English', async () => {
    const { user } = renderWorkspace();
    expect(within(monitor()).getByText('Idle')).toBeInTheDocument();
    await encrypt(user);
    expect(within(monitor()).getByText('Secure Encryption')).toBeInTheDocument();
    const sentence = within(monitor()).getByText(
      'Text encrypted successfully. The block is mathematically armored.',
    );
    expect(sentence.closest('[aria-live]')).toHaveAttribute('aria-live', 'polite');

    await user.click(screen.getByRole('button', { name: 'ES' }));
    expect(within(monitor()).getByText('Cifrado Seguro')).toBeInTheDocument();
    expect(sentence).toHaveTextContent('The block is mathematically armored.');
  });

  it('copies with a copied look for two seconds, and announces a download notice', async () => {
    const { user } = renderWorkspace();
    await encrypt(user);
    // A region beside the button, there before the copy, is where COPIED! is announced.
    const beside = screen.getByRole('button', { name: /COPY CIPHERTEXT/ }).previousElementSibling!;
    expect(beside).toHaveAttribute('aria-live', 'polite');
    expect(beside).toBeEmptyDOMElement();
    await user.click(screen.getByRole('button', { name: /COPY CIPHERTEXT/ }));
    expect(screen.getByRole('button', { name: /COPIED!/ })).toBeInTheDocument();
    expect(beside.firstElementChild).toHaveTextContent('COPIED!');
    await act(() => vi.advanceTimersByTimeAsync(2000));
    expect(screen.getByRole('button', { name: /COPY CIPHERTEXT/ })).toBeInTheDocument();

    await user.click(screen.getByRole('button', { name: /DOWNLOAD \.TXT/ }));
    expect(screen.getByRole('status')).toHaveTextContent(
      'Descarga iniciada: helion-shield-secure-block.txt',
    );
    await act(() => vi.advanceTimersByTimeAsync(4000));
    expect(screen.getByRole('status')).toHaveTextContent('');
  });

  it('a refused copy and a failed save show no success text, and announce the failure', async () => {
    const { user } = renderWorkspace(fakeEngine(), {
      writeClipboard: () => Promise.reject(new Error('denied')),
      saveFile: () => {
        throw new Error('no room');
      },
    });
    await encrypt(user);
    await user.click(screen.getByRole('button', { name: /COPY CIPHERTEXT/ }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(screen.queryByRole('button', { name: /COPIED!/ })).toBeNull();
    expect(screen.getByRole('status')).toHaveTextContent(
      'Copy failed: the clipboard refused the text.',
    );

    await user.click(screen.getByRole('button', { name: /DOWNLOAD \.TXT/ }));
    expect(screen.getByRole('status')).toHaveTextContent(
      'Download failed: the file could not be saved.',
    );
    const log = screen.getByRole('log', { name: /Engine Logs Console/ });
    expect(within(log).queryByText(/Download started/)).toBeNull();
    expect(
      within(log).getByText('Download failed for file: helion-shield-secure-block.txt (no room)'),
    ).toBeInTheDocument();
  });

  // A screen reader in WebKit hears a node added to a live region, not text changed in place:
  // the regions exist before any outcome, each outcome adds one node, old nodes stay.
  it('each outcome adds one node to a region that was already there', async () => {
    const { user } = renderWorkspace(fakeEngine());
    const live = within(monitor()).getByText('Ready to process secure operations.').parentElement!;
    const notices = screen.getByRole('status');
    const log = screen.getByRole('log', { name: /Engine Logs Console/ });
    const firstEntry = within(log).getByRole('listitem');
    expect(live).toHaveAttribute('aria-live', 'polite');

    const sentences: string[] = [];
    const failOnce = async () => {
      await user.click(screen.getByRole('button', { name: /DECRYPT CONTENT/ }));
      await act(() => vi.advanceTimersByTimeAsync(600));
    };
    await encrypt(user);
    const added = live.lastElementChild!;
    sentences.push(added.textContent!);
    expect(within(monitor()).getByText(sentences[0])).toBe(added);
    expect(screen.getByRole('status')).toBe(notices);
    expect(screen.getByRole('log', { name: /Engine Logs Console/ })).toBe(log);
    // The first entry is the same node, now second.
    const items = within(log).getAllByRole('listitem');
    expect(items).toHaveLength(2);
    expect(items[1]).toBe(firstEntry);

    await user.click(screen.getByRole('button', { name: 'Decrypt Text' }));
    await settleAnimations(() => screen.queryAllByLabelText('Ciphertext to Decrypt').length > 0);
    await user.click(screen.getByLabelText('Ciphertext to Decrypt'));
    await user.paste('bm90IGEgYmxvY2s=');
    await user.click(screen.getByLabelText('Protection Password'));
    await user.paste('pw');
    await failOnce();
    const failure = live.lastElementChild!;
    expect(failure).not.toBe(added);
    // The same failure again is a new node again; the log keeps all its old nodes.
    const before = within(log).getAllByRole('listitem');
    await failOnce();
    expect(live.lastElementChild).not.toBe(failure);
    expect(live.lastElementChild).toHaveTextContent(failure.textContent!);
    const after = within(log).getAllByRole('listitem');
    expect(after).toHaveLength(before.length + 1);
    after.slice(1).forEach((item, i) => expect(item).toBe(before[i]));
  });

  it('the log clear button restarts the log with one entry in the current language', async () => {
    const { user } = renderWorkspace();
    await encrypt(user);
    await user.click(screen.getByRole('button', { name: 'ES' }));
    await user.click(screen.getByRole('button', { name: 'Limpiar registro' }));
    const log = screen.getByRole('log', { name: /Consola de Logs del Motor/ });
    expect(within(log).getAllByRole('listitem')).toHaveLength(1);
    expect(within(log).getByText('Registro de actividad limpiado localmente.')).toBeInTheDocument();
  });
});
