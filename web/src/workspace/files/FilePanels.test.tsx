import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { catalogues, type TextCatalogue } from '../i18n';
import { freshModule } from '../state/modules';
import type { ChooserRef, FileModuleId, ModuleState } from '../state/types';
import { FilePanel } from './index';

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
    saveResult: vi.fn(),
  };
  return { ref, actions };
}

function panel<M extends FileModuleId>(id: M, { t = catalogues.en, ...fields }: Values<M> = {}) {
  const parts = panelParts();
  render(
    <FilePanel
      id={id}
      module={{ ...freshModule(id), ...fields }}
      chooserRef={parts.ref}
      actions={parts.actions}
      t={t}
    />,
  );
  return parts;
}

const encryptPanel = (values?: Values<'file-encrypt'>) => panel('file-encrypt', values);
const decryptPanel = (values?: Values<'file-decrypt'>) => panel('file-decrypt', values);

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
  // However the result was made, the panel shows it and asks the store to save it (its own save).
  const result = { fileName: 'report.pdf', size: 1536, save: vi.fn() };
  it.each([
    [
      'file-encrypt',
      'en',
      'File Encryption Successful',
      'DOWNLOAD CONTAINER',
      'ENCRYPT ANOTHER',
      null,
    ],
    [
      'file-decrypt',
      'es',
      'Descifrado de Archivo Exitoso',
      'DESCARGAR ARCHIVO',
      'DESCIFRAR OTRO',
      'Tipo: application/pdf | Tamaño original: 1.5 KB',
    ],
  ] as const)(
    'the %s result (%s) shows its name, saves it and "another" resets',
    async (id, language, region, download, another, details) => {
      const { actions } = panel(id, {
        input: fileOf('report.pdf', 9, 'application/pdf'),
        result: { ...result, mimeType: 'application/pdf' },
        t: catalogues[language],
      });
      const area = screen.getByRole('region', { name: region });
      expect(within(area).getByText('report.pdf')).toBeInTheDocument();
      if (details) expect(within(area).getByText(details)).toBeInTheDocument();
      else expect(within(area).queryByText(/application\/pdf/)).not.toBeInTheDocument();
      await userEvent.click(within(area).getByRole('button', { name: download }));
      expect(actions.saveResult).toHaveBeenCalledExactlyOnceWith(id);
      expect(result.save).not.toHaveBeenCalled();
      await userEvent.click(within(area).getByRole('button', { name: another }));
      expect(actions.reset).toHaveBeenCalledExactlyOnceWith(id);
    },
  );

  it('no result area without a result', () => {
    encryptPanel({ input: fileOf('a.png', 1, 'image/png') });
    decryptPanel({ input: fileOf('a.hshield', 1) });
    expect(screen.queryByRole('region')).not.toBeInTheDocument();
  });
});
