// Driving the workspace through WebDriver as a person would: its buttons, modules, password
// field, status and log. Shared by the specs and the benchmarks.

import type { AppSession } from './session.ts';
import { waitFor, type ElementRef } from './webdriver.ts';

/** The modules' ids (their panels' `data-module`), in the order of the navigation list. */
const MODULE_IDS = ['text-encrypt', 'text-decrypt', 'file-encrypt', 'file-decrypt', 'technical'];

/**
 * Under Xvfb the program's web view may not start its frame clock until something is painted:
 * requestAnimationFrame never fires, so the module transition never finishes. A screenshot
 * forces the first paint; afterwards frames flow.
 */
export async function startFrames(app: AppSession): Promise<void> {
  await app.driver.screenshot();
}

/** Resolves once the page has drawn two more frames. */
export async function nextFrames(app: AppSession): Promise<void> {
  await app.driver.evaluate(
    `() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))`,
  );
}

/**
 * A shown button inside `scope` whose text (as written, before any upper-casing by style) is
 * `text`.
 */
export async function button(app: AppSession, text: string, scope = 'body'): Promise<ElementRef> {
  const found = await waitFor(
    () =>
      app.driver.execute<ElementRef | null>(
        `return [...document.querySelector(arguments[1]).querySelectorAll('button')].find(
           (b) => b.textContent.trim() === arguments[0] && b.offsetParent !== null) ?? null;`,
        text,
        scope,
      ),
    { what: `a button "${text}" in ${scope}`, timeout: 15_000 },
  );
  return found!;
}

export async function clickButton(app: AppSession, text: string, scope = 'body'): Promise<void> {
  await app.driver.click(await button(app, text, scope));
}

/**
 * Selects a module by its navigation label (in the language shown) and waits until its panel is
 * the only one and has finished entering.
 */
export async function openModule(app: AppSession, label: string): Promise<void> {
  await clickButton(app, label, 'nav');
  const index = await app.driver.execute<number>(
    `return [...document.querySelectorAll('nav li button')]
       .findIndex((b) => b.textContent.trim() === arguments[0]);`,
    label,
  );
  await waitFor(
    () =>
      app.driver.execute<boolean>(
        `const panels = document.querySelectorAll('[data-module]');
         return panels.length === 1 && panels[0].dataset.module === arguments[0] &&
                getComputedStyle(panels[0]).opacity === '1';`,
        MODULE_IDS[index],
      ),
    { what: `the module "${label}"` },
  );
}

export async function typePassword(app: AppSession, password: string): Promise<void> {
  await app.driver.sendKeys(
    await app.driver.find('input[placeholder="Enter password..."]'),
    password,
  );
}

/** Log messages, newest first. */
export function logMessages(app: AppSession): Promise<string[]> {
  return app.driver.execute<string[]>(
    `return [...document.querySelectorAll('[role=log][aria-labelledby="activity-log-title"] li p')]
       .map((p) => p.textContent);`,
  );
}

export async function waitForLog(app: AppSession, message: string, timeout = 30_000) {
  await waitFor(async () => (await logMessages(app)).includes(message), {
    timeout,
    what: `the log entry "${message}"`,
  }).catch(async (e) => {
    throw new Error(`${String(e)}; log: ${JSON.stringify(await logMessages(app))}`);
  });
}

export function statusText(app: AppSession): Promise<string> {
  return app.driver.execute<string>(
    `return document.querySelector('section[aria-labelledby="status-monitor-title"]').textContent;`,
  );
}

/** Text of the element that `css` selects, or null when none is shown. */
export function textOf(app: AppSession, css: string): Promise<string | null> {
  return app.driver.execute<string | null>(
    `return document.querySelector(arguments[0])?.textContent ?? null;`,
    css,
  );
}
