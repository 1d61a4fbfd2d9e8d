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

/**
 * Runs axe-core on the current page and returns its violations. `context` is a CSS selector
 * (default: the whole document); `rules` limits the run to these rule ids.
 */
export async function runAxe(
  session: WebDriverSession,
  { context = 'html', rules }: { context?: string; rules?: string[] } = {},
): Promise<AxeViolation[]> {
  source ??= readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
  // The source runs as the body of an executed script: the page's Content-Security-Policy
  // forbids eval.
  if (!(await session.execute<boolean>('return !!window.axe;'))) await session.execute(source);
  return session.evaluate<AxeViolation[]>(
    `async (context, rules) => {
       const options = { resultTypes: ['violations'] };
       if (rules) options.runOnly = { type: 'rule', values: rules };
       const result = await window.axe.run(document.querySelector(context), options);
       return result.violations.map((v) => ({ id: v.id, impact: v.impact, help: v.help,
         nodes: v.nodes.map((n) => ({ target: n.target })) }));
     }`,
    context,
    rules ?? null,
  );
}
