import { afterEach, describe, expect, it, vi } from 'vitest';
import { isFileModule } from './modules';
import { RESTORED, fakeEngine, file, setup } from './testing';
import type {
  Engine,
  FileModuleId,
  WorkingModuleId,
  WorkspaceActions,
  WorkspaceState,
} from './types';

afterEach(() => {
  vi.useRealTimers();
});

interface OpCase {
  id: WorkingModuleId;
  pause: number;
  engineCall: 'encryptText' | 'decryptText' | 'encryptFile' | 'decryptFile';
  fillInput(a: WorkspaceActions): void;
  setPassword(a: WorkspaceActions, password: string): void;
  guards: [string, string];
  startEntry?: string;
  successEntry: string;
  successSentence: string;
  result(s: WorkspaceState): unknown;
  /** What a success over the fake engine stores, exactly. */
  stored(engine: Engine): Promise<unknown>;
}

/** A file result as the tests compare it: all it holds but its own save. */
const kept = (result: unknown) =>
  result !== null && typeof result === 'object' && 'save' in result
    ? Object.fromEntries(Object.entries(result).filter(([key]) => key !== 'save'))
    : result;

const sealed = file('report.pdf', ['%PDF'], 'application/pdf');
const container = file('report.pdf.hshield', ['HSHIELD']);

const ops: OpCase[] = [
  {
    id: 'text-encrypt',
    pause: 600,
    engineCall: 'encryptText',
    fillInput: (a) => a.setInput('text-encrypt', '  secret\n'),
    setPassword: (a, p) => a.setPassword('text-encrypt', p),
    guards: [
      'Encryption cancelled: No text to encrypt.',
      'Encryption cancelled: You must enter a password.',
    ],
    successEntry: 'Text encrypted successfully using AES-256-GCM.',
    successSentence: 'Text encrypted successfully. The block is mathematically armored.',
    result: (s) => s.modules['text-encrypt'].result,
    stored: async () => 'BLOCK[  secret\n]',
  },
  {
    id: 'text-decrypt',
    pause: 600,
    engineCall: 'decryptText',
    fillInput: (a) => a.setInput('text-decrypt', '-----BLOCK-----'),
    setPassword: (a, p) => a.setPassword('text-decrypt', p),
    guards: [
      'Decryption cancelled: No ciphertext block provided.',
      'Decryption cancelled: You must enter the password.',
    ],
    successEntry: 'Text ciphertext decrypted and validated successfully.',
    successSentence: 'Text decrypted and restored successfully. Integrity guaranteed.',
    result: (s) => s.modules['text-decrypt'].result,
    stored: async () => 'restored plaintext',
  },
  {
    id: 'file-encrypt',
    pause: 800,
    engineCall: 'encryptFile',
    fillInput: (a) => a.setInput('file-encrypt', sealed),
    setPassword: (a, p) => a.setPassword('file-encrypt', p),
    guards: [
      'Encryption cancelled: Select a file first.',
      'Encryption cancelled: Enter a protection password.',
    ],
    startEntry: 'Starting compression and encryption of "report.pdf"...',
    successEntry: 'File "report.pdf" encrypted successfully into "report.pdf.hshield".',
    successSentence: 'File encrypted successfully. Use the Download Container button to save it.',
    result: (s) => kept(s.modules['file-encrypt'].result),
    stored: async (engine) => ({
      container: await vi.mocked(engine.encryptFile).mock.results.at(-1)!.value,
      fileName: 'report.pdf.hshield',
    }),
  },
  {
    id: 'file-decrypt',
    pause: 850,
    engineCall: 'decryptFile',
    fillInput: (a) => a.setInput('file-decrypt', container),
    setPassword: (a, p) => a.setPassword('file-decrypt', p),
    guards: [
      'Decryption cancelled: Select a protected (.hshield) file first.',
      'Decryption cancelled: Enter the decryption password.',
    ],
    startEntry: 'Opening secure container and deriving keys for "report.pdf.hshield"...',
    successEntry:
      'Container "report.pdf.hshield" decrypted successfully. Original file: "report.pdf"',
    successSentence: 'Container decrypted successfully. Use the Download File button to save it.',
    result: (s) => kept(s.modules['file-decrypt'].result),
    stored: async () => RESTORED,
  },
];

/** The state without its log, to show that a guard changed nothing else. */
function withoutLogs(state: WorkspaceState) {
  return { ...state, logs: undefined };
}

describe.each(ops)('$id', (c) => {
  it('guards the input first, then the password, and changes nothing else', async () => {
    const ws = setup();
    const before = withoutLogs(ws.state);
    await ws.actions.submit(c.id);
    expect(ws.state.logs).toHaveLength(2);
    expect(ws.state.logs[0]).toMatchObject({ type: 'error', message: c.guards[0] });
    expect(withoutLogs(ws.state)).toEqual(before);

    c.fillInput(ws.actions);
    const filled = withoutLogs(ws.state);
    await ws.actions.submit(c.id);
    expect(ws.state.logs[0]).toMatchObject({ type: 'error', message: c.guards[1] });
    expect(ws.state.logs).toHaveLength(3);
    expect(withoutLogs(ws.state)).toEqual(filled);

    await vi.advanceTimersByTimeAsync(2000);
    expect(ws.engine[c.engineCall]).not.toHaveBeenCalled();
  });

  it('is busy and idle during its pause, calls the engine once at its end, then stores the outcome', async () => {
    const ws = setup();
    c.fillInput(ws.actions);
    c.setPassword(ws.actions, ' '); // a password of one space is a password
    const first = ws.actions.submit(c.id);
    expect(ws.state).toMatchObject({
      modules: { [c.id]: { busy: true } },
      securityStatus: 'idle',
      statusMessage: 'Ready to process secure operations.',
    });
    await vi.advanceTimersByTimeAsync(c.pause - 1);
    expect(ws.engine[c.engineCall]).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    await first;

    expect(ws.engine[c.engineCall]).toHaveBeenCalledTimes(1);
    expect(vi.mocked(ws.engine[c.engineCall]).mock.calls[0][1]).toBe(' ');
    expect(ws.state).toMatchObject({
      modules: { [c.id]: { busy: false } },
      securityStatus: 'secure',
      statusMessage: c.successSentence,
    });
    expect(c.result(ws.state)).toStrictEqual(await c.stored(ws.engine));
    const added = ws.state.logs.slice(0, c.startEntry ? 2 : 1);
    expect(added.map((e) => [e.type, e.message])).toEqual(
      c.startEntry
        ? [
            ['success', c.successEntry],
            ['info', c.startEntry],
          ]
        : [['success', c.successEntry]],
    );

    // During the next run's pause the status is idle while the last outcome's sentence stays.
    const second = ws.actions.submit(c.id);
    expect(ws.state).toMatchObject({ securityStatus: 'idle', statusMessage: c.successSentence });
    await vi.runAllTimersAsync();
    await second;
  });
});

describe('engine failures', () => {
  const named = (message: string, name = 'OperationError') =>
    Object.assign(new Error(message), { name });

  it.each([
    {
      id: 'text-encrypt' as const,
      engine: 'encryptText' as const,
      error: named('Boom'),
      sentence: 'Encryption failed: Boom',
      entry: 'Text encryption error: Boom',
    },
    {
      id: 'text-encrypt' as const,
      engine: 'encryptText' as const,
      error: named(''),
      sentence: 'Encryption failed: Unknown error',
      entry: 'Text encryption error: OperationError',
    },
    {
      id: 'text-decrypt' as const,
      engine: 'decryptText' as const,
      error: named('Invalid hexadecimal format.'),
      sentence: 'Decryption failed. Verify that the password is correct and the block is complete.',
      entry: 'Error decrypting text: Invalid hexadecimal format.',
    },
    {
      id: 'text-decrypt' as const,
      engine: 'decryptText' as const,
      error: named(''),
      sentence: 'Decryption failed. Verify that the password is correct and the block is complete.',
      entry: 'Error decrypting text: Incorrect password or corrupt block',
    },
    {
      id: 'file-encrypt' as const,
      engine: 'encryptFile' as const,
      error: named('', 'NotReadableError'),
      sentence: 'File encryption failed: Unknown error',
      entry: 'File encryption error: NotReadableError',
    },
    {
      id: 'file-decrypt' as const,
      engine: 'decryptFile' as const,
      error: named(''),
      sentence: 'Incorrect password or corrupt container. Metadata could not be recovered.',
      entry: 'File decryption error: Invalid key or violated integrity',
    },
  ])('$id failing with "$error.message" ($error.name)', async (c) => {
    const ws = setup({ [c.engine]: vi.fn(async () => Promise.reject(c.error)) });
    ops.find((o) => o.id === c.id)!.fillInput(ws.actions);
    ops.find((o) => o.id === c.id)!.setPassword(ws.actions, 'pw');
    const done = ws.actions.submit(c.id);
    await vi.runAllTimersAsync();
    await done;
    expect(ws.state.securityStatus).toBe('error');
    expect(ws.state.statusMessage).toBe(c.sentence);
    expect(ws.state.logs[0]).toMatchObject({ type: 'error', message: c.entry });
    expect(Object.values(ws.state.modules).map((m) => m.busy)).toEqual([
      false,
      false,
      false,
      false,
    ]);
  });

  it('a failed text encryption keeps the previous block during its run and drops it at the end', async () => {
    let fail = false;
    const ws = setup({
      encryptText: vi.fn(async (t: string) => (fail ? Promise.reject(new Error('x')) : `B:${t}`)),
    });
    ws.actions.setInput('text-encrypt', 'one');
    ws.actions.setPassword('text-encrypt', 'pw');
    const first = ws.actions.submit('text-encrypt');
    await vi.runAllTimersAsync();
    await first;
    fail = true;
    ws.actions.setInput('text-encrypt', 'two');
    const second = ws.actions.submit('text-encrypt');
    expect(ws.state.modules['text-encrypt'].result).toBe('B:one');
    await vi.runAllTimersAsync();
    await second;
    // "B:one" no longer matches the text "two": no block is left beside it.
    expect(ws.state.modules['text-encrypt']).toMatchObject({
      input: 'two',
      password: 'pw',
      result: '',
      busy: false,
    });
    expect(ws.state.securityStatus).toBe('error');
  });

  it.each(ops.slice(1))('$id drops its last result at the start of a run', async (c) => {
    const ws = setup();
    c.fillInput(ws.actions);
    c.setPassword(ws.actions, 'pw');
    const run = ws.actions.submit(c.id);
    await vi.runAllTimersAsync();
    await run;
    expect(c.result(ws.state)).toStrictEqual(await c.stored(ws.engine));
    const next = ws.actions.submit(c.id);
    expect(c.result(ws.state)).toBe(c.id === 'text-decrypt' ? '' : null);
    await vi.runAllTimersAsync();
    await next;
  });
});

describe('running operations', () => {
  it('hands the engine the input and password as they were at the start', async () => {
    const ws = setup();
    ws.actions.setInput('text-encrypt', 'original');
    ws.actions.setPassword('text-encrypt', 'first');
    const done = ws.actions.submit('text-encrypt');
    ws.actions.setInput('text-encrypt', 'edited');
    ws.actions.setPassword('text-encrypt', 'second');
    await vi.runAllTimersAsync();
    await done;
    expect(ws.engine.encryptText).toHaveBeenCalledWith('original', 'first');
  });

  it('stores a file decryption in its module while another module is shown', async () => {
    const ws = setup();
    ws.actions.setActiveTab('file-decrypt');
    ws.actions.setInput('file-decrypt', container);
    ws.actions.setPassword('file-decrypt', 'pw');
    const done = ws.actions.submit('file-decrypt');
    ws.actions.setActiveTab('text-encrypt');
    await vi.advanceTimersByTimeAsync(850);
    await done;
    expect(ws.state.activeTab).toBe('text-encrypt');
    expect(kept(ws.state.modules['file-decrypt'].result)).toEqual(RESTORED);
    expect(ws.state.securityStatus).toBe('secure');
  });

  it('lets operations of different modules overlap; the status shows the last to finish and no entry is lost', async () => {
    const ws = setup({ encryptText: vi.fn(async () => Promise.reject(new Error('late'))) });
    ws.actions.setInput('file-encrypt', sealed);
    ws.actions.setPassword('file-encrypt', 'pw');
    ws.actions.setInput('text-encrypt', 'text');
    ws.actions.setPassword('text-encrypt', 'pw');
    const fileRun = ws.actions.submit('file-encrypt'); // ends at 800 ms
    await vi.advanceTimersByTimeAsync(300);
    const textRun = ws.actions.submit('text-encrypt'); // ends at 900 ms, failing
    await vi.advanceTimersByTimeAsync(500);
    expect(ws.state.securityStatus).toBe('secure');
    expect(ws.state.modules['text-encrypt'].busy).toBe(true);
    await vi.advanceTimersByTimeAsync(100);
    await Promise.all([fileRun, textRun]);
    expect(ws.state.securityStatus).toBe('error');
    expect(ws.state.modules['file-encrypt'].result).not.toBeNull();
    expect(ws.messages()).toEqual([
      'Text encryption error: late',
      'File "report.pdf" encrypted successfully into "report.pdf.hshield".',
      'Starting compression and encryption of "report.pdf"...',
      'Helion Shield cryptographic engine initialized locally.',
    ]);
  });

  it('ignores a second start of a busy module', async () => {
    const ws = setup();
    ws.actions.setInput('text-encrypt', 'text');
    ws.actions.setPassword('text-encrypt', 'pw');
    const first = ws.actions.submit('text-encrypt');
    await ws.actions.submit('text-encrypt');
    await vi.runAllTimersAsync();
    await first;
    expect(ws.engine.encryptText).toHaveBeenCalledTimes(1);
  });

  // The reset stands for every control that calls it: CLEAR, CLEAR ALL, RESET, REMOVE FILE and
  // ENCRYPT/DECRYPT ANOTHER.
  describe.each(ops)('a reset during a run of $id', (c) => {
    it.each([
      ['succeeds', false],
      ['fails', true],
    ])('clears the module for good when the run %s', async (_how, failing) => {
      const ws = setup(
        failing ? { [c.engineCall]: vi.fn(async () => Promise.reject(new Error('late'))) } : {},
      );
      c.fillInput(ws.actions);
      c.setPassword(ws.actions, 'pw');
      const done = ws.actions.submit(c.id);
      await vi.advanceTimersByTimeAsync(c.pause - 100);
      ws.actions.reset(c.id);
      const cleared = ws.state;
      expect(cleared.modules[c.id]).toMatchObject({ password: '', busy: false });
      expect(cleared.securityStatus).toBe('idle');

      await vi.runAllTimersAsync();
      await done;
      expect(ws.engine[c.engineCall]).toHaveBeenCalledTimes(1);
      // Nothing of the abandoned run reappears: no result, no status, no entry.
      expect(ws.state).toBe(cleared);
    });

    it('a new run started after the reset stores its own outcome only', async () => {
      let calls = 0;
      // The first call answers only after the second run has finished.
      let releaseFirst = () => {};
      const ws = setup({
        [c.engineCall]: vi.fn(async () => {
          calls += 1;
          if (calls === 1) await new Promise<void>((resolve) => (releaseFirst = resolve));
          else return Promise.reject(new Error('second'));
        }),
      });
      c.fillInput(ws.actions);
      c.setPassword(ws.actions, 'pw');
      const first = ws.actions.submit(c.id);
      await vi.advanceTimersByTimeAsync(c.pause);
      ws.actions.reset(c.id);
      c.fillInput(ws.actions);
      c.setPassword(ws.actions, 'pw');
      const second = ws.actions.submit(c.id);
      await vi.runAllTimersAsync();
      await second;
      const afterSecond = ws.state;
      expect(afterSecond.securityStatus).toBe('error');
      expect(afterSecond.modules[c.id].busy).toBe(false);
      releaseFirst();
      await first;
      expect(ws.state).toBe(afterSecond);
    });
  });

  // A file dropped or chosen during a run replaces the input that run started from.
  describe.each(ops.filter((c) => isFileModule(c.id)))('a new file during a run of $id', (c) => {
    it.each([
      ['succeeds', false],
      ['fails', true],
    ])(
      "drops the old file's outcome when that run %s; the new file can run at once",
      async (_how, failing) => {
        const plain = fakeEngine()[c.engineCall] as (...args: unknown[]) => Promise<unknown>;
        const ws = setup({
          [c.engineCall]: vi.fn(async (input: File, ...rest: unknown[]) => {
            if (failing && input.name !== 'next.bin') throw new Error('late');
            return plain(input, ...rest);
          }),
        });
        c.fillInput(ws.actions);
        c.setPassword(ws.actions, 'pw');
        const first = ws.actions.submit(c.id);
        await vi.advanceTimersByTimeAsync(c.pause - 100);
        const next = file('next.bin');
        ws.actions.takeFile(c.id as FileModuleId, next, 'drop');
        expect(ws.state.modules[c.id]).toMatchObject({
          input: next,
          password: 'pw',
          busy: false,
          result: null,
        });
        const taken = ws.state;

        // The old run ends and leaves nothing: no result, no status, no entry.
        await vi.runAllTimersAsync();
        await first;
        expect(ws.state).toBe(taken);

        const before = ws.messages();
        const second = ws.actions.submit(c.id);
        await vi.runAllTimersAsync();
        await second;
        const calls = vi.mocked(ws.engine[c.engineCall]).mock;
        expect(calls.calls.map((call) => call[0])).toEqual([
          c.id === 'file-encrypt' ? sealed : container,
          next,
        ]);
        expect(ws.state.securityStatus).toBe('secure');
        expect(ws.state.modules[c.id]).toMatchObject({ input: next, busy: false });
        expect(c.result(ws.state)).toEqual(
          c.id === 'file-encrypt'
            ? {
                container: await calls.results[1].value,
                fileName: 'next.bin.hshield',
              }
            : RESTORED,
        );
        const added = ws.messages().slice(0, -before.length);
        expect(added).toHaveLength(2); // the new run's start and success entries
        for (const entry of added) expect(entry).toContain('"next.bin"');
      },
    );
  });

  it('a block that decrypts to an empty text is a success with no result', async () => {
    const ws = setup({ decryptText: vi.fn(async () => '') });
    ws.actions.setInput('text-decrypt', 'block');
    ws.actions.setPassword('text-decrypt', 'pw');
    const done = ws.actions.submit('text-decrypt');
    await vi.runAllTimersAsync();
    await done;
    expect(ws.state.securityStatus).toBe('secure');
    expect(ws.state.modules['text-decrypt'].result).toBe('');
    expect(ws.state.logs[0].type).toBe('success');
  });
});
