// Reading the window's screenshots: a small PNG decoder (8-bit RGB or RGBA, not interlaced, what
// WebDriver hands back) and the checks a person makes of a picture of the page.

import { inflateSync } from 'node:zlib';

export interface Picture {
  width: number;
  height: number;
  /** Red, green and blue of the pixel at (x, y). */
  pixel(x: number, y: number): [number, number, number];
}

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

function paeth(a: number, b: number, c: number): number {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

export function decodePng(png: Buffer): Picture {
  if (png.length < 8 || !png.subarray(0, 8).equals(SIGNATURE)) throw new Error('not a PNG');
  let width = 0;
  let height = 0;
  let channels = 0;
  const data: Buffer[] = [];
  for (let at = 8; at + 8 <= png.length;) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colour, , , interlace] = body.subarray(8, 13);
      if (depth !== 8 || (colour !== 2 && colour !== 6) || interlace !== 0) {
        throw new Error(
          `unsupported PNG: depth ${depth}, colour type ${colour}, interlace ${interlace}`,
        );
      }
      channels = colour === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  if (channels === 0) throw new Error('PNG without a header');
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  if (raw.length < height * (stride + 1)) throw new Error('PNG data cut short');
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = y * stride;
    for (let i = 0; i < stride; i++) {
      const left = i >= channels ? pixels[out + i - channels] : 0;
      const up = y > 0 ? pixels[out - stride + i] : 0;
      const upLeft = y > 0 && i >= channels ? pixels[out - stride + i - channels] : 0;
      let predicted: number;
      switch (filter) {
        case 0:
          predicted = 0;
          break;
        case 1:
          predicted = left;
          break;
        case 2:
          predicted = up;
          break;
        case 3:
          predicted = (left + up) >> 1;
          break;
        case 4:
          predicted = paeth(left, up, upLeft);
          break;
        default:
          throw new Error(`PNG line ${y} has unknown filter ${filter}`);
      }
      pixels[out + i] = (line[i] + predicted) & 0xff;
    }
  }
  return {
    width,
    height,
    pixel(x, y) {
      const at = y * stride + x * channels;
      return [pixels[at], pixels[at + 1], pixels[at + 2]];
    },
  };
}

export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface ScreenExpectation {
  /** The picture's size in pixels: the window's view of the page. */
  width: number;
  height: number;
  /** The page's background colour, which a corner of the picture shows. */
  background: [number, number, number];
  /** Where a light text is drawn (in pixels of the picture). */
  text: Box;
}

const luminance = ([r, g, b]: [number, number, number]) => 0.2126 * r + 0.7152 * g + 0.0722 * b;
const near = (a: number[], b: number[], tolerance: number) =>
  a.every((v, i) => Math.abs(v - b[i]) <= tolerance);

/**
 * What is wrong with a screenshot of the page, as a person would see it: the wrong size, one flat
 * colour (a black or blank window), a corner that is not the page's dark background, or no light
 * text where the text is laid out. Empty when the picture looks right.
 */
export function screenProblems(png: Buffer, expected: ScreenExpectation): string[] {
  const picture = decodePng(png);
  const problems: string[] = [];
  if (picture.width !== expected.width || picture.height !== expected.height) {
    problems.push(
      `size ${picture.width}x${picture.height}, expected ${expected.width}x${expected.height}`,
    );
  }
  const colours = new Set<number>();
  for (let y = 0; y < picture.height; y += 4) {
    for (let x = 0; x < picture.width; x += 4) {
      const [r, g, b] = picture.pixel(x, y);
      colours.add((r << 16) | (g << 8) | b);
    }
  }
  if (colours.size < 16) problems.push(`only ${colours.size} colours: a flat picture`);

  const corner = picture.pixel(1, picture.height - 2);
  // The background's glows and gradient tint the corner a little; a light or black corner is wrong.
  if (!near(corner, expected.background, 24)) {
    problems.push(`bottom-left corner is rgb(${corner.join(', ')}), not the page's background`);
  }

  const { x, y, width, height } = expected.text;
  let light = 0;
  let dark = 0;
  for (let py = Math.max(0, Math.floor(y)); py < Math.min(picture.height, y + height); py++) {
    for (let px = Math.max(0, Math.floor(x)); px < Math.min(picture.width, x + width); px++) {
      const l = luminance(picture.pixel(px, py));
      if (l >= 140) light += 1;
      else if (l <= 60) dark += 1;
    }
  }
  // Text: light strokes on the dark page, both in its box.
  if (light < 20 || dark < 20) {
    problems.push(`no light text on a dark ground in the text box (${light} light, ${dark} dark)`);
  }
  return problems;
}
