// Keys, focus and the busy look as people meet them, with real key presses: a text field's Enter,
// Shift+Enter and Home, undo and redo of typed text, Enter in the password field, where the focus
// goes after the main actions, and the busy spinner turning while the window's engine works.

import { closeSync, ftruncateSync, mkdtempSync, openSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { chooseFile, ENCRYPT_CHOOSER } from '../lib/files.ts';
import {
  CHOOSER_VARIABLE,
  chooseInWindow,
  markLog,
  newLogEntries,
  waitForNewEntry,
} from '../lib/native.ts';
import { openApp, target, type AppSession } from '../lib/session.ts';
import { waitFor, type ElementRef, type WebDriverSession } from '../lib/webdriver.ts';
import { button, clickButton, openModule, startFrames, typePassword } from '../lib/workspace.ts';

// WebDriver key codes; a modifier stays down until it is sent again.
const CONTROL = '\uE009';
const SHIFT = '\uE008';
const ENTER = '\uE007';
const BACKSPACE = '\uE003';
const HOME = '\uE011';
const LEFT = '\uE012';
const TAB = '\uE004';

const FIELD = '#plaintext-field';
const ENCRYPTED = 'Text encrypted successfully using AES-256-GCM.';

const focused = (driver: WebDriverSession) =>
  driver.execute<ElementRef>('return document.activeElement;');
const value = (driver: WebDriverSession) =>
  driver.execute<string>(`return document.querySelector('${FIELD}').value;`);

/** Empties the plaintext field from the keyboard and leaves the focus in it. */
async function emptyField(driver: WebDriverSession) {
  await driver.click(await driver.find(`${FIELD}-label`));
  await driver.sendKeys(await focused(driver), `${CONTROL}a${CONTROL}`);
  await driver.sendKeys(await focused(driver), BACKSPACE);
  expect(await value(driver)).toBe('');
}

/** Empties the password field from the keyboard. */
async function emptyPassword(driver: WebDriverSession) {
  const password = await driver.find('#module-password');
  await driver.sendKeys(password, `${CONTROL}a${CONTROL}`);
  await driver.sendKeys(password, BACKSPACE);
}

/** Presses `keys` until the field is empty; gives how many presses that took. */
async function undoAll(driver: WebDriverSession, keys: string): Promise<number> {
  for (let presses = 1; presses <= 20; presses++) {
    await driver.sendKeys(await focused(driver), keys);
    if ((await value(driver)) === '') return presses;
  }
  throw new Error(`undo did not empty the field; it holds ${JSON.stringify(await value(driver))}`);
}

describe('keys and focus', () => {
  let app: AppSession;
  let driver: WebDriverSession;
  let work: string;

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'hs-e2e-keys-'));
    app = await openApp();
    driver = app.driver;
    await startFrames(app);
  });
  afterAll(async () => {
    await app?.close();
    rmSync(work, { recursive: true, force: true });
  });

  // "|" marks the caret when the keys are pressed.
  it.each([
    ['Enter', '    a |  b', ENTER, '    a \n  b'],
    ['Shift+Enter', '    a |  b', `${SHIFT}${ENTER}${SHIFT}`, '    a \n  b'],
    ['Shift+Enter between brackets', '{|}', `${SHIFT}${ENTER}${SHIFT}`, '{\n}'],
    ['Home on an indented line', '    indented|', `${HOME}x`, 'x    indented'],
  ])('the text field takes %s as a text area does', async (_, before, keys, after) => {
    await openModule(app, 'Encrypt Text');
    await emptyField(driver);
    const caret = before.indexOf('|');
    const text = before.replace('|', '');
    await driver.sendKeys(await focused(driver), text + LEFT.repeat(text.length - caret));
    await driver.sendKeys(await focused(driver), keys);
    expect(await value(driver)).toBe(after);
  });

  it.each([
    ['Ctrl+Shift+Z', `${CONTROL}${SHIFT}z${SHIFT}${CONTROL}`],
    ['Ctrl+Y', `${CONTROL}y${CONTROL}`],
  ])('%s brings back all that undo took of typed text', async (_, redo) => {
    await openModule(app, 'Encrypt Text');
    await emptyField(driver);
    await driver.sendKeys(await focused(driver), 'hello world');
    const undos = await undoAll(driver, `${CONTROL}z${CONTROL}`);
    for (let i = 0; i < undos; i++) await driver.sendKeys(await focused(driver), redo);
    expect(await value(driver)).toBe('hello world');
  });

  it('Enter in the password field runs the module once its button is enabled', async () => {
    await openModule(app, 'Encrypt Text');
    await emptyPassword(driver);
    await emptyField(driver);
    const password = await driver.find('#module-password');
    await markLog(app);
    // No text yet: the button is disabled and Enter does nothing.
    await driver.sendKeys(password, `pw${ENTER}`);
    await driver.click(await driver.find(`${FIELD}-label`));
    await driver.sendKeys(await focused(driver), 'secret');
    await driver.sendKeys(password, ENTER);
    await waitForNewEntry(app, (e) => e === ENCRYPTED, 'the encrypted entry');
    // One run, and nothing logged of a refused one before it.
    expect(await newLogEntries(app)).toEqual([ENCRYPTED]);
    expect(await driver.execute<string>('return document.activeElement.id;')).toBe(
      'module-password',
    );
  });

  it('the primary button keeps the focus through its run, and Tab goes on from it', async () => {
    await openModule(app, 'Encrypt Text');
    await emptyPassword(driver);
    await emptyField(driver);
    await driver.sendKeys(await focused(driver), 'secret');
    await typePassword(app, 'pw');
    const primary = await button(app, 'ENCRYPT CONTENT');
    await markLog(app);
    // The keyboard's way to press it: the focus is on it from the start.
    await driver.sendKeys(primary, ' ');
    await waitForNewEntry(app, (e) => e === ENCRYPTED, 'the encrypted entry');
    const after = await driver.execute<{ same: boolean; busy: string | null }>(
      `const b = document.activeElement;
       return { same: b === arguments[0], busy: b.getAttribute('aria-busy') };`,
      primary,
    );
    expect(after).toEqual({ same: true, busy: 'false' });
    await driver.sendKeys(primary, TAB);
    // The next control after the button, in the same card: not the log's CLEAR far below.
    expect(
      await driver.execute<boolean>(
        `const next = document.activeElement;
         return arguments[0].compareDocumentPosition(next) === Node.DOCUMENT_POSITION_FOLLOWING &&
           !next.closest('[aria-labelledby="activity-log-title"]');`,
        primary,
      ),
    ).toBe(true);
  });

  it('REMOVE FILE leaves the focus on the emptied drop zone', async () => {
    const picture = join(work, 'dot.png');
    writeFileSync(picture, Buffer.from('\x89PNG\r\n\x1a\nkeys', 'latin1'));
    await openModule(app, 'Encrypt File');
    await chooseFile(app, ENCRYPT_CHOOSER, picture);
    await clickButton(app, 'REMOVE FILE');
    await waitFor(
      () =>
        driver.execute<boolean>(
          `return ![...document.querySelectorAll('button')].some((b) => b.textContent.trim() === 'REMOVE FILE');`,
        ),
      { what: 'the file to go' },
    );
    expect(
      await driver.execute<boolean>(
        `return document.activeElement === document.querySelector('[data-testid=drop-zone-cyan] button');`,
      ),
    ).toBe(true);
  });
});

describe.runIf(target === 'webkit')("the window's engine at work", () => {
  let app: AppSession;
  let work: string;

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'hs-e2e-spin-'));
    // 8 GiB of holes: quick to make, several seconds to seal.
    const source = join(work, 'long.bin');
    const fd = openSync(source, 'w');
    ftruncateSync(fd, 8 * 1024 * 1024 * 1024);
    closeSync(fd);
    app = await openApp({ env: { [CHOOSER_VARIABLE]: source } });
    await startFrames(app);
  });
  afterAll(async () => {
    await app?.close();
    rmSync(work, { recursive: true, force: true });
  });

  it('the busy spinner keeps turning while the job runs, and a cancel hands the focus back', async () => {
    await openModule(app, 'Encrypt File');
    await chooseInWindow(app, '[data-testid=drop-zone-cyan]', 'long.bin');
    await typePassword(app, 'long run');
    await clickButton(app, 'ENCRYPT & DOWNLOAD');
    await waitFor(
      () => app.driver.execute<boolean>(`return !!document.querySelector('[role=progressbar]');`),
      {
        timeout: 30_000,
        what: 'the progress bar',
      },
    );
    const spinner = () =>
      app.driver.execute<{
        held: boolean;
        still: boolean;
        name: string;
        states: string[];
        angle: string;
      }>(
        `const svg = document.querySelector('aside button[aria-busy="true"] svg');
         const root = document.documentElement;
         return {
           held: root.hasAttribute('data-motion-held'),
           still: root.dataset.motion === 'still',
           name: getComputedStyle(svg).animationName,
           states: svg.getAnimations().map((a) => a.playState),
           angle: getComputedStyle(svg).transform,
         };`,
      );
    const first = await spinner();
    expect(first).toMatchObject({
      held: true,
      still: true,
      name: 'busy-spin',
      states: ['running'],
    });
    // It turns: its angle moves on while the job still runs.
    await waitFor(async () => (await spinner()).angle !== first.angle, {
      timeout: 10_000,
      what: 'the spinner to turn',
    });
    await markLog(app);
    // Pressed from the keyboard, so the focus is on it for sure.
    await app.driver.sendKeys(await button(app, 'CANCEL'), ENTER);
    await waitForNewEntry(app, (e) => e === 'File encryption cancelled by the user.', 'the cancel');
    // CANCEL went with the job; its focus went to the module's button.
    expect(await app.driver.execute<string>('return document.activeElement.id;')).toBe(
      'module-primary',
    );
  });
});
