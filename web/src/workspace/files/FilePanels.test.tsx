import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { catalogues } from '../i18n';
import type { ChooserRef, DecryptedFile } from '../state/types';
import {
  FileDecryptPanel,
  FileEncryptPanel,
  type FileDecryptPanelProps,
  type FileEncryptPanelProps,
} from './index';

afterEach(cleanup);

const fileOf = (name: string, size: number, type = '') =>
  new File([new Uint8Array(size)], name, { type });

type EncryptValues = Pick<
  FileEncryptPanelProps,
  'fileToEncrypt' | 'encryptedFileBlob' | 'encryptedFileName' | 't'
>;

function encryptPanel(values: Partial<EncryptValues> = {}) {
  const ref: ChooserRef = { current: null };
  const ops = {
    setFileToEncrypt: vi.fn(),
    triggerBlobDownload: vi.fn(),
    resetFileEncrypt: vi.fn(),
    addLog: vi.fn(),
    setEncryptedFileBlob: vi.fn(),
  };
  render(
    <FileEncryptPanel
      fileToEncrypt={null}
      encryptedFileBlob={null}
      encryptedFileName=""
      t={catalogues.en}
      {...values}
      fileToEncryptRef={ref}
      {...ops}
    />,
  );
  return { props: ops, ref };
}

type DecryptValues = Pick<FileDecryptPanelProps, 'fileToDecrypt' | 'decryptedFileResult' | 't'>;

function decryptPanel(values: Partial<DecryptValues> = {}) {
  const ref: ChooserRef = { current: null };
  const ops = {
    setFileToDecrypt: vi.fn(),
    triggerBlobDownload: vi.fn(),
    resetFileDecrypt: vi.fn(),
    addLog: vi.fn(),
    setDecryptedFileResult: vi.fn(),
  };
  render(
    <FileDecryptPanel
      fileToDecrypt={null}
      decryptedFileResult={null}
      t={catalogues.en}
      {...values}
      fileToDecryptRef={ref}
      {...ops}
    />,
  );
  return { props: ops, ref };
}

const drop = (target: Element, files: File[]) =>
  fireEvent.drop(target, { dataTransfer: { files } });

describe('file panels: taking a file', () => {
  it('a drop on the encrypt zone keeps only the first file: stores it, clears the result, logs it', () => {
    const { props } = encryptPanel();
    const order: string[] = [];
    props.setFileToEncrypt.mockImplementation(() => order.push('file'));
    props.setEncryptedFileBlob.mockImplementation(() => order.push('clear'));
    props.addLog.mockImplementation(() => order.push('log'));
    const first = fileOf('photo.png', 1536, 'image/png');

    drop(screen.getByRole('button', { name: /select a file to encrypt/i }), [
      first,
      fileOf('second.txt', 10),
    ]);

    expect(props.setFileToEncrypt).toHaveBeenCalledExactlyOnceWith(first);
    expect(props.setEncryptedFileBlob).toHaveBeenCalledExactlyOnceWith(null);
    expect(props.addLog).toHaveBeenCalledExactlyOnceWith(
      'info',
      'File selected for encryption: photo.png (1.5 KB)',
    );
    expect(order).toEqual(['file', 'clear', 'log']);
  });

  it.each([
    [
      'encrypt chooser',
      encryptPanel,
      'Choose a file to encrypt',
      'a.png',
      'image/png',
      'File selected: a.png (12.3 KB)',
    ],
    [
      'decrypt chooser',
      decryptPanel,
      'Choose a .hshield container to decrypt',
      'a.png.hshield',
      '',
      'Loaded .hshield container: a.png.hshield (12.3 KB)',
    ],
  ] as const)(
    'a choice in the %s logs its own entry',
    async (_, make, label, name, type, entry) => {
      const { props } = make();
      await userEvent.upload(screen.getByLabelText(label), fileOf(name, 12595, type));
      expect(props.addLog).toHaveBeenCalledExactlyOnceWith('info', entry);
    },
  );

  it('a text file dropped on the decrypt zone is accepted with the drop entry and clears the result', () => {
    const { props } = decryptPanel();
    const text = fileOf('notes.txt', 0, 'text/plain');
    drop(screen.getByRole('button', { name: /select crypt file/i }), [text]);
    expect(props.setFileToDecrypt).toHaveBeenCalledExactlyOnceWith(text);
    expect(props.setDecryptedFileResult).toHaveBeenCalledExactlyOnceWith(null);
    expect(props.addLog).toHaveBeenCalledExactlyOnceWith(
      'info',
      'File loaded for decryption: notes.txt (0.0 KB)',
    );
  });

  it('a drop without files and a chooser closed without a choice change nothing', () => {
    const { props } = encryptPanel();
    drop(screen.getByRole('button', { name: /select a file to encrypt/i }), []);
    fireEvent.change(screen.getByLabelText('Choose a file to encrypt'), { target: { files: [] } });
    expect(props.setFileToEncrypt).not.toHaveBeenCalled();
    expect(props.setEncryptedFileBlob).not.toHaveBeenCalled();
    expect(props.addLog).not.toHaveBeenCalled();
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
  it('opens the chooser on click, Enter and Space; removing resets without opening it', async () => {
    const user = userEvent.setup();
    const { props, ref } = encryptPanel({ fileToEncrypt: fileOf('photo.png', 10, 'image/png') });
    const open = vi.spyOn(ref.current!, 'click');

    await user.tab();
    expect(
      screen.getByRole('button', { name: /select a file to encrypt.*photo\.png/i }),
    ).toHaveFocus();
    await user.keyboard('{Enter}');
    await user.keyboard(' ');
    expect(open).toHaveBeenCalledTimes(2);

    await user.click(screen.getByText('photo.png'));
    expect(open).toHaveBeenCalledTimes(3);

    await user.click(screen.getByRole('button', { name: 'REMOVE FILE' }));
    expect(props.resetFileEncrypt).toHaveBeenCalledTimes(1);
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
    encryptPanel({ fileToEncrypt: fileOf(name, size, type), t: catalogues[lang] });
    expect(screen.getByText(summary)).toBeInTheDocument();
  });

  it.each([
    ['en', 'Size: 1.5 KB | Helion Shield Container', 'REMOVE FILE'],
    ['es', 'Tamaño: 1.5 KB | Contenedor Helion Shield', 'ELIMINAR ARCHIVO'],
  ] as const)('decrypt summary (%s)', (lang, summary, remove) => {
    decryptPanel({ fileToDecrypt: fileOf('a.hshield', 1536), t: catalogues[lang] });
    expect(screen.getByText(summary)).toBeInTheDocument();
    expect(screen.getByRole('button', { name: remove })).toBeInTheDocument();
  });
});

describe('file panels: results', () => {
  it('the encrypt result offers the container under its name, and "another" resets', async () => {
    const blob = new Blob([new Uint8Array(70)]);
    const { props } = encryptPanel({
      fileToEncrypt: fileOf('report.pdf', 9, 'application/pdf'),
      encryptedFileBlob: blob,
      encryptedFileName: 'report.pdf.hshield',
    });
    const result = screen.getByRole('region', { name: 'File Encryption Successful' });
    expect(within(result).getByText('report.pdf.hshield')).toBeInTheDocument();
    await userEvent.click(within(result).getByRole('button', { name: 'DOWNLOAD CONTAINER' }));
    expect(props.triggerBlobDownload).toHaveBeenCalledExactlyOnceWith(blob, 'report.pdf.hshield');
    await userEvent.click(within(result).getByRole('button', { name: 'ENCRYPT ANOTHER' }));
    expect(props.resetFileEncrypt).toHaveBeenCalledTimes(1);
  });

  it('the decrypt result shows name, type and original size, and downloads under the stored name', async () => {
    const fileBlob = new Blob([new Uint8Array(1536)], { type: 'application/pdf' });
    const result: DecryptedFile = { fileBlob, fileName: 'report.pdf', mimeType: 'application/pdf' };
    const { props } = decryptPanel({
      fileToDecrypt: fileOf('report.pdf.hshield', 1600),
      decryptedFileResult: result,
      t: catalogues.es,
    });
    const area = screen.getByRole('region', { name: 'Descifrado de Archivo Exitoso' });
    expect(
      within(area).getByText('Tipo: application/pdf | Tamaño original: 1.5 KB'),
    ).toBeInTheDocument();
    await userEvent.click(within(area).getByRole('button', { name: 'DESCARGAR ARCHIVO' }));
    expect(props.triggerBlobDownload).toHaveBeenCalledExactlyOnceWith(fileBlob, 'report.pdf');
    await userEvent.click(within(area).getByRole('button', { name: 'DESCIFRAR OTRO' }));
    expect(props.resetFileDecrypt).toHaveBeenCalledTimes(1);
  });

  it('no result area without a result', () => {
    encryptPanel({ fileToEncrypt: fileOf('a.png', 1, 'image/png') });
    decryptPanel({ fileToDecrypt: fileOf('a.hshield', 1) });
    expect(screen.queryByRole('region')).not.toBeInTheDocument();
  });
});
