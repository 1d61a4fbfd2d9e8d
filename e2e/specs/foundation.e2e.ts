// The page origin and the page set, in both targets.

import { createServer } from 'node:http';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { saveScreenshot } from '../lib/artifacts.ts';
import { runAxe } from '../lib/axe.ts';
import { decodePng } from '../lib/png.ts';
import { openApp, type AppSession } from '../lib/session.ts';
import { shellContentPolicy } from '../lib/static-server.ts';
import { nextFrames } from '../lib/workspace.ts';

describe('page origin', () => {
  let app: AppSession;
  beforeAll(async () => {
    app = await openApp();
  });
  afterAll(async () => {
    await app?.close();
  });

  it('serves the document', async () => {
    expect(await app.driver.title()).toBe(
      'Helion Shield | Cifrado Local AES-256 de Alta Seguridad',
    );
    const doc = await app.driver.execute<{ lang: string; viewport: string | null; url: string }>(
      `return { lang: document.documentElement.lang,
                viewport: document.querySelector('meta[name=viewport]')?.content ?? null,
                url: location.href };`,
    );
    // The interface starts in English, as the served markup says.
    expect(doc.lang).toBe('en');
    expect(doc.viewport).toBe('width=device-width, initial-scale=1.0');
    expect(doc.url.startsWith(`${app.origin}/`)).toBe(true);
    const body = await app.driver.execute<string>(
      `return getComputedStyle(document.body).backgroundColor;`,
    );
    expect(body).toBe('rgb(9, 11, 20)');
    // The document-level accessibility rules: language, title, zoomable viewport.
    const violations = await runAxe(app.driver, {
      rules: ['html-has-lang', 'html-lang-valid', 'document-title', 'meta-viewport'],
    });
    expect(violations).toEqual([]);
  });

  it('draws the page: its heading appears where the document puts it', async () => {
    // A window that shows nothing, or only the background, looks the same with the heading
    // hidden: the heading's box must change when it is.
    const box = await app.driver.execute<{ x: number; y: number; w: number; h: number }>(
      `const r = document.querySelector('h1').getBoundingClientRect(), s = devicePixelRatio;
       return { x: Math.round(r.left * s), y: Math.round(r.top * s), w: Math.round(r.width * s),
                h: Math.round(r.height * s) };`,
    );
    expect(box.w * box.h).toBeGreaterThan(500);
    await nextFrames(app);
    const shown = decodePng((await saveScreenshot(app, 'start')).png);
    await app.driver.execute(`document.querySelector('h1').style.visibility = 'hidden';`);
    await nextFrames(app);
    const hidden = decodePng(await app.driver.screenshot());
    await app.driver.execute(`document.querySelector('h1').style.visibility = '';`);

    const innerWidth = await app.driver.execute<number>(
      'return Math.round(window.innerWidth * devicePixelRatio);',
    );
    expect(shown.width).toBe(innerWidth);
    let changed = 0;
    const colours = new Set<string>();
    for (let y = box.y; y < box.y + box.h; y++) {
      for (let x = box.x; x < box.x + box.w; x++) {
        const colour = shown.pixel(x, y).join();
        colours.add(colour);
        if (colour !== hidden.pixel(x, y).join()) changed++;
      }
    }
    // The heading's letters cover a good part of its box, in more than a couple of colours
    // (glyph edges are smoothed).
    expect(changed / (box.w * box.h)).toBeGreaterThan(0.05);
    expect(colours.size).toBeGreaterThan(8);
  });

  it('lets page script connect to nothing but the page origin', async () => {
    let requests = 0;
    const server = createServer((_, response) => {
      requests++;
      response.writeHead(200, { 'access-control-allow-origin': '*' }).end('reached');
    });
    await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
    const { port } = server.address() as { port: number };
    try {
      // The policy is what refuses it: the page sees the violation of its connect-src.
      const outcome = await app.driver.evaluate<{ result: string; violated: string[] }>(
        `async (url) => {
           const violated = [];
           const note = (e) => violated.push(e.effectiveDirective + ' ' + e.blockedURI);
           document.addEventListener('securitypolicyviolation', note);
           let result;
           try { result = 'fetched: ' + (await (await fetch(url)).text()); }
           catch (e) { result = 'refused: ' + e; }
           await new Promise((r) => setTimeout(r, 100));
           document.removeEventListener('securitypolicyviolation', note);
           return { result, violated }; }`,
        `http://127.0.0.1:${port}/probe`,
      );
      expect(outcome.result).toMatch(/^refused: /);
      expect(outcome.violated).toEqual([`connect-src http://127.0.0.1:${port}/probe`]);
      expect(requests).toBe(0);
    } finally {
      await new Promise((done) => server.close(done));
    }
  });

  it('is a secure context with working Web Cryptography', async () => {
    const result = await app.driver.evaluate<{ secure: boolean; bits: string; random: number }>(
      `async () => {
         const enc = new TextEncoder();
         const base = await crypto.subtle.importKey('raw', enc.encode('password'), 'PBKDF2', false, ['deriveBits', 'deriveKey']);
         const bits = await crypto.subtle.deriveBits({ name: 'PBKDF2', hash: 'SHA-256', salt: enc.encode('salt'), iterations: 1 }, base, 256);
         const key = await crypto.subtle.deriveKey({ name: 'PBKDF2', hash: 'SHA-256', salt: crypto.getRandomValues(new Uint8Array(16)), iterations: 100000 },
           base, { name: 'AES-GCM', length: 256 }, false, ['encrypt', 'decrypt']);
         const iv = crypto.getRandomValues(new Uint8Array(12));
         const sealed = await crypto.subtle.encrypt({ name: 'AES-GCM', iv }, key, enc.encode('hola'));
         const opened = new TextDecoder().decode(await crypto.subtle.decrypt({ name: 'AES-GCM', iv }, key, sealed));
         if (opened !== 'hola') throw new Error('round trip failed');
         const random = crypto.getRandomValues(new Uint8Array(32)).reduce((a, b) => a + (b ? 1 : 0), 0);
         return { secure: isSecureContext, bits: Array.from(new Uint8Array(bits), (b) => b.toString(16).padStart(2, '0')).join(''), random };
       }`,
    );
    expect(result.secure).toBe(true);
    expect(result.bits).toBe('120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b');
    expect(result.random).toBeGreaterThan(20); // 32 random bytes are not mostly zero
  });

  it('answers unknown paths with the document and decodes escapes', async () => {
    const result = await app.driver.evaluate<{
      unknown: { type: string; body: string };
      sheet: { type: string; same: boolean };
      bare: string;
    }>(
      `async () => {
         const sheetUrl = document.querySelector('link[rel=stylesheet]').href;
         const get = async (url) => { const r = await fetch(url); return { type: r.headers.get('content-type') ?? '', body: await r.text() }; };
         const unknown = await get('/assets/no-such-script-123.js');
         const sheet = await get(sheetUrl);
         const escaped = await get(sheetUrl.replace(/-([^-/]*)$/, '%2D$1'));
         const bare = await get('/index');
         return { unknown: { type: unknown.type, body: unknown.body.slice(0, 200) },
                  sheet: { type: escaped.type, same: escaped.body === sheet.body && sheet.body.length > 0 },
                  bare: bare.body.slice(0, 200) };
       }`,
    );
    expect(result.unknown.type).toMatch(/^text\/html/);
    expect(result.unknown.body).toMatch(/^<!doctype html>/i);
    expect(result.sheet.type).toMatch(/^text\/css/);
    expect(result.sheet.same).toBe(true);
    expect(result.bare).toMatch(/^<!doctype html>/i);
  });

  it('loads every resource from the page origin', async () => {
    const resources = await app.driver.execute<{ name: string; type: string }[]>(
      `return performance.getEntriesByType('resource').map((e) => ({ name: e.name, type: e.initiatorType }));`,
    );
    const links = await app.driver.execute<string[]>(
      `return Array.from(document.querySelectorAll('link[href], script[src]'), (e) => e.href || e.src);`,
    );
    expect(links.length).toBeGreaterThan(0);
    for (const url of [...resources.map((r) => r.name), ...links]) {
      expect(new URL(url).origin === app.origin || url.startsWith(`${app.origin}/`), url).toBe(
        true,
      );
    }
  });

  it("sends the program's Content-Security-Policy with every response, the fallback document's too", async () => {
    const answers = await app.driver.evaluate<{ url: string; policy: string | null }[]>(
      `async () => {
         const sheets = [...document.querySelectorAll('link[rel=stylesheet]')].map((l) => l.href);
         const fonts = [];
         for (const sheet of sheets) {
           const css = await (await fetch(sheet)).text();
           for (const m of css.matchAll(/url\\(([^)]+)\\)/g)) {
             const url = m[1].replace(/["']/g, '');
             if (!url.startsWith('data:')) fonts.push(new URL(url, sheet).href);
           }
         }
         const urls = new Set([
           location.href,
           location.origin + '/',
           ...performance.getEntriesByType('resource').map((e) => e.name),
           ...[...document.querySelectorAll('link[href], script[src]')].map((e) => e.href || e.src),
           ...fonts,
           location.origin + '/no/such/page',
           location.origin + '/assets/no-such-script-123.js',
         ]);
         return Promise.all([...urls].filter((url) => url.startsWith(location.origin + '/')).map(async (url) => {
           const r = await fetch(url, { cache: 'no-store' });
           await r.arrayBuffer();
           return { url, policy: r.headers.get('content-security-policy') };
         }));
       }`,
    );
    // The document, its script and style sheet, fonts, and the unknown paths at least.
    expect(answers.length).toBeGreaterThanOrEqual(6);
    expect(answers.some((a) => a.url.endsWith('.js'))).toBe(true);
    expect(answers.some((a) => a.url.endsWith('.css'))).toBe(true);
    expect(answers.some((a) => a.url.endsWith('.woff2'))).toBe(true);
    const policy = shellContentPolicy();
    expect(answers.filter((a) => a.policy !== policy)).toEqual([]);
  });

  it('serves the fonts the style sheet uses with a font type', async () => {
    const fonts = await app.driver.evaluate<{ url: string; type: string; size: number }[]>(
      `async () => {
         const sheet = document.querySelector('link[rel=stylesheet]').href;
         const css = await (await fetch(sheet)).text();
         const urls = [...css.matchAll(/url\\(([^)]+\\.woff2)\\)/g)].map((m) => new URL(m[1].replace(/["']/g, ''), sheet).href).slice(0, 3);
         return Promise.all(urls.map(async (url) => { const r = await fetch(url); return { url, type: r.headers.get('content-type') ?? '', size: (await r.arrayBuffer()).byteLength }; }));
       }`,
    );
    expect(fonts).toHaveLength(3);
    for (const font of fonts) {
      expect(font.type, font.url).toMatch(/^font\/woff2/);
      expect(font.size, font.url).toBeGreaterThan(1000);
    }
  });
});
