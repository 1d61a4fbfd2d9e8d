// Serves the built page on 127.0.0.1 the way the window program answers its page origin: the
// same path resolution (unknown paths get the document), the same media types and the same
// Content-Security-Policy, both read from the program's own sources.

import { readFileSync, statSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { join } from 'node:path';

const SHELL_TABLE = new URL('../../shell/page/media_type.cc', import.meta.url);
const SHELL_POLICY = new URL('../../shell/page/content_policy.h', import.meta.url);

/**
 * The program's media types by extension, in its order, read from the C++ table `source`. The
 * table declares its length; reading fewer or more entries than that is an error, so a change of
 * the table's layout cannot leave types out unnoticed.
 */
export function shellMediaTypes(source = readFileSync(SHELL_TABLE, 'utf8')): [string, string][] {
  const declared = /std::array<.*,\s*(\d+)>\s*\w+\s*\{\{/.exec(source);
  const types = [...source.matchAll(/\{\s*"(\.[^"]+)"\s*,\s*"([^"]+)"\s*\}/g)].map(
    (m): [string, string] => [m[1], m[2]],
  );
  if (!declared || types.length !== Number(declared[1]))
    throw new Error(
      `read ${types.length} media types from the program's table, which declares ${declared?.[1] ?? 'none'}`,
    );
  return types;
}

/**
 * The Content-Security-Policy the program sends with its page, read from the C++ constant in
 * `source` (adjacent string literals, joined). Anything else there is an error.
 */
export function shellContentPolicy(source = readFileSync(SHELL_POLICY, 'utf8')): string {
  const literals = /kContentSecurityPolicy\s*=((?:\s*"[^"\\]*")+)\s*;/.exec(source);
  if (!literals) throw new Error("cannot read the program's Content-Security-Policy");
  return [...literals[1].matchAll(/"([^"]*)"/g)].map((m) => m[1]).join('');
}

/** The media type the program serves for `path`: the first extension the name ends with. */
export function mediaTypeFor(path: string, types = shellMediaTypes()): string {
  const name = path.slice(path.lastIndexOf('/') + 1);
  return types.find(([extension]) => name.endsWith(extension))?.[1] ?? 'application/octet-stream';
}

function decode(path: string): string {
  return path.replace(/%([0-9a-fA-F]{2})/g, (_, hex: string) =>
    String.fromCharCode(parseInt(hex, 16)),
  );
}

function resolve(root: string, requestPath: string): string {
  let path = requestPath.endsWith('/') ? requestPath.slice(0, -1) : requestPath;
  path = decode(path);
  if (path.startsWith('/')) path = path.slice(1);
  if (path === '') path = 'index.html';
  const isFile = (p: string) => {
    // Only files inside the page's folder are ever served.
    if (p.split('/').includes('..')) return false;
    try {
      return statSync(join(root, p)).isFile();
    } catch {
      return false;
    }
  };
  return [path, `${path}.html`, `${path}/index.html`].find(isFile) ?? 'index.html';
}

export async function serveStatic(root: string): Promise<{ url: string; close(): Promise<void> }> {
  const types = shellMediaTypes();
  const policy = shellContentPolicy();
  const server: Server = createServer((request, response) => {
    const file = resolve(root, new URL(request.url ?? '/', 'http://x').pathname);
    response.writeHead(200, {
      'content-type': mediaTypeFor(file, types),
      'content-security-policy': policy,
    });
    response.end(readFileSync(join(root, file)));
  });
  await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
  const address = server.address();
  if (!address || typeof address !== 'object') throw new Error('static server has no port');
  return {
    url: `http://127.0.0.1:${address.port}`,
    close: () => new Promise((r) => server.close(() => r())),
  };
}
