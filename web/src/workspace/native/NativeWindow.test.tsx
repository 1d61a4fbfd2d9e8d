import { act, cleanup, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { startMotionBudget } from '../../theme/motion';
import {
  fakeEngine,
  renderWorkspace,
  restoreTimers,
  settleAnimations,
} from '../components/testHarness';
import { connectBridge } from './bridge';
import { windowFiles } from './windowFiles';
import { fakeWindow, nativeFile } from './testing';

vi.setConfig({ testTimeout: 60_000 });

let stopMotion = () => {};
afterEach(() => {
  cleanup();
  stopMotion();
  vi.restoreAllMocks();
  restoreTimers();
});

const GIB = 2 ** 30;
const monitor = () =>
  screen.getByRole('heading', { name: /OPERATION STATUS MONITOR|MONITOR DE ESTADO/ })
    .parentElement!;

describe('a long job of the window engine on screen', () => {
  it('shows its bar in the module and the status area, in both languages; Cancel works from the keyboard', async () => {
    const win = fakeWindow();
    win.state.launched = nativeFile('movie.mkv', 3 * GIB, { type: 'video/x-matroska' });
    win.state.progress = { done: 1.5 * GIB, total: 3 * GIB };
    vi.spyOn(document, 'hasFocus').mockReturnValue(true);
    vi.spyOn(document, 'visibilityState', 'get').mockReturnValue('visible');
    stopMotion = startMotionBudget();
    const motion = () => document.documentElement.dataset.motion;
    const { user } = renderWorkspace(fakeEngine(), {
      files: windowFiles(connectBridge(win.transport)),
    });
    await settleAnimations(() => screen.queryAllByText('movie.mkv').length > 0);
    await user.click(screen.getByLabelText('Protection Password'));
    await user.paste('pw');
    await user.click(screen.getByRole('button', { name: /ENCRYPT & DOWNLOAD/ }));

    // The decorative loops run until the window is asked, and rest while its job runs.
    await act(() => vi.advanceTimersByTimeAsync(799));
    expect(motion()).toBe('running');
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(motion()).toBe('still');
    // No bar for the fixed pause and the job's first second.
    await act(() => vi.advanceTimersByTimeAsync(999));
    expect(screen.queryByRole('progressbar')).not.toBeInTheDocument();
    await act(() => vi.advanceTimersByTimeAsync(1));

    for (const [language, name, text] of [
      ['EN', 'Operation progress', '50% · 1.5 GB of 3.0 GB'],
      ['ES', 'Progreso de la operación', '50% · 1.5 GB de 3.0 GB'],
    ]) {
      await user.click(screen.getByRole('button', { name: language }));
      const bars = screen.getAllByRole('progressbar', { name });
      expect(bars).toHaveLength(2);
      expect(within(monitor()).getByRole('progressbar')).toBe(bars[1]);
      for (const bar of bars) {
        expect(bar).toHaveAttribute('aria-valuenow', '50');
        expect(bar).toHaveAttribute('aria-valuemin', '0');
        expect(bar).toHaveAttribute('aria-valuemax', '100');
        expect(bar).toHaveAttribute('aria-valuetext', text);
      }
      expect(screen.getAllByText(text)).toHaveLength(2);
    }

    const cancel = screen.getByRole('button', { name: 'CANCELAR' });
    expect(cancel).not.toHaveAttribute('tabindex');
    cancel.focus();
    await user.keyboard('{Enter}');
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(screen.queryByRole('progressbar')).not.toBeInTheDocument();
    expect(screen.getByRole('button', { name: /CIFRAR Y DESCARGAR/ })).toBeEnabled();
    expect(screen.getByText('File encryption cancelled by the user.')).toBeInTheDocument();
    expect(win.ops('cancel')).toHaveLength(1);
    expect(motion()).toBe('running');
  });
});
