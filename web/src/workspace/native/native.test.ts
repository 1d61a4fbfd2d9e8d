import { afterEach, describe, expect, it, vi } from 'vitest';
import { MESSAGES } from '../../engine/messages';
import { runningApart } from '../state/derive';
import { file, setup } from '../state/testing';
import { PROGRESS_POLL_MS } from '../state/timing';
import type { FileModuleId, WorkspaceState } from '../state/types';
import { connectBridge, findTransport } from './bridge';
import { windowFiles } from './windowFiles';
import { fakeWindow, handle, nativeFile, nativeResult } from './testing';

afterEach(() => {
  vi.useRealTimers();
});

/** A workspace in the window: the store over the bridge to a fake of the window's end. */
function inWindow() {
  const win = fakeWindow();
  const ws = setup({}, { files: windowFiles(connectBridge(win.transport)) });
  return { win, ws };
}

const settle = () => vi.advanceTimersByTimeAsync(0);

/** Choose `chosen` in the window's chooser of `id`, and type a password. */
async function chooseNative(
  { win, ws }: ReturnType<typeof inWindow>,
  id: FileModuleId,
  chosen: unknown,
) {
  win.state.chosen = chosen;
  ws.actions.openChooser(id);
  await settle();
  ws.actions.setPassword(id, 'pw');
}

/** Run the module until its job is in the window (after the module's fixed pause). */
async function startJob(ws: ReturnType<typeof setup>, id: FileModuleId) {
  const run = ws.actions.submit(id);
  await vi.advanceTimersByTimeAsync(id === 'file-encrypt' ? 800 : 850);
  await settle();
  return { run };
}

const ENCRYPTED = nativeResult('report.pdf.hshield');

describe('the bridge as the page finds it', () => {
  it('is the window handler of that name, and nothing in a plain page', async () => {
    const postMessage = vi.fn(async () => JSON.stringify({ file: null }));
    const transport = findTransport({
      webkit: { messageHandlers: { hshieldFiles: { postMessage } } },
    });
    expect(findTransport({})).toBeNull();
    expect(findTransport({ webkit: { messageHandlers: {} } })).toBeNull();
    await expect(connectBridge(transport!).choose()).resolves.toBeNull();
    expect(postMessage).toHaveBeenCalledExactlyOnceWith('{"op":"choose"}');
  });

  it.each([
    ['a handle that is not 32 hex digits', { ...nativeFile('a', 1), handle: '../etc/passwd' }],
    ['an upper-case handle', { ...nativeFile('a', 1), handle: 'A'.repeat(32) }],
    ['a negative size', { ...nativeFile('a', 1), size: -1 }],
    ['no container flag', { ...nativeFile('a', 1), container: undefined }],
    ['a list', [nativeFile('a', 1)]],
  ])('refuses a chosen file with %s, and the module takes nothing', async (_, chosen) => {
    const { win, ws } = inWindow();
    win.state.chosen = chosen;
    await expect(connectBridge(win.transport).choose()).rejects.toThrow(/malformed/);
    ws.actions.openChooser('file-encrypt');
    await settle();
    expect(ws.state.modules['file-encrypt'].input).toBeNull();
  });

  it.each([
    ['file-encrypt', 'image'],
    ['file-decrypt', 'container'],
  ] as const)('opens the window chooser of %s for %s files', async (id, accept) => {
    const { win, ws } = inWindow();
    ws.actions.openChooser(id);
    await settle();
    expect(win.ops('choose')).toEqual([{ op: 'choose', accept }]);
  });

  it('sends a password with lone surrogates as the page engine encodes it (U+FFFD)', async () => {
    const { win, ws } = inWindow();
    await chooseNative({ win, ws }, 'file-encrypt', nativeFile('report.pdf', 10));
    ws.actions.setPassword('file-encrypt', 'a\uD800b\uDC00c😀');
    const { run } = await startJob(ws, 'file-encrypt');
    expect(win.ops('encrypt')[0].password).toBe('a\uFFFDb\uFFFDc😀');
    win.finish({ cancelled: true });
    await run;
  });
});

describe('a file the window holds', () => {
  it('chosen in the window, is encrypted there with progress after a second, and saved', async () => {
    const { win, ws } = inWindow();
    win.state.progress = { done: 3 << 20, total: 8 << 20 };
    await chooseNative({ win, ws }, 'file-encrypt', nativeFile('report.pdf', 12595));
    expect(ws.messages()[0]).toBe('File selected: report.pdf (12.3 KB)');

    const { run } = await startJob(ws, 'file-encrypt');
    const [job] = win.ops('encrypt');
    expect(job).toMatchObject({ file: handle('a'), password: 'pw' });
    expect(job.job).toMatch(/^[A-Za-z0-9_-]{1,64}$/);
    expect(ws.engine.encryptFile).not.toHaveBeenCalled();

    await vi.advanceTimersByTimeAsync(999);
    expect(win.ops('progress')).toEqual([]);
    expect(ws.state.modules['file-encrypt'].progress).toBeNull();
    await vi.advanceTimersByTimeAsync(1);
    expect(ws.state.modules['file-encrypt'].progress).toEqual({ done: 3 << 20, total: 8 << 20 });
    await vi.advanceTimersByTimeAsync(2 * PROGRESS_POLL_MS);
    expect(win.ops('progress').map((r) => r.job)).toEqual([job.job, job.job, job.job]);

    win.finish({ result: ENCRYPTED });
    await run;
    expect(ws.state.modules['file-encrypt']).toMatchObject({
      busy: false,
      progress: null,
      result: { fileName: 'report.pdf.hshield' },
    });
    expect(ws.messages()[0]).toBe(
      'File "report.pdf" encrypted successfully into "report.pdf.hshield".',
    );
    // Polling stops with the job.
    const asked = win.ops('progress').length;
    await vi.advanceTimersByTimeAsync(2 * PROGRESS_POLL_MS);
    expect(win.ops('progress')).toHaveLength(asked);

    win.state.saveReply = { saved: 'report.pdf (1).hshield' };
    ws.actions.saveResult('file-encrypt');
    await settle();
    expect(win.ops('save')).toEqual([{ op: 'save', result: handle('c') }]);
    expect(ws.state.logs[0]).toMatchObject({
      type: 'info',
      message: 'Download started for file: report.pdf (1).hshield',
    });
    expect(ws.state.notice).toEqual({
      message: 'Descarga iniciada: report.pdf (1).hshield',
      type: 'success',
    });
  });

  it.each([
    ['an error reply', { error: { kind: 'write', message: 'No space left on device.' } }],
    ['a refused request', { error: 'not an error record' }],
  ])(
    'a save the window answers with %s is logged as failed, never as started',
    async (_, answer) => {
      const { win, ws } = inWindow();
      await chooseNative({ win, ws }, 'file-decrypt', nativeFile('a.hshield', 10));
      const { run } = await startJob(ws, 'file-decrypt');
      win.finish({ result: nativeResult('report.pdf') });
      await run;
      win.state.saveReply = answer;
      ws.actions.saveResult('file-decrypt');
      await settle();
      expect(ws.state.logs[0].type).toBe('error');
      expect(ws.state.logs[0].message).toMatch(/^Download failed for file: report\.pdf \(.+\)$/);
      expect(ws.messages().join('\n')).not.toMatch(/Download started/);
      expect(ws.state.notice).toEqual({
        message: 'Download failed: the file could not be saved.',
        type: 'error',
      });
    },
  );

  it('Cancel puts the module back as it was before the click, its last result kept', async () => {
    const { win, ws } = inWindow();
    await chooseNative({ win, ws }, 'file-encrypt', nativeFile('report.pdf', 10));
    const { run: first } = await startJob(ws, 'file-encrypt');
    win.finish({ result: ENCRYPTED });
    await first;
    const before = ws.state;

    const { run: second } = await startJob(ws, 'file-encrypt');
    await vi.advanceTimersByTimeAsync(1000);
    expect(ws.state.modules['file-encrypt'].progress).not.toBeNull();
    expect(ws.state.securityStatus).toBe('idle');
    const { job } = win.ops('encrypt')[1];

    ws.actions.cancel('file-encrypt');
    expect(ws.state.modules).toEqual(before.modules);
    expect(ws.state.securityStatus).toBe(before.securityStatus);
    expect(ws.state.statusMessage).toBe(before.statusMessage);
    expect(ws.state.logs[0]).toMatchObject({
      type: 'info',
      message: 'File encryption cancelled by the user.',
    });
    await second;
    await vi.advanceTimersByTimeAsync(1000);
    expect(win.ops('cancel')).toEqual([{ op: 'cancel', job }]);
    expect(win.released()).toEqual([]);
    // A second cancel with nothing running does nothing.
    const logs = ws.state.logs.length;
    ws.actions.cancel('file-encrypt');
    expect(ws.state.logs).toHaveLength(logs);
  });

  it.each([
    ['reset', (ws: ReturnType<typeof setup>) => ws.actions.reset('file-encrypt')],
    [
      'a new file',
      (ws: ReturnType<typeof setup>) =>
        ws.actions.takeFile('file-encrypt', file('b.txt'), 'chooser'),
    ],
  ])('%s releases the file and the result the module held', async (_, drop) => {
    const { win, ws } = inWindow();
    await chooseNative({ win, ws }, 'file-encrypt', nativeFile('report.pdf', 10));
    const { run } = await startJob(ws, 'file-encrypt');
    win.finish({ result: ENCRYPTED });
    await run;
    expect(win.released()).toEqual([]);
    drop(ws);
    await settle();
    expect(win.released().sort()).toEqual([handle('a'), handle('c')]);
  });

  it('a new run releases the last result once it ends, a failure too', async () => {
    const { win, ws } = inWindow();
    await chooseNative({ win, ws }, 'file-encrypt', nativeFile('report.pdf', 10));
    for (const answer of [
      { result: ENCRYPTED },
      { result: { ...ENCRYPTED, handle: handle('d') } },
      { error: { kind: 'read', message: 'The source changed while it was read.' } },
    ]) {
      const { run } = await startJob(ws, 'file-encrypt');
      win.finish(answer);
      await run;
    }
    expect(win.released()).toEqual([handle('c'), handle('d')]);
    expect(ws.state.modules['file-encrypt'].result).toBeNull();
    // The page engine's words for a file it cannot read.
    expect(ws.messages()[0]).toBe('File encryption error: The file could not be read.');
  });

  it('a reset during a job stops it, and its late result is released', async () => {
    const { win, ws } = inWindow();
    await chooseNative({ win, ws }, 'file-encrypt', nativeFile('report.pdf', 10));
    const { run } = await startJob(ws, 'file-encrypt');
    const { job } = win.ops('encrypt')[0];
    // The window finished just as the reset was sent.
    win.finish({ result: ENCRYPTED });
    ws.actions.reset('file-encrypt');
    await run;
    await settle();
    expect(win.ops('cancel')).toEqual([{ op: 'cancel', job }]);
    expect(win.released().sort()).toEqual([handle('a'), handle('c')]);
    expect(ws.state.modules['file-encrypt']).toMatchObject({ input: null, result: null });
  });

  it.each([
    ['its job ends', (win: ReturnType<typeof fakeWindow>) => win.finish({ result: ENCRYPTED })],
    ['its job fails', (win: ReturnType<typeof fakeWindow>) => win.finish({ error: 'garbled' })],
    [
      'the user cancels it',
      (_: unknown, ws: ReturnType<typeof setup>) => ws.actions.cancel('file-encrypt'),
    ],
    [
      'the module is reset',
      (_: unknown, ws: ReturnType<typeof setup>) => ws.actions.reset('file-encrypt'),
    ],
  ])('says a job runs apart from the page from its start there until %s', async (_, end) => {
    const { win, ws } = inWindow();
    await chooseNative({ win, ws }, 'file-encrypt', nativeFile('report.pdf', 10));
    const run = ws.actions.submit('file-encrypt');
    await vi.advanceTimersByTimeAsync(799);
    // Not during the pause: the window has not been asked yet.
    expect(runningApart(ws.state)).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(runningApart(ws.state)).toBe(true);
    end(win, ws);
    await run;
    expect(runningApart(ws.state)).toBe(false);
  });

  it('a reset during the pause never starts a job', async () => {
    const { win, ws } = inWindow();
    await chooseNative(
      { win, ws },
      'file-decrypt',
      nativeFile('a.hshield', 10, { container: true }),
    );
    const run = ws.actions.submit('file-decrypt');
    ws.actions.reset('file-decrypt');
    await vi.advanceTimersByTimeAsync(850);
    await run;
    expect(win.ops('decrypt')).toEqual([]);
  });
});

describe('files the window does not hold', () => {
  it('a drop the window recorded goes to its engine; one it does not know to the page engine', async () => {
    const { win, ws } = inWindow();
    const dropped = new File(['%PDF'], 'report.pdf', { type: 'application/pdf', lastModified: 5 });
    win.state.matched = nativeFile('report.pdf', 4);
    ws.actions.takeFile('file-encrypt', dropped, 'drop');
    await settle();
    expect(win.ops('matchDrop')).toEqual([
      { op: 'matchDrop', name: 'report.pdf', size: 4, lastModified: 5 },
    ]);
    expect(ws.state.modules['file-encrypt'].input).toEqual(nativeFile('report.pdf', 4));
    expect(ws.messages()[0]).toBe('File selected for encryption: report.pdf (0.0 KB)');

    win.state.matched = null;
    ws.actions.takeFile('file-encrypt', dropped, 'drop');
    await settle();
    expect(ws.state.modules['file-encrypt'].input).toBe(dropped);
    // The file the match replaced is released.
    expect(win.released()).toEqual([handle('a')]);
    ws.actions.setPassword('file-encrypt', 'pw');
    await (
      await startJob(ws, 'file-encrypt')
    ).run;
    expect(ws.engine.encryptFile).toHaveBeenCalledWith(dropped, 'pw');
    expect(win.ops('encrypt')).toEqual([]);
  });

  it('a file set in the hidden chooser is never matched; without the window the zone opens it', async () => {
    const { win, ws } = inWindow();
    ws.actions.takeFile('file-decrypt', file('a.hshield'), 'chooser');
    await settle();
    expect(win.ops('matchDrop')).toEqual([]);

    const plain = setup();
    const input = document.createElement('input');
    const click = vi.spyOn(input, 'click');
    plain.store.refs.choosers['file-decrypt'].current = input;
    plain.actions.openChooser('file-decrypt');
    expect(click).toHaveBeenCalledOnce();
  });

  it('a late drop match loses to a file taken after it', async () => {
    const { win, ws } = inWindow();
    win.state.matched = nativeFile('old.pdf', 4);
    ws.actions.takeFile('file-encrypt', file('old.pdf'), 'drop');
    const later = file('new.pdf');
    ws.actions.takeFile('file-encrypt', later, 'chooser');
    await settle();
    expect(ws.state.modules['file-encrypt'].input).toBe(later);
    expect(win.released()).toEqual([handle('a')]);
  });
});

describe('the window engine refusing a job', () => {
  const SENTENCE = 'Incorrect password or corrupt container. Metadata could not be recovered.';
  // Each kind of failure the window names, and the words the module logs for it: a decryption's
  // container refusals in the page engine's fixed texts, everything else in the window's words.
  it.each([
    ['file-decrypt', { kind: 'wrongPassword', message: 'x' }, MESSAGES.fileDecryptFailed],
    ['file-decrypt', { kind: 'tooSmall', message: 'x' }, MESSAGES.fileTooSmall],
    ['file-decrypt', { kind: 'notContainer', message: 'x' }, MESSAGES.fileSignature],
    [
      'file-decrypt',
      { kind: 'unsupportedVersion', message: 'x', version: 2 },
      'Unsupported file version: 2',
    ],
    ['file-decrypt', { kind: 'refused', message: 'Bad key.' }, MESSAGES.fileDecryptFailed],
    ['file-decrypt', { kind: 'read', message: 'Short read.' }, 'The file could not be read.'],
    ['file-decrypt', { kind: 'write', message: 'No space left.' }, 'No space left.'],
    ['file-decrypt', { kind: 'busy', message: 'One job at a time.' }, 'One job at a time.'],
    ['file-encrypt', { kind: 'refused', message: 'Too large.' }, 'Too large.'],
    ['file-encrypt', { kind: 'read', message: 'Short read.' }, 'The file could not be read.'],
    [
      'file-decrypt',
      { kind: 'unsupportedVersion', message: 'x' },
      'The window answered "decrypt" with a malformed reply.',
    ],
    [
      'file-decrypt',
      { code: 'decrypt', message: 'x' },
      'The window answered "decrypt" with a malformed reply.',
    ],
  ] as const)('%s, %j, logs "%s"', async (id, error, shown) => {
    const { win, ws } = inWindow();
    const container = id === 'file-decrypt';
    await chooseNative({ win, ws }, id, nativeFile('a.hshield', 10, { container }));
    const { run } = await startJob(ws, id);
    win.finish({ error });
    await run;
    const verb = container ? 'decryption' : 'encryption';
    expect(ws.messages()[0]).toBe(`File ${verb} error: ${shown}`);
    expect(ws.state).toMatchObject({
      securityStatus: 'error',
      statusMessage: container ? SENTENCE : `File encryption failed: ${shown}`,
    } satisfies Partial<WorkspaceState>);
  });

  it('a restored file goes by the name it is saved under, with its stored type', async () => {
    const { win, ws } = inWindow();
    await chooseNative(
      { win, ws },
      'file-decrypt',
      nativeFile('a.hshield', 10, { container: true }),
    );
    const { run } = await startJob(ws, 'file-decrypt');
    const restored = nativeResult('../report.pdf', { type: 'application/pdf', size: 1536 });
    win.finish({ result: restored });
    await run;
    expect(ws.state.modules['file-decrypt'].result).toMatchObject({
      fileName: 'report.pdf',
      mimeType: 'application/pdf',
      size: 1536,
    });
    expect(ws.messages()[0]).toBe(
      'Container "a.hshield" decrypted successfully. Original file: "report.pdf"',
    );
  });
});

describe('a file given to the window program at its start', () => {
  it.each([
    [true, 'file-decrypt', 'Loaded .hshield container: a.hshield (1.0 KB)'],
    [false, 'file-encrypt', 'File selected: a.hshield (1.0 KB)'],
  ] as const)('container %s opens in %s', async (container, id, entry) => {
    const win = fakeWindow();
    win.state.launched = nativeFile('a.hshield', 1024, { container });
    const ws = setup({}, { files: windowFiles(connectBridge(win.transport)) });
    await settle();
    expect(ws.state.activeTab).toBe(id);
    expect(ws.state.modules[id].input).toEqual(win.state.launched);
    expect(ws.messages()[0]).toBe(entry);
  });
});
