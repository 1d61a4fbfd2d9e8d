// The text operations as messages, so that they can run on a worker thread: the hex writing and
// reading of a large block take the page's thread for hundreds of milliseconds otherwise. A job
// is answered with its text or with the failure's message (one of the fixed texts).
import { decryptText, encryptText } from './textBlock.ts';

export interface TextJob {
  id: number;
  operation: 'encrypt' | 'decrypt';
  /** The plaintext to encrypt, or the block (or record) to decrypt. */
  text: string;
  password: string;
}

export type TextAnswer = { id: number; text: string } | { id: number; failure: string };

/** Runs one job on this thread. */
export async function runTextJob(job: TextJob): Promise<TextAnswer> {
  const run = job.operation === 'encrypt' ? encryptText : decryptText;
  try {
    return { id: job.id, text: await run(job.text, job.password) };
  } catch (e) {
    return { id: job.id, failure: e instanceof Error ? e.message : String(e) };
  }
}

/** The job's outcome as the engine's functions give it: the text, or an Error with the message. */
export function settle(answer: TextAnswer): string {
  if ('failure' in answer) throw new Error(answer.failure);
  return answer.text;
}
