// Runs the golden vectors against the page's engine. Shared by the unit tests (Node's WebCrypto)
// and the end-to-end suite (the same code bundled into the real web view and into Chromium), so
// every platform is held to the same files. Each case resolves when it passes and rejects with
// what differed.
import containerFile from './container.json';
import hexFile from './hex.json';
import metadataFile from './metadata.json';
import passwordFile from './password.json';
import textBlockFile from './text-block.json';
import textJsonFile from './text-json.json';
import textPartsFile from './text-parts.json';

/** The engine functions under test; `metadataJson` is internal to the engine, not exported. */
export interface VectorEngine {
  fromHex(text: string): Uint8Array;
  toHex(bytes: Uint8Array): string;
  decryptText(input: string, password: string): Promise<string>;
  decryptTextParts(salt: string, iv: string, payload: string, password: string): Promise<string>;
  decryptFile(
    container: Blob,
    password: string,
  ): Promise<{ fileBlob: Blob; fileName: string; mimeType: string }>;
  assessPassword(password: string): { score: number; feedback: string };
  generatePassword(): string;
  metadataJson(name: string, type: string): string;
}

export interface VectorCase {
  file: string;
  group: string;
  id: string;
  run(): Promise<void>;
}

type Text = string | { utf16: number[] };
type Expect = Record<string, unknown> & { error?: string };
interface RawCase {
  id: string;
  expect: Expect;
  [input: string]: unknown;
}

const FILES: Record<string, Record<string, unknown>> = {
  'hex.json': hexFile,
  'text-block.json': textBlockFile,
  'text-json.json': textJsonFile,
  'text-parts.json': textPartsFile,
  'container.json': containerFile,
  'metadata.json': metadataFile,
  'password.json': passwordFile,
};

function text(value: unknown): string {
  if (typeof value === 'string') return value;
  const { utf16 } = value as { utf16: number[] };
  return utf16.map((unit) => String.fromCharCode(unit)).join('');
}

function bytesOf(hex: string): Uint8Array<ArrayBuffer> {
  const out = new Uint8Array(hex.length / 2);
  for (let i = 0; i < out.length; i++) out[i] = parseInt(hex.slice(2 * i, 2 * i + 2), 16);
  return out;
}

function hexOf(bytes: Uint8Array): string {
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

/** Shows a text with its invisible and non-ASCII units escaped. */
function show(value: unknown): string {
  return JSON.stringify(value).replace(
    /[^\x20-\x7e]/g,
    (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`,
  );
}

function same(what: string, actual: unknown, expected: unknown): void {
  if (actual !== expected) {
    throw new Error(`${what}: expected ${show(expected)}, got ${show(actual)}`);
  }
}

/** Runs an operation that must either give a value checked by `check` or fail as expected. */
async function outcome<T>(
  expect: Expect,
  operation: () => Promise<T> | T,
  check: (value: T) => Promise<void> | void,
): Promise<void> {
  let value: T;
  try {
    value = await operation();
  } catch (error) {
    if (expect.error === undefined) {
      throw new Error(`unexpected failure: ${show(message(error))}`, { cause: error });
    }
    same('failure message', message(error), expect.error);
    return;
  }
  if (expect.error !== undefined) {
    throw new Error(`expected failure ${show(expect.error)}, got success ${show(value)}`);
  }
  await check(value);
}

function message(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

function plaintextCheck(expect: Expect) {
  return (plaintext: string) => same('plaintext', plaintext, text(expect.plaintext as Text));
}

function runner(
  engine: VectorEngine,
  file: string,
  group: string,
  c: RawCase,
): () => Promise<void> {
  const { expect } = c;
  switch (`${file}/${group}`) {
    case 'hex.json/fromHex':
      return () =>
        outcome(
          expect,
          () => engine.fromHex(text(c.input)),
          (bytes) => same('bytes', hexOf(bytes), expect.bytesHex),
        );
    case 'hex.json/toHex':
      return () =>
        outcome(
          expect,
          () => engine.toHex(Uint8Array.from(c.bytes as number[])),
          (hex) => same('hex', hex, expect.hex),
        );
    case 'text-block.json/decryptText':
    case 'text-json.json/decryptText':
      return () =>
        outcome(
          expect,
          () => engine.decryptText(text(c.input), text(c.password)),
          plaintextCheck(expect),
        );
    case 'text-parts.json/decryptTextParts':
      return () =>
        outcome(
          expect,
          () =>
            engine.decryptTextParts(text(c.salt), text(c.iv), text(c.payload), text(c.password)),
          plaintextCheck(expect),
        );
    case 'container.json/decryptFile':
      return () =>
        outcome(
          expect,
          () => engine.decryptFile(new Blob([bytesOf(c.containerHex as string)]), text(c.password)),
          async (restored) => {
            const want = expect.file as { name: Text; type: Text; size: number; sha256Hex: string };
            same('name', restored.fileName, text(want.name));
            same('type', restored.mimeType, text(want.type));
            const contents = new Uint8Array(await restored.fileBlob.arrayBuffer());
            same('size', contents.length, want.size);
            const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', contents));
            same('sha256', hexOf(digest), want.sha256Hex);
            // A Blob keeps a type only when it is printable ASCII, and lower-cases it.
            const type = text(want.type);
            if (/^[\x20-\x7e]*$/.test(type)) {
              same('blob type', restored.fileBlob.type, type.toLowerCase());
            }
          },
        );
    case 'metadata.json/metadata':
      return () =>
        outcome(
          expect,
          () => engine.metadataJson(text(c.name), text(c.type)),
          (json) => same('metadata', json, expect.json),
        );
    case 'password.json/assessPassword':
      return () =>
        outcome(
          expect,
          () => engine.assessPassword(text(c.password)),
          ({ score, feedback }) => {
            same('score', score, expect.score);
            same('feedback', feedback, expect.feedback);
          },
        );
    case 'password.json/generatePassword':
      return () =>
        outcome(
          expect,
          () => generateWith(engine, c.words as number[]),
          (password) => same('password', password, expect.password),
        );
    default:
      throw new Error(`no runner for ${file}/${group}`);
  }
}

/** Runs generatePassword with the random source yielding the given words, in one request. */
function generateWith(engine: VectorEngine, words: number[]): string {
  const source = globalThis.crypto;
  const original = Object.getOwnPropertyDescriptor(source, 'getRandomValues');
  const requests: number[] = [];
  Object.defineProperty(source, 'getRandomValues', {
    configurable: true,
    value: <T extends ArrayBufferView | null>(array: T): T => {
      if (!(array instanceof Uint32Array) || array.length !== words.length) {
        throw new Error('expected one request of 16 unsigned 32-bit words');
      }
      requests.push(array.length);
      array.set(words);
      return array;
    },
  });
  try {
    const password = engine.generatePassword();
    same('random requests', requests.length, 1);
    return password;
  } finally {
    if (original) Object.defineProperty(source, 'getRandomValues', original);
    else delete (source as { getRandomValues?: unknown }).getRandomValues;
  }
}

/** Every case of every vector file, ready to run against `engine`. */
export function vectorCases(engine: VectorEngine): VectorCase[] {
  const cases: VectorCase[] = [];
  for (const [file, content] of Object.entries(FILES)) {
    for (const [group, list] of Object.entries(content)) {
      if (!Array.isArray(list)) continue;
      for (const c of list as RawCase[]) {
        cases.push({ file, group, id: c.id, run: runner(engine, file, group, c) });
      }
    }
  }
  return cases;
}

/** The generator's alphabet, as the vectors give it. */
export const GENERATOR_ALPHABET: string = passwordFile.alphabet;

/** Runs every case one after another; for the end-to-end suite. */
export async function runAllVectors(
  engine: VectorEngine,
): Promise<{ passed: number; failures: string[] }> {
  let passed = 0;
  const failures: string[] = [];
  for (const c of vectorCases(engine)) {
    try {
      await c.run();
      passed++;
    } catch (error) {
      failures.push(`${c.file} ${c.group} ${c.id}: ${message(error)}`);
    }
  }
  return { passed, failures };
}
