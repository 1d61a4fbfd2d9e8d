// Memory of the program's three processes (the shell, its web process and its network process),
// read from /proc: proportional set size (Pss, shared pages split among the processes sharing
// them) and resident set size (Rss), sampled on a timer while an operation runs.

import { readdirSync, readFileSync } from 'node:fs';

export type Role = 'shell' | 'web' | 'network';
export const ROLES: Role[] = ['shell', 'web', 'network'];

export interface Usage {
  pss: number;
  rss: number;
}

function readOrNull(path: string): string | null {
  try {
    return readFileSync(path, 'utf8');
  } catch {
    return null; // the process ended while we looked
  }
}

/** The shell `shellPid` and its web and network processes (direct children by command name). */
export function programProcesses(shellPid: number): Record<Role, number> {
  const found: Partial<Record<Role, number>> = { shell: shellPid };
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    const status = readOrNull(`/proc/${entry}/status`);
    if (!status || /^PPid:\s+(\d+)/m.exec(status)?.[1] !== String(shellPid)) continue;
    // The kernel keeps 15 characters of a command name.
    const name = /^Name:\s+(.*)$/m.exec(status)?.[1] ?? '';
    if (name.startsWith('WebKitWebProc')) found.web = Number(entry);
    if (name.startsWith('WebKitNetwork')) found.network = Number(entry);
  }
  for (const role of ROLES) {
    if (!found[role]) throw new Error(`no ${role} process under ${shellPid}`);
  }
  return found as Record<Role, number>;
}

/** Pss and Rss of process `pid` in KiB. */
export function usageOf(pid: number): Usage | null {
  const rollup = readOrNull(`/proc/${pid}/smaps_rollup`);
  if (!rollup) return null;
  const field = (name: string) =>
    Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(rollup)![1]);
  return { pss: field('Pss'), rss: field('Rss') };
}

export type Readings = Record<Role, Usage>;

/** Median of each figure over `count` readings `gapMs` apart: the level before an operation. */
export async function restingLevel(
  pids: Record<Role, number>,
  count = 10,
  gapMs = 50,
): Promise<Readings> {
  const seen: Record<Role, Usage[]> = { shell: [], web: [], network: [] };
  for (let i = 0; i < count; i++) {
    for (const role of ROLES) {
      const usage = usageOf(pids[role]);
      if (usage) seen[role].push(usage);
    }
    await new Promise((r) => setTimeout(r, gapMs));
  }
  const middle = (values: number[]) => values.sort((a, b) => a - b)[values.length >> 1];
  return Object.fromEntries(
    ROLES.map((role) => [
      role,
      { pss: middle(seen[role].map((u) => u.pss)), rss: middle(seen[role].map((u) => u.rss)) },
    ]),
  ) as Readings;
}

/** Samples every `everyMs` until stopped; `stop()` returns each process's highest figures. */
export function samplePeaks(
  pids: Record<Role, number>,
  everyMs = 50,
): { stop(): Readings & { samples: number } } {
  const peak: Readings = {
    shell: { pss: 0, rss: 0 },
    web: { pss: 0, rss: 0 },
    network: { pss: 0, rss: 0 },
  };
  let samples = 0;
  const read = () => {
    samples++;
    for (const role of ROLES) {
      const usage = usageOf(pids[role]);
      if (!usage) continue;
      peak[role].pss = Math.max(peak[role].pss, usage.pss);
      peak[role].rss = Math.max(peak[role].rss, usage.rss);
    }
  };
  read();
  const timer = setInterval(read, everyMs);
  return {
    stop() {
      clearInterval(timer);
      read();
      return { ...peak, samples };
    },
  };
}
