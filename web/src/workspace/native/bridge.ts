// The window program's file bridge, as the page sees it: typed requests and replies over the one
// message channel the shell offers. Files the user chose in the shell's own chooser or dropped on
// the window are read, sealed or opened and saved by the shell's engine; the page only holds
// opaque handles to them. In a plain browser there is no bridge and the page's own engine runs.
// The messages are described in shell/bridge/README.md.

import type { HeldFile } from '../state/types';

/** A file the shell holds open for us: the user chose it in the shell's chooser or dropped it. */
export interface NativeFile extends HeldFile {
  /** Whether it starts with the container's signature. */
  container: boolean;
}

/** A finished result the shell keeps in an unnamed file until it is saved or released. */
export interface NativeResult {
  handle: string;
  /** Encrypt: the container's download name. Decrypt: the stored name as stored. */
  name: string;
  size: number;
  type: string;
}

/**
 * What went wrong, as the window's engine names it. The container kinds come only from a
 * decryption; `refused` is input the engine would not take (the message says why).
 */
export type ErrorKind =
  | 'read'
  | 'write'
  | 'refused'
  | 'tooSmall'
  | 'notContainer'
  | 'unsupportedVersion'
  | 'wrongPassword'
  | 'busy'
  | 'badRequest';

const ERROR_KINDS: ReadonlySet<string> = new Set<ErrorKind>([
  'read',
  'write',
  'refused',
  'tooSmall',
  'notContainer',
  'unsupportedVersion',
  'wrongPassword',
  'busy',
  'badRequest',
]);

export type BridgeError =
  | { kind: Exclude<ErrorKind, 'unsupportedVersion'>; message: string }
  | { kind: 'unsupportedVersion'; message: string; version: number };

/** How a job ended. */
export type JobReply = { result: NativeResult } | { error: BridgeError } | { cancelled: true };

export type SaveReply = { saved: string } | { error: BridgeError };

export interface JobProgress {
  done: number;
  total: number;
  running: boolean;
}

export type JobKind = 'encrypt' | 'decrypt';

/** Every operation of the bridge; each promise rejects when the shell refuses the request. */
/** What a chooser is for: the window titles it and filters the likely files (any file may be chosen). */
export type ChooserAccept = 'image' | 'container';

export interface FileBridge {
  choose(accept?: ChooserAccept): Promise<NativeFile | null>;
  matchDrop(file: { name: string; size: number; lastModified: number }): Promise<NativeFile | null>;
  launchFile(): Promise<NativeFile | null>;
  run(kind: JobKind, job: string, file: string, password: string): Promise<JobReply>;
  progress(job: string): Promise<JobProgress>;
  cancel(job: string): Promise<void>;
  save(result: string): Promise<SaveReply>;
  release(handle: string): Promise<void>;
}

/** The raw channel: one JSON request in, one reply (JSON text) out. */
export type BridgeTransport = (request: string) => Promise<unknown>;

interface MessageHandler {
  postMessage(message: string): Promise<unknown>;
}

/** The shell's channel in this window, if it offers one (WebKitGTK's script message handler). */
export function findTransport(scope: unknown = globalThis): BridgeTransport | null {
  const handler = (scope as { webkit?: { messageHandlers?: { hshieldFiles?: MessageHandler } } })
    .webkit?.messageHandlers?.hshieldFiles;
  if (!handler || typeof handler.postMessage !== 'function') return null;
  return (request) => handler.postMessage(request);
}

const HANDLE = /^[0-9a-f]{32}$/;

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

const isCount = (value: unknown): value is number =>
  typeof value === 'number' && Number.isSafeInteger(value) && value >= 0;

/** A malformed reply is the shell's fault; it fails the request rather than being half used. */
function malformed(op: string): Error {
  return new Error(`The window answered "${op}" with a malformed reply.`);
}

/** The members a chosen file and a result share. */
const isRef = (
  value: unknown,
): value is Record<string, unknown> & Pick<NativeResult, 'handle' | 'name' | 'size' | 'type'> =>
  isRecord(value) &&
  typeof value.handle === 'string' &&
  HANDLE.test(value.handle) &&
  typeof value.name === 'string' &&
  isCount(value.size) &&
  typeof value.type === 'string';

function fileRef(op: string, value: unknown): NativeFile | null {
  if (value === null) return null;
  if (
    !isRef(value) ||
    typeof value.lastModified !== 'number' ||
    typeof value.container !== 'boolean'
  ) {
    throw malformed(op);
  }
  const { handle, name, size, type, lastModified, container } = value;
  return { handle, name, size, type, lastModified, container };
}

function resultRef(op: string, value: unknown): NativeResult {
  if (!isRef(value)) throw malformed(op);
  const { handle, name, size, type } = value;
  return { handle, name, size, type };
}

function bridgeError(op: string, value: unknown): BridgeError {
  if (!isRecord(value) || typeof value.message !== 'string') throw malformed(op);
  const { kind, message, version } = value;
  if (typeof kind !== 'string' || !ERROR_KINDS.has(kind)) throw malformed(op);
  if (kind !== 'unsupportedVersion') {
    return { kind: kind as Exclude<ErrorKind, 'unsupportedVersion'>, message };
  }
  if (!isCount(version)) throw malformed(op);
  return { kind, message, version };
}

/**
 * Passwords go to the shell as UTF-8. A lone surrogate has no UTF-8 form: it becomes U+FFFD, as
 * the page's own engine encodes it, so that a password opens the same containers on both paths.
 */
export function wellFormed(text: string): string {
  return text.replace(
    /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g,
    '\uFFFD',
  );
}

/** The typed bridge over a channel. */
export function connectBridge(transport: BridgeTransport): FileBridge {
  const ask = async (op: string, fields: Record<string, unknown> = {}) => {
    const answer = await transport(JSON.stringify({ op, ...fields }));
    const reply: unknown = typeof answer === 'string' ? JSON.parse(answer) : answer;
    if (!isRecord(reply)) throw malformed(op);
    // Requests other than jobs and saves have no failure the page can act on: they reject.
    return reply;
  };
  const refused = (op: string, reply: Record<string, unknown>) => {
    const { message } = bridgeError(op, reply.error);
    return new Error(message);
  };
  const fileReply = async (op: string, fields?: Record<string, unknown>) => {
    const reply = await ask(op, fields);
    if ('error' in reply) throw refused(op, reply);
    if (!('file' in reply)) throw malformed(op);
    return fileRef(op, reply.file);
  };
  const emptyReply = async (op: string, fields: Record<string, unknown>) => {
    const reply = await ask(op, fields);
    if ('error' in reply) throw refused(op, reply);
  };

  return {
    choose: (accept) => fileReply('choose', accept ? { accept } : {}),
    matchDrop: ({ name, size, lastModified }) =>
      fileReply('matchDrop', { name, size, lastModified }),
    launchFile: () => fileReply('launchFile'),
    async run(kind, job, file, password) {
      const reply = await ask(kind, { job, file, password: wellFormed(password) });
      if (reply.cancelled === true) return { cancelled: true };
      if ('error' in reply) return { error: bridgeError(kind, reply.error) };
      return { result: resultRef(kind, reply.result) };
    },
    async progress(job) {
      const reply = await ask('progress', { job });
      if ('error' in reply) throw refused('progress', reply);
      const { done, total, running } = reply;
      if (!isCount(done) || !isCount(total) || typeof running !== 'boolean') {
        throw malformed('progress');
      }
      return { done, total, running };
    },
    cancel: (job) => emptyReply('cancel', { job }),
    async save(result) {
      const reply = await ask('save', { result });
      if ('error' in reply) return { error: bridgeError('save', reply.error) };
      if (typeof reply.saved !== 'string') throw malformed('save');
      return { saved: reply.saved };
    },
    release: (handle) => emptyReply('release', { handle }),
  };
}

/** The bridge of this window, or null in a plain browser. */
export function windowBridge(): FileBridge | null {
  const transport = findTransport();
  return transport ? connectBridge(transport) : null;
}

export function isNativeFile(value: unknown): value is HeldFile {
  return isRecord(value) && typeof value.handle === 'string' && !(value instanceof Blob);
}
