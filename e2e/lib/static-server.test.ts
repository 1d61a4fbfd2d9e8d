// The loopback server that stands in for the program's page origin in Chromium: its media types
// come from the program's C++ table, so a reading that misses entries must fail, and what it
// serves must follow the program's rules.

import { get } from 'node:http';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { serveStatic, shellContentPolicy, shellMediaTypes } from './static-server.ts';

const TABLE = readFileSync(new URL('../../shell/page/media_type.cc', import.meta.url), 'utf8');
const POLICY = readFileSync(new URL('../../shell/page/content_policy.h', import.meta.url), 'utf8');

describe("reading the program's media types", () => {
  it('reads every entry the table declares', () => {
    const declared = Number(/std::array<.*,\s*(\d+)>/.exec(TABLE)![1]);
    const types = shellMediaTypes(TABLE);
    expect(types).toHaveLength(declared);
    expect(new Map(types).get('.html')).toBe('text/html');
  });

  it.each([
    ['an entry it cannot read', TABLE.replace('{".png", "image/png"}', '{kPng, "image/png"}')],
    ['a declared length that does not match', TABLE.replace(/(std::array<.*,\s*)(\d+)>/, '$1 99>')],
    ['no table at all', '// nothing here'],
  ])('fails on %s', (_, source) => {
    expect(source).not.toBe(TABLE);
    expect(() => shellMediaTypes(source)).toThrow(/media types/);
  });
});

describe("reading the program's Content-Security-Policy", () => {
  it('joins the literals into one policy, the whole of it', () => {
    const policy = shellContentPolicy(POLICY);
    const directives = policy.split('; ');
    expect(directives[0]).toBe("default-src 'none'");
    expect(directives.at(-1)).toBe("object-src 'none'");
    expect(directives).toContain("script-src 'self'");
    expect(directives).toContain("worker-src 'self'");
    expect(policy).not.toMatch(/"|\s{2}|unsafe/);
  });

  it.each([
    ['a policy that is not written as literals', POLICY.replace(/=\s*"/, '= kPolicy + "')],
    ['no policy at all', '// nothing here'],
  ])('fails on %s', (_, source) => {
    expect(source).not.toBe(POLICY);
    expect(() => shellContentPolicy(source)).toThrow(/Content-Security-Policy/);
  });
});

describe('the static server', () => {
  let root: string;
  let server: Awaited<ReturnType<typeof serveStatic>>;
  const files: Record<string, string> = {
    'index.html': '<!doctype html><title>page</title>',
    'assets/app.js': 'export {};',
    'assets/app.css': 'body {}',
    'fonts/face.woff2': 'woff2',
    'fonts/face.woff': 'woff',
    'about.html': 'about',
    'data.bin': 'bytes',
  };

  const request = (path: string) =>
    new Promise<{ status?: number; type?: string; policy?: string; body: string }>(
      (resolve, reject) => {
        get(`${server.url}/`, { path }, (response) => {
          let body = '';
          response.setEncoding('utf8');
          response.on('data', (chunk: string) => (body += chunk));
          response.on('end', () =>
            resolve({
              status: response.statusCode,
              type: response.headers['content-type'],
              policy: String(response.headers['content-security-policy']),
              body,
            }),
          );
        }).on('error', reject);
      },
    );

  beforeAll(async () => {
    // The served folder is `root/page`; `root/outside.txt` must never be reachable.
    root = join(mkdtempSync(join(tmpdir(), 'hs-static-')), 'page');
    writeFileSync(join(root, '..', 'outside.txt'), 'outside');
    for (const [name, text] of Object.entries(files)) {
      mkdirSync(dirname(join(root, name)), { recursive: true });
      writeFileSync(join(root, name), text);
    }
    server = await serveStatic(root);
  });
  afterAll(async () => {
    await server?.close();
    rmSync(dirname(root), { recursive: true, force: true });
  });

  it.each([
    ['/', 'index.html', 'text/html'],
    ['/assets/app.js', 'assets/app.js', 'text/javascript'],
    ['/assets/app.css', 'assets/app.css', 'text/css'],
    ['/fonts/face.woff2', 'fonts/face.woff2', 'font/woff2'],
    ['/fonts/face.woff', 'fonts/face.woff', 'font/woff'],
    ['/about', 'about.html', 'text/html'],
    ['/data.bin', 'data.bin', 'application/octet-stream'],
    ['/no/such/page', 'index.html', 'text/html'],
    // A file beside the served folder, through slashes that are decoded only after the URL's
    // dot segments have been folded away.
    ['/..%2Foutside.txt', 'index.html', 'text/html'],
    ['/assets/..%2F..%2Foutside.txt', 'index.html', 'text/html'],
  ])('%s answers %s as %s', async (path, file, type) => {
    const answer = await request(path);
    expect(answer.status).toBe(200);
    expect(answer.type).toBe(type);
    expect(answer.policy).toBe(shellContentPolicy());
    expect(answer.body).toBe(files[file]);
  });
});
