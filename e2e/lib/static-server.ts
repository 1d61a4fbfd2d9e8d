// Serves the built page on 127.0.0.1 the way the window program answers its page origin: the
// same path resolution (unknown paths get the document) and the same media types.

import { readFileSync, statSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { join } from 'node:path';

const MEDIA_TYPES: Record<string, string> = {
  '.html': 'text/html',
  '.css': 'text/css',
  '.js': 'text/javascript',
  '.json': 'application/json',
  '.woff2': 'font/woff2',
  '.woff': 'font/woff',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};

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
  const server: Server = createServer((request, response) => {
    const file = resolve(root, new URL(request.url ?? '/', 'http://x').pathname);
    const ext = file.slice(file.lastIndexOf('.'));
    response.writeHead(200, { 'content-type': MEDIA_TYPES[ext] ?? 'application/octet-stream' });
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
