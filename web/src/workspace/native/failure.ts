// A failed job of the window's engine, as the page's own engine would have failed it: the same
// fixed texts in the log and the status, whichever engine ran.
import { unreadableFile } from '../../engine';
import { MESSAGES, unsupportedVersionMessage } from '../../engine/messages';
import type { BridgeError, JobKind } from './bridge';

/** The container failures both engines name with the same fixed texts. */
const CONTAINER_FAILURES: readonly string[] = [
  MESSAGES.fileTooSmall,
  MESSAGES.fileSignature,
  MESSAGES.fileDecryptFailed,
];

const UNSUPPORTED_VERSION = new RegExp(
  `^${unsupportedVersionMessage(0).replace(/0$/, '')}(\\d{1,3})$`,
);

function containerFailure(message: string): string {
  if (CONTAINER_FAILURES.includes(message)) return message;
  const version = UNSUPPORTED_VERSION.exec(message);
  if (version && Number(version[1]) <= 255) return unsupportedVersionMessage(Number(version[1]));
  // Any other refusal of a container or its password is, to the user, a wrong password or a
  // damaged container: the texts of the page's engine say no more either.
  return MESSAGES.fileDecryptFailed;
}

/** The failure a job's error stands for; its message is what the module logs and shows. */
export function jobFailure(kind: JobKind, error: BridgeError): Error {
  // The page's engine fails an unreadable source with the platform's read failure.
  if (error.code === 'read') return unreadableFile();
  if (kind === 'decrypt' && error.code === 'decrypt') {
    return new Error(containerFailure(error.message));
  }
  return new Error(error.message);
}
