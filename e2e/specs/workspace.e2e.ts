// The workspace as people use it: a text encrypted, copied through the system clipboard and
// decrypted in the other module; a wrong password; text blocks across the window and the
// command-line tool; a generated password; the Spanish interface;
// the narrow arrangement; accessibility of every module in both languages; and the screenshots
// (written into docs/ when HS_UPDATE_SCREENSHOTS=1, otherwise kept with the run's artifacts so
// that a test run leaves the working tree as it was).

import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { runAxe } from '../lib/axe.ts';
import { screenProblems, type Box } from '../lib/png.ts';
import { openApp, setWindowSize, target, type AppSession } from '../lib/session.ts';
import { waitFor, type ElementRef, type WebDriverSession } from '../lib/webdriver.ts';
import { button, clickButton, logMessages, nextFrames, openModule } from '../lib/workspace.ts';
import { readClipboard } from '../lib/x11.ts';

const SCREENSHOTS =
  process.env.HS_UPDATE_SCREENSHOTS === '1'
    ? fileURLToPath(new URL('../../docs/screenshots/', import.meta.url))
    : join(process.env.HS_E2E_ARTIFACTS ?? join(tmpdir(), 'hs-e2e-artifacts'), 'screenshots');

// The middle of the page's background gradient (#14192f), which the window's corners show.
const PAGE_GROUND: [number, number, number] = [20, 25, 47];

// Typed through WebDriver, which cannot type characters outside the Basic Multilingual Plane
// in WebKit; the engine's own tests cover those.
const PLAINTEXT = 'Meet at dawn — señal «verde» ✓\n  second line, indented';
const PASSWORD = 'Correct horse 7!';
const NOTE = 'Vault rotation, week 51:\n  north door 4471\n  south door 9036';
const MODULES = [
  'Encrypt Text',
  'Decrypt Text',
  'Encrypt File',
  'Decrypt File',
  'Cryptographic Audit',
];
const MODULES_ES = [
  'Cifrar Texto',
  'Descifrar Texto',
  'Cifrar Archivo',
  'Descifrar Archivo',
  'Auditoría Criptográfica',
];

// The command-line tool (set by CTest): the blocks of the two engines must open in each other.
const cli = process.env.HS_CLI_BINARY;
const CLI_PLAINTEXT = 'Grüße aus der Konsole\n  zweite Zeile ✓ «fin»';

// WebDriver key codes.
const CONTROL = '\uE009';
const BACKSPACE = '\uE003';
const ENTER = '\uE007';
const TAB = '\uE004';

/** Types `text` into `field`, line breaks as the Enter key. */
async function type(driver: WebDriverSession, field: ElementRef, text: string) {
  await driver.sendKeys(field, text.replaceAll('\n', ENTER));
}

async function clearField(driver: WebDriverSession, field: ElementRef) {
  await driver.sendKeys(field, `${CONTROL}a${CONTROL}`);
  await driver.sendKeys(field, BACKSPACE);
}

const value = (driver: WebDriverSession, css: string) =>
  driver.execute<string>('return document.querySelector(arguments[0]).value;', css);

const statusBadge = (driver: WebDriverSession) =>
  driver.execute<{ badge: string; sentence: string }>(
    `const section = document.getElementById('status-monitor-title').closest('section');
     const live = section.querySelector('[aria-live]');
     return { badge: live.previousElementSibling.textContent, sentence: live.textContent };`,
  );

describe('workspace', () => {
  let app: AppSession;
  let driver: WebDriverSession;
  let block = '';

  beforeAll(async () => {
    app = await openApp();
    driver = app.driver;
    // Under Xvfb, with software GL, the program's first frames can take many seconds while
    // the blurred layers are first drawn; the panel switch animates on frames, so wait for
    // the page to be painting before working with it.
    await nextFrames(app);
    await setWindowSize(app, 1100, 720);
  });
  afterAll(async () => {
    await app?.close();
  });

  it('encrypts a text, copies the block and decrypts it in the other module', async () => {
    await type(driver, await driver.find('#plaintext-field'), PLAINTEXT);
    await driver.sendKeys(await driver.find('#module-password'), PASSWORD);
    expect(await value(driver, '#plaintext-field')).toBe(PLAINTEXT);
    await clickButton(app, 'ENCRYPT CONTENT');

    block = await waitFor(
      () => driver.execute<string>(`return document.querySelector('pre')?.textContent ?? '';`),
      { what: 'the armored block' },
    );
    expect(block.split('\n')).toHaveLength(9);
    expect(await statusBadge(driver)).toEqual({
      badge: 'Secure Encryption',
      sentence: 'Text encrypted successfully. The block is mathematically armored.',
    });

    await clickButton(app, 'COPY CIPHERTEXT');
    await button(app, 'COPIED!');
    const field = async () => driver.find('#ciphertext-field');
    await openModule(app, 'Decrypt Text');

    if (target === 'webkit') {
      // The block went through the system clipboard; paste it back with the keyboard.
      await waitFor(async () => (await readClipboard(app.display!)) === block, {
        what: 'the block on the X clipboard',
      });
      await driver.sendKeys(await field(), `${CONTROL}v${CONTROL}`);
    } else {
      // Headless Chromium keeps its own clipboard; paste from it the same way.
      await driver.sendKeys(await field(), `${CONTROL}v${CONTROL}`);
    }
    await waitFor(async () => (await value(driver, '#ciphertext-field')) === block, {
      what: 'the pasted block',
    });

    await driver.sendKeys(await driver.find('#module-password'), PASSWORD);
    await clickButton(app, 'DECRYPT CONTENT');
    const restored = await waitFor(
      () =>
        driver.execute<string>(
          `return document.querySelector('[role=region][aria-label="Text Decryption Successful"]')?.textContent ?? '';`,
        ),
      { what: 'the restored text' },
    );
    expect(restored).toBe(PLAINTEXT);
    expect((await logMessages(app))[0]).toBe(
      'Text ciphertext decrypted and validated successfully.',
    );
  });

  it('reports a wrong password as an error in the status and the log', async () => {
    const password = await driver.find('#module-password');
    await clearField(driver, password);
    await driver.sendKeys(password, 'not the password');
    await clickButton(app, 'DECRYPT CONTENT');
    await waitFor(async () => (await statusBadge(driver)).badge === 'Operational Error', {
      what: 'the error status',
    });
    expect((await statusBadge(driver)).sentence).toBe(
      'Decryption failed. Verify that the password is correct and the block is complete.',
    );
    expect((await logMessages(app))[0]).toMatch(/^Error decrypting text: .+/);
    // The earlier result was cleared when the run started.
    expect(await driver.findAll('[aria-label="Text Decryption Successful"]')).toHaveLength(0);
  });

  it('a block made in the window opens with hshield decrypt-text, and one made by hshield encrypt-text opens in the window', async () => {
    if (!cli) throw new Error('HS_CLI_BINARY must name the built hshield tool');
    const work = mkdtempSync(join(tmpdir(), 'hs-e2e-texts-'));
    try {
      // The tool reads the password from a file, never from its arguments.
      const passwordFile = join(work, 'password.txt');
      writeFileSync(passwordFile, `${PASSWORD}\n`, { mode: 0o600 });
      const run = (command: string, input: string) =>
        execFileSync(cli, [command, '--password-file', passwordFile], {
          input,
          stdio: 'pipe',
        }).toString('utf8');

      expect(run('decrypt-text', block)).toBe(PLAINTEXT);

      const cliBlock = run('encrypt-text', CLI_PLAINTEXT);
      const field = await driver.find('#ciphertext-field');
      await clearField(driver, field);
      await type(driver, field, cliBlock.trimEnd());
      const password = await driver.find('#module-password');
      await clearField(driver, password);
      await driver.sendKeys(password, PASSWORD);
      await clickButton(app, 'DECRYPT CONTENT');
      const restored = await waitFor(
        () =>
          driver.execute<string>(
            `return document.querySelector('[role=region][aria-label="Text Decryption Successful"]')?.textContent ?? '';`,
          ),
        { what: "the text of the tool's block" },
      );
      expect(restored).toBe(CLI_PLAINTEXT);
      expect((await logMessages(app))[0]).toBe(
        'Text ciphertext decrypted and validated successfully.',
      );
    } finally {
      rmSync(work, { recursive: true, force: true });
    }
  });

  it('the text field works from the keyboard: its name focuses it, undo and redo, Tab moves on', async () => {
    await openModule(app, 'Encrypt Text');
    await clearField(driver, await driver.find('#plaintext-field'));
    await driver.click(await driver.find('#plaintext-field-label'));
    // Keys go to whatever has the focus, as a user's would.
    const focused = () => driver.execute<ElementRef>('return document.activeElement;');
    const focusedId = () => driver.execute<string>('return document.activeElement.id;');
    expect(await focusedId()).toBe('plaintext-field');
    const typed = 'one\n  two';
    await type(driver, await focused(), typed);
    expect(await value(driver, '#plaintext-field')).toBe(typed);
    await driver.sendKeys(await focused(), `${CONTROL}z${CONTROL}`);
    const undone = await value(driver, '#plaintext-field');
    expect(typed.startsWith(undone) && undone.length < typed.length).toBe(true);
    await driver.sendKeys(await focused(), `${CONTROL}y${CONTROL}`);
    expect(await value(driver, '#plaintext-field')).toBe(typed);
    // Tab puts no tab character in: it moves the focus on to what follows the field.
    await driver.sendKeys(await focused(), TAB);
    expect(
      await driver.execute<boolean>(
        `const field = document.getElementById('plaintext-field');
         return !!(field.compareDocumentPosition(document.activeElement) & Node.DOCUMENT_POSITION_FOLLOWING);`,
      ),
    ).toBe(true);
    expect(await value(driver, '#plaintext-field')).toBe(typed);
    await waitFor(
      () =>
        driver.execute<boolean>(
          `return [...document.querySelectorAll('span')].some((s) => s.textContent === 'Characters: ' + arguments[0]);`,
          typed.length,
        ),
      { what: 'the counter to follow the field' },
    );
  });

  it('generates a password, shows it in clear and grades it', async () => {
    await openModule(app, 'Encrypt Text');
    await clickButton(app, 'GENERATE PASSWORD');
    const generated = await value(driver, '#module-password');
    expect(generated).toHaveLength(16);
    expect(generated).not.toBe(PASSWORD);
    const field = await driver.find('#module-password');
    expect(await driver.attribute(field, 'type')).toBe('text');
    const meter = await driver.find('[role=meter]');
    expect(Number(await driver.attribute(meter, 'aria-valuenow'))).toBeGreaterThanOrEqual(2);
    expect((await logMessages(app))[0]).toBe('Secure password auto-generated for text encryption.');
    // Seal a plain note with it, so the screenshots show a result.
    const plaintext = await driver.find('#plaintext-field');
    await clearField(driver, plaintext);
    await type(driver, plaintext, NOTE);
    await clickButton(app, 'ENCRYPT CONTENT');
    await waitFor(
      async () =>
        (await driver.execute<string>(`return document.querySelector('pre')?.textContent;`)) !==
        block,
      { what: 'a new block' },
    );
  });

  it('makes no network request: fonts and scripts come from the page origin', async () => {
    const foreign = await driver.execute<string[]>(
      `return performance.getEntriesByType('resource').map((e) => e.name)
         .filter((name) => !name.startsWith(location.origin + '/') && !name.startsWith('blob:') && !name.startsWith('data:'));`,
    );
    expect(foreign).toEqual([]);
    const fonts = await driver.evaluate<string[]>(
      `async () => { await document.fonts.ready;
         return [...document.fonts].filter((f) => f.status === 'loaded').map((f) => f.family.replace(/"/g, '') + ' ' + f.weight); }`,
    );
    for (const family of ['Orbitron 700', 'Space Grotesk 400', 'JetBrains Mono 400'])
      expect(fonts).toContain(family);
  });

  // Pictures of the program itself (docs/screenshots), not of the page in a browser.
  it.runIf(target === 'webkit')(
    'makes the screenshots in English and Spanish, restored and maximized',
    async () => {
      mkdirSync(SCREENSHOTS, { recursive: true });
      const shoot = async (name: string) => {
        await driver.execute('window.scrollTo(0, 0);');
        // Let the resized page be painted and the colour fades (500 ms at most) end.
        await nextFrames(app);
        await new Promise((r) => setTimeout(r, 1000));
        await nextFrames(app);
        const png = await driver.screenshot();
        writeFileSync(join(SCREENSHOTS, `${name}.png`), png);
        // What a person checks in the picture: the window's size, the page's dark ground, and the
        // module's heading drawn in light letters where the page lays it out.
        const view = await driver.execute<{ width: number; height: number; text: Box }>(
          `const s = devicePixelRatio, r = document.querySelector('h1').getBoundingClientRect();
           return { width: Math.round(innerWidth * s), height: Math.round(innerHeight * s),
                    text: { x: r.left * s, y: r.top * s, width: r.width * s, height: r.height * s } };`,
        );
        expect(screenProblems(png, { ...view, background: PAGE_GROUND }), name).toEqual([]);
      };
      for (const language of ['en', 'es'] as const) {
        await clickButton(app, language.toUpperCase());
        await setWindowSize(app, 1100, 720);
        await shoot(`workspace-1100x720-${language}`);
        await driver.maximizeWindow();
        // Without a window manager (Xvfb) maximizing does nothing; fill the screen instead.
        const screen = await driver.execute<{ w: number; h: number; inner: number }>(
          'return { w: screen.availWidth, h: screen.availHeight, inner: window.outerWidth };',
        );
        if (screen.inner < screen.w) await setWindowSize(app, screen.w, screen.h);
        await shoot(`workspace-maximized-${language}`);
      }
      await clickButton(app, 'EN');
      await setWindowSize(app, 1100, 720);
    },
  );

  it('speaks Spanish after the switch, leaving the log and the sentence in English', async () => {
    const sentence = (await statusBadge(driver)).sentence;
    const documentLanguage = () => driver.execute<string>('return document.documentElement.lang;');
    // The served markup says "es"; the document follows the interface from the start.
    expect(await documentLanguage()).toBe('en');
    await clickButton(app, 'ES');
    expect(await documentLanguage()).toBe('es');
    const nav = await driver.execute<string[]>(
      `return [...document.querySelectorAll('nav li button')].map((b) => b.innerText.trim());`,
    );
    expect(nav).toEqual(MODULES_ES.map((m) => m.toUpperCase()));
    expect(
      await driver.execute<string>(`return document.querySelector('article h1').textContent;`),
    ).toBe('Cifrar Texto');
    expect((await statusBadge(driver)).badge).toBe('Cifrado Seguro');
    expect((await statusBadge(driver)).sentence).toBe(sentence);
    expect((await logMessages(app))[0]).toBe('Text encrypted successfully using AES-256-GCM.');
    await button(app, 'CIFRAR CONTENIDO');
    await button(app, 'GENERAR CONTRASEÑA');
    await clickButton(app, 'EN');
  });

  it('at 1000 pixels the module list runs in a row above the card, without the status box', async () => {
    await setWindowSize(app, 1000, 700);
    const layout = await driver.execute<{
      inner: number;
      direction: string;
      navBottom: number;
      cardTop: number;
      statusBoxShown: boolean;
      entriesOnOneLine: boolean;
    }>(
      `const nav = document.querySelector('nav');
       const list = nav.querySelector('ul');
       const items = [...list.children].map((li) => li.getBoundingClientRect());
       return {
         inner: window.innerWidth,
         direction: getComputedStyle(list).flexDirection,
         navBottom: nav.getBoundingClientRect().bottom,
         cardTop: document.querySelector('article').getBoundingClientRect().top,
         statusBoxShown: document.getElementById('encryption-status-heading').getClientRects().length > 0,
         entriesOnOneLine: items.every((r) => Math.abs(r.top - items[0].top) < 1),
       };`,
    );
    expect(layout.inner).toBeLessThan(1024);
    expect(layout.direction).toBe('row');
    expect(layout.entriesOnOneLine).toBe(true);
    expect(layout.navBottom).toBeLessThanOrEqual(layout.cardTop);
    expect(layout.statusBoxShown).toBe(false);
    await setWindowSize(app, 1100, 720);
    expect(
      await driver.execute<boolean>(
        `return document.getElementById('encryption-status-heading').getClientRects().length > 0;`,
      ),
    ).toBe(true);
  });

  it('has no serious or critical accessibility violation on any module, in either language', async () => {
    const found: string[] = [];
    for (const [language, labels] of [
      ['EN', MODULES],
      ['ES', MODULES_ES],
    ] as const) {
      await clickButton(app, language);
      for (const label of labels) {
        await openModule(app, label);
        for (const v of await runAxe(driver)) {
          if (v.impact === 'serious' || v.impact === 'critical')
            found.push(
              `${language} ${label}: ${v.id} (${v.impact}) ${v.help} at ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`,
            );
        }
      }
    }
    expect(found).toEqual([]);
  });
});
