// Accessibility checks with axe-core injected into the page under test.

import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import type { WebDriverSession } from './webdriver.ts';

const require = createRequire(import.meta.url);
let source: string | undefined;

export interface AxeViolation {
  id: string;
  impact: string | null;
  help: string;
  nodes: { target: string[] }[];
}

/** Runs axe-core on the current page (or on `context`, a CSS selector) and returns violations. */
export async function runAxe(session: WebDriverSession, context = 'body'): Promise<AxeViolation[]> {
  source ??= readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
  await session.execute(`if (!window.axe) { (0, eval)(arguments[0]); }`, source);
  return session.evaluate<AxeViolation[]>(
    `async (context) => {
       const result = await window.axe.run(document.querySelector(context), { resultTypes: ['violations'] });
       return result.violations.map((v) => ({ id: v.id, impact: v.impact, help: v.help,
         nodes: v.nodes.map((n) => ({ target: n.target })) }));
     }`,
    context,
  );
}
