import { afterEach, describe, expect, it, vi } from 'vitest';
import { RESTORED, file, setup } from './testing';
import type { WorkspaceActions, WorkspaceState } from './types';

afterEach(() => {
  vi.useRealTimers();
});

type Submit = 'submitTextEncrypt' | 'submitTextDecrypt' | 'submitFileEncrypt' | 'submitFileDecrypt';

interface OpCase {
  op: Submit;
  busy: keyof WorkspaceState;
  pause: number;
  engineCall: 'encryptText' | 'decryptText' | 'encryptFile' | 'decryptFile';
  fillInput(a: WorkspaceActions): void;
  setPassword(a: WorkspaceActions, password: string): void;
  guards: [string, string];
  startEntry?: string;
  successEntry: string;
  successSentence: string;
  result(s: WorkspaceState): unknown;
}

const sealed = file('report.pdf', ['%PDF'], 'application/pdf');
const container = file('report.pdf.hshield', ['HSHIELD']);

const ops: OpCase[] = [
  {
    op: 'submitTextEncrypt',
    busy: 'isEncryptingText',
    pause: 600,
    engineCall: 'encryptText',
    fillInput: (a) => a.setPlainTextToEncrypt('  secret\n'),
    setPassword: (a, p) => a.setTextEncryptPassword(p),
    guards: [
      'Encryption cancelled: No text to encrypt.',
      'Encryption cancelled: You must enter a password.',
    ],
    successEntry: 'Text encrypted successfully using AES-256-GCM.',
    successSentence: 'Text encrypted successfully. The block is mathematically armored.',
    result: (s) => s.encryptedOutput,
  },
  {
    op: 'submitTextDecrypt',
    busy: 'isDecryptingText',
    pause: 600,
    engineCall: 'decryptText',
    fillInput: (a) => a.setEncryptedInputText('-----BLOCK-----'),
    setPassword: (a, p) => a.setTextDecryptPassword(p),
    guards: [
      'Decryption cancelled: No ciphertext block provided.',
      'Decryption cancelled: You must enter the password.',
    ],
    successEntry: 'Text ciphertext decrypted and validated successfully.',
    successSentence: 'Text decrypted and restored successfully. Integrity guaranteed.',
    result: (s) => s.decryptedOutput,
  },
  {
    op: 'submitFileEncrypt',
    busy: 'isEncryptingFile',
    pause: 800,
    engineCall: 'encryptFile',
    fillInput: (a) => a.setFileToEncrypt(sealed),
    setPassword: (a, p) => a.setFileEncryptPassword(p),
    guards: [
      'Encryption cancelled: Select a file first.',
      'Encryption cancelled: Enter a protection password.',
    ],
    startEntry: 'Starting compression and encryption of "report.pdf"...',
    successEntry: 'File "report.pdf" encrypted successfully into "report.pdf.hshield".',
    successSentence: 'File encrypted successfully. Use the Download Container button to save it.',
    result: (s) => s.encryptedFileBlob,
  },
  {
    op: 'submitFileDecrypt',
    busy: 'isDecryptingFile',
    pause: 850,
    engineCall: 'decryptFile',
    fillInput: (a) => a.setFileToDecrypt(container),
    setPassword: (a, p) => a.setFileDecryptPassword(p),
    guards: [
      'Decryption cancelled: Select a protected (.hshield) file first.',
      'Decryption cancelled: Enter the decryption password.',
    ],
    startEntry: 'Opening secure container and deriving keys for "report.pdf.hshield"...',
    successEntry:
      'Container "report.pdf.hshield" decrypted successfully. Original file: "report.pdf"',
    successSentence: 'Container decrypted successfully. Use the Download File button to save it.',
    result: (s) => s.decryptedFileResult,
  },
];

/** The state without its log, to show that a guard changed nothing else. */
function withoutLogs(state: WorkspaceState) {
  return { ...state, logs: undefined };
}

describe.each(ops)('$op', (c) => {
  it('guards the input first, then the password, and changes nothing else', async () => {
    const ws = setup();
    const before = withoutLogs(ws.state);
    await ws.actions[c.op]();
    expect(ws.state.logs).toHaveLength(2);
    expect(ws.state.logs[0]).toMatchObject({ type: 'error', message: c.guards[0] });
    expect(withoutLogs(ws.state)).toEqual(before);

    c.fillInput(ws.actions);
    const filled = withoutLogs(ws.state);
    await ws.actions[c.op]();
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
    const first = ws.actions[c.op]();
    expect(ws.state).toMatchObject({
      [c.busy]: true,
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
      [c.busy]: false,
      securityStatus: 'secure',
      statusMessage: c.successSentence,
    });
    expect(c.result(ws.state)).toBeTruthy();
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
    const second = ws.actions[c.op]();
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
      op: 'submitTextEncrypt' as const,
      engine: 'encryptText' as const,
      error: named('Boom'),
      sentence: 'Encryption failed: Boom',
      entry: 'Text encryption error: Boom',
    },
    {
      op: 'submitTextEncrypt' as const,
      engine: 'encryptText' as const,
      error: named(''),
      sentence: 'Encryption failed: Unknown error',
      entry: 'Text encryption error: OperationError',
    },
    {
      op: 'submitTextDecrypt' as const,
      engine: 'decryptText' as const,
      error: named('Invalid hexadecimal format.'),
      sentence: 'Decryption failed. Verify that the password is correct and the block is complete.',
      entry: 'Error decrypting text: Invalid hexadecimal format.',
    },
    {
      op: 'submitTextDecrypt' as const,
      engine: 'decryptText' as const,
      error: named(''),
      sentence: 'Decryption failed. Verify that the password is correct and the block is complete.',
      entry: 'Error decrypting text: Incorrect password or corrupt block',
    },
    {
      op: 'submitFileEncrypt' as const,
      engine: 'encryptFile' as const,
      error: named('', 'NotReadableError'),
      sentence: 'File encryption failed: Unknown error',
      entry: 'File encryption error: NotReadableError',
    },
    {
      op: 'submitFileDecrypt' as const,
      engine: 'decryptFile' as const,
      error: named(''),
      sentence: 'Incorrect password or corrupt container. Metadata could not be recovered.',
      entry: 'File decryption error: Invalid key or violated integrity',
    },
  ])('$op failing with "$error.message" ($error.name)', async (c) => {
    const ws = setup({ [c.engine]: vi.fn(async () => Promise.reject(c.error)) });
    ops.find((o) => o.op === c.op)!.fillInput(ws.actions);
    ops.find((o) => o.op === c.op)!.setPassword(ws.actions, 'pw');
    const done = ws.actions[c.op]();
    await vi.runAllTimersAsync();
    await done;
    expect(ws.state.securityStatus).toBe('error');
    expect(ws.state.statusMessage).toBe(c.sentence);
    expect(ws.state.logs[0]).toMatchObject({ type: 'error', message: c.entry });
    expect([
      ws.state.isEncryptingText,
      ws.state.isDecryptingText,
      ws.state.isEncryptingFile,
      ws.state.isDecryptingFile,
    ]).toEqual([false, false, false, false]);
  });

  it('keeps the previous block after a failed text encryption, but other modules drop their result at the start', async () => {
    let fail = false;
    const ws = setup({
      encryptText: vi.fn(async (t: string) => (fail ? Promise.reject(new Error('x')) : `B:${t}`)),
    });
    ws.actions.setPlainTextToEncrypt('one');
    ws.actions.setTextEncryptPassword('pw');
    const first = ws.actions.submitTextEncrypt();
    await vi.runAllTimersAsync();
    await first;
    fail = true;
    ws.actions.setPlainTextToEncrypt('two');
    const second = ws.actions.submitTextEncrypt();
    expect(ws.state.encryptedOutput).toBe('B:one');
    await vi.runAllTimersAsync();
    await second;
    expect(ws.state.encryptedOutput).toBe('B:one');
    expect(ws.state.plainTextToEncrypt).toBe('two');
    expect(ws.state.textEncryptPassword).toBe('pw');

    for (const c of ops.slice(1)) {
      c.fillInput(ws.actions);
      c.setPassword(ws.actions, 'pw');
      const run = ws.actions[c.op]();
      await vi.runAllTimersAsync();
      await run;
      expect(c.result(ws.state)).toBeTruthy();
      void ws.actions[c.op]();
      expect(c.result(ws.state) || null).toBeNull();
      await vi.runAllTimersAsync();
    }
  });
});

describe('running operations', () => {
  it('hands the engine the input and password as they were at the start', async () => {
    const ws = setup();
    ws.actions.setPlainTextToEncrypt('original');
    ws.actions.setTextEncryptPassword('first');
    const done = ws.actions.submitTextEncrypt();
    ws.actions.setPlainTextToEncrypt('edited');
    ws.actions.setTextEncryptPassword('second');
    await vi.runAllTimersAsync();
    await done;
    expect(ws.engine.encryptText).toHaveBeenCalledWith('original', 'first');
  });

  it('stores a file decryption in its module while another module is shown', async () => {
    const ws = setup();
    ws.actions.setActiveTab('file-decrypt');
    ws.actions.setFileToDecrypt(container);
    ws.actions.setFileDecryptPassword('pw');
    const done = ws.actions.submitFileDecrypt();
    ws.actions.setActiveTab('text-encrypt');
    await vi.advanceTimersByTimeAsync(850);
    await done;
    expect(ws.state.activeTab).toBe('text-encrypt');
    expect(ws.state.decryptedFileResult).toBe(RESTORED);
    expect(ws.state.securityStatus).toBe('secure');
  });

  it('lets operations of different modules overlap; the status shows the last to finish and no entry is lost', async () => {
    const ws = setup({ encryptText: vi.fn(async () => Promise.reject(new Error('late'))) });
    ws.actions.setFileToEncrypt(sealed);
    ws.actions.setFileEncryptPassword('pw');
    ws.actions.setPlainTextToEncrypt('text');
    ws.actions.setTextEncryptPassword('pw');
    const fileRun = ws.actions.submitFileEncrypt(); // ends at 800 ms
    await vi.advanceTimersByTimeAsync(300);
    const textRun = ws.actions.submitTextEncrypt(); // ends at 900 ms, failing
    await vi.advanceTimersByTimeAsync(500);
    expect(ws.state.securityStatus).toBe('secure');
    expect(ws.state.isEncryptingText).toBe(true);
    await vi.advanceTimersByTimeAsync(100);
    await Promise.all([fileRun, textRun]);
    expect(ws.state.securityStatus).toBe('error');
    expect(ws.state.encryptedFileBlob).not.toBeNull();
    expect(ws.messages()).toEqual([
      'Text encryption error: late',
      'File "report.pdf" encrypted successfully into "report.pdf.hshield".',
      'Starting compression and encryption of "report.pdf"...',
      'Helion Shield cryptographic engine initialized locally.',
    ]);
  });

  it('ignores a second start of a busy module', async () => {
    const ws = setup();
    ws.actions.setPlainTextToEncrypt('text');
    ws.actions.setTextEncryptPassword('pw');
    const first = ws.actions.submitTextEncrypt();
    await ws.actions.submitTextEncrypt();
    await vi.runAllTimersAsync();
    await first;
    expect(ws.engine.encryptText).toHaveBeenCalledTimes(1);
  });

  it('a reset during a run clears the module at once; the run still stores its outcome', async () => {
    const ws = setup();
    ws.actions.setEncryptedInputText('block');
    ws.actions.setTextDecryptPassword('pw');
    const done = ws.actions.submitTextDecrypt();
    await vi.advanceTimersByTimeAsync(300);
    ws.actions.resetTextDecrypt();
    expect(ws.state).toMatchObject({
      encryptedInputText: '',
      textDecryptPassword: '',
      isDecryptingText: true,
      securityStatus: 'idle',
    });
    await vi.advanceTimersByTimeAsync(300);
    await done;
    expect(ws.state).toMatchObject({
      decryptedOutput: 'restored plaintext',
      isDecryptingText: false,
      securityStatus: 'secure',
    });
    expect(ws.messages().slice(0, 2)).toEqual([
      'Text ciphertext decrypted and validated successfully.',
      'Text decryption form reset.',
    ]);
  });

  it('a block that decrypts to an empty text is a success with no result', async () => {
    const ws = setup({ decryptText: vi.fn(async () => '') });
    ws.actions.setEncryptedInputText('block');
    ws.actions.setTextDecryptPassword('pw');
    const done = ws.actions.submitTextDecrypt();
    await vi.runAllTimersAsync();
    await done;
    expect(ws.state.securityStatus).toBe('secure');
    expect(ws.state.decryptedOutput).toBe('');
    expect(ws.state.logs[0].type).toBe('success');
  });
});
