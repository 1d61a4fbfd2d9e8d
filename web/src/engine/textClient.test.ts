// The text engine over a worker port: jobs run in the real engine behind a port that the test
// answers in the order it chooses, or fails as a worker whose script never loaded.
import { describe, expect, it, vi } from 'vitest';
import { MESSAGES } from './messages.ts';
import { textEngineOver, type JobPort } from './textClient.ts';
import { runTextJob, type TextAnswer, type TextJob } from './textJobs.ts';

/** A port whose jobs wait until the test answers them (with the real engine) or fails the port. */
class HeldPort implements JobPort {
  readonly jobs: TextJob[] = [];
  private readonly listeners = {
    message: [] as ((e: MessageEvent<TextAnswer>) => void)[],
    error: [] as (() => void)[],
  };
  postMessage(job: TextJob) {
    this.jobs.push(structuredClone(job));
  }
  addEventListener(type: 'message' | 'error', listener: never) {
    this.listeners[type].push(listener);
  }
  async answer(index: number) {
    const data = await runTextJob(this.jobs[index]);
    for (const l of this.listeners.message) l(new MessageEvent('message', { data }));
  }
  fail() {
    for (const l of this.listeners.error) l();
  }
}

const PASSWORD = 'correct horse 1';

describe('text engine over a worker port', () => {
  it('matches answers to their jobs whatever order they come in', async () => {
    const port = new HeldPort();
    const engine = textEngineOver(() => port);
    const first = engine.encryptText('first text', PASSWORD);
    const second = engine.encryptText('second text', PASSWORD);
    await vi.waitFor(() => expect(port.jobs).toHaveLength(2));
    await port.answer(1);
    await port.answer(0);
    const [a, b] = await Promise.all([first, second]);

    const back = [engine.decryptText(a, PASSWORD), engine.decryptText(b, PASSWORD)];
    await vi.waitFor(() => expect(port.jobs).toHaveLength(4));
    await port.answer(3);
    await port.answer(2);
    expect(await Promise.all(back)).toEqual(['first text', 'second text']);
  });

  it.each([
    ['a wrong password', 'wrong password', MESSAGES.textDecryptFailed],
    ['a block without its payload', '', MESSAGES.textMetadataMissing],
  ])('rejects %s with the engine message', async (_, password, message) => {
    const local = textEngineOver(() => null);
    const block = await local.encryptText('secret', PASSWORD);
    const input = password === '' ? block.replace(/\n[0-9a-f]+\n/, '\n\n') : block;
    const port = new HeldPort();
    const engine = textEngineOver(() => port);
    const outcome = engine.decryptText(input, password || PASSWORD);
    await vi.waitFor(() => expect(port.jobs).toHaveLength(1));
    await port.answer(0);
    await expect(outcome).rejects.toThrow(new Error(message));
  });

  it.each([
    ['no worker', () => null],
    [
      'a worker that cannot be made',
      () => {
        throw new Error('refused');
      },
    ],
  ])('runs the jobs on this thread with %s', async (_, start) => {
    const made = vi.fn(start);
    const engine = textEngineOver(made);
    const block = await engine.encryptText('héllo 😀', PASSWORD);
    expect(await engine.decryptText(block, PASSWORD)).toBe('héllo 😀');
    await expect(engine.decryptText(block, 'nope')).rejects.toThrow(MESSAGES.textDecryptFailed);
    expect(made).toHaveBeenCalledTimes(1);
  });

  it('runs the waiting jobs and every later one on this thread once the worker fails', async () => {
    const port = new HeldPort();
    const made = vi.fn(() => port);
    const engine = textEngineOver(made);
    const waiting = engine.encryptText('waiting', PASSWORD);
    await vi.waitFor(() => expect(port.jobs).toHaveLength(1));
    port.fail();
    const block = await waiting;
    expect(await engine.decryptText(block, PASSWORD)).toBe('waiting');
    expect(port.jobs).toHaveLength(1);
    expect(made).toHaveBeenCalledTimes(1);
  });
});
