// Runs a TypeScript benchmark script through Vite's module runner (Node 20 cannot strip types).
//   node bench/run.mjs bench/engine-webview.ts
import { resolve } from 'node:path';
import { runnerImport } from 'vite';

const script = process.argv[2];
if (!script) {
  console.error('usage: node bench/run.mjs SCRIPT.ts');
  process.exit(2);
}
await runnerImport(resolve(script));
