// Writes the golden vectors of this folder (see README.md). Uses only Node's own node:crypto,
// never an engine of the product, and fixed salts and IVs derived from each case's id, so that a
// re-run writes byte-identical files. Run: node tests/vectors/generate.mjs
import { createCipheriv, createHash, pbkdf2Sync } from 'node:crypto';
import { writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const OUT = dirname(fileURLToPath(import.meta.url));

const BEGIN = '-----BEGIN HELION SHIELD TEXT-----';
const END = '-----END HELION SHIELD TEXT-----';
const MSG = {
  hex: 'Invalid hexadecimal format.',
  format: 'The text block does not contain a valid Helion Shield signature or format.',
  missing: 'Crucial encryption metadata (Salt, IV, or Payload) is missing from the text.',
  textDecrypt: 'Incorrect password or corrupt data. Decryption failed.',
  small: 'The file is too small to be a valid Helion Shield file.',
  signature: 'Invalid file signature. This file was not encrypted by Helion Shield.',
  version: (v) => `Unsupported file version: ${v}`,
  fileDecrypt: 'Incorrect password or corrupted file. Failed to decrypt the file.',
};

// ---------------------------------------------------------------------------------------------
// Primitives

const hex = (bytes) => Buffer.from(bytes).toString('hex');
const sha256 = (bytes) => createHash('sha256').update(bytes).digest();
// Node encodes an unpaired surrogate as EF BF BD, the product's encoding rule.
const utf8 = (text) => Buffer.from(text, 'utf8');
// Deterministic "random" bytes for a case: SHA-256 chains over a label.
function fixedBytes(label, n) {
  const parts = [];
  for (let i = 0; Buffer.concat(parts).length < n; i++) parts.push(sha256(`${label}/${i}`));
  return Buffer.concat(parts).subarray(0, n);
}

const keys = new Map();
function key(password, salt) {
  const k = `${hex(utf8(password))}/${hex(salt)}`;
  if (!keys.has(k)) keys.set(k, pbkdf2Sync(utf8(password), salt, 100000, 32, 'sha256'));
  return keys.get(k);
}

function seal(password, salt, iv, plaintext) {
  if (iv.length > MAX_NODE_IV) return sealWrittenOut(key(password, salt), iv, plaintext);
  const cipher = createCipheriv('aes-256-gcm', key(password, salt), iv, { authTagLength: 16 });
  return Buffer.concat([cipher.update(plaintext), cipher.final(), cipher.getAuthTag()]);
}

// node:crypto takes GCM IVs of at most 128 bytes (OpenSSL's limit). Longer ones are sealed by GCM
// written out from NIST SP 800-38D (counter mode and GHASH over raw AES blocks), which is checked
// against node:crypto on the lengths both take before any vector uses it.
const MAX_NODE_IV = 128;

function aesBlocks(k, blocks) {
  const c = createCipheriv('aes-256-ecb', k, null);
  c.setAutoPadding(false);
  return Buffer.concat([c.update(blocks), c.final()]);
}

const toBig = (b) => BigInt(`0x${hex(b) || '0'}`);
const fromBig = (n) => Buffer.from(n.toString(16).padStart(32, '0'), 'hex');
const MASK128 = (1n << 128n) - 1n;

// Multiplication in GF(2^128) with GCM's bit order (algorithm 1 of SP 800-38D).
function gfMul(x, y) {
  let z = 0n;
  let v = y;
  for (let i = 127n; i >= 0n; i--) {
    if ((x >> i) & 1n) z ^= v;
    v = v & 1n ? (v >> 1n) ^ (0xe1n << 120n) : v >> 1n;
  }
  return z & MASK128;
}

// GHASH of `data` zero-padded to whole blocks, then the block of the two bit lengths.
function ghash(h, data, lengths) {
  const padded = Buffer.concat([data, Buffer.alloc((16 - (data.length % 16)) % 16), lengths]);
  let y = 0n;
  for (let i = 0; i < padded.length; i += 16) y = gfMul(y ^ toBig(padded.subarray(i, i + 16)), h);
  return y;
}

function lengthBlock(aBytes, cBytes) {
  const b = Buffer.alloc(16);
  b.writeBigUInt64BE(BigInt(aBytes) * 8n, 0);
  b.writeBigUInt64BE(BigInt(cBytes) * 8n, 8);
  return b;
}

function sealWrittenOut(k, iv, plaintext) {
  const h = toBig(aesBlocks(k, Buffer.alloc(16)));
  const j0 =
    iv.length === 12
      ? Buffer.concat([iv, Buffer.from([0, 0, 0, 1])])
      : fromBig(ghash(h, iv, lengthBlock(0, iv.length)));
  const blocks = Math.ceil(plaintext.length / 16);
  const counters = Buffer.alloc(blocks * 16);
  for (let i = 0; i < blocks; i++) {
    j0.copy(counters, i * 16, 0, 12);
    counters.writeUInt32BE((j0.readUInt32BE(12) + i + 1) >>> 0, i * 16 + 12); // inc32
  }
  const stream = aesBlocks(k, counters);
  const ciphertext = Buffer.from(plaintext.map((b, i) => b ^ stream[i]));
  const s = ghash(h, ciphertext, lengthBlock(0, ciphertext.length));
  const tag = toBig(aesBlocks(k, j0)) ^ s;
  return Buffer.concat([ciphertext, fromBig(tag)]);
}

for (const ivLength of [1, 12, 13, 60, 127, MAX_NODE_IV]) {
  const k = fixedBytes(`check/key/${ivLength}`, 32);
  const iv = fixedBytes(`check/iv/${ivLength}`, ivLength);
  const plaintext = fixedBytes(`check/text/${ivLength}`, 50 + ivLength);
  const cipher = createCipheriv('aes-256-gcm', k, iv, { authTagLength: 16 });
  const expected = Buffer.concat([cipher.update(plaintext), cipher.final(), cipher.getAuthTag()]);
  if (!sealWrittenOut(k, iv, plaintext).equals(expected)) {
    throw new Error(`the written-out GCM differs from node:crypto with a ${ivLength}-byte IV`);
  }
}

// A text value of the vector files: a JSON string, or its UTF-16 units when not well-formed.
function text(s) {
  if (s.isWellFormed()) return s;
  return { utf16: Array.from({ length: s.length }, (_, i) => s.charCodeAt(i)) };
}

// ---------------------------------------------------------------------------------------------
// Text blocks

const PW = 'correct horse 7!';
const PW_ALT = 'Tr0ub4dor&3 ñandú';

// A sealed plaintext with its salt and IV, and the canonical nine lines.
function sealedText(id, plaintext, { password = PW, saltLen = 16, ivLen = 12, bytes } = {}) {
  const salt = fixedBytes(`${id}/salt`, saltLen);
  const iv = fixedBytes(`${id}/iv`, ivLen);
  const payload = seal(password, salt, iv, bytes ?? utf8(plaintext));
  return { salt, iv, payload, saltHex: hex(salt), ivHex: hex(iv), payloadHex: hex(payload) };
}

function blockLines({ saltHex, ivHex, payloadHex }) {
  return [
    BEGIN,
    'Version: 1.0',
    'Algorithm: AES-GCM-256',
    'KDF: PBKDF2-HMAC-SHA256 (100000 iter)',
    `Salt: ${saltHex}`,
    `IV: ${ivHex}`,
    '',
    payloadHex,
    END,
  ];
}
const block = (s) => blockLines(s).join('\n');

// Splits a hex text into pieces of the given widths, cycling.
function split(s, widths) {
  const out = [];
  for (let i = 0, w = 0; i < s.length; w++) {
    const n = widths[w % widths.length];
    out.push(s.slice(i, i + n));
    i += n;
  }
  return out;
}

// Spreads the white-space characters between the digits of a hex text, one after each pair.
const WHITE = [
  '\t',
  '\n',
  '\v',
  '\f',
  '\r',
  ' ',
  '\u00a0',
  '\u1680',
  ...Array.from({ length: 11 }, (_, i) => String.fromCharCode(0x2000 + i)),
  '\u2028',
  '\u2029',
  '\u202f',
  '\u205f',
  '\u3000',
  '\ufeff',
];
// Within a line the line feed would split the line; the others are fine anywhere.
const INLINE_WHITE = WHITE.filter((c) => c !== '\n');
function sprinkle(hexText, set) {
  let out = '';
  for (let i = 0; i < hexText.length; i += 2)
    out += hexText.slice(i, i + 2) + set[(i / 2) % set.length];
  return out;
}

// Writes bytes with the lenient pairs where a byte allows it: 0x00 -> "zz", 0x01..0x09 -> "Ng",
// 0x0a..0x0f -> "+X", 0xf1..0xff -> "-X"; other bytes as normal digits.
function lenientHex(bytes) {
  let out = '';
  for (const b of bytes) {
    if (b === 0) out += 'zz';
    else if (b < 10) out += `${b}g`;
    else if (b < 16) out += `+${b.toString(16).toUpperCase()}`;
    else if (b > 0xf0) out += `-${(256 - b).toString(16)}`;
    else out += b.toString(16).padStart(2, '0');
  }
  return out;
}

const textBlockCases = [];
const textJsonCases = [];
const textPartsCases = [];
function tb(c) {
  textBlockCases.push(c);
}

{
  const plain = 'Attack at dawn.';
  const s = sealedText('basic', plain);
  tb({ id: 'basic', input: block(s), password: PW, expect: { plaintext: plain } });
  tb({
    id: 'wrong-password',
    input: block(s),
    password: 'correct horse 7',
    expect: { error: MSG.textDecrypt },
  });
  tb({
    id: 'password-trailing-space',
    note: 'a trailing space is part of the password',
    input: block(s),
    password: `${PW} `,
    expect: { error: MSG.textDecrypt },
  });
  tb({
    id: 'crlf',
    input: blockLines(s).join('\r\n'),
    password: PW,
    expect: { plaintext: plain },
  });
  tb({
    id: 'indented-and-leading-blank-lines',
    note: 'white space and empty lines before BEGIN at the very start are trimmed away',
    input: ` \n\n\t\r\n${blockLines(s)
      .map((l, i) => (i % 2 ? `    ${l}` : `\t${l}\u00a0 `))
      .join('\n')}\n\n  `,
    password: PW,
    expect: { plaintext: plain },
  });
  tb({
    id: 'payload-split',
    input: [...blockLines(s).slice(0, 7), ...split(s.payloadHex, [1, 7, 2, 13, 64]), END].join(
      '\n',
    ),
    password: PW,
    expect: { plaintext: plain },
  });
  tb({
    id: 'upper-case-hex',
    input: block({
      saltHex: s.saltHex.toUpperCase(),
      ivHex: s.ivHex.toUpperCase(),
      payloadHex: s.payloadHex.toUpperCase(),
    }),
    password: PW,
    expect: { plaintext: plain },
  });
  tb({
    id: 'white-space-inside-hex',
    note: 'every white-space code point but the line feed, inside and between pairs',
    input: block({
      saltHex: sprinkle(s.saltHex, INLINE_WHITE),
      ivHex: `${s.ivHex.slice(0, 1)}\u3000${s.ivHex.slice(1, 5)}\ufeff\u2028${s.ivHex.slice(5)}`,
      payloadHex: sprinkle(s.payloadHex, INLINE_WHITE.slice().reverse()),
    }),
    password: PW,
    expect: { plaintext: plain },
  });
  tb({
    id: 'no-label-lines',
    input: [BEGIN, `Salt: ${s.saltHex}`, `IV: ${s.ivHex}`, '', s.payloadHex, END].join('\n'),
    password: PW,
    expect: { plaintext: plain },
  });
  tb({
    id: 'other-label-values',
    input: [
      BEGIN,
      'Version: 9.9',
      'Algorithm: ROT13',
      'KDF: none (1 iter)',
      'Comment: labels are never read',
      `Salt: ${s.saltHex}`,
      `IV: ${s.ivHex}`,
      '',
      s.payloadHex,
      END,
    ].join('\n'),
    password: PW,
    expect: { plaintext: plain },
  });
  tb({
    id: 'text-before-begin',
    input: `Here is the secret you asked for:\nVersion: 0\n-- sent from my desk\n${block(s)}`,
    password: PW,
    expect: { plaintext: plain },
  });
  tb({
    id: 'salt-before-begin',
    note: 'a Salt line before BEGIN supplies the salt when the block has none',
    input: [
      `Salt: ${s.saltHex}`,
      BEGIN,
      'Version: 1.0',
      `IV: ${s.ivHex}`,
      '',
      s.payloadHex,
      END,
    ].join('\n'),
    password: PW,
    expect: { plaintext: plain },
  });
  tb({
    id: 'later-salt-replaces-earlier',
    input: `Salt: ${'00'.repeat(16)}\n${block(s)}`,
    password: PW,
    expect: { plaintext: plain },
  });
  tb({
    id: 'salt-and-iv-after-payload',
    note: 'Salt and IV lines are captured even after the empty line',
    input: [BEGIN, '', s.payloadHex, `IV: ${s.ivHex}`, `Salt:${s.saltHex}`, END].join('\n'),
    password: PW,
    expect: { plaintext: plain },
  });
  tb({
    id: 'begin-line-repeated',
    note: 'a BEGIN line is skipped wherever it stands',
    input: [
      BEGIN,
      `Salt: ${s.saltHex}`,
      `IV: ${s.ivHex}`,
      '',
      s.payloadHex.slice(0, 20),
      BEGIN,
      s.payloadHex.slice(20),
      END,
    ].join('\n'),
    password: PW,
    expect: { plaintext: plain },
  });
  const second = sealedText('second-block', 'The other one.');
  tb({
    id: 'two-blocks',
    note: 'the walk stops at the first END line',
    input: `${block(s)}\n\n${block(second)}`,
    password: PW,
    expect: { plaintext: plain },
  });
  tb({
    id: 'lines-after-end-ignored',
    input: `${block(s)}\nSalt: 00\n\nzz`,
    password: PW,
    expect: { plaintext: plain },
  });
  // Failures before any key derivation.
  tb({
    id: 'missing-iv-line',
    note: 'missing metadata wins over a damaged (odd) payload',
    input: [BEGIN, `Salt: ${s.saltHex}`, '', `${s.payloadHex}1`, END].join('\n'),
    password: PW,
    expect: { error: MSG.missing },
  });
  tb({
    id: 'no-empty-line',
    input: block(s).replace(`\n\n`, '\n'),
    password: PW,
    expect: { error: MSG.missing },
  });
  tb({
    id: 'second-salt-empty',
    input: block(s).replace(`IV: `, 'Salt:   \nIV: '),
    password: PW,
    expect: { error: MSG.missing },
  });
  tb({
    id: 'end-line-before-begin',
    input: `Quoted earlier:\n${END}\n${block(s)}`,
    password: PW,
    expect: { error: MSG.missing },
  });
  tb({
    id: 'carriage-returns-only',
    input: blockLines(s).join('\r'),
    password: PW,
    expect: { error: MSG.missing },
  });
  tb({
    id: 'empty-payload',
    input: [BEGIN, `Salt: ${s.saltHex}`, `IV: ${s.ivHex}`, '', '   ', END].join('\n'),
    password: PW,
    expect: { error: MSG.missing },
  });
  tb({
    id: 'cut-before-end',
    input: blockLines(s).slice(0, 8).join('\n'),
    password: PW,
    expect: { error: MSG.format },
  });
  tb({
    id: 'lower-case-signature',
    input: block(s).replace(BEGIN, BEGIN.toLowerCase()),
    password: PW,
    expect: { error: MSG.format },
  });
  tb({
    id: 'odd-payload-wrong-password',
    note: 'hex is read before the key is derived',
    input: block({ ...s, payloadHex: s.payloadHex.slice(1) }),
    password: 'not the password',
    expect: { error: MSG.hex },
  });
  tb({
    id: 'odd-salt',
    input: block({ ...s, saltHex: `${s.saltHex}f` }),
    password: PW,
    expect: { error: MSG.hex },
  });
  tb({
    id: 'astral-beside-digit',
    note: 'a character above U+FFFF is two units: "0" + U+1F642 is odd',
    input: block({ ...s, ivHex: `${s.ivHex}0\u{1f642}` }),
    password: PW,
    expect: { error: MSG.hex },
  });
  tb({
    id: 'zero-width-space-is-not-white',
    note: 'U+200B and U+0085 are not white space, so they count as units',
    input: block({ ...s, saltHex: `${s.saltHex.slice(0, 2)}\u200b${s.saltHex.slice(2)}` }),
    password: PW,
    expect: { error: MSG.hex },
  });
  // The header lines after an early empty line join the payload: 66 units without spaces.
  const labels = 'Version:1.0' + 'Algorithm:AES-GCM-256' + 'KDF:PBKDF2-HMAC-SHA256(100000iter)';
  if (labels.length % 2 !== 0) throw new Error('label parity changed');
  tb({
    id: 'empty-line-before-begin-odd',
    note: 'the early empty line turns the payload on; the polluted payload has an odd count',
    input: `Hello,\n\nx\n${block(s)}`,
    password: PW,
    expect: { error: MSG.hex },
  });
  // Failures that reach the key derivation.
  tb({
    id: 'empty-line-before-begin-even',
    note: 'the polluted payload is even, so it fails as a decryption',
    input: `Hello,\n\n${block(s)}`,
    password: PW,
    expect: { error: MSG.textDecrypt },
  });
  tb({
    id: 'end-text-with-extra-character',
    note: 'not the END line: it joins the payload (30 units, even)',
    input: `${blockLines(s).slice(0, 8).join('\n')}\n${END}x`,
    password: PW,
    expect: { error: MSG.textDecrypt },
  });
  const flipped = (s.payloadHex[10] === '0' ? '1' : '0') + s.payloadHex.slice(11);
  tb({
    id: 'one-payload-digit-changed',
    input: block({ ...s, payloadHex: s.payloadHex.slice(0, 10) + flipped }),
    password: PW,
    expect: { error: MSG.textDecrypt },
  });
  tb({
    id: 'payload-shorter-than-tag',
    input: block({ ...s, payloadHex: s.payloadHex.slice(0, 30) }),
    password: PW,
    expect: { error: MSG.textDecrypt },
  });
  if (s.payload[2] === 0) throw new Error('the stray character would not change a byte');
  tb({
    id: 'stray-character-even',
    note: 'a stray character in an even count changes a byte (lenient pair), then fails to authenticate',
    input: block({ ...s, payloadHex: `${s.payloadHex.slice(0, 4)}g${s.payloadHex.slice(5)}` }),
    password: PW,
    expect: { error: MSG.textDecrypt },
  });
}

{
  const plain = '';
  const s = sealedText('empty-plaintext', plain);
  if (s.payloadHex.length !== 32) throw new Error('empty payload is the tag alone');
  tb({ id: 'empty-plaintext', input: block(s), password: PW, expect: { plaintext: plain } });
}
{
  const plain = 'Grüße, señor — 日本語 🙂\nsecond line\r\nthird\tline\u2028end';
  const s = sealedText('non-ascii', plain, { password: PW_ALT });
  tb({
    id: 'non-ascii-and-line-breaks',
    input: block(s),
    password: PW_ALT,
    expect: { plaintext: plain },
  });
}
{
  const plain = '\ufeff\ufeffBOM';
  const s = sealedText('leading-bom', plain);
  tb({
    id: 'leading-bom-removed',
    note: 'only the first byte-order mark is removed',
    input: block(s),
    password: PW,
    expect: { plaintext: '\ufeffBOM' },
  });
}
{
  // Ill-formed UTF-8; each maximal subpart becomes one U+FFFD (WHATWG decode).
  const bytes = Buffer.from('41c32842e28243eda08044c0af45ff46f490808047804880f09f98', 'hex');
  const F = '\ufffd';
  const expected = `A${F}(B${F}C${F}${F}${F}D${F}${F}E${F}F${F}${F}${F}${F}G${F}H${F}${F}`;
  if (new TextDecoder().decode(bytes) !== expected) throw new Error('ill-formed expectation');
  const s = sealedText('ill-formed-utf8', null, { bytes });
  tb({
    id: 'ill-formed-utf8-plaintext',
    input: block(s),
    password: PW,
    expect: { plaintext: expected },
  });
}
{
  const s = sealedText('lone-surrogate-plaintext', 'x\ufffdy\ufffd');
  tb({
    id: 'plaintext-of-replaced-surrogates',
    note: 'what an encryption of "x" U+D800 "y" U+DC00 seals',
    input: block(s),
    password: PW,
    expect: { plaintext: 'x\ufffdy\ufffd' },
  });
}
{
  const pw = 'pass\ud800word';
  const s = sealedText('lone-surrogate-password', 'surrogates', { password: pw });
  tb({
    id: 'password-with-lone-surrogate',
    note: 'sealed with the password "pass" U+FFFD "word"',
    utf16Input: true,
    input: block(s),
    password: text(pw),
    expect: { plaintext: 'surrogates' },
  });
  tb({
    id: 'password-with-replacement-character',
    input: block(s),
    password: 'pass\ufffdword',
    expect: { plaintext: 'surrogates' },
  });
}
for (const [id, opts] of [
  ['iv-16-bytes', { ivLen: 16 }],
  ['iv-13-bytes', { ivLen: 13 }],
  ['iv-60-bytes', { ivLen: 60 }],
  ['iv-129-bytes', { ivLen: 129 }],
  ['iv-300-bytes', { ivLen: 300 }],
  ['salt-1-byte', { saltLen: 1 }],
  ['salt-8-bytes', { saltLen: 8 }],
  ['salt-32-bytes-iv-16-bytes', { saltLen: 32, ivLen: 16 }],
]) {
  const plain = `Made with ${id}.`;
  tb({ id, input: block(sealedText(id, plain, opts)), password: PW, expect: { plaintext: plain } });
}
{
  const id = 'iv-300-bytes-tag-flipped';
  const s = sealedText(id, 'Never shown.', { ivLen: 300 });
  const last = s.payloadHex.length - 1;
  const flipped = s.payloadHex.slice(0, last) + (s.payloadHex[last] === '0' ? '1' : '0');
  tb({
    id,
    note: 'an IV over 128 bytes checks its tag too',
    input: block({ ...s, payloadHex: flipped }),
    password: PW,
    expect: { error: MSG.textDecrypt },
  });
}
{
  // Salt and IV chosen so that every lenient pair appears.
  const id = 'lenient-pairs';
  const salt = Buffer.from('00070f0aff f1 12 34 01 09 0b 0c 0d 0e f5 80'.replace(/ /g, ''), 'hex');
  const iv = Buffer.from('0000 0a 0f ff fe 20 30 40 50 60 70'.replace(/ /g, ''), 'hex');
  const plain = 'lenient';
  const payload = seal(PW, salt, iv, utf8(plain));
  tb({
    id,
    note: 'zz, 7g, +F, -1, 0x and -0 read as the bytes the block was sealed with',
    input: block({
      saltHex: lenientHex(salt),
      ivHex: `0x-0${lenientHex(iv.subarray(2))}`,
      payloadHex: lenientHex(payload),
    }),
    password: PW,
    expect: { plaintext: plain },
  });
}

// ---------------------------------------------------------------------------------------------
// JSON record form

{
  const plain = 'From a record.';
  const s = sealedText('json', plain);
  const j = (obj) => JSON.stringify(obj);
  const rec = { salt: s.saltHex, iv: s.ivHex, ciphertext: s.payloadHex };
  const add = (c) => textJsonCases.push(c);
  add({ id: 'record', input: j(rec), password: PW, expect: { plaintext: plain } });
  {
    const longPlain = 'A record with a long IV.';
    const l = sealedText('record-iv-129-bytes', longPlain, { ivLen: 129 });
    add({
      id: 'record-iv-129-bytes',
      input: j({ salt: l.saltHex, iv: l.ivHex, ciphertext: l.payloadHex }),
      password: PW,
      expect: { plaintext: longPlain },
    });
  }
  add({
    id: 'record-spaced-extra-members',
    input: `\ufeff \n{\n  "version": 1,\n  "ciphertext" : "${s.payloadHex.toUpperCase()}",\n  "iv": "${s.ivHex.slice(0, 6)} ${s.ivHex.slice(6)}",\n  "extra": {"salt": 5},\n  "salt": "${s.saltHex}"\n}\n\u3000`,
    password: PW,
    expect: { plaintext: plain },
  });
  add({
    id: 'duplicate-last-wins',
    input: `{"salt":"${'00'.repeat(16)}","iv":"${s.ivHex}","ciphertext":"${s.payloadHex}","salt":"${s.saltHex}"}`,
    password: PW,
    expect: { plaintext: plain },
  });
  add({
    id: 'duplicate-last-wins-bad',
    input: `{"salt":"${s.saltHex}","iv":"${s.ivHex}","ciphertext":"${s.payloadHex}","salt":"${'00'.repeat(16)}"}`,
    password: PW,
    expect: { error: MSG.format },
  });
  add({
    id: 'duplicate-last-not-a-string',
    input: `{"salt":"${s.saltHex}","iv":"${s.ivHex}","ciphertext":"${s.payloadHex}","iv":7}`,
    password: PW,
    expect: { error: MSG.format },
  });
  add({
    id: 'escaped-member-names',
    input: `{"s\\u0061lt":"${s.saltHex}","\\u0069v":"${s.ivHex}","ciphertext":"${s.payloadHex.slice(0, 8)}\\u0020${s.payloadHex.slice(8)}"}`,
    password: PW,
    expect: { plaintext: plain },
  });
  add({
    id: 'begin-text-without-end',
    note: 'only one signature text present, so it is read as JSON',
    input: j({ note: BEGIN, ...rec }),
    password: PW,
    expect: { plaintext: plain },
  });
  add({ id: 'wrong-password', input: j(rec), password: 'nope', expect: { error: MSG.format } });
  add({
    id: 'odd-member',
    input: j({ ...rec, iv: `${s.ivHex}0` }),
    password: PW,
    expect: { error: MSG.format },
  });
  add({
    id: 'empty-member',
    input: j({ ...rec, salt: '' }),
    password: PW,
    expect: { error: MSG.format },
  });
  add({
    id: 'missing-member',
    input: j({ salt: rec.salt, iv: rec.iv }),
    password: PW,
    expect: { error: MSG.format },
  });
  add({
    id: 'number-member',
    input: j({ ...rec, salt: 1234 }),
    password: PW,
    expect: { error: MSG.format },
  });
  add({ id: 'array', input: j([rec]), password: PW, expect: { error: MSG.format } });
  add({ id: 'string', input: j('salt'), password: PW, expect: { error: MSG.format } });
  add({ id: 'null', input: 'null', password: PW, expect: { error: MSG.format } });
  add({ id: 'not-json', input: 'hello there', password: PW, expect: { error: MSG.format } });
  add({ id: 'empty-input', input: ' \n\u00a0', password: PW, expect: { error: MSG.format } });
  add({
    id: 'trailing-comma',
    input: j(rec).replace(/}$/, ',}'),
    password: PW,
    expect: { error: MSG.format },
  });
  add({
    id: 'two-values',
    input: `${j(rec)} ${j(rec)}`,
    password: PW,
    expect: { error: MSG.format },
  });
  add({
    id: 'no-break-space-between-tokens',
    note: 'JSON white space is only space, tab, line feed and carriage return',
    input: j(rec).replace('":"', '":\u00a0"'),
    password: PW,
    expect: { error: MSG.format },
  });
}

// ---------------------------------------------------------------------------------------------
// decryptTextParts

{
  const plain = 'parts';
  const s = sealedText('parts', plain);
  const add = (c) => textPartsCases.push(c);
  add({
    id: 'parts',
    salt: s.saltHex,
    iv: s.ivHex,
    payload: s.payloadHex,
    password: PW,
    expect: { plaintext: plain },
  });
  add({
    id: 'parts-white-space-and-case',
    salt: ` ${s.saltHex.toUpperCase()}\n`,
    iv: s.ivHex.replace(/(..)/g, '$1\u2029'),
    payload: `\r\n${s.payloadHex}\t`,
    password: PW,
    expect: { plaintext: plain },
  });
  add({
    id: 'odd-salt-first',
    salt: `${s.saltHex}0`,
    iv: s.ivHex,
    payload: s.payloadHex,
    password: 'wrong',
    expect: { error: MSG.hex },
  });
  add({
    id: 'odd-payload',
    salt: s.saltHex,
    iv: s.ivHex,
    payload: s.payloadHex.slice(1),
    password: PW,
    expect: { error: MSG.hex },
  });
  add({
    id: 'empty-iv',
    note: 'an empty IV makes the decryption fail',
    salt: s.saltHex,
    iv: '',
    payload: s.payloadHex,
    password: PW,
    expect: { error: MSG.textDecrypt },
  });
  const e = sealedText('parts-empty-salt', plain, { saltLen: 0 });
  add({
    id: 'empty-salt',
    note: 'the salt may have any length, none included',
    salt: '',
    iv: e.ivHex,
    payload: e.payloadHex,
    password: PW,
    expect: { plaintext: plain },
  });
}

// ---------------------------------------------------------------------------------------------
// Metadata and containers

// The metadata JSON string as the product writes it.
function jsonString(s) {
  const short = { 0x08: '\\b', 0x09: '\\t', 0x0a: '\\n', 0x0c: '\\f', 0x0d: '\\r' };
  const u = (c) => `\\u${c.toString(16).padStart(4, '0')}`;
  let out = '"';
  for (let i = 0; i < s.length; i++) {
    const c = s.charCodeAt(i);
    if (c === 0x22) out += '\\"';
    else if (c === 0x5c) out += '\\\\';
    else if (short[c]) out += short[c];
    else if (c < 0x20) out += u(c);
    else if (c >= 0xd800 && c <= 0xdbff) {
      const d = s.charCodeAt(i + 1);
      if (d >= 0xdc00 && d <= 0xdfff) {
        out += s[i] + s[i + 1];
        i++;
      } else out += u(c);
    } else if (c >= 0xdc00 && c <= 0xdfff) out += u(c);
    else out += s[i];
  }
  return `${out}"`;
}
const metadataJson = (name, type) =>
  `{"name":${jsonString(name)},"type":${jsonString(type || 'application/octet-stream')}}`;

const metadataCases = [];
for (const [id, name, type, json] of [
  ['plain', 'index.html', 'text/html', '{"name":"index.html","type":"text/html"}'],
  ['empty-type', 'notes', '', '{"name":"notes","type":"application/octet-stream"}'],
  ['empty-name', '', 'text/plain', '{"name":"","type":"text/plain"}'],
  ['quotes', 'say "hi".txt', 'text/plain', '{"name":"say \\"hi\\".txt","type":"text/plain"}'],
  ['reverse-solidus', 'a\\b\\\\c', 'x/y', '{"name":"a\\\\b\\\\\\\\c","type":"x/y"}'],
  ['short-escapes', '\b\t\n\f\r', 'text/plain', '{"name":"\\b\\t\\n\\f\\r","type":"text/plain"}'],
  [
    'other-controls',
    '\u0000\u0001\u000b\u000e\u001f\u007f',
    'a\u001bb',
    '{"name":"\\u0000\\u0001\\u000b\\u000e\\u001f\u007f","type":"a\\u001bb"}',
  ],
  [
    'solidus-and-line-separators',
    '</script>\u2028\u2029',
    'text/html',
    '{"name":"</script>\u2028\u2029","type":"text/html"}',
  ],
  [
    'non-ascii',
    'Résumé — 履歴書 🙂.pdf',
    'application/pdf',
    '{"name":"Résumé — 履歴書 🙂.pdf","type":"application/pdf"}',
  ],
  [
    'lone-surrogates',
    'a\ud800b\udc0f\udabc',
    'x\udfff',
    '{"name":"a\\ud800b\\udc0f\\udabc","type":"x\\udfff"}',
  ],
  ['reversed-pair', '\ude42\ud83d', 'text/plain', '{"name":"\\ude42\\ud83d","type":"text/plain"}'],
]) {
  if (metadataJson(name, type) !== json) throw new Error(`metadata writer disagrees: ${id}`);
  const c = { id, name: text(name), type: text(type), expect: { json } };
  if (!name.isWellFormed() || !type.isWellFormed()) c.utf16Input = true;
  metadataCases.push(c);
}

const SIGNATURE = Buffer.from('HELIONSHIELD', 'ascii');
function containerFromRecord(id, record, { password = PW, version = 1 } = {}) {
  const salt = fixedBytes(`${id}/salt`, 16);
  const iv = fixedBytes(`${id}/iv`, 12);
  return Buffer.concat([
    SIGNATURE,
    Buffer.from([version]),
    salt,
    iv,
    seal(password, salt, iv, record),
  ]);
}
function record(metadataBytes, contents) {
  const n = Buffer.alloc(4);
  n.writeUInt32BE(metadataBytes.length);
  return Buffer.concat([n, metadataBytes, contents]);
}
function fileContainer(id, name, type, contents, opts) {
  return containerFromRecord(id, record(utf8(metadataJson(name, type)), contents), opts);
}
const fileExpect = (name, type, contents) => ({
  file: {
    name: text(name),
    type: text(type),
    size: contents.length,
    sha256Hex: hex(sha256(contents)),
  },
});

const containerCases = [];
function ct(c) {
  containerCases.push({ ...c, containerHex: hex(c.containerHex) });
}

{
  const contents = utf8('hello, world\n');
  const good = fileContainer('hello', 'hello.txt', 'text/plain', contents);
  ct({
    id: 'hello',
    containerHex: good,
    password: PW,
    expect: fileExpect('hello.txt', 'text/plain', contents),
  });
  ct({
    id: 'wrong-password',
    containerHex: good,
    password: PW_ALT,
    expect: { error: MSG.fileDecrypt },
  });
  const withByte = (at, v) => {
    const b = Buffer.from(good);
    b[at] = v;
    return b;
  };
  for (const [id, at] of [
    ['salt-bit-flipped', 13],
    ['iv-bit-flipped', 40],
    ['body-bit-flipped', good.length - 1],
  ])
    ct({
      id,
      containerHex: withByte(at, good[at] ^ 1),
      password: PW,
      expect: { error: MSG.fileDecrypt },
    });
  ct({
    id: 'truncated-by-one',
    containerHex: good.subarray(0, good.length - 1),
    password: PW,
    expect: { error: MSG.fileDecrypt },
  });
  ct({
    id: 'extended-by-one',
    containerHex: Buffer.concat([good, Buffer.from([0])]),
    password: PW,
    expect: { error: MSG.fileDecrypt },
  });
  ct({
    id: 'exactly-41-bytes',
    note: 'a good header and a body shorter than the tag',
    containerHex: good.subarray(0, 41),
    password: PW,
    expect: { error: MSG.fileDecrypt },
  });
  ct({
    id: '40-bytes',
    note: 'too small even though the signature is there',
    containerHex: good.subarray(0, 40),
    password: PW,
    expect: { error: MSG.small },
  });
  ct({ id: 'empty', containerHex: Buffer.alloc(0), password: PW, expect: { error: MSG.small } });
  ct({
    id: 'version-0',
    containerHex: withByte(12, 0),
    password: PW,
    expect: { error: MSG.version(0) },
  });
  ct({
    id: 'version-2',
    containerHex: withByte(12, 2),
    password: PW,
    expect: { error: MSG.version(2) },
  });
  ct({
    id: 'version-255',
    note: 'the version is tested before the password is used',
    containerHex: withByte(12, 255),
    password: 'wrong',
    expect: { error: MSG.version(255) },
  });
  ct({
    id: 'lower-case-signature',
    containerHex: Buffer.concat([Buffer.from('helionshield'), good.subarray(12)]),
    password: PW,
    expect: { error: MSG.signature },
  });
  ct({
    id: 'signature-before-version',
    note: 'a bad signature is reported before a bad version',
    containerHex: Buffer.concat([Buffer.from('HELIONSHIELE'), Buffer.from([7]), good.subarray(13)]),
    password: PW,
    expect: { error: MSG.signature },
  });
  ct({
    id: 'text-block-as-container',
    containerHex: utf8(block(sealedText('basic', 'Attack at dawn.'))),
    password: PW,
    expect: { error: MSG.signature },
  });
}
{
  const empty = Buffer.alloc(0);
  const c = fileContainer('empty-file', 'empty.bin', '', empty);
  if (c.length !== 61 + utf8(metadataJson('empty.bin', '')).length) throw new Error('size rule');
  ct({
    id: 'empty-file-empty-type',
    note: 'an empty type was stored as application/octet-stream',
    containerHex: c,
    password: PW,
    expect: fileExpect('empty.bin', 'application/octet-stream', empty),
  });
}
{
  const contents = Buffer.from(Array.from({ length: 700 }, (_, i) => (i * 37 + (i >> 3)) & 0xff));
  for (const [id, name, type] of [
    ['name-quotes-solidi', 'a "quoted" \\ back\\slash /name', 'application/x-"odd"'],
    ['name-controls', 'tab\there\nnew\u0001\u001f\u007fline\r', 'text/plain'],
    ['name-non-ascii', 'Ñandú — 日本語 🙂 \u2028.bin', 'image/png'],
  ]) {
    ct({
      id,
      containerHex: fileContainer(id, name, type, contents, { password: PW_ALT }),
      password: PW_ALT,
      expect: fileExpect(name, type, contents),
    });
  }
  const lone = 'x\ud800y.txt';
  ct({
    id: 'name-lone-surrogate',
    note: 'written as the escape \\ud800; engines holding UTF-8 compare with U+FFFD',
    containerHex: fileContainer('name-lone-surrogate', lone, 'text/plain', contents.subarray(0, 9)),
    password: PW,
    expect: fileExpect(lone, 'text/plain', contents.subarray(0, 9)),
  });
}
{
  // Metadata written by hand, as another writer might.
  const contents = utf8('payload bytes');
  const add = (id, meta, expect, note) =>
    ct({
      id,
      note,
      containerHex: containerFromRecord(id, record(Buffer.from(meta), contents)),
      password: PW,
      expect,
    });
  add(
    'metadata-reordered-spaced',
    utf8(' { "type" : "a/b", "extra": [1, {"name": 2}],\n"name":"n.txt" } '),
    fileExpect('n.txt', 'a/b', contents),
  );
  add(
    'metadata-duplicate-last-wins',
    utf8('{"name":"first","type":"a/b","name":"last"}'),
    fileExpect('last', 'a/b', contents),
  );
  add(
    'metadata-leading-bom',
    Buffer.concat([Buffer.from('efbbbf', 'hex'), utf8('{"name":"bom","type":"a/b"}')]),
    fileExpect('bom', 'a/b', contents),
    'the UTF-8 decode removes the byte-order mark before the JSON is read',
  );
  add(
    'metadata-ill-formed-utf8',
    Buffer.concat([utf8('{"name":"a'), Buffer.from('ff', 'hex'), utf8('b","type":"a/b"}')]),
    fileExpect('a\ufffdb', 'a/b', contents),
  );
  const fail = { error: MSG.fileDecrypt };
  add('metadata-null', utf8('null'), fail);
  add('metadata-empty', Buffer.alloc(0), fail, 'N = 0: the empty text is not JSON');
  add('metadata-not-json', utf8('{"name":"a","type":"b"'), fail);
  add('metadata-array', utf8('["a","b"]'), fail, 'valid JSON that is not a name and type');
  add('metadata-name-not-string', utf8('{"name":1,"type":"a/b"}'), fail);
  add('metadata-type-missing', utf8('{"name":"a"}'), fail);
  ct({
    id: 'metadata-length-past-end',
    containerHex: containerFromRecord(
      'metadata-length-past-end',
      Buffer.concat([Buffer.from('00000020', 'hex'), utf8('{"name":"a","type":"b"}')]),
    ),
    password: PW,
    expect: fail,
  });
  ct({
    id: 'record-shorter-than-4',
    containerHex: containerFromRecord('record-shorter-than-4', Buffer.from('000000', 'hex')),
    password: PW,
    expect: fail,
  });
}

// ---------------------------------------------------------------------------------------------
// Hex

const fromHexCases = [];
for (const [id, input, bytesHex] of [
  ['empty', '', ''],
  ['white-space-only', WHITE.join(''), ''],
  ['three-bytes', '000aff', '000aff'],
  ['spaced-pairs', '00 0a ff', '000aff'],
  ['inside-pairs', '0\t0\r\n0\u00a0a f\u2028f', '000aff'],
  ['upper-case', 'ABCDEF', 'abcdef'],
  ['mixed-case', 'aBcD', 'abcd'],
  ['pair-zz', 'zz', '00'],
  ['pair-7g', '7g', '07'],
  ['pair-minus-1', '-1', 'ff'],
  ['pair-plus-f', '+f', '0f'],
  ['pair-0x', '0x', '00'],
  ['pair-minus-0', '-0', '00'],
  ['pair-minus-upper-a', '-A', 'f6'],
  ['pair-plus-upper-a', '+A', '0a'],
  ['pair-plus-g', '+g', '00'],
  ['pair-g7', 'g7', '00'],
  ['pair-digit-sign', '1-', '01'],
  ['pair-signs', '+-', '00'],
  ['astral-alone', '\u{1f642}', '00'],
  ['astral-then-pair', '\u{1f642}0a', '000a'],
  ['fullwidth-digits', '\uff10\uff11', '00'],
  ['digit-then-zero-width-space', 'a\u200b', '0a'],
  ['lenient-run', 'zz7g-1+f0x', '0007ff0f00'],
  ['all-bytes-upper', '00FF80 7f', '00ff807f'],
]) {
  fromHexCases.push({ id, input: text(input), expect: { bytesHex } });
}
for (const c of WHITE) {
  const cp = c.charCodeAt(0).toString(16).padStart(4, '0');
  fromHexCases.push({ id: `white-u+${cp}`, input: `0${c}a${c}`, expect: { bytesHex: '0a' } });
}
for (const [id, input] of [
  ['three-digits', 'abc'],
  ['one-digit', 'f'],
  ['digit-beside-astral', '0\u{1f642}'],
  ['next-line-is-not-white', '0\u00851'],
  ['zero-width-space-alone', '\u200b'],
]) {
  fromHexCases.push({ id, input, expect: { error: MSG.hex } });
}
fromHexCases.push({
  id: 'lone-surrogate-pair',
  utf16Input: true,
  input: text('\ud800a'),
  expect: { bytesHex: '00' },
});
const toHexCases = [
  { id: 'empty', bytes: [], expect: { hex: '' } },
  { id: 'three-bytes', bytes: [0, 10, 255], expect: { hex: '000aff' } },
  {
    id: 'every-byte',
    bytes: Array.from({ length: 256 }, (_, i) => i),
    expect: {
      hex: Array.from({ length: 256 }, (_, i) => i.toString(16).padStart(2, '0')).join(''),
    },
  },
];

// ---------------------------------------------------------------------------------------------
// Passwords

const ALPHABET =
  'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!@#$%^&*()_+-=[]{}|;:,.<>?';
if (ALPHABET.length !== 88) throw new Error('alphabet');
const HINT = {
  short: 'Too short (minimum 8 characters).',
  case: 'Use both uppercase and lowercase letters.',
  digits: 'Add numbers.',
  special: 'Add special characters (#, $, %, etc.).',
};
const FEEDBACK = {
  empty: 'Enter a password to analyze its strength.',
  0: 'Vulnerable password. Combine uppercase, numbers, and symbols.',
  2: 'Moderate strength. Adding special characters or greater length will increase security.',
  3: 'Highly secure password for daily use.',
  4: 'Excellent level of corporate security! Complies with military AES-256 standards.',
};
const assessCases = [];
for (const [id, pw, score, hints] of [
  ['empty', '', 0],
  ['seven-small', 'abcdefg', 0],
  ['eight-small', 'abcdefgh', 1, ['case', 'digits', 'special']],
  ['four-classes-four-long', 'aA1!', 1, ['short']],
  ['seven-three-classes', 'aB1cdef', 1, ['short', 'special']],
  ['eight-three-classes', 'abcdefG1', 2],
  ['nine-four-classes', 'abcdeG1!x', 2],
  ['ten-four-classes', 'abcdeG1!xy', 3],
  ['eleven-four-classes', 'abcdeG1!xyz', 3],
  ['twelve-four-classes', 'abcdeG1!xyzw', 4],
  ['twelve-small', 'abcdefghijkl', 2],
  ['twelve-three-classes', 'abcdefghiJK9', 3],
  ['eleven-two-classes', 'ABCDEFGHIJ5', 1, ['case', 'special']],
  ['accent-is-special', 'abcdefg\u00e9', 1, ['case', 'digits']],
  ['space-is-special', 'abc def1', 2],
  ['astral-short', 'abcA1\u{1f642}', 1, ['short']],
  ['astral-counts-two', 'abcA1\u{1f642}x', 2],
  ['astral-only', '\u{1f642}\u{1f642}\u{1f642}\u{1f642}', 1, ['case', 'digits']],
  ['digits-only-eight', '12345678', 1, ['case', 'special']],
  ['upper-only-eight', 'ABCDEFGH', 1, ['case', 'digits', 'special']],
  ['lone-surrogate', '\ud800', 0],
  ['trailing-space-long', 'Abcdefgh1! ', 3],
]) {
  let feedback;
  if (pw === '') feedback = FEEDBACK.empty;
  else if (score === 1) feedback = hints.map((h) => HINT[h]).join(' ');
  else feedback = FEEDBACK[score];
  const c = { id, password: text(pw), expect: { score, feedback } };
  if (!pw.isWellFormed()) c.utf16Input = true;
  assessCases.push(c);
}
const generateCases = [];
for (const [id, words] of [
  ['indexes-0-to-15', Array.from({ length: 16 }, (_, i) => i)],
  ['wrap-at-88', [87, 88, 89, 175, 176, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10]],
  [
    'large-words',
    [
      4294967295,
      4294967248,
      4294967247,
      2147483648,
      1000000000,
      3735928559,
      305419896,
      88 * 1000 + 62,
      88 * 1000 + 87,
      1,
      2,
      3,
      4,
      5,
      6,
      7,
    ],
  ],
  ['symbols', Array.from({ length: 16 }, (_, i) => 62 + i + 88 * i * 1013)],
]) {
  const password = words.map((w) => ALPHABET[w % 88]).join('');
  generateCases.push({ id, words, expect: { password } });
}

// ---------------------------------------------------------------------------------------------
// Writing

// One case a line, pure ASCII, fixed member order as built above.
function ascii(json) {
  return json.replace(
    /[\u007f-\uffff]/g,
    (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`,
  );
}
function check(value) {
  if (typeof value === 'string' && !value.isWellFormed()) throw new Error('ill-formed string');
  if (value && typeof value === 'object') Object.values(value).forEach(check);
}
function write(file, comment, groups) {
  check(groups);
  const ids = new Set();
  let out = `{\n  "comment": ${ascii(JSON.stringify(comment))}`;
  for (const [group, cases] of Object.entries(groups)) {
    if (group === 'alphabet') {
      out += `,\n  "alphabet": ${JSON.stringify(cases)}`;
      continue;
    }
    out += `,\n  ${JSON.stringify(group)}: [\n`;
    out += cases
      .map((c) => {
        if (ids.has(`${group}/${c.id}`)) throw new Error(`duplicate id ${c.id} in ${file}`);
        ids.add(`${group}/${c.id}`);
        return `    ${ascii(JSON.stringify(c))}`;
      })
      .join(',\n');
    out += '\n  ]';
  }
  out += '\n}\n';
  writeFileSync(join(OUT, file), out);
  return Object.values(groups).reduce((n, g) => n + (Array.isArray(g) ? g.length : 0), 0);
}

const counts = {
  'hex.json': write('hex.json', 'fromHex and toHex.', { fromHex: fromHexCases, toHex: toHexCases }),
  'text-block.json': write('text-block.json', 'decryptText, armored form.', {
    decryptText: textBlockCases,
  }),
  'text-json.json': write('text-json.json', 'decryptText, JSON record form.', {
    decryptText: textJsonCases,
  }),
  'text-parts.json': write('text-parts.json', 'decryptTextParts.', {
    decryptTextParts: textPartsCases,
  }),
  'container.json': write('container.json', 'decryptFile.', { decryptFile: containerCases }),
  'metadata.json': write('metadata.json', 'The metadata JSON text written by encryptFile.', {
    metadata: metadataCases,
  }),
  'password.json': write('password.json', 'assessPassword and generatePassword.', {
    alphabet: ALPHABET,
    assessPassword: assessCases,
    generatePassword: generateCases,
  }),
};
for (const [file, n] of Object.entries(counts)) console.log(`${file}: ${n} cases`);
