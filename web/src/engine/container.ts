// The file container (.hshield):
//
//   offset 0   12 bytes  "HELIONSHIELD"
//   offset 12   1 byte   version, 1
//   offset 13  16 bytes  salt
//   offset 29  12 bytes  IV
//   offset 41  m + 16    AES-GCM of the inner record, then the tag
//
// Inner record: metadata length N (4 bytes, big-endian), N bytes of metadata JSON (UTF-8), then
// the file's bytes. The file is read straight into the record and handed back as a view of the
// decrypted record, so that no step of ours holds a second copy of it.
import { deriveKey, drawSaltAndIv, IV_LENGTH, open, SALT_LENGTH, seal } from './cipher.ts';
import { fail, MESSAGES, unreadableFile, unsupportedVersionMessage } from './messages.ts';
import { encodeMetadata, readMetadata } from './metadata.ts';
import type { ChosenFile, DecryptedFile } from './types.ts';

/** The ending of a container's file name: the sealed file's own name, then this. */
export const CONTAINER_EXTENSION = '.hshield';

const SIGNATURE = new TextEncoder().encode('HELIONSHIELD');
const VERSION = 1;
const VERSION_AT = SIGNATURE.length;
const SALT_AT = VERSION_AT + 1;
const IV_AT = SALT_AT + SALT_LENGTH;
const HEADER_LENGTH = IV_AT + IV_LENGTH;
/** The inner record's metadata length: 4 bytes, big-endian. */
const LENGTH_FIELD = 4;

export async function encryptFile(file: ChosenFile, password: string): Promise<Blob> {
  const { salt, iv, body } = await sealRecord(file, password);
  const header = new Uint8Array(HEADER_LENGTH);
  header.set(SIGNATURE, 0);
  header[VERSION_AT] = VERSION;
  header.set(salt, SALT_AT);
  header.set(iv, IV_AT);
  return new Blob([header, body], { type: 'application/octet-stream' });
}

/**
 * Builds the inner record around the file's contents and seals it. The record lives only in
 * here, so that it can be collected before the container Blob takes its own copy of the body.
 */
async function sealRecord(file: ChosenFile, password: string) {
  const metadata = encodeMetadata(file.name, file.type);
  const record = await readInto(file, LENGTH_FIELD + metadata.length);
  new DataView(record.buffer).setUint32(0, metadata.length);
  record.set(metadata, LENGTH_FIELD);
  const { salt, iv } = drawSaltAndIv();
  const key = await deriveKey(password, salt);
  return { salt, iv, body: await seal(key, iv, record) };
}

// Blobs are read in slices of 4 MiB: WebKitGTK reads a large in-memory Blob whole (or as one
// stream chunk) far slower than in slices of a few MiB, while Chromium prefers large reads
// (bench/README.md).
const READ_SLICE = 4 << 20;

/**
 * Reads a whole Blob into a new buffer, leaving `offset` bytes free in front of it, so that the
 * contents are held once, in the buffer that needs them. A Blob that yields fewer bytes than its
 * size (a file cut short on disk after it was chosen) fails as unreadable: a part of it must
 * never be sealed or opened as the whole.
 */
async function readInto(blob: Blob, offset: number): Promise<Uint8Array<ArrayBuffer>> {
  const size = blob.size;
  const buffer = new Uint8Array(offset + size);
  let at = 0;
  while (at < size) {
    const piece = new Uint8Array(
      await blob.slice(at, Math.min(size, at + READ_SLICE)).arrayBuffer(),
    );
    if (piece.length === 0) throw unreadableFile();
    buffer.set(piece, offset + at);
    at += piece.length;
  }
  return buffer;
}

export async function decryptFile(container: Blob, password: string): Promise<DecryptedFile> {
  const record = await openContainer(container, password);
  if (record.length < LENGTH_FIELD) fail(MESSAGES.fileDecryptFailed);
  const metadataLength = new DataView(record.buffer).getUint32(0);
  const contentsAt = LENGTH_FIELD + metadataLength;
  if (contentsAt > record.length) fail(MESSAGES.fileDecryptFailed);
  const metadata = readMetadata(record.subarray(LENGTH_FIELD, contentsAt));
  if (metadata === null) fail(MESSAGES.fileDecryptFailed);

  // A view of the record, not a copy: the Blob takes the only other copy.
  const contents = record.subarray(contentsAt);
  return {
    fileBlob: new Blob([contents], { type: metadata.type }),
    fileName: metadata.name,
    mimeType: metadata.type,
    size: contents.length,
  };
}

/**
 * Tests the header, then derives the key and opens the body. The container's bytes live only in
 * here, so that they can be collected while the restored file is handed on.
 */
async function openContainer(container: Blob, password: string): Promise<Uint8Array<ArrayBuffer>> {
  const bytes = await readInto(container, 0);
  if (bytes.length < HEADER_LENGTH) fail(MESSAGES.fileTooSmall);
  if (!SIGNATURE.every((b, i) => bytes[i] === b)) fail(MESSAGES.fileSignature);
  if (bytes[VERSION_AT] !== VERSION) fail(unsupportedVersionMessage(bytes[VERSION_AT]));

  const salt = bytes.slice(SALT_AT, IV_AT);
  const iv = bytes.slice(IV_AT, HEADER_LENGTH);
  try {
    const key = await deriveKey(password, salt);
    return new Uint8Array(await open(key, iv, bytes.subarray(HEADER_LENGTH)));
  } catch {
    fail(MESSAGES.fileDecryptFailed);
  }
}
