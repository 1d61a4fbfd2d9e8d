import { deflateSync } from 'node:zlib';
import { describe, expect, it } from 'vitest';
import { decodePng, screenProblems, type ScreenExpectation } from './png.ts';

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes: Buffer): number {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type: string, body: Buffer): Buffer {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])));
  return Buffer.concat([head, body, crc]);
}

type Rgb = [number, number, number];

/**
 * A PNG of `paint(x, y)`, each line under a different one of the five filters, so that the reader
 * has to undo all of them.
 */
function encodePng(
  width: number,
  height: number,
  paint: (x: number, y: number) => Rgb,
  alpha = false,
) {
  const channels = alpha ? 4 : 3;
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const at = y * stride + x * channels;
      pixels.set(paint(x, y), at);
      if (alpha) pixels[at + 3] = 255;
    }
  }
  const raw = Buffer.alloc(height * (stride + 1));
  for (let y = 0; y < height; y++) {
    const filter = y % 5;
    raw[y * (stride + 1)] = filter;
    for (let i = 0; i < stride; i++) {
      const at = y * stride + i;
      const left = i >= channels ? pixels[at - channels] : 0;
      const up = y > 0 ? pixels[at - stride] : 0;
      const upLeft = y > 0 && i >= channels ? pixels[at - stride - channels] : 0;
      const p = left + up - upLeft;
      const [pa, pb, pc] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - upLeft)];
      const paeth = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      const predicted = [0, left, up, (left + up) >> 1, paeth][filter];
      raw[y * (stride + 1) + 1 + i] = (pixels[at] - predicted) & 0xff;
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, alpha ? 6 : 2, 0, 0, 0], 8);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(raw)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

const BACKGROUND: Rgb = [20, 25, 47];
const EXPECTED: ScreenExpectation = {
  width: 120,
  height: 80,
  background: BACKGROUND,
  text: { x: 20, y: 10, width: 60, height: 12 },
};

/** A page as drawn: a dark, gently shaded ground and light strokes of text in the text box. */
function page(x: number, y: number): Rgb {
  const inText = x >= 22 && x < 78 && y >= 12 && y < 20;
  if (inText && x % 3 !== 0) return [200, 240, 250];
  return [BACKGROUND[0] + (x % 7), BACKGROUND[1] + (y % 5), BACKGROUND[2] + ((x + y) % 9)];
}

describe('reading a PNG', () => {
  it.each([
    ['RGB', false],
    ['RGBA', true],
  ])('gives back every pixel of an %s picture, whatever the line filter', (_, alpha) => {
    const paint = (x: number, y: number): Rgb => [(x * 37) & 255, (y * 91) & 255, (x * y) & 255];
    const picture = decodePng(encodePng(23, 11, paint, alpha));
    expect([picture.width, picture.height]).toEqual([23, 11]);
    for (let y = 0; y < 11; y++)
      for (let x = 0; x < 23; x++) expect(picture.pixel(x, y)).toEqual(paint(x, y));
  });

  it('refuses what is not a PNG', () => {
    expect(() => decodePng(Buffer.from('GIF89a'))).toThrow(/not a PNG/);
  });
});

describe('what a person sees in a screenshot', () => {
  it('a picture of the page has nothing wrong', () => {
    expect(screenProblems(encodePng(120, 80, page), EXPECTED)).toEqual([]);
  });

  it.each([
    ['a black window', (): Rgb => [0, 0, 0], ['flat picture', 'corner', 'no light text']],
    [
      'a blank white window',
      (): Rgb => [255, 255, 255],
      ['flat picture', 'corner', 'no light text'],
    ],
    [
      'the page without its text',
      (x: number, y: number): Rgb =>
        x >= 20 && x < 80 && y >= 10 && y < 22 ? page(0, 0) : page(x, y),
      ['no light text'],
    ],
    [
      'a light page',
      (x: number, y: number): Rgb => page(x, y).map((v) => 255 - v) as Rgb,
      ['corner'],
    ],
  ])('%s is caught', (_, paint, complaints) => {
    const problems = screenProblems(encodePng(120, 80, paint), EXPECTED);
    for (const complaint of complaints) expect(problems.join('\n')).toContain(complaint);
    expect(problems).toHaveLength(complaints.length);
  });

  it('a picture of another size is caught', () => {
    expect(screenProblems(encodePng(100, 80, page), EXPECTED)).toEqual([
      'size 100x80, expected 120x80',
    ]);
  });
});
