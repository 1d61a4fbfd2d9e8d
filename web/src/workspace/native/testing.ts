// A stand-in for the window program's end of the file bridge, for the workspace's unit tests: it
// answers each request as the shell would, records them, and lets a test finish jobs.
import type { BridgeTransport, NativeFile, NativeResult } from './bridge';

export type Request = Record<string, unknown> & { op: string };

export const handle = (digit: string) => digit.repeat(32);

export function nativeFile(name: string, size: number, overrides: Partial<NativeFile> = {}) {
  return {
    handle: handle('a'),
    name,
    size,
    type: 'application/pdf',
    lastModified: 1_700_000_000_000,
    container: false,
    ...overrides,
  } satisfies NativeFile;
}

export function nativeResult(name: string, overrides: Partial<NativeResult> = {}) {
  return {
    handle: handle('c'),
    name,
    size: 4096,
    type: 'application/octet-stream',
    ...overrides,
  } satisfies NativeResult;
}

export function fakeWindow() {
  const requests: Request[] = [];
  const jobs = new Map<string, (reply: unknown) => void>();
  const state = {
    /** What the chooser, a drop match and the start answer: a file reply's `file`. */
    chosen: null as unknown,
    matched: null as unknown,
    launched: null as unknown,
    progress: { done: 0, total: 0 },
    saveReply: { saved: 'report.pdf.hshield' } as unknown,
  };

  const reply = (request: Request): unknown => {
    switch (request.op) {
      case 'choose':
        return { file: state.chosen };
      case 'matchDrop':
        return { file: state.matched };
      case 'launchFile':
        return { file: state.launched };
      case 'encrypt':
      case 'decrypt':
        return new Promise((resolve) => jobs.set(request.job as string, resolve));
      case 'progress':
        return { ...state.progress, running: true };
      case 'cancel':
        jobs.get(request.job as string)?.({ cancelled: true });
        jobs.delete(request.job as string);
        return {};
      case 'save':
        return state.saveReply;
      case 'release':
        return {};
      default:
        return { error: { kind: 'badRequest', message: 'Unknown request.' } };
    }
  };

  // Replies are JSON text, as the window sends them.
  const transport: BridgeTransport = async (text) => {
    const request = JSON.parse(text) as Request;
    requests.push(request);
    return JSON.stringify(await reply(request));
  };

  return {
    transport,
    state,
    requests,
    ops: (op: string) => requests.filter((r) => r.op === op),
    released: () => requests.filter((r) => r.op === 'release').map((r) => r.handle),
    /** Ends the job started last with `answer` (a job reply). */
    finish(answer: unknown) {
      const [job, resolve] = [...jobs].at(-1)!;
      jobs.delete(job);
      resolve(answer);
    },
  };
}
