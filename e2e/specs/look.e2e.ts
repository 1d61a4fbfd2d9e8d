// What a person sees and handles beyond the working modules' results: the served document's
// language, copies out of a shortened result with the keyboard, boxes that stay put or whole
// (a long Spanish label, the copy button's label change), the module row at 700 pixels, and the
// window's ground before the page paints.

import { execFile, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { decodePng } from '../lib/png.ts';
import { openApp, setWindowSize, target, type AppSession } from '../lib/session.ts';
import { waitFor, type WebDriverSession } from '../lib/webdriver.ts';
import { button, clickButton, nextFrames, openModule } from '../lib/workspace.ts';
import { readClipboard } from '../lib/x11.ts';

const CONTROL = '\uE009';
const PASSWORD = 'Correct horse 7!';
// Longer than a result shows: the block's payload line and the restored text are both cut.
const LONG_TEXT = `${'Meet at dawn by the north door. '.repeat(200)}end`;
const CUT_MARK = '…';
const BLOCK_REGION = '[role=region][aria-label="Text Encryption Successful"]';
const TEXT_REGION = '[role=region][aria-label="Text Decryption Successful"]';

type Rect = { left: number; top: number; right: number; bottom: number };

/** Puts `text` into the field `css` as one input, as a paste does. */
async function insertText(driver: WebDriverSession, css: string, text: string) {
  await driver.execute(
    `const field = document.querySelector(arguments[0]);
     field.focus();
     document.execCommand('insertText', false, arguments[1]);`,
    css,
    text,
  );
}

/**
 * Ctrl+A and Ctrl+C pressed in the region `css`; the text that reached the clipboard. In the
 * window, the X clipboard; headless Chromium keeps its own, so there the copy event's data is
 * read as the page hands it over.
 */
async function copyWithKeys(app: AppSession, css: string): Promise<string> {
  const { driver } = app;
  if (target === 'chromium') {
    await driver.execute(
      `window.__copied = null;
       window.addEventListener('copy', (e) => { window.__copied = e.defaultPrevented
         ? e.clipboardData.getData('text/plain') : String(document.getSelection()); }, { once: true });`,
    );
  }
  const earlier = target === 'webkit' ? await readClipboard(app.display!).catch(() => '') : '';
  const region = await driver.find(css);
  await driver.click(region);
  await driver.sendKeys(region, `${CONTROL}a${CONTROL}`);
  await driver.sendKeys(region, `${CONTROL}c${CONTROL}`);
  if (target === 'chromium') {
    return (await waitFor(() => driver.execute<string | null>('return window.__copied;'), {
      what: 'a copy event',
    }))!;
  }
  // The X clipboard holds the earlier copy until this one arrives.
  return waitFor(
    async () => {
      const text = await readClipboard(app.display!).catch(() => earlier);
      return text === earlier ? null : text;
    },
    { what: 'the copy on the X clipboard' },
  ) as Promise<string>;
}

function decryptWithCli(block: string): string {
  const cli = process.env.HS_CLI_BINARY;
  if (!cli) throw new Error('HS_CLI_BINARY must name the built hshield tool');
  const work = mkdtempSync(join(tmpdir(), 'hs-e2e-look-'));
  try {
    const passwordFile = join(work, 'password.txt');
    writeFileSync(passwordFile, `${PASSWORD}\n`, { mode: 0o600 });
    return execFileSync(cli, ['decrypt-text', '--password-file', passwordFile], {
      input: block,
      stdio: 'pipe',
    }).toString('utf8');
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

describe('look and handling', () => {
  let app: AppSession;
  let driver: WebDriverSession;

  beforeAll(async () => {
    app = await openApp();
    driver = app.driver;
    await nextFrames(app);
    await setWindowSize(app, 1100, 720);
  });
  afterAll(async () => {
    await app?.close();
  });

  it('serves the document in English, the language the interface starts in', async () => {
    const served = await driver.evaluate<string>(
      `() => fetch('/index.html').then((r) => r.text())`,
    );
    expect(served).toMatch(/^<!doctype html>\s*<html lang="en">/i);
  });

  it('Ctrl+A and Ctrl+C in a shortened block or restored text copy all of it', async () => {
    await insertText(driver, '#plaintext-field', LONG_TEXT);
    await driver.sendKeys(await driver.find('#module-password'), PASSWORD);
    await clickButton(app, 'ENCRYPT CONTENT');
    const shown = await waitFor(
      () =>
        driver.execute<string | null>(
          `return document.querySelector(arguments[0])?.textContent ?? null;`,
          BLOCK_REGION,
        ),
      { what: 'the armored block' },
    );
    expect(shown).toContain(CUT_MARK);

    const block = await copyWithKeys(app, BLOCK_REGION);
    expect(block).not.toContain(CUT_MARK);
    expect(decryptWithCli(block)).toBe(LONG_TEXT);

    await openModule(app, 'Decrypt Text');
    await insertText(driver, '#ciphertext-field', block);
    await driver.sendKeys(await driver.find('#module-password'), PASSWORD);
    await clickButton(app, 'DECRYPT CONTENT');
    const restored = await waitFor(
      () =>
        driver.execute<string | null>(
          `return document.querySelector(arguments[0])?.textContent ?? null;`,
          TEXT_REGION,
        ),
      { what: 'the restored text' },
    );
    expect(restored).toContain(CUT_MARK);
    expect(await copyWithKeys(app, TEXT_REGION)).toBe(LONG_TEXT);
  });

  it('COPY CIPHERTEXT turning into COPIED! moves neither the buttons nor the block', async () => {
    await openModule(app, 'Encrypt Text');
    // The label and the boxes, read at one moment.
    const look = () =>
      driver.execute<{ label: string; boxes: Rect[] }>(
        `const block = document.querySelector(arguments[0]);
         const buttons = [...block.closest('section').querySelectorAll('button')];
         return { label: buttons[0].textContent,
                  boxes: [block, ...buttons].map((e) => e.getBoundingClientRect().toJSON()) };`,
        BLOCK_REGION,
      );
    for (const width of [1100, 800, 700]) {
      await setWindowSize(app, width, 720);
      await waitFor(async () => (await look()).label === 'COPY CIPHERTEXT', {
        what: 'the copy label',
      });
      await nextFrames(app);
      const before = await look();
      await clickButton(app, 'COPY CIPHERTEXT');
      const after = await waitFor(
        async () => {
          const now = await look();
          return now.label === 'COPIED!' ? now : null;
        },
        { what: 'the copied look' },
      );
      expect({ width, boxes: after?.boxes }).toEqual({ width, boxes: before.boxes });
    }
    await setWindowSize(app, 1100, 720);
  });

  it("in Spanish, the file modules' buttons keep their label on one line and their icon inside", async () => {
    await clickButton(app, 'ES');
    try {
      for (const [module, label] of [
        ['Cifrar Archivo', 'CIFRAR Y DESCARGAR'],
        ['Descifrar Archivo', 'DESCIFRAR Y DESCARGAR'],
      ]) {
        await openModule(app, module);
        const ref = await button(app, label);
        const box = await driver.execute<{
          button: Rect;
          parts: { icon: Rect; label: Rect };
          lines: number;
        }>(
          `const b = arguments[0], text = [...b.childNodes].find((n) => n.nodeType === 3);
           const range = document.createRange();
           range.selectNodeContents(text);
           const tops = new Set([...range.getClientRects()].map((r) => Math.round(r.top)));
           return { button: b.getBoundingClientRect().toJSON(),
                    parts: { icon: b.querySelector('svg').getBoundingClientRect().toJSON(),
                             label: range.getBoundingClientRect().toJSON() },
                    lines: tops.size };`,
          ref,
        );
        expect({ label, lines: box.lines }).toEqual({ label, lines: 1 });
        for (const [part, rect] of Object.entries(box.parts)) {
          expect({
            label,
            part,
            inside: rect.left >= box.button.left && rect.right <= box.button.right,
          }).toEqual({ label, part, inside: true });
        }
        // The icon is drawn whole (16 pixels), not squeezed.
        expect(box.parts.icon.right - box.parts.icon.left).toBe(16);
      }
    } finally {
      await clickButton(app, 'EN');
    }
  });

  it('at 700 pixels the module row shows that it scrolls, and a vertical wheel scrolls it', async () => {
    await setWindowSize(app, 700, 720);
    await nextFrames(app);
    // Where there is more to see, and the mask that fades the row's content out there.
    const row = () =>
      driver.execute<{
        scrollLeft: number;
        hidden: number;
        more: string;
        mask: string;
        pageY: number;
      }>(
        `const list = document.querySelector('nav ul'), style = getComputedStyle(list);
         return { scrollLeft: list.scrollLeft, hidden: list.scrollWidth - list.clientWidth,
                  more: list.dataset.more ?? '', pageY: window.scrollY,
                  mask: style.maskImage || style.webkitMaskImage || '' };`,
      );
    const before = await waitFor(
      async () => {
        const now = await row();
        return now.more === 'end' ? now : null;
      },
      { what: 'the fade at the end of the row' },
    );
    expect(before?.scrollLeft).toBe(0);
    expect(before?.hidden).toBeGreaterThan(0);
    expect(before?.mask).toMatch(/linear-gradient/);

    const at = await driver.execute<{ x: number; y: number }>(
      `const r = document.querySelector('nav ul').getBoundingClientRect();
       return { x: Math.round(window.screenX + r.left + r.width / 2),
                y: Math.round(window.screenY + (window.outerHeight - window.innerHeight) + r.top + r.height / 2) };`,
    );
    if (target === 'webkit') {
      // Real wheel clicks (button 5: down) at the row's middle on the program's display.
      await promisify(execFile)(
        'xdotool',
        ['mousemove', '--sync', String(at.x), String(at.y), 'click', '--repeat', '3', '5'],
        {
          env: { ...process.env, DISPLAY: app.display! },
        },
      );
    } else {
      await driver.execute(
        `document.querySelector('nav ul').dispatchEvent(new WheelEvent('wheel',
           { deltaY: 120, bubbles: true, cancelable: true }));`,
      );
    }
    const after = await waitFor(
      async () => {
        const now = await row();
        return now.scrollLeft > 0 && now.more.startsWith('start') ? now : null;
      },
      { what: 'the row scrolled sideways by the wheel' },
    );
    expect(after?.pageY).toBe(before?.pageY);
    await setWindowSize(app, 1100, 720);
  });

  it.runIf(target === 'webkit')(
    "paints the web view's ground in the page's dark colour, not white",
    async () => {
      // With the page's own backgrounds and content gone, what shows is the view's ground: what
      // the window shows before the page's first paint. (Taken out of the layout, not hidden:
      // hiding would fade out over the page's transitions.)
      await driver.execute(
        `for (const el of [document.documentElement, document.body])
           el.style.setProperty('background', 'transparent', 'important');
         for (const el of document.body.children) el.style.setProperty('display', 'none', 'important');`,
      );
      await nextFrames(app);
      try {
        const shot = decodePng(await driver.screenshot());
        for (const [x, y] of [
          [10, 10],
          [Math.floor(shot.width / 2), Math.floor(shot.height / 2)],
        ]) {
          expect(shot.pixel(x, y).slice(0, 3)).toEqual([9, 11, 20]);
        }
      } finally {
        await driver.execute(
          `for (const el of [document.documentElement, document.body]) el.style.removeProperty('background');
           for (const el of document.body.children) el.style.removeProperty('display');`,
        );
      }
    },
  );
});
