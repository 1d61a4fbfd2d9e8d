import { act, cleanup, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { fakeEngine, renderWorkspace, restoreTimers, settleAnimations } from './testHarness';

afterEach(() => {
  cleanup();
  restoreTimers();
});

type User = ReturnType<typeof renderWorkspace>['user'];
const primary = (name: RegExp) => screen.getByRole('button', { name });
const password = () => screen.getByLabelText('Protection Password');

// The whole screen re-renders on every keystroke; on a loaded machine that takes a while.
vi.setConfig({ testTimeout: 60_000 });

async function enter(
  user: ReturnType<typeof renderWorkspace>['user'],
  field: HTMLElement,
  text: string,
) {
  await user.click(field);
  await user.paste(text);
}

const PANEL_FIELD: Record<string, string> = {
  'Encrypt Text': 'Plaintext to Encrypt',
  'Decrypt Text': 'Ciphertext to Decrypt',
  'Encrypt File': 'Select a File to Encrypt',
  'Decrypt File': 'Select Crypt File (.hshield)',
};

async function goTo(user: ReturnType<typeof renderWorkspace>['user'], module: string) {
  await user.click(screen.getByRole('button', { name: module }));
  // The panel on screen leaves before the next one enters.
  await settleAnimations(() => screen.queryAllByText(PANEL_FIELD[module]).length > 0);
}

describe('primary button enabling', () => {
  it.each([
    ['no text, no password', '', '', false],
    ['text but no password', 'secret', '', false],
    [
      'only white space (tab, line feeds, no-break space, U+2028, U+3000)',
      '\t \n\u00a0\u2028\u3000\n',
      'pw',
      false,
    ],
    ['text and a password of one space', 'secret', ' ', true],
    ['text surrounded by white space', '  secret \n', 'pw', true],
  ])('text-encrypt with %s', async (_case, text, pass, enabled) => {
    const { user } = renderWorkspace();
    const field = screen.getByLabelText('Plaintext to Encrypt');
    if (text) await enter(user, field, text);
    if (pass) await user.type(password(), pass);
    const button = primary(/ENCRYPT CONTENT/);
    if (enabled) expect(button).toBeEnabled();
    else expect(button).toBeDisabled();
  });

  // While busy the button stays focusable (a disabled one drops the focus to nowhere) but does
  // nothing, and it keeps the focus when the run ends.
  it.each([
    ['a click', (user: User) => user.click(primary(/ENCRYPT CONTENT/))],
    ['Enter in the password field', (user: User) => user.type(password(), '{Enter}')],
  ])('runs on %s, holds the focus while busy, then is idle again', async (_, start) => {
    let finish: (block: string) => void = () => {};
    const engine = fakeEngine({
      encryptText: vi.fn(() => new Promise<string>((resolve) => (finish = resolve))),
    });
    const { user } = renderWorkspace(engine);
    await user.type(screen.getByLabelText('Plaintext to Encrypt'), 'secret');
    await user.type(password(), 'pw');
    await start(user);
    await user.click(primary(/ENCRYPTING\.\.\./));
    await user.type(password(), '{Enter}');
    await user.click(primary(/ENCRYPTING\.\.\./));

    const busy = primary(/ENCRYPTING\.\.\./);
    expect(busy).toHaveFocus();
    expect(busy).not.toBeDisabled();
    expect(busy).toHaveAttribute('aria-disabled', 'true');
    expect(busy.querySelector('svg')).toHaveClass('busy-spin');

    await act(() => vi.advanceTimersByTimeAsync(600));
    expect(engine.encryptText).toHaveBeenCalledExactlyOnceWith('secret', 'pw');
    await act(async () => finish('BLOCK'));
    expect(primary(/ENCRYPT CONTENT/)).toBeEnabled();
    expect(primary(/ENCRYPT CONTENT/)).not.toHaveAttribute('aria-disabled');
    expect(primary(/ENCRYPT CONTENT/)).toHaveFocus();
    expect(screen.getByText('BLOCK')).toBeInTheDocument();
  });

  it('Enter in the password field does nothing while the button is disabled', async () => {
    const { user, engine } = renderWorkspace();
    await user.type(password(), 'pw{Enter}');
    await act(() => vi.advanceTimersByTimeAsync(1000));
    expect(primary(/ENCRYPT CONTENT/)).toBeDisabled();
    expect(engine.encryptText).not.toHaveBeenCalled();
    expect(password()).toHaveFocus();
  });

  it('text-decrypt needs its own text and password; no strength box or generator there', async () => {
    const { user } = renderWorkspace();
    await enter(user, password(), 'Abcdef12!xyz');
    expect(screen.getByRole('meter', { name: 'Password Strength' })).toBeInTheDocument();

    await goTo(user, 'Decrypt Text');
    expect(password()).toHaveValue('');
    expect(primary(/DECRYPT CONTENT/)).toBeDisabled();
    await enter(user, password(), 'Abcdef12!xyz');
    expect(screen.queryByRole('meter')).not.toBeInTheDocument();
    expect(screen.queryByRole('button', { name: /GENERATE PASSWORD/ })).not.toBeInTheDocument();
    expect(primary(/DECRYPT CONTENT/)).toBeDisabled();
    await enter(user, screen.getByLabelText('Ciphertext to Decrypt'), 'BLOCK');
    // The text field hands its text over once the frame showing it is painted.
    await waitFor(() => expect(primary(/DECRYPT CONTENT/)).toBeEnabled());
  });
});

describe('password field', () => {
  it('keeps each module its own password and show flag', async () => {
    const { user } = renderWorkspace();
    await user.type(password(), 'text-pw');
    await user.click(screen.getByRole('button', { name: 'Show password' }));
    expect(password()).toHaveAttribute('type', 'text');

    await goTo(user, 'Encrypt File');
    expect(password()).toHaveValue('');
    expect(password()).toHaveAttribute('type', 'password');

    await goTo(user, 'Encrypt Text');
    expect(password()).toHaveValue('text-pw');
    expect(password()).toHaveAttribute('type', 'text');
    expect(screen.getByRole('button', { name: 'Hide password' })).toBeInTheDocument();
  });

  it('fills, reveals and grades a generated password', async () => {
    const { user } = renderWorkspace();
    await user.click(screen.getByRole('button', { name: /GENERATE PASSWORD/ }));
    expect(password()).toHaveValue('Gen3rated-Pass!9');
    expect(password()).toHaveAttribute('type', 'text');
    expect(screen.getByRole('meter', { name: 'Password Strength' })).toHaveAttribute(
      'aria-valuenow',
      '4',
    );
  });
});

describe('strength box', () => {
  // The fake engine grades by length: score = length - 1, at most 4.
  it.each([
    [1, 'TOO WEAK', 'Too weak', 0],
    [2, 'WEAK', 'Weak', 1],
    [3, 'MEDIUM', 'Medium', 2],
    [4, 'STRONG', 'Strong', 3],
    [9, 'VERY STRONG', 'Very strong', 4],
  ])(
    'a password of %i characters reads %s (%s) with %i lit bars',
    async (length, _shown, text, lit) => {
      const { user } = renderWorkspace();
      await user.type(password(), 'x'.repeat(length));
      const meter = screen.getByRole('meter', { name: 'Password Strength' });
      expect(meter).toHaveAttribute('aria-valuetext', text);
      const box = meter.parentElement!;
      expect(within(box).getByText(text)).toHaveClass('uppercase');
      expect(box.querySelectorAll('[data-lit="true"]')).toHaveLength(lit);
      expect(within(box).getByText(`advice for ${length}`)).toBeInTheDocument();
    },
  );

  it('disappears when the field is emptied', async () => {
    const { user } = renderWorkspace();
    await user.type(password(), 'ab');
    expect(screen.getByRole('meter')).toBeInTheDocument();
    await user.clear(password());
    expect(screen.queryByRole('meter')).not.toBeInTheDocument();
  });

  it('speaks Spanish after the language switch, feedback stays as given', async () => {
    const { user } = renderWorkspace();
    await user.click(screen.getByRole('button', { name: 'ES' }));
    await enter(user, screen.getByLabelText('Contraseña de Protección'), 'abcdefghij');
    const meter = screen.getByRole('meter', { name: 'Fuerza de la Contraseña' });
    expect(meter).toHaveAttribute('aria-valuetext', 'Muy fuerte');
    expect(screen.getByText('advice for 10')).toBeInTheDocument();
    expect(primary(/CIFRAR CONTENIDO/)).toBeDisabled();
  });
});

describe('focus after REMOVE FILE', () => {
  it.each([
    ['Encrypt File', 'Choose a file to encrypt', 'a.png', /Select a File to Encrypt/],
    [
      'Decrypt File',
      'Choose a .hshield container to decrypt',
      'a.hshield',
      /Select Crypt File \(\.hshield\)/,
    ],
  ])('%s: the focus goes to the emptied drop zone', async (module, chooser, name, zone) => {
    const { user } = renderWorkspace();
    await goTo(user, module);
    await user.upload(
      screen.getByLabelText(chooser),
      new File(['x'], name, { type: name.endsWith('.png') ? 'image/png' : '' }),
    );
    await user.click(screen.getByRole('button', { name: 'REMOVE FILE' }));
    expect(screen.queryByRole('button', { name: 'REMOVE FILE' })).toBeNull();
    expect(screen.getByRole('button', { name: zone })).toHaveFocus();
  });
});
