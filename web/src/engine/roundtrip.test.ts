// Round trips and the shape of what the engine writes. The golden vectors pin down the reading
// side; these check that encryption writes what the readers accept.
import fc from 'fast-check';
import { createCipheriv } from 'node:crypto';
import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  decryptFile,
  decryptText,
  deriveKey,
  encryptFile,
  FILE_UNREADABLE,
  encryptText,
  generatePassword,
  type ChosenFile,
} from './index.ts';
import { MESSAGES } from './messages.ts';
import { metadataJson } from './metadata.ts';

const CRYPTO_RUNS = { numRuns: 12 };

/** Any UTF-16 text, unpaired surrogates included. */
const anyText = (maxLength: number) =>
  fc
    .array(
      fc.oneof(
        fc.integer({ min: 0, max: 0xffff }),
        fc.integer({ min: 0xd800, max: 0xdfff }),
        fc.integer({ min: 0x20, max: 0x7e }),
      ),
      { maxLength },
    )
    .map((units) => String.fromCharCode(...units));

/** The text with every unpaired surrogate replaced by U+FFFD. */
function wellFormed(text: string): string {
  return text.replace(
    /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g,
    '\ufffd',
  );
}

/** A chosen file with any name and type (a File would normalise the type). */
class Chosen extends Blob {
  constructor(
    bytes: Uint8Array<ArrayBuffer>,
    readonly name: string,
    private readonly mediaType: string,
  ) {
    super([bytes]);
  }
  get type(): string {
    return this.mediaType;
  }
}
const chosen = (bytes: Uint8Array<ArrayBuffer>, name: string, type: string): ChosenFile =>
  new Chosen(bytes, name, type);

async function bytesOf(blob: Blob): Promise<Uint8Array<ArrayBuffer>> {
  return new Uint8Array(await blob.arrayBuffer());
}

afterEach(() => {
  vi.restoreAllMocks();
});

describe('texts', () => {
  it('come back as they went in, after the UTF-8 rules', async () => {
    await fc.assert(
      fc.asyncProperty(anyText(40), anyText(12), async (plaintext, password) => {
        const block = await encryptText(plaintext, password);
        const expected = wellFormed(plaintext).replace(/^\ufeff/, '');
        expect(await decryptText(block, password)).toBe(expected);
      }),
      CRYPTO_RUNS,
    );
  });

  it('are written as the nine-line block', async () => {
    const plaintext = 'Grüße 🙂';
    const block = await encryptText(plaintext, 'pw');
    const lines = block.split('\n');
    expect(lines).toHaveLength(9);
    expect(lines.slice(0, 4)).toEqual([
      '-----BEGIN HELION SHIELD TEXT-----',
      'Version: 1.0',
      'Algorithm: AES-GCM-256',
      'KDF: PBKDF2-HMAC-SHA256 (100000 iter)',
    ]);
    expect(lines[4]).toMatch(/^Salt: [0-9a-f]{32}$/);
    expect(lines[5]).toMatch(/^IV: [0-9a-f]{24}$/);
    expect(lines[6]).toBe('');
    expect(lines[7]).toMatch(
      new RegExp(`^[0-9a-f]{${2 * (new TextEncoder().encode(plaintext).length + 16)}}$`),
    );
    expect(lines[8]).toBe('-----END HELION SHIELD TEXT-----');
  });

  it('get a fresh salt, then a fresh IV, on every encryption', async () => {
    const draws = vi.spyOn(crypto, 'getRandomValues');
    const first = (await encryptText('same', 'pw')).split('\n');
    expect(draws.mock.calls.map(([array]) => (array as Uint8Array).length)).toEqual([16, 12]);
    const second = (await encryptText('same', 'pw')).split('\n');
    for (const line of [4, 5, 7]) expect(second[line]).not.toBe(first[line]);
  });

  it('are the empty payload (the tag alone) for the empty plaintext', async () => {
    const block = await encryptText('', 'pw');
    expect(block.split('\n')[7]).toHaveLength(32);
    expect(await decryptText(block, 'pw')).toBe('');
  });

  it('fail on format and hex before any key is derived', async () => {
    const derive = vi.spyOn(crypto.subtle, 'importKey');
    const block = await encryptText('x', 'pw');
    derive.mockClear();
    await expect(decryptText(block.replace(/IV: .*\n/, ''), 'pw')).rejects.toThrow(
      MESSAGES.textMetadataMissing,
    );
    await expect(decryptText(block.replace(/\n([0-9a-f])/, '\n$1$1'), 'pw')).rejects.toThrow(
      MESSAGES.invalidHex,
    );
    expect(derive).not.toHaveBeenCalled();
  });
});

describe('files', () => {
  it('come back with their bytes, name and type', async () => {
    await fc.assert(
      fc.asyncProperty(
        fc.oneof(fc.uint8Array({ maxLength: 3000 }), fc.constant(new Uint8Array(9_000_000))),
        anyText(20),
        anyText(20),
        async (bytes, name, type) => {
          const container = await encryptFile(chosen(bytes, name, type), 'pw');
          const restored = await decryptFile(container, 'pw');
          expect(restored.fileName).toBe(name);
          expect(restored.mimeType).toBe(type === '' ? 'application/octet-stream' : type);
          // Buffer.equals: a deep toEqual on megabytes is far too slow.
          expect(Buffer.from(await bytesOf(restored.fileBlob)).equals(bytes)).toBe(true);
          expect(restored.size).toBe(bytes.length);
        },
      ),
      CRYPTO_RUNS,
    );
  });

  it('are sealed into the container layout', async () => {
    const bytes = new TextEncoder().encode('<p>hello</p>');
    const file = new File([bytes], 'index.html', { type: 'text/html' });
    const first = await encryptFile(file, 'pw');
    const second = await encryptFile(file, 'pw');
    expect(first.type).toBe('application/octet-stream');
    const n = new TextEncoder().encode(metadataJson('index.html', 'text/html')).length;
    expect(first.size).toBe(61 + n + bytes.length);
    const a = await bytesOf(first);
    const b = await bytesOf(second);
    expect(new TextDecoder().decode(a.subarray(0, 12))).toBe('HELIONSHIELD');
    expect(a[12]).toBe(1);
    expect(b.subarray(0, 13)).toEqual(a.subarray(0, 13));
    for (const [from, to] of [
      [13, 29],
      [29, 41],
      [41, a.length],
    ]) {
      expect(b.subarray(from, to)).not.toEqual(a.subarray(from, to));
    }
    const restored = await decryptFile(first, 'pw');
    expect(restored.fileBlob.type).toBe('text/html');
  });

  it('read the header before deriving a key', async () => {
    const derive = vi.spyOn(crypto.subtle, 'importKey');
    const container = await bytesOf(await encryptFile(chosen(new Uint8Array(3), 'a', ''), 'pw'));
    derive.mockClear();
    const version = container.slice();
    version[12] = 2;
    await expect(decryptFile(new Blob([version]), 'pw')).rejects.toThrow(
      'Unsupported file version: 2',
    );
    await expect(decryptFile(new Blob([container.subarray(0, 40)]), 'pw')).rejects.toThrow(
      MESSAGES.fileTooSmall,
    );
    expect(derive).not.toHaveBeenCalled();
  });

  it('fail as a whole when any byte from the salt on changes or goes missing', async () => {
    const container = await bytesOf(await encryptFile(chosen(new Uint8Array(5), 'a', 'b'), 'pw'));
    const damaged = [13, 29, 41, container.length - 1].map((at) => {
      const copy = container.slice();
      copy[at] ^= 0x80;
      return copy;
    });
    damaged.push(container.subarray(0, container.length - 1));
    for (const bytes of damaged) {
      await expect(decryptFile(new Blob([bytes]), 'pw')).rejects.toThrow(
        MESSAGES.fileDecryptFailed,
      );
    }
  });
});

describe('a file that yields fewer bytes than its size', () => {
  /** A file that announces `size` bytes but whose reads give only the ones it holds. */
  class CutShort extends Blob {
    constructor(
      bytes: Uint8Array<ArrayBuffer>,
      readonly name: string,
      private readonly announced: number,
    ) {
      super([bytes]);
    }
    get size(): number {
      return this.announced;
    }
  }

  it.each([
    ['nothing', 0, 10],
    ['a part', 7, 10],
    ['all but the last slice', 4 << 20, (4 << 20) + 1],
  ])('fails with the read error when it yields %s', async (_what, held, announced) => {
    const file = new CutShort(new Uint8Array(held).fill(1), 'cut.bin', announced);
    const failure = await encryptFile(file, 'pw').then(
      () => null,
      (error: unknown) => error,
    );
    expect(failure).toBeInstanceOf(DOMException);
    expect(failure).toMatchObject({ name: 'NotReadableError', message: FILE_UNREADABLE });
  });

  it('is a read error for a container too, before any key is derived', async () => {
    const container = await bytesOf(await encryptFile(chosen(new Uint8Array(5), 'a', 'b'), 'pw'));
    const derive = vi.spyOn(crypto.subtle, 'importKey');
    await expect(
      decryptFile(new CutShort(container.slice(0, 30), 'c.hshield', container.length), 'pw'),
    ).rejects.toMatchObject({ name: 'NotReadableError', message: FILE_UNREADABLE });
    expect(derive).not.toHaveBeenCalled();
  });
});

describe('deriveKey', () => {
  // Keys are not extractable, so they are compared by what they seal under a fixed IV.
  const iv = new Uint8Array(12);
  const data = new Uint8Array(16);
  async function sealed(password: string, salt: string, iterations?: number): Promise<string> {
    const key = await deriveKey(password, new TextEncoder().encode(salt), iterations);
    const out = await crypto.subtle.encrypt({ name: 'AES-GCM', iv }, key, data);
    return Buffer.from(out).toString('hex');
  }

  it('gives the standard PBKDF2-HMAC-SHA256 key', async () => {
    const key = Buffer.from(
      '120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b',
      'hex',
    );
    const cipher = createCipheriv('aes-256-gcm', key, iv);
    const expected = Buffer.concat([cipher.update(data), cipher.final(), cipher.getAuthTag()]);
    expect(await sealed('password', 'salt', 1)).toBe(expected.toString('hex'));
  });

  it('depends on every unit of the password and the salt, after the UTF-8 rule', async () => {
    const base = await sealed('pass\ud800', 'salt');
    expect(await sealed('pass\ufffd', 'salt')).toBe(base);
    expect(await sealed('pass\ud800 ', 'salt')).not.toBe(base);
    expect(await sealed('pass\ud800', 'salT')).not.toBe(base);
  });
});

describe('generatePassword', () => {
  it('gives 16 characters of the alphabet, different each time', () => {
    const passwords = Array.from({ length: 20 }, generatePassword);
    for (const password of passwords) {
      expect(password).toMatch(/^[a-zA-Z0-9!@#$%^&*()_+\-=[\]{}|;:,.<>?]{16}$/);
    }
    expect(new Set(passwords).size).toBe(passwords.length);
  });
});
