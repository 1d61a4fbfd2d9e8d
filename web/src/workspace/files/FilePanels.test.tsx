import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { catalogues, type TextCatalogue } from '../i18n';
import { freshModule } from '../state/modules';
import type { ChooserRef, DecryptedFile, ModuleState } from '../state/types';
import { nativeFile, nativeResult } from '../native/testing';
import { FileDecryptPanel, FileEncryptPanel } from './index';

afterEach(cleanup);

const fileOf = (name: string, size: number, type = '') =>
  new File([new Uint8Array(size)], name, { type });

type Values<M extends 'file-encrypt' | 'file-decrypt'> = Partial<ModuleState<M>> & {
  t?: TextCatalogue;
};

/** The panel's actions as mocks, and its chooser handle. */
function panelParts() {
  const ref: ChooserRef = { current: null };
  const actions = {
    takeFile: vi.fn(),
    openChooser: vi.fn(),
    reset: vi.fn(),
    cancel: vi.fn(),
    triggerBlobDownload: vi.fn(),
    saveNativeResult: vi.fn(),
  };
  return { ref, actions };
}

function encryptPanel({ t = catalogues.en, ...fields }: Values<'file-encrypt'> = {}) {
  const parts = panelParts();
  render(
    <FileEncryptPanel
      module={{ ...freshModule('file-encrypt'), ...fields }}
      chooserRef={parts.ref}
      actions={parts.actions}
      t={t}
    />,
  );
  return parts;
}

function decryptPanel({ t = catalogues.en, ...fields }: Values<'file-decrypt'> = {}) {
  const parts = panelParts();
  render(
    <FileDecryptPanel
      module={{ ...freshModule('file-decrypt'), ...fields }}
      chooserRef={parts.ref}
      actions={parts.actions}
      t={t}
    />,
  );
  return parts;
}

const drop = (target: Element, files: File[]) =>
  fireEvent.drop(target, { dataTransfer: { files } });

describe('file panels: taking a file', () => {
  // What taking a file does to the state and the log is tested with the store (rules.test.ts).
  it('a drop on the encrypt zone takes only the first file, as dropped', () => {
    const { actions } = encryptPanel();
    const first = fileOf('photo.png', 1536, 'image/png');

    drop(screen.getByRole('button', { name: /select a file to encrypt/i }), [
      first,
      fileOf('second.txt', 10),
    ]);

    expect(actions.takeFile).toHaveBeenCalledExactlyOnceWith('file-encrypt', first, 'drop');
  });

  it.each([
    ['file-encrypt', encryptPanel, 'Choose a file to encrypt', 'a.png', 'image/png'],
    ['file-decrypt', decryptPanel, 'Choose a .hshield container to decrypt', 'a.png.hshield', ''],
  ] as const)(
    'a choice in the chooser of %s is taken as chosen',
    async (id, make, label, name, type) => {
      const { actions } = make();
      const chosen = fileOf(name, 12595, type);
      await userEvent.upload(screen.getByLabelText(label), chosen);
      expect(actions.takeFile).toHaveBeenCalledExactlyOnceWith(id, chosen, 'chooser');
    },
  );

  it('a text file dropped on the decrypt zone is taken as dropped', () => {
    const { actions } = decryptPanel();
    const text = fileOf('notes.txt', 0, 'text/plain');
    drop(screen.getByRole('button', { name: /select crypt file/i }), [text]);
    expect(actions.takeFile).toHaveBeenCalledExactlyOnceWith('file-decrypt', text, 'drop');
  });

  it('a drop without files and a chooser closed without a choice change nothing', () => {
    const { actions } = encryptPanel();
    drop(screen.getByRole('button', { name: /select a file to encrypt/i }), []);
    fireEvent.change(screen.getByLabelText('Choose a file to encrypt'), { target: { files: [] } });
    expect(actions.takeFile).not.toHaveBeenCalled();
  });

  it('the choosers filter as specified and a drag over a zone is accepted', () => {
    encryptPanel();
    decryptPanel();
    expect(screen.getByLabelText('Choose a file to encrypt')).toHaveAttribute('accept', 'image/*');
    expect(screen.getByLabelText('Choose a .hshield container to decrypt')).toHaveAttribute(
      'accept',
      '.hshield',
    );
    const zone = screen.getByRole('button', { name: /select a file to encrypt/i });
    // fireEvent returns false when the handler called preventDefault.
    expect(fireEvent.dragOver(zone)).toBe(false);
  });
});

describe('file panels: the zone and the remove button', () => {
  // Which chooser opens (the window's or the hidden one) is the store's choice (native.test.ts).
  it('opens the chooser on click, Enter and Space; removing resets without opening it', async () => {
    const user = userEvent.setup();
    const { actions } = encryptPanel({ input: fileOf('photo.png', 10, 'image/png') });
    const open = actions.openChooser;

    await user.tab();
    expect(
      screen.getByRole('button', { name: /select a file to encrypt.*photo\.png/i }),
    ).toHaveFocus();
    await user.keyboard('{Enter}');
    await user.keyboard(' ');
    expect(open).toHaveBeenCalledTimes(2);
    expect(open).toHaveBeenCalledWith('file-encrypt');

    await user.click(screen.getByText('photo.png'));
    expect(open).toHaveBeenCalledTimes(3);

    await user.click(screen.getByRole('button', { name: 'REMOVE FILE' }));
    expect(actions.reset).toHaveBeenCalledExactlyOnceWith('file-encrypt');
    expect(open).toHaveBeenCalledTimes(3);
  });
});

describe('file panels: summaries', () => {
  // Rows hold plain values: the runner prints its table rows, and File objects print badly.
  it.each([
    ['en', 'photo.png', 12595, 'image/png', 'Size: 12.3 KB | Type: image/png'],
    ['en', 'blob', 1536, '', 'Size: 1.5 KB | Type: Binary'],
    ['es', 'blob', 0, '', 'Tamaño: 0.0 KB | Tipo: Binary'],
  ] as const)('encrypt summary (%s) of %s', (lang, name, size, type, summary) => {
    encryptPanel({ input: fileOf(name, size, type), t: catalogues[lang] });
    expect(screen.getByText(summary)).toBeInTheDocument();
  });

  it.each([
    ['en', 'Size: 1.5 KB | Helion Shield Container', 'REMOVE FILE'],
    ['es', 'Tamaño: 1.5 KB | Contenedor Helion Shield', 'ELIMINAR ARCHIVO'],
  ] as const)('decrypt summary (%s)', (lang, summary, remove) => {
    decryptPanel({ input: fileOf('a.hshield', 1536), t: catalogues[lang] });
    expect(screen.getByText(summary)).toBeInTheDocument();
    expect(screen.getByRole('button', { name: remove })).toBeInTheDocument();
  });
});

describe('file panels: results', () => {
  it('the encrypt result offers the container under its name, and "another" resets', async () => {
    const blob = new Blob([new Uint8Array(70)]);
    const { actions } = encryptPanel({
      input: fileOf('report.pdf', 9, 'application/pdf'),
      result: { container: blob, fileName: 'report.pdf.hshield' },
    });
    const result = screen.getByRole('region', { name: 'File Encryption Successful' });
    expect(within(result).getByText('report.pdf.hshield')).toBeInTheDocument();
    await userEvent.click(within(result).getByRole('button', { name: 'DOWNLOAD CONTAINER' }));
    expect(actions.triggerBlobDownload).toHaveBeenCalledExactlyOnceWith(blob, 'report.pdf.hshield');
    await userEvent.click(within(result).getByRole('button', { name: 'ENCRYPT ANOTHER' }));
    expect(actions.reset).toHaveBeenCalledExactlyOnceWith('file-encrypt');
  });

  it('the decrypt result shows name, type and original size, and downloads under the stored name', async () => {
    const fileBlob = new Blob([new Uint8Array(1536)], { type: 'application/pdf' });
    const result: DecryptedFile = { fileBlob, fileName: 'report.pdf', mimeType: 'application/pdf' };
    const { actions } = decryptPanel({
      input: fileOf('report.pdf.hshield', 1600),
      result,
      t: catalogues.es,
    });
    const area = screen.getByRole('region', { name: 'Descifrado de Archivo Exitoso' });
    expect(
      within(area).getByText('Tipo: application/pdf | Tamaño original: 1.5 KB'),
    ).toBeInTheDocument();
    await userEvent.click(within(area).getByRole('button', { name: 'DESCARGAR ARCHIVO' }));
    expect(actions.triggerBlobDownload).toHaveBeenCalledExactlyOnceWith(fileBlob, 'report.pdf');
    await userEvent.click(within(area).getByRole('button', { name: 'DESCIFRAR OTRO' }));
    expect(actions.reset).toHaveBeenCalledExactlyOnceWith('file-decrypt');
  });

  // A result the window holds: Download asks the window to save it; the page holds no bytes.
  it.each([
    [
      'file-encrypt',
      'File Encryption Successful',
      'DOWNLOAD CONTAINER',
      'Size: 0.0 KB | Type: application/pdf',
    ],
    [
      'file-decrypt',
      'File Decryption Successful',
      'DOWNLOAD FILE',
      'Type: application/pdf | Original size: 1.5 KB',
    ],
  ] as const)(
    'a %s result the window holds is saved by the window',
    async (id, region, download, line) => {
      const ref = nativeResult('report.pdf', { type: 'application/pdf', size: 1536 });
      const input = nativeFile('report.pdf', 9);
      const { actions } =
        id === 'file-encrypt'
          ? encryptPanel({ input, result: { native: ref, fileName: ref.name } })
          : decryptPanel({
              input,
              result: { native: ref, fileName: ref.name, mimeType: ref.type },
            });
      const area = screen.getByRole('region', { name: region });
      expect(within(area).getByText('report.pdf')).toBeInTheDocument();
      expect(screen.getByText(line)).toBeInTheDocument();
      await userEvent.click(within(area).getByRole('button', { name: download }));
      expect(actions.saveNativeResult).toHaveBeenCalledExactlyOnceWith(ref);
      expect(actions.triggerBlobDownload).not.toHaveBeenCalled();
    },
  );

  it('no result area without a result', () => {
    encryptPanel({ input: fileOf('a.png', 1, 'image/png') });
    decryptPanel({ input: fileOf('a.hshield', 1) });
    expect(screen.queryByRole('region')).not.toBeInTheDocument();
  });
});
