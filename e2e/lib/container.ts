// An independent reader and writer of the container format in Node, so that what the page and the
// command-line tool write is checked by code that shares nothing with them.

import { createCipheriv, createDecipheriv, pbkdf2Sync, randomBytes } from 'node:crypto';

const SIGNATURE = Buffer.from('HELIONSHIELD', 'ascii');

function keyFor(password: string, salt: Buffer): Buffer {
  return pbkdf2Sync(Buffer.from(password, 'utf8'), salt, 100_000, 32, 'sha256');
}

/** A container as the format defines it; `version` other than 1 makes a damaged one on purpose. */
export function sealContainer(
  file: { name: string; type: string; bytes: Buffer },
  password: string,
  version = 1,
): Buffer {
  const salt = randomBytes(16);
  const iv = randomBytes(12);
  const meta = Buffer.from(JSON.stringify({ name: file.name, type: file.type }), 'utf8');
  const length = Buffer.alloc(4);
  length.writeUInt32BE(meta.length);
  const cipher = createCipheriv('aes-256-gcm', keyFor(password, salt), iv);
  const body = Buffer.concat([
    cipher.update(length),
    cipher.update(meta),
    cipher.update(file.bytes),
    cipher.final(),
  ]);
  return Buffer.concat([SIGNATURE, Buffer.from([version]), salt, iv, body, cipher.getAuthTag()]);
}

export function openContainer(container: Buffer, password: string) {
  if (!container.subarray(0, 12).equals(SIGNATURE) || container[12] !== 1) {
    throw new Error('not a version-1 container');
  }
  const salt = container.subarray(13, 29);
  const iv = container.subarray(29, 41);
  const body = container.subarray(41, container.length - 16);
  const decipher = createDecipheriv('aes-256-gcm', keyFor(password, salt), iv);
  decipher.setAuthTag(container.subarray(container.length - 16));
  const inner = Buffer.concat([decipher.update(body), decipher.final()]);
  const n = inner.readUInt32BE(0);
  const meta = JSON.parse(inner.subarray(4, 4 + n).toString('utf8')) as {
    name: string;
    type: string;
  };
  return { ...meta, bytes: inner.subarray(4 + n) };
}
