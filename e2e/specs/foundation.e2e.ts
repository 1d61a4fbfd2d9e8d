// The page origin and the page set, in both targets.

import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { saveScreenshot } from '../lib/artifacts.ts';
import { runAxe } from '../lib/axe.ts';
import { openApp, type AppSession } from '../lib/session.ts';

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
    expect(doc.lang).toBe('es');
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

  it('draws the page', async () => {
    const { png } = await saveScreenshot(app, 'start');
    expect(png.subarray(1, 4).toString()).toBe('PNG');
    expect(png.readUInt32BE(16)).toBeGreaterThan(500); // width from the IHDR chunk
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

  it('serves the fonts the style sheet uses with a font type', async () => {
    const fonts = await app.driver.evaluate<{ url: string; type: string; size: number }[]>(
      `async () => {
         const sheet = document.querySelector('link[rel=stylesheet]').href;
         const css = await (await fetch(sheet)).text();
         const urls = [...css.matchAll(/url\\(([^)]+\\.woff2)\\)/g)].map((m) => new URL(m[1].replace(/["']/g, ''), sheet).href).slice(0, 3);
         return Promise.all(urls.map(async (url) => { const r = await fetch(url); return { url, type: r.headers.get('content-type') ?? '', size: (await r.arrayBuffer()).byteLength }; }));
       }`,
    );
    for (const font of fonts) {
      expect(font.type, font.url).toMatch(/^font\/woff2/);
      expect(font.size, font.url).toBeGreaterThan(1000);
    }
  });
});
