// A name read from a container, or a file's own name, may disguise itself (a right-to-left
// override makes "invoice\u202Efdp.exe" read as "invoiceexe.pdf"). The screen, the log and the
// notice must show the name the file is saved under, in the page's path and the window's.
import { act, cleanup, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  fakeEngine,
  renderWorkspace,
  restoreTimers,
  settleAnimations,
} from '../components/testHarness';
import { connectBridge } from '../native/bridge';
import { windowFiles } from '../native/windowFiles';
import { fakeWindow, nativeFile, nativeResult } from '../native/testing';

vi.setConfig({ testTimeout: 60_000 });

afterEach(() => {
  cleanup();
  restoreTimers();
});

// Stored name, and the name the safe-name rule saves it under.
const NAMES = [
  ['invoice\u202Efdp.exe', 'invoice_fdp.exe'],
  ['../../.bashrc', '_bashrc'],
  ['con.txt', '_con.txt'],
  ['-rf', '_rf'],
  ['a\u200Bb<c>.txt', 'a_b_c_.txt'],
] as const;

const DECRYPT_RESULT = 'File Decryption Successful';
const ENCRYPT_RESULT = 'File Encryption Successful';

const logText = () => screen.getByRole('log', { name: /Engine Logs Console/ }).textContent!;

/** Everything the person sees or reads of the module's result, the log and the notice. */
function shown(region: string) {
  return {
    result: screen.getByRole('region', { name: region }).textContent!,
    log: logText(),
    notice: screen.getByRole('status').textContent!,
  };
}

const CHOOSERS = {
  'Encrypt File': 'Choose a file to encrypt',
  'Decrypt File': 'Choose a .hshield container to decrypt',
};

/** Go to a file module and choose `file` in its chooser, as in a plain browser. */
async function choose(
  user: ReturnType<typeof renderWorkspace>['user'],
  module: keyof typeof CHOOSERS,
  file: File,
) {
  await user.click(screen.getByRole('button', { name: module }));
  // The panel on screen leaves before the next one enters.
  await settleAnimations(() => screen.queryByLabelText(CHOOSERS[module]) !== null);
  await user.upload(screen.getByLabelText(CHOOSERS[module]), file);
}

describe('the name shown is the name saved', () => {
  describe.each(NAMES)('stored as %j, saved as %j', (stored, safe) => {
    it('the page engine: decrypt result, log and notice', async () => {
      const saveFile = vi.fn();
      const fileBlob = new Blob(['restored'], { type: 'application/pdf' });
      const engine = fakeEngine({
        decryptFile: async () => ({
          fileBlob,
          fileName: stored,
          mimeType: 'application/pdf',
          size: fileBlob.size,
        }),
      });
      const { user } = renderWorkspace(engine, { saveFile });
      await choose(user, 'Decrypt File', new File(['sealed'], 'invoice.hshield'));
      await user.click(screen.getByLabelText('Protection Password'));
      await user.paste('pw');
      await user.click(screen.getByRole('button', { name: /DECRYPT & DOWNLOAD/ }));
      await act(() => vi.advanceTimersByTimeAsync(850));

      const area = screen.getByRole('region', { name: DECRYPT_RESULT });
      expect(within(area).getByText(safe)).toBeInTheDocument();
      expect(logText()).toContain(`Original file: "${safe}"`);
      await user.click(within(area).getByRole('button', { name: 'DOWNLOAD FILE' }));
      expect(saveFile).toHaveBeenCalledExactlyOnceWith(fileBlob, safe);
      const seen = shown(DECRYPT_RESULT);
      expect(seen.notice).toBe(`Descarga iniciada: ${safe}`);
      expect(seen.log).toContain(`Download started for file: ${safe}`);
      for (const text of Object.values(seen))
        expect(text.replaceAll(safe, '')).not.toContain(stored);
    });

    it("the window's engine: decrypt result, log and notice", async () => {
      const win = fakeWindow();
      win.state.launched = nativeFile('invoice.hshield', 4096, { container: true });
      // The window may still have to number the name it saves under.
      const written = safe.replace(/(\.[^.]*)?$/, ' (1)$1');
      win.state.saveReply = { saved: written };
      const { user } = renderWorkspace(fakeEngine(), {
        files: windowFiles(connectBridge(win.transport)),
      });
      await settleAnimations(() => screen.queryByText('invoice.hshield') !== null);
      await user.click(screen.getByLabelText('Protection Password'));
      await user.paste('pw');
      await user.click(screen.getByRole('button', { name: /DECRYPT & DOWNLOAD/ }));
      await act(() => vi.advanceTimersByTimeAsync(850));
      await act(async () => win.finish({ result: nativeResult(stored, { type: 'text/plain' }) }));

      const area = screen.getByRole('region', { name: DECRYPT_RESULT });
      expect(within(area).getByText(safe)).toBeInTheDocument();
      expect(logText()).toContain(`Original file: "${safe}"`);
      await user.click(within(area).getByRole('button', { name: 'DOWNLOAD FILE' }));
      await act(() => vi.advanceTimersByTimeAsync(0));
      const seen = shown(DECRYPT_RESULT);
      expect(seen.notice).toBe(`Descarga iniciada: ${written}`);
      expect(seen.log).toContain(`Download started for file: ${written}`);
      for (const text of Object.values(seen))
        expect(text.replaceAll(safe, '')).not.toContain(stored);
    });
  });

  it.each([
    ['the page engine', false],
    ["the window's engine", true],
  ])(
    '%s: an encrypted file named with an override shows its container as saved',
    async (_, inWindow) => {
      const saveFile = vi.fn();
      const win = fakeWindow();
      win.state.launched = nativeFile('invoice\u202Efdp.exe', 4096);
      const { user } = renderWorkspace(fakeEngine(), {
        saveFile,
        ...(inWindow ? { files: windowFiles(connectBridge(win.transport)) } : {}),
      });
      const chosen = 'invoice\u202Efdp.exe';
      if (inWindow) {
        // The window's file opens at start in Encrypt File.
        await settleAnimations(() => screen.queryAllByText(chosen).length > 0);
      } else {
        await choose(user, 'Encrypt File', new File(['x'], chosen, { type: 'image/png' }));
      }
      await user.click(screen.getByLabelText('Protection Password'));
      await user.paste('pw');
      await user.click(screen.getByRole('button', { name: /ENCRYPT & DOWNLOAD/ }));
      await act(() => vi.advanceTimersByTimeAsync(800));
      if (inWindow) {
        await act(async () => win.finish({ result: nativeResult('invoice\u202Efdp.exe.hshield') }));
      }
      const area = screen.getByRole('region', { name: ENCRYPT_RESULT });
      expect(within(area).getByText('invoice_fdp.exe.hshield')).toBeInTheDocument();
      expect(within(area).queryByText('invoice\u202Efdp.exe.hshield')).toBeNull();
      expect(logText()).toContain('into "invoice_fdp.exe.hshield"');
    },
  );
});
