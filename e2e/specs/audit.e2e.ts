// The cryptographic audit page in the real program (and in Chromium): both languages, the card
// grid at the window's size and below 768 pixels, the side column, and accessibility.

import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { runAxe } from '../lib/axe.ts';
import { openApp, setWindowSize, type AppSession } from '../lib/session.ts';
import { waitFor } from '../lib/webdriver.ts';
import { clickButton, openModule, startFrames } from '../lib/workspace.ts';

const CARDS = '[data-testid=audit-cards]';

// Positions of the four cards, in document order, within `doc` (a script expression).
const cardBoxes = (doc: string) => `
  return [...${doc}.querySelectorAll('${CARDS} > article')].map((c) => {
    const r = c.getBoundingClientRect();
    return { left: Math.round(r.left), top: Math.round(r.top) };
  });`;

describe('audit page', () => {
  let app: AppSession;

  beforeAll(async () => {
    app = await openApp();
    await startFrames(app);
    await openModule(app, 'Cryptographic Audit');
  });
  afterAll(async () => {
    await app?.close();
  });

  /** The rendered text (capitals applied) of the headings inside `css`. */
  const headings = (css: string) =>
    app.driver.execute<string[]>(
      `return [...document.querySelectorAll(arguments[0])].map((h) => h.innerText.trim());`,
      css,
    );

  it.each([
    {
      lang: 'ES',
      title: 'AUDITORÍA Y ESPECIFICACIONES CRIPTOGRÁFICAS',
      cards: [
        'ALGORITMO Y MODO',
        'FUNCIÓN DE DERIVACIÓN DE CLAVE',
        'SANDBOX DE CONOCIMIENTO CERO',
        'FORMATO DEL CONTENEDOR DE ARCHIVO (.HSHIELD)',
      ],
      advice: 'Consejo de Seguridad Corporativa',
      side: ['ESPECIFICACIONES W3C', 'AES-256 Corporativo', 'Totalmente Descentralizado'],
    },
    {
      lang: 'EN',
      title: 'CRYPTOGRAPHIC AUDIT & SPECS',
      cards: [
        'ALGORITHM & MODE',
        'KEY DERIVATION FUNCTION',
        'ZERO-KNOWLEDGE SANDBOX',
        'FILE CONTAINER FORMAT (.HSHIELD)',
      ],
      advice: 'Corporate Security Advice',
      side: ['W3C SPECIFICATIONS', 'Corporate AES-256', 'Fully Decentralized'],
    },
  ])('reads in $lang', async ({ lang, title, cards, advice, side }) => {
    await clickButton(app, lang);
    await waitFor(async () => (await headings(`${CARDS} h4`))[0] === cards[0], {
      what: `the ${lang} texts`,
    });
    expect(await headings(`${CARDS} h4`)).toEqual(cards);
    const page = await app.driver.execute<string>(
      `return document.querySelector(arguments[0]).parentElement.innerText;`,
      CARDS,
    );
    expect(page).toContain(title);
    expect(page).toContain(advice);
    // The algorithm names are the same in both languages.
    expect(page).toContain('AES-GCM-256');
    expect(page).toContain('PBKDF2-HMAC-SHA256');
    const column = await app.driver.execute<string>(
      `return document.querySelector('main article aside').innerText;`,
    );
    for (const text of side) expect(column).toContain(text);
  });

  it('has no password field, primary button or privacy box beside it', async () => {
    const inCard = await app.driver.execute<{ inputs: number; buttons: string[]; text: string }>(
      `const card = document.querySelector('main article');
       return {
         inputs: card.querySelectorAll('input').length,
         buttons: [...card.querySelectorAll('aside button')].map((b) => b.textContent),
         text: card.innerText,
       };`,
    );
    expect(inCard.inputs).toBe(0);
    expect(inCard.buttons).toEqual([]);
    expect(inCard.text).not.toContain('PRIVACY GUARANTEED');
    expect(inCard.text).not.toContain('PROTECTION PASSWORD');
  });

  it('stands the cards two by two at the window size', async () => {
    const width = await app.driver.execute<number>('return window.innerWidth;');
    expect(width).toBeGreaterThanOrEqual(768);
    const [a, b, c, d] = await app.driver.execute<{ left: number; top: number }[]>(
      cardBoxes('document'),
    );
    expect([a.top === b.top, c.top === d.top, c.top > a.top]).toEqual([true, true, true]);
    expect([a.left === c.left, b.left === d.left, b.left > a.left]).toEqual([true, true, true]);
  });

  it('stacks the cards in order below 768 pixels', async () => {
    const before = await app.driver.windowRect();
    await setWindowSize(app, 700, before.height);
    try {
      await waitFor(async () => (await app.driver.execute<number>('return innerWidth;')) < 768, {
        what: 'a narrow window',
      });
      const boxes = await app.driver.execute<{ left: number; top: number }[]>(
        cardBoxes('document'),
      );
      expect(new Set(boxes.map((b) => b.left)).size).toBe(1);
      expect(boxes.map((b) => b.top)).toEqual([...boxes.map((b) => b.top)].sort((x, y) => x - y));
      expect(new Set(boxes.map((b) => b.top)).size).toBe(4);
    } finally {
      await setWindowSize(app, before.width, before.height);
    }
  });

  it('has no serious or critical accessibility violation', async () => {
    const violations = await runAxe(app.driver);
    expect(violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')).toEqual([]);
  });
});
