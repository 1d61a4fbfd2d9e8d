// The four main operations. Each follows one frame: guard the input, then the password; mark
// the module busy and the status idle; wait a fixed pause; call the engine once; store the
// outcome; clear the busy flag last.

import { isBlank } from './blank';
import type { Core } from './core';
import { fileDecrypt, fileEncrypt, textDecrypt, textEncrypt } from '../i18n/log';
import { failureMessage } from './failure';
import type { WorkspaceState } from './types';

type BusyFlag = 'isEncryptingText' | 'isDecryptingText' | 'isEncryptingFile' | 'isDecryptingFile';

interface Outcome {
  changes: Partial<WorkspaceState>;
  sentence: string;
  entry: string;
}

interface Frame<I, R> {
  busy: BusyFlag;
  pauseMs: number;
  /** Guard texts in their order, with the test each guards. */
  missingInput(state: WorkspaceState): boolean;
  noInputText: string;
  missingPassword(state: WorkspaceState): boolean;
  noPasswordText: string;
  /** The input and password as they are at the start; later edits do not reach the engine. */
  take(state: WorkspaceState): { input: I; password: string };
  /** What the start clears, and the start entry if the operation has one. */
  start(input: I): { clears: Partial<WorkspaceState>; entry?: string };
  call(input: I, password: string): Promise<R>;
  succeeded(result: R, input: I): Outcome;
  failed(error: unknown): Omit<Outcome, 'changes'>;
}

async function run<I, R>(core: Core, frame: Frame<I, R>): Promise<void> {
  const state = core.get();
  // The primary button is disabled while busy; a call that slips through anyway is ignored so
  // that two runs of one module never share its busy flag and result.
  if (state[frame.busy]) return;
  if (frame.missingInput(state)) return core.addLog('error', frame.noInputText);
  if (frame.missingPassword(state)) return core.addLog('error', frame.noPasswordText);
  const { input, password } = frame.take(state);

  const start = frame.start(input);
  core.update({ [frame.busy]: true, securityStatus: 'idle', ...start.clears });
  if (start.entry !== undefined) core.addLog('info', start.entry);

  await core.wait(frame.pauseMs);
  try {
    const result = await frame.call(input, password);
    const outcome = frame.succeeded(result, input);
    core.update({ ...outcome.changes, securityStatus: 'secure', statusMessage: outcome.sentence });
    core.addLog('success', outcome.entry);
  } catch (error) {
    const outcome = frame.failed(error);
    core.update({ securityStatus: 'error', statusMessage: outcome.sentence });
    core.addLog('error', outcome.entry);
  } finally {
    core.update({ [frame.busy]: false });
  }
}

export function mainOperations(core: Core) {
  const engine = core.services.engine;

  return {
    submitTextEncrypt: () =>
      run(core, {
        busy: 'isEncryptingText',
        pauseMs: 600,
        missingInput: (s) => isBlank(s.plainTextToEncrypt),
        noInputText: textEncrypt.noInput,
        missingPassword: (s) => s.textEncryptPassword === '',
        noPasswordText: textEncrypt.noPassword,
        take: (s) => ({ input: s.plainTextToEncrypt, password: s.textEncryptPassword }),
        // A previous block stays shown during the run and after a failed one.
        start: () => ({ clears: {} }),
        call: (text, password) => engine.encryptText(text, password),
        succeeded: (block) => ({
          changes: { encryptedOutput: block },
          sentence: textEncrypt.successSentence,
          entry: textEncrypt.successEntry,
        }),
        failed: (error) => ({
          sentence: textEncrypt.failureSentence(
            failureMessage(error, textEncrypt.sentenceFallback),
          ),
          entry: textEncrypt.failureEntry(failureMessage(error)),
        }),
      }),

    submitTextDecrypt: () =>
      run(core, {
        busy: 'isDecryptingText',
        pauseMs: 600,
        missingInput: (s) => isBlank(s.encryptedInputText),
        noInputText: textDecrypt.noInput,
        missingPassword: (s) => s.textDecryptPassword === '',
        noPasswordText: textDecrypt.noPassword,
        take: (s) => ({ input: s.encryptedInputText, password: s.textDecryptPassword }),
        start: () => ({ clears: { decryptedOutput: '' } }),
        call: (block, password) => engine.decryptText(block, password),
        succeeded: (plaintext) => ({
          changes: { decryptedOutput: plaintext },
          sentence: textDecrypt.successSentence,
          entry: textDecrypt.successEntry,
        }),
        failed: (error) => ({
          sentence: textDecrypt.failureSentence,
          entry: textDecrypt.failureEntry(failureMessage(error, textDecrypt.entryFallback)),
        }),
      }),

    submitFileEncrypt: () =>
      run(core, {
        busy: 'isEncryptingFile',
        pauseMs: 800,
        missingInput: (s) => s.fileToEncrypt === null,
        noInputText: fileEncrypt.noInput,
        missingPassword: (s) => s.fileEncryptPassword === '',
        noPasswordText: fileEncrypt.noPassword,
        take: (s) => ({ input: s.fileToEncrypt!, password: s.fileEncryptPassword }),
        start: (file) => ({
          clears: { encryptedFileBlob: null },
          entry: fileEncrypt.startEntry(file.name),
        }),
        call: (file, password) => engine.encryptFile(file, password),
        succeeded: (container, file) => {
          const containerName = `${file.name}.hshield`;
          return {
            changes: { encryptedFileBlob: container, encryptedFileName: containerName },
            sentence: fileEncrypt.successSentence,
            entry: fileEncrypt.successEntry(file.name, containerName),
          };
        },
        failed: (error) => ({
          sentence: fileEncrypt.failureSentence(
            failureMessage(error, fileEncrypt.sentenceFallback),
          ),
          entry: fileEncrypt.failureEntry(failureMessage(error)),
        }),
      }),

    submitFileDecrypt: () =>
      run(core, {
        busy: 'isDecryptingFile',
        pauseMs: 850,
        missingInput: (s) => s.fileToDecrypt === null,
        noInputText: fileDecrypt.noInput,
        missingPassword: (s) => s.fileDecryptPassword === '',
        noPasswordText: fileDecrypt.noPassword,
        take: (s) => ({ input: s.fileToDecrypt!, password: s.fileDecryptPassword }),
        start: (file) => ({
          clears: { decryptedFileResult: null },
          entry: fileDecrypt.startEntry(file.name),
        }),
        call: (file, password) => engine.decryptFile(file, password),
        succeeded: (restored, file) => ({
          changes: { decryptedFileResult: restored },
          sentence: fileDecrypt.successSentence,
          entry: fileDecrypt.successEntry(file.name, restored.fileName),
        }),
        failed: (error) => ({
          sentence: fileDecrypt.failureSentence,
          entry: fileDecrypt.failureEntry(failureMessage(error, fileDecrypt.entryFallback)),
        }),
      }),
  };
}
