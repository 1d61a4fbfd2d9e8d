// Text encryption and decryption as the page calls them: each job goes to one worker thread, so
// the page keeps drawing while a large text is written or read as hex. Where no worker can be
// started (no Worker, or its script never loads), the jobs run on the page's own thread with the
// same outcome.
import { runTextJob, settle, type TextAnswer, type TextJob } from './textJobs.ts';

/** The part of a Worker the client uses. */
export interface JobPort {
  postMessage(job: TextJob): void;
  addEventListener(type: 'message', listener: (event: MessageEvent<TextAnswer>) => void): void;
  addEventListener(type: 'error', listener: () => void): void;
}

export interface TextEngine {
  encryptText(plaintext: string, password: string): Promise<string>;
  decryptText(input: string, password: string): Promise<string>;
}

/**
 * A text engine over the port `start` gives (started on the first job; null or a throw: none).
 * When the port reports an error (its script did not load), every job still waiting and every
 * later one runs on this thread.
 */
export function textEngineOver(start: () => JobPort | null): TextEngine {
  let port: JobPort | null | undefined;
  let nextId = 0;
  const waiting = new Map<number, { job: TextJob; done: (answer: TextAnswer) => void }>();

  const open = (): JobPort | null => {
    if (port !== undefined) return port;
    try {
      port = start();
    } catch {
      port = null;
    }
    port?.addEventListener('message', (event) => {
      const entry = waiting.get(event.data.id);
      if (!entry) return;
      waiting.delete(event.data.id);
      entry.done(event.data);
    });
    port?.addEventListener('error', () => {
      port = null;
      const stranded = [...waiting.values()];
      waiting.clear();
      for (const { job, done } of stranded) void runTextJob(job).then(done);
    });
    return port;
  };

  const run = async (operation: TextJob['operation'], text: string, password: string) => {
    const job: TextJob = { id: (nextId += 1), operation, text, password };
    const worker = open();
    if (!worker) return settle(await runTextJob(job));
    const answer = await new Promise<TextAnswer>((done) => {
      waiting.set(job.id, { job, done });
      worker.postMessage(job);
    });
    return settle(answer);
  };

  return {
    encryptText: (plaintext, password) => run('encrypt', plaintext, password),
    decryptText: (input, password) => run('decrypt', input, password),
  };
}

/** The page's text engine: a module worker from the page's own origin. */
export const pageTextEngine = textEngineOver(() =>
  typeof Worker === 'undefined'
    ? null
    : new Worker(new URL('./textWorker.ts', import.meta.url), { type: 'module' }),
);
