// Builds one TypeScript entry of the repository (and what it imports) into a single script that
// can be injected into a page with execute-script, so tests and benchmarks run code in the page
// without adding anything to the product.

import { fileURLToPath } from 'node:url';
import { build, type Rollup } from 'vite';

const REPO = fileURLToPath(new URL('../..', import.meta.url));

/** `entry` is relative to the repository; `name` is the global the script defines. */
export async function scriptBundle(entry: string, name: string): Promise<string> {
  const result = await build({
    configFile: false,
    root: REPO,
    logLevel: 'warn',
    build: { write: false, lib: { entry, formats: ['iife'], name } },
  });
  const outputs = (Array.isArray(result) ? result : [result]) as Rollup.RollupOutput[];
  return outputs[0].output[0].code;
}
