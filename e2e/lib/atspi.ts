// What a screen reader hears: a private D-Bus session for the program (its accessibility bus is
// started from it on demand) and a listener that prints the program's AT-SPI events as JSON lines
// (atspi_listen.py, python3-gi with the Atspi typelib).

import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { childProcesses, type Running } from './processes.ts';
import { waitFor } from './webdriver.ts';

/** The name the program gives its application object on the accessibility bus. */
export const PROGRAM_NAME = 'io.helionshield.helionshield';

const LISTENER = fileURLToPath(new URL('./atspi_listen.py', import.meta.url));

export interface AtspiEvent {
  type: string;
  role: string;
  name: string;
  detail1: number;
  detail2: number;
  any: string | number | boolean | { role: string; name: string; text: string } | null;
}

function track(child: ReturnType<typeof spawn>): Running {
  const exited = new Promise<void>((resolve) => {
    if (child.exitCode !== null || child.signalCode !== null) resolve();
    else child.once('exit', () => resolve());
  });
  return {
    process: child,
    async stop() {
      // The bus starts its activated services (the accessibility bus and its registry) as its
      // own children: end those first, then the bus.
      for (const c of childProcesses(child.pid!)) {
        for (const g of childProcesses(c.pid)) process.kill(g.pid, 'SIGTERM');
        process.kill(c.pid, 'SIGTERM');
      }
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
      await exited;
    },
  };
}

/** A session bus of its own; `env` points a program at it (and leaves the AT bridge on). */
export async function startSessionBus(): Promise<Running & { env: NodeJS.ProcessEnv }> {
  const child = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const running = track(child);
  const address = await new Promise<string>((resolve, reject) => {
    child.once('exit', () => reject(new Error('dbus-daemon ended before giving its address')));
    createInterface({ input: child.stdout! }).once('line', resolve);
  });
  return {
    ...running,
    env: { DBUS_SESSION_BUS_ADDRESS: address.trim(), NO_AT_BRIDGE: '0', GTK_A11Y: '' },
  };
}

export interface Listener extends Running {
  /** Every event seen so far, oldest first. */
  events: AtspiEvent[];
  /** Forgets the events seen so far. */
  clear(): void;
  /** Waits until an event satisfying `match` has been seen; gives it. */
  waitFor(match: (e: AtspiEvent) => boolean, what: string): Promise<AtspiEvent>;
}

/** Starts the listener on the bus `env` names and waits until it listens. */
export async function listen(env: NodeJS.ProcessEnv): Promise<Listener> {
  const child = spawn('/usr/bin/python3', [LISTENER, PROGRAM_NAME], {
    env: { ...process.env, ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let errors = '';
  child.stderr?.on('data', (d: Buffer) => (errors += d.toString()));
  const events: AtspiEvent[] = [];
  let ready = false;
  createInterface({ input: child.stdout! }).on('line', (line) => {
    const parsed = JSON.parse(line) as AtspiEvent | { ready: true };
    if ('ready' in parsed) ready = true;
    else events.push(parsed);
  });
  await waitFor(
    () => {
      if (child.exitCode !== null) throw new Error(`the AT-SPI listener ended: ${errors}`);
      return ready;
    },
    { timeout: 15_000, what: 'the AT-SPI listener' },
  );
  const running = track(child);
  return {
    ...running,
    events,
    clear: () => void events.splice(0),
    async waitFor(match, what) {
      const found = await waitFor(() => events.find(match) ?? null, {
        timeout: 15_000,
        what,
      }).catch((e: unknown) => {
        throw new Error(`${String(e)}; events seen: ${JSON.stringify(events.slice(-40))}`);
      });
      return found!;
    },
  };
}

/** The text an event carries: inserted text, an announcement, or a new child's name or text. */
export function eventText(e: AtspiEvent): string {
  if (typeof e.any === 'string') return e.any;
  if (e.any && typeof e.any === 'object') return e.any.name || e.any.text;
  return '';
}
