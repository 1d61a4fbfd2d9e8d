import { afterEach, describe, expect, it, vi } from 'vitest';
import { isBlank } from './blank';
import { deriveWorkspace } from './derive';
import { file, setup } from './testing';
import type { ModuleState } from './types';

afterEach(() => {
  vi.useRealTimers();
});

describe('start', () => {
  it('holds one info entry with id "1", the idle status and empty modules', () => {
    const ws = setup();
    expect(ws.state.logs).toEqual([
      {
        id: '1',
        timestamp: '10:00:00',
        type: 'info',
        message: 'Helion Shield cryptographic engine initialized locally.',
      },
    ]);
    expect(ws.state).toMatchObject({
      activeTab: 'text-encrypt',
      language: 'en',
      securityStatus: 'idle',
      statusMessage: 'Ready to process secure operations.',
      notice: null,
    });
    for (const module of Object.values(ws.state.modules)) {
      expect(module).toMatchObject({ password: '', showPassword: false, busy: false });
    }
    expect(ws.state.modules['file-encrypt'].input).toBeNull();
  });
});

describe('blank text', () => {
  const whiteSpace =
    '\t\n\v\f\r \u00a0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200a\u2028\u2029\u202f\u205f\u3000\ufeff';

  it.each([
    ['', true],
    [whiteSpace, true],
    ['  \n\n  ', true],
    ['\u0085', false], // next line is not white space here
    ['\u200b', false], // nor is the zero-width space
    [' a ', false],
  ])('%j is blank: %s', (text, blank) => {
    expect(isBlank(text)).toBe(blank);
  });

  it('keeps the text-encrypt button disabled and the operation cancelled for spaces and line breaks', async () => {
    const ws = setup();
    ws.actions.setInput('text-encrypt', ' \n \r\n\u3000');
    ws.actions.setPassword('text-encrypt', 'pw');
    expect(deriveWorkspace(ws.state, ws.engine).canSubmit['text-encrypt']).toBe(false);
    await ws.actions.submit('text-encrypt');
    expect(ws.state.logs[0].message).toBe('Encryption cancelled: No text to encrypt.');
    expect(ws.state.modules['text-encrypt'].busy).toBe(false);
  });
});

describe('the enabling rule', () => {
  it.each<[string, Partial<ModuleState<'text-encrypt'>>, boolean]>([
    ['text and a one-space password', { input: 'a', password: ' ' }, true],
    ['no password', { input: 'a', password: '' }, false],
    ['white space only', { input: '\t\u00a0', password: 'x' }, false],
    ['busy', { input: 'a', password: 'x', busy: true }, false],
  ])('text-encrypt with %s: %s', (_name, fields, enabled) => {
    const ws = setup();
    const modules = { ...ws.state.modules };
    modules['text-encrypt'] = { ...modules['text-encrypt'], ...fields };
    const state = { ...ws.state, modules };
    expect(deriveWorkspace(state, ws.engine).canSubmit['text-encrypt']).toBe(enabled);
  });

  it('follows each module on its own', () => {
    const ws = setup();
    ws.actions.setInput('file-decrypt', file('x.hshield'));
    ws.actions.setPassword('file-decrypt', 'p');
    ws.actions.setInput('text-decrypt', 'block');
    expect(deriveWorkspace(ws.state, ws.engine).canSubmit).toEqual({
      'text-encrypt': false,
      'text-decrypt': false,
      'file-encrypt': false,
      'file-decrypt': true,
    });
  });
});

describe('log', () => {
  it('keeps the 50 newest entries, newest first; the 51st drops the oldest', () => {
    const ws = setup();
    for (let i = 1; i <= 50; i += 1) ws.actions.addLog('info', `entry ${i}`);
    expect(ws.state.logs).toHaveLength(50);
    expect(ws.state.logs[0].message).toBe('entry 50');
    expect(ws.state.logs[49].message).toBe('entry 1');
    expect(ws.state.logs.some((e) => e.id === '1')).toBe(false);
  });

  it('draws ids as the base-36 digits of a random fraction, at most nine, and stamps the time now', () => {
    const randoms = [0.5, 0.123456789];
    const ws = setup({}, { random: () => randoms.shift()! });
    ws.clock.now = '11:12:13';
    ws.actions.addLog('success', 'a');
    ws.actions.addLog('error', 'b');
    expect(ws.state.logs[1]).toEqual({
      id: 'i',
      timestamp: '11:12:13',
      type: 'success',
      message: 'a',
    });
    expect(ws.state.logs[0].id).toMatch(/^[0-9a-z]{9}$/);
  });
});

describe('copy', () => {
  it('two copies 1000 ms apart: the flag clears 2000 ms after the first', () => {
    const ws = setup();
    ws.actions.copyToClipboard('block one', 'text-encrypt');
    vi.advanceTimersByTime(1000);
    ws.actions.copyToClipboard('block two', 'text-encrypt');
    vi.advanceTimersByTime(999);
    expect(ws.state.modules['text-encrypt'].copied).toBe(true);
    vi.advanceTimersByTime(1);
    expect(ws.state.modules['text-encrypt'].copied).toBe(false);
    expect(ws.clipboard).toEqual(['block one', 'block two']);
    expect(ws.messages().slice(0, 2)).toEqual([
      'Ciphertext copied to clipboard.',
      'Ciphertext copied to clipboard.',
    ]);
    expect(ws.state.modules['text-decrypt'].copied).toBe(false);
  });

  it('shows the copied look and logs only once the clipboard has taken the text', async () => {
    let accept = () => {};
    const ws = setup(
      {},
      { writeClipboard: () => new Promise<void>((resolve) => (accept = resolve)) },
    );
    ws.actions.copyToClipboard('plain', 'text-decrypt');
    await vi.advanceTimersByTimeAsync(0);
    expect(ws.state.modules['text-decrypt'].copied).toBe(false);
    expect(ws.state.logs).toHaveLength(1);
    accept();
    await vi.advanceTimersByTimeAsync(0);
    expect(ws.state.modules).toMatchObject({
      'text-decrypt': { copied: true },
      'text-encrypt': { copied: false },
    });
    expect(ws.state.logs[0]).toMatchObject({
      type: 'info',
      message: 'Decrypted text copied to clipboard.',
    });
    expect(ws.state.notice).toBeNull();
    expect(ws.state.securityStatus).toBe('idle');
  });

  it.each([
    [
      'rejects',
      'en',
      () => Promise.reject(new Error('denied')),
      'Copy failed: the clipboard refused the text.',
    ],
    [
      'throws',
      'es',
      () => {
        throw new DOMException('denied', 'NotAllowedError');
      },
      'No se pudo copiar: el portapapeles rechazó el texto.',
    ],
  ] as const)(
    'a clipboard that %s: no copied look, an error entry and an error notice (%s)',
    async (_how, language, refuse, notice) => {
      let refusing = false;
      const ws = setup({}, { writeClipboard: () => (refusing ? refuse() : undefined) });
      ws.actions.setLanguage(language);
      // An earlier copy's look must not stand for the refused one.
      ws.actions.copyToClipboard('block', 'text-encrypt');
      expect(ws.state.modules['text-encrypt'].copied).toBe(true);
      refusing = true;
      ws.actions.copyToClipboard('block', 'text-encrypt');
      await vi.advanceTimersByTimeAsync(0);
      expect(ws.state.modules['text-encrypt'].copied).toBe(false);
      expect(ws.state.logs[0]).toMatchObject({
        type: 'error',
        message: 'Copy to clipboard failed: denied',
      });
      expect(ws.messages().filter((m) => m === 'Ciphertext copied to clipboard.')).toHaveLength(1);
      expect(ws.state.notice).toEqual({ message: notice, type: 'error' });
      // The first copy's timer, still running, finds nothing to clear.
      vi.advanceTimersByTime(2000);
      expect(ws.state.modules['text-encrypt'].copied).toBe(false);
    },
  );
});

describe('downloads and the notice', () => {
  it('two downloads 3000 ms apart: the second notice goes when the first timer fires', () => {
    const ws = setup();
    const blob = new Blob(['x']);
    ws.actions.triggerBlobDownload(blob, 'a.bin');
    vi.advanceTimersByTime(3000);
    ws.actions.triggerBlobDownload(blob, 'b.bin');
    expect(ws.state.notice).toEqual({ message: 'Descarga iniciada: b.bin', type: 'success' });
    vi.advanceTimersByTime(999);
    expect(ws.state.notice).toEqual({ message: 'Descarga iniciada: b.bin', type: 'success' });
    vi.advanceTimersByTime(1);
    expect(ws.state.notice).toBeNull();
    expect(ws.saved.map((s) => s.name)).toEqual(['a.bin', 'b.bin']);
    expect(ws.state.logs.slice(0, 2)).toMatchObject([
      { type: 'info', message: 'Download started for file: b.bin' },
      { type: 'info', message: 'Download started for file: a.bin' },
    ]);
    expect(ws.state.securityStatus).toBe('idle');
  });

  // The restored file's download passes its stored name here; the rule itself is checked
  // against the golden table in the engine's tests.
  it.each([
    ['../../x/.gitconfig', '_gitconfig'],
    ['-rf', '_rf'],
    ['invoice\u202etxt.exe', 'invoice_txt.exe'],
    ['C:\\evil\\nul.txt', '_nul.txt'],
    ['..', 'decrypted-file'],
    ['report.pdf', 'report.pdf'],
  ])('saves, logs and announces %j as %j', (stored, safe) => {
    const ws = setup();
    ws.actions.triggerBlobDownload(new Blob(['x']), stored);
    expect(ws.saved.map((s) => s.name)).toEqual([safe]);
    expect(ws.state.logs[0].message).toBe(`Download started for file: ${safe}`);
    expect(ws.state.notice?.message).toBe(`Descarga iniciada: ${safe}`);
  });

  it('saves the text block as UTF-8 without a byte-order mark under the fixed name', async () => {
    const ws = setup();
    ws.actions.downloadTextAsFile('é\n€');
    const [{ blob, name }] = ws.saved;
    expect(name).toBe('helion-shield-secure-block.txt');
    expect(blob.type).toBe('text/plain;charset=utf-8');
    expect([...new Uint8Array(await blob.arrayBuffer())]).toEqual([
      0xc3, 0xa9, 0x0a, 0xe2, 0x82, 0xac,
    ]);
    expect(ws.state.logs[0].message).toBe(
      'Download started for file: helion-shield-secure-block.txt',
    );
  });

  it.each([
    [
      'throws',
      'en',
      () => {
        throw new Error('no');
      },
      'Download failed: the file could not be saved.',
    ],
    [
      'rejects',
      'es',
      () => Promise.reject(new Error('no')),
      'La descarga falló: no se pudo guardar el archivo.',
    ],
  ] as const)(
    'a failed save that %s logs an error and shows an error notice, never the success texts (%s)',
    async (_how, language, saveFile, notice) => {
      const ws = setup({}, { saveFile });
      ws.actions.setLanguage(language);
      ws.actions.triggerBlobDownload(new Blob([]), 'x.txt');
      await vi.advanceTimersByTimeAsync(0);
      expect(ws.state.logs[0]).toMatchObject({
        type: 'error',
        message: 'Download failed for file: x.txt (no)',
      });
      expect(ws.messages()).not.toContain('Download started for file: x.txt');
      expect(ws.state.notice).toEqual({ message: notice, type: 'error' });
      vi.advanceTimersByTime(4000);
      expect(ws.state.notice).toBeNull();
    },
  );

  it('a notice is a success unless told otherwise, and each call has its own 4000 ms', () => {
    const ws = setup();
    ws.actions.showNotice('first');
    expect(ws.state.notice).toEqual({ message: 'first', type: 'success' });
    vi.advanceTimersByTime(3999);
    ws.actions.showNotice('second', 'info');
    expect(ws.state.notice).toEqual({ message: 'second', type: 'info' });
    // The timer of "first" fires now and clears "second" with it.
    vi.advanceTimersByTime(1);
    expect(ws.state.notice).toBeNull();
    ws.actions.showNotice('third');
    vi.advanceTimersByTime(3999);
    // The timer of "second" fires now and clears "third" early.
    expect(ws.state.notice).toBeNull();
  });
});

describe('language', () => {
  it('marks the document with the interface language at start and on every switch', () => {
    document.documentElement.lang = 'es'; // as the served markup has it
    const ws = setup();
    expect(document.documentElement.lang).toBe('en');
    ws.actions.setLanguage('es');
    expect(document.documentElement.lang).toBe('es');
    ws.actions.setLanguage('en');
    expect(document.documentElement.lang).toBe('en');
  });

  it('switches the catalogue only; entries, sentence and notice keep their wording', async () => {
    const ws = setup({ decryptText: vi.fn(async () => Promise.reject(new Error('bad'))) });
    ws.actions.setInput('text-decrypt', 'block');
    ws.actions.setPassword('text-decrypt', 'pw');
    const run = ws.actions.submit('text-decrypt');
    await vi.runAllTimersAsync();
    await run;
    ws.actions.triggerBlobDownload(new Blob([]), 'a.txt');
    const before = { ...ws.state };
    ws.actions.setLanguage('es');
    expect(ws.state).toEqual({ ...before, language: 'es' });
    expect(deriveWorkspace(ws.state, ws.engine).t.encryptText).toBe('Cifrar Texto');
    ws.actions.triggerBlobDownload(new Blob([]), 'b.txt');
    expect(ws.state.logs[0].message).toBe('Download started for file: b.txt');
    expect(ws.state.notice?.message).toBe('Descarga iniciada: b.txt');
  });

  it('clearing in Spanish leaves one Spanish entry that English does not translate', () => {
    const ws = setup();
    ws.actions.addLog('info', 'something');
    ws.actions.setLanguage('es');
    ws.clock.now = '12:00:00';
    ws.actions.clearLogs();
    const cleared = [
      {
        id: '1',
        timestamp: '12:00:00',
        type: 'info',
        message: 'Registro de actividad limpiado localmente.',
      },
    ];
    expect(ws.state.logs).toEqual(cleared);
    ws.actions.setLanguage('en');
    expect(ws.state.logs).toEqual(cleared);
    ws.actions.clearLogs();
    expect(ws.state.logs[0].message).toBe('Activity log cleared locally.');
    expect(ws.state.securityStatus).toBe('idle');
  });
});

describe('generate', () => {
  it.each([
    ['text-encrypt', 'file-encrypt', 'text'],
    ['file-encrypt', 'text-encrypt', 'file'],
  ] as const)('%s fills and reveals its own password only', (id, other, kind) => {
    const ws = setup();
    ws.actions.generatePassword(id);
    expect(ws.state.modules[id].password).toBe('Gen3rated-Pass!9');
    expect(ws.state.modules[id].showPassword).toBe(true);
    expect(ws.state.modules[other].password).toBe('');
    expect(ws.state.logs[0].message).toBe(`Secure password auto-generated for ${kind} encryption.`);
    expect(JSON.stringify(ws.state.logs)).not.toContain('Gen3rated');
  });
});

describe('resets', () => {
  const chooser = () => ({ value: 'C:\\fakepath\\x' }) as HTMLInputElement;

  it.each([
    { id: 'text-encrypt', cleared: { input: '' }, entry: 'Text encryption form reset.' },
    { id: 'text-decrypt', cleared: { input: '' }, entry: 'Text decryption form reset.' },
    { id: 'file-encrypt', cleared: { input: null }, entry: 'File encryption form reset.' },
    { id: 'file-decrypt', cleared: { input: null }, entry: 'File decryption form reset.' },
  ] as const)(
    '$id: the reset clears its module, sets idle and keeps the sentence',
    async ({ id, cleared, entry }) => {
      const ws = setup({
        encryptFile: vi.fn(async () => Promise.reject(new Error('unreadable'))),
      });
      // Fill every module and end with a failure, so the status is error with its sentence.
      ws.actions.setInput('text-encrypt', 'p');
      ws.actions.setPassword('text-encrypt', 'a');
      ws.actions.setInput('text-decrypt', 'c');
      ws.actions.setPassword('text-decrypt', 'b');
      ws.actions.setInput('file-decrypt', file('x.hshield'));
      ws.actions.setPassword('file-decrypt', 'd');
      ws.actions.setInput('file-encrypt', file('x.png'));
      ws.actions.setPassword('file-encrypt', 'e');
      ws.actions.toggleShowPassword('text-encrypt');
      ws.actions.toggleShowPassword('file-decrypt');
      ws.actions.copyToClipboard('x', 'text-encrypt');
      const failed = ws.actions.submit('file-encrypt');
      await vi.advanceTimersByTimeAsync(800);
      await failed;
      expect(ws.state.securityStatus).toBe('error');
      const refs = { 'file-encrypt': chooser(), 'file-decrypt': chooser() };
      ws.store.refs.choosers['file-encrypt'].current = refs['file-encrypt'];
      ws.store.refs.choosers['file-decrypt'].current = refs['file-decrypt'];
      const before = ws.state;

      ws.actions.reset(id);
      // Input, password and result go; the show and copied flags stay.
      const result = id === 'text-encrypt' || id === 'text-decrypt' ? '' : null;
      expect(ws.state).toEqual({
        ...before,
        modules: {
          ...before.modules,
          [id]: { ...before.modules[id], ...cleared, password: '', result },
        },
        securityStatus: 'idle',
        logs: ws.state.logs,
      });
      expect(ws.state.statusMessage).toBe('File encryption failed: unreadable');
      expect(ws.state.logs[0]).toMatchObject({ type: 'info', message: entry });
      expect(ws.state.logs.slice(1)).toEqual(before.logs);
      for (const name of ['file-encrypt', 'file-decrypt'] as const) {
        expect(refs[name].value).toBe(name === id ? '' : 'C:\\fakepath\\x');
      }
    },
  );
});

describe('takeFile', () => {
  it.each([
    ['file-encrypt', 'drop', 'photo.png', 1536, 'File selected for encryption: photo.png (1.5 KB)'],
    ['file-encrypt', 'chooser', 'a.png', 12595, 'File selected: a.png (12.3 KB)'],
    ['file-decrypt', 'drop', 'notes.txt', 0, 'File loaded for decryption: notes.txt (0.0 KB)'],
    [
      'file-decrypt',
      'chooser',
      'a.png.hshield',
      12595,
      'Loaded .hshield container: a.png.hshield (12.3 KB)',
    ],
  ] as const)('%s by %s takes %s and logs its own entry', async (id, via, name, size, entry) => {
    const ws = setup();
    // A result from an earlier run, which the new file replaces.
    ws.actions.setInput(id, file('earlier'));
    ws.actions.setPassword(id, 'pw');
    const run = ws.actions.submit(id);
    await vi.runAllTimersAsync();
    await run;
    expect(ws.state.modules[id].result).not.toBeNull();
    const before = ws.state;

    // The chooser still holds an earlier choice: choosing that file again after this one must
    // count as a change, so the taken file clears it, whichever way it came.
    const choosers = {
      'file-encrypt': { value: 'C:\\fakepath\\first' },
      'file-decrypt': { value: 'C:\\fakepath\\first' },
    };
    ws.store.refs.choosers['file-encrypt'].current = choosers['file-encrypt'] as HTMLInputElement;
    ws.store.refs.choosers['file-decrypt'].current = choosers['file-decrypt'] as HTMLInputElement;

    const chosen = file(name, [new Uint8Array(size)]);
    ws.actions.takeFile(id, chosen, via);
    for (const other of ['file-encrypt', 'file-decrypt'] as const) {
      expect(choosers[other].value).toBe(other === id ? '' : 'C:\\fakepath\\first');
    }
    expect(ws.state.modules[id]).toEqual({ ...before.modules[id], input: chosen, result: null });
    expect(ws.state.logs[0]).toMatchObject({ type: 'info', message: entry });
    expect(ws.state.logs.slice(1)).toEqual(before.logs);
    expect({ ...ws.state, modules: undefined, logs: undefined }).toEqual({
      ...before,
      modules: undefined,
      logs: undefined,
    });
  });
});

describe('importCiphertextFile', () => {
  const bytes = (...b: number[]) => new Uint8Array(b);

  it.each([
    ['UTF-8', [bytes(0x68, 0xc3, 0xa9)], 'hé'],
    ['UTF-8 with its mark', [bytes(0xef, 0xbb, 0xbf, 0x68, 0x69)], 'hi'],
    ['UTF-16LE with its mark', [bytes(0xff, 0xfe, 0x68, 0x00, 0xe9, 0x00)], 'hé'],
    ['UTF-16BE with its mark', [bytes(0xfe, 0xff, 0x00, 0x68, 0x00, 0xe9)], 'hé'],
    ['invalid UTF-8', [bytes(0x61, 0xff, 0x62)], 'a\ufffdb'],
  ])('reads %s', async (_name, contents, expected) => {
    const ws = setup();
    ws.actions.importCiphertextFile([file('block.txt', contents)]);
    await vi.waitFor(() => expect(ws.state.modules['text-decrypt'].input).toBe(expected));
    expect(ws.state.logs[0]).toMatchObject({
      type: 'info',
      message: 'Ciphertext loaded from file: block.txt',
    });
  });

  it('loads the same file twice, clearing the chooser at once each time', async () => {
    const ws = setup();
    const input = document.createElement('input');
    input.type = 'file';
    ws.store.refs.textImport.current = input;
    const clearedBeforeRead: boolean[] = [];
    const real = ws.store;
    const chosen = file('block.txt', ['BLOCK']);
    const spy = vi.spyOn(input, 'value', 'set').mockImplementation(() => {
      clearedBeforeRead.push(real.getState().modules['text-decrypt'].input === '');
    });
    real.actions.importCiphertextFile([chosen]);
    await vi.waitFor(() => expect(ws.state.modules['text-decrypt'].input).toBe('BLOCK'));
    ws.actions.setInput('text-decrypt', '');
    real.actions.importCiphertextFile([chosen]);
    await vi.waitFor(() => expect(ws.state.modules['text-decrypt'].input).toBe('BLOCK'));
    expect(clearedBeforeRead).toEqual([true, true]);
    expect(spy).toHaveBeenCalledWith('');
    expect(ws.messages().slice(0, 2)).toEqual([
      'Ciphertext loaded from file: block.txt',
      'Ciphertext loaded from file: block.txt',
    ]);
  });

  it.each([
    ['an empty file', () => ({ files: [file('empty.txt', [])], deps: {} })],
    [
      'a file holding only a mark',
      () => ({ files: [file('m.txt', [bytes(0xff, 0xfe)])], deps: {} }),
    ],
    [
      'an unreadable file',
      () => ({
        files: [file('gone.txt', ['x'])],
        deps: { readBytes: () => Promise.reject(new Error('gone')) },
      }),
    ],
    ['no selection', () => ({ files: [], deps: {} })],
  ])('%s changes nothing', async (_name, make) => {
    const { files, deps } = make();
    const ws = setup({}, deps);
    ws.actions.setInput('text-decrypt', 'kept');
    ws.actions.setPassword('text-decrypt', 'pw');
    const before = ws.state;
    ws.actions.importCiphertextFile(files);
    // Let the read finish on real timers.
    vi.useRealTimers();
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(ws.state).toBe(before);
  });

  it('touches neither the decrypted text nor the status', async () => {
    const ws = setup();
    ws.actions.setInput('text-decrypt', 'old');
    ws.actions.setPassword('text-decrypt', 'pw');
    const run = ws.actions.submit('text-decrypt');
    await vi.runAllTimersAsync();
    await run;
    ws.actions.importCiphertextFile([file('n.txt', ['new'])]);
    await vi.waitFor(() => expect(ws.state.modules['text-decrypt'].input).toBe('new'));
    expect(ws.state.modules['text-decrypt'].result).toBe('restored plaintext');
    expect(ws.state.securityStatus).toBe('secure');
  });
});
