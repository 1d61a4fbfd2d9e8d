// Test helpers: the one fake engine of the workspace's tests, and a workspace over it with fake
// platform services and (fake) timers.
import { vi } from 'vitest';
import { createWorkspaceStore } from './store';
import type { DecryptedFile, Engine, WorkspaceDeps } from './types';

export const RESTORED: DecryptedFile = {
  fileBlob: new Blob(['restored bytes'], { type: 'application/pdf' }),
  fileName: 'report.pdf',
  mimeType: 'application/pdf',
  size: 14,
};

export function fakeEngine(overrides: Partial<Engine> = {}): Engine {
  return {
    encryptText: vi.fn(async (plaintext: string) => `BLOCK[${plaintext}]`),
    decryptText: vi.fn(async () => 'restored plaintext'),
    encryptFile: vi.fn(async () => new Blob(['container'], { type: 'application/octet-stream' })),
    decryptFile: vi.fn(async () => RESTORED),
    // Score by length, so a test can pick any grade by the password it types.
    assessPassword: vi.fn((password: string) => ({
      score: Math.min(4, Math.max(0, password.length - 1)),
      feedback: `advice for ${password.length}`,
    })),
    generatePassword: vi.fn(() => 'Gen3rated-Pass!9'),
    ...overrides,
  };
}

/** A workspace on fake timers; `clock.now` is what the next timestamp reads. */
export function setup(engineOverrides: Partial<Engine> = {}, deps: Partial<WorkspaceDeps> = {}) {
  vi.useFakeTimers();
  const engine = fakeEngine(engineOverrides);
  const clock = { now: '10:00:00' };
  const saved: { blob: Blob; name: string }[] = [];
  const clipboard: string[] = [];
  const store = createWorkspaceStore({
    engine,
    saveFile: (blob, name) => {
      saved.push({ blob, name });
    },
    writeClipboard: (text) => {
      clipboard.push(text);
    },
    timeOfDay: () => clock.now,
    ...deps,
  });
  return {
    store,
    engine,
    clock,
    saved,
    clipboard,
    actions: store.actions,
    get state() {
      return store.getState();
    },
    messages: () => store.getState().logs.map((entry) => entry.message),
  };
}

export function file(name: string, contents: BlobPart[] = ['data'], type = ''): File {
  return new File(contents, name, { type });
}
