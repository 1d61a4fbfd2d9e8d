// Child processes of a suite: Xvfb on a free display and a WebDriver server on a free port.

import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync, readdirSync, readFileSync, readlinkSync } from 'node:fs';
import { createServer } from 'node:net';
import { waitFor } from './webdriver.ts';

export interface Running {
  process: ChildProcess;
  stop(): Promise<void>;
}

/** A TCP port on 127.0.0.1 that was free a moment ago. */
export function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      server.close(() =>
        typeof address === 'object' && address
          ? resolve(address.port)
          : reject(new Error('no port')),
      );
    });
  });
}

// Children still running when the test process ends (a failed hook, a time-out) are ended too.
const live = new Set<ChildProcess>();
globalThis.process.once('exit', () => {
  for (const child of live) child.kill('SIGKILL');
});

function track(process: ChildProcess): Running {
  live.add(process);
  const exited = new Promise<void>((resolve) => {
    if (process.exitCode !== null || process.signalCode !== null) resolve();
    else process.once('exit', () => resolve());
  }).then(() => {
    live.delete(process);
  });
  return {
    process,
    async stop() {
      if (process.exitCode === null && process.signalCode === null) process.kill('SIGTERM');
      const timer = setTimeout(() => process.kill('SIGKILL'), 5000);
      await exited;
      clearTimeout(timer);
    },
  };
}

/** Starts Xvfb on the first free display from :90 upwards. */
export async function startXvfb(): Promise<Running & { display: string }> {
  for (let n = 90 + Math.floor(Math.random() * 50); n < 400; n++) {
    if (existsSync(`/tmp/.X${n}-lock`) || existsSync(`/tmp/.X11-unix/X${n}`)) continue;
    const child = spawn('Xvfb', [`:${n}`, '-screen', '0', '1280x800x24', '-nolisten', 'tcp'], {
      stdio: 'ignore',
    });
    const running = track(child);
    try {
      await waitFor(() => child.exitCode === null && existsSync(`/tmp/.X11-unix/X${n}`), {
        timeout: 10_000,
        what: `Xvfb :${n}`,
      });
      return { ...running, display: `:${n}` };
    } catch {
      await running.stop();
    }
  }
  throw new Error('no free X display');
}

/** Starts a WebDriver server (`command --port=N`) and waits until it reports ready. */
export async function startDriver(
  command: string,
  env: NodeJS.ProcessEnv,
  extraArgs: string[] = [],
): Promise<Running & { url: string; log: () => string }> {
  const port = await freePort();
  let output = '';
  const child = spawn(command, [`--port=${port}`, ...extraArgs], {
    env,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  child.stdout?.on('data', (d: Buffer) => (output += d.toString()));
  child.stderr?.on('data', (d: Buffer) => (output += d.toString()));
  const running = track(child);
  const url = `http://127.0.0.1:${port}`;
  try {
    await waitFor(
      async () => {
        if (child.exitCode !== null) throw new Error(`${command} exited: ${output}`);
        const response = await fetch(`${url}/status`);
        return response.ok;
      },
      { timeout: 15_000, what: `${command} on port ${port}` },
    );
  } catch (e) {
    await running.stop();
    throw e;
  }
  return { ...running, url, log: () => output };
}

function readOrEmpty(read: () => string): string {
  try {
    return read();
  } catch {
    return ''; // the process or task ended meanwhile
  }
}

/** Direct children of process `pid`, with the program each runs. */
export function childProcesses(pid: number): { pid: number; exe: string }[] {
  const tasks = readOrEmpty(() => readdirSync(`/proc/${pid}/task`).join(' '));
  return tasks
    .split(' ')
    .filter(Boolean)
    .flatMap((task) =>
      readOrEmpty(() => readFileSync(`/proc/${pid}/task/${task}/children`, 'utf8'))
        .split(/\s+/)
        .filter(Boolean)
        .map(Number),
    )
    .map((child) => ({ pid: child, exe: readOrEmpty(() => readlinkSync(`/proc/${child}/exe`)) }));
}

/** Whether process `pid` still runs (a zombie counts as ended). */
export function isRunning(pid: number): boolean {
  try {
    return !/^State:\s+Z/m.test(readFileSync(`/proc/${pid}/status`, 'utf8'));
  } catch {
    return false;
  }
}
