// A failed job of the window's engine, as the page's own engine would have failed it: the same
// fixed texts in the log and the status, whichever engine ran.
import { unreadableFile } from '../../engine';
import { MESSAGES, unsupportedVersionMessage } from '../../engine/messages';
import type { BridgeError, JobKind } from './bridge';

/** The texts of the page engine for a container it refuses, by the kind of refusal. */
function containerFailure(error: BridgeError): string | null {
  switch (error.kind) {
    case 'tooSmall':
      return MESSAGES.fileTooSmall;
    case 'notContainer':
      return MESSAGES.fileSignature;
    case 'unsupportedVersion':
      return unsupportedVersionMessage(error.version);
    // Any other refusal of a container or its password is, to the user, a wrong password or a
    // damaged container: the texts of the page's engine say no more either.
    case 'wrongPassword':
    case 'refused':
      return MESSAGES.fileDecryptFailed;
    default:
      return null;
  }
}

/** The failure a job's error stands for; its message is what the module logs and shows. */
export function jobFailure(kind: JobKind, error: BridgeError): Error {
  // The page's engine fails an unreadable source with the platform's read failure.
  if (error.kind === 'read') return unreadableFile();
  const fixed = kind === 'decrypt' ? containerFailure(error) : null;
  return new Error(fixed ?? error.message);
}
