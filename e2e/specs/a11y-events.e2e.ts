// What a screen reader hears in the real window: the program on an accessibility bus of its own,
// and an AT-SPI listener (as a screen reader registers) reading the events WebKit sends. A name
// that changes must reach the bus as an event carrying the new name; each outcome as one event
// carrying its sentence.

import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import {
  eventText,
  listen,
  startSessionBus,
  type AtspiEvent,
  type Listener,
} from '../lib/atspi.ts';
import { openApp, target, type AppSession } from '../lib/session.ts';
import { waitFor } from '../lib/webdriver.ts';
import { clickButton, openModule, startFrames, typePassword } from '../lib/workspace.ts';

const ENCRYPTED = 'Text encrypted successfully. The block is mathematically armored.';

/** An event that tells a listener about `text`: a new object carrying it, or a new name. */
const carries = (text: string) => (e: AtspiEvent) =>
  (e.type === 'object:children-changed:add' && eventText(e) === text) ||
  (e.type === 'object:property-change:accessible-name' && eventText(e) === text) ||
  (e.type.startsWith('object:text-changed:insert') && eventText(e) === text) ||
  (e.type === 'object:announcement' && eventText(e) === text);

describe.runIf(target === 'webkit')('what a screen reader hears', () => {
  let bus: Awaited<ReturnType<typeof startSessionBus>>;
  let app: AppSession;
  let heard: Listener;

  beforeAll(async () => {
    bus = await startSessionBus();
    app = await openApp({ env: bus.env });
    await startFrames(app);
    heard = await listen(bus.env);
  });

  afterAll(async () => {
    await heard?.stop();
    await app?.close();
    await bus?.stop();
  });

  beforeEach(() => heard.clear());

  /** The text of the element `css` selects, once it has some. */
  const shown = (css: string) =>
    waitFor(
      () =>
        app.driver.execute<string>(
          `return document.querySelector(arguments[0])?.textContent ?? '';`,
          css,
        ),
      { what: `text in ${css}` },
    );

  it('hears the new names after a module switch and a language switch', async () => {
    await openModule(app, 'Decrypt Text');
    for (const name of ['DECRYPT CONTENT', 'CLEAR'])
      await heard.waitFor(carries(name), `an event naming "${name}"`);

    await openModule(app, 'Encrypt File');
    for (const name of ['ENCRYPT & DOWNLOAD', 'RESET'])
      await heard.waitFor(carries(name), `an event naming "${name}"`);

    await clickButton(app, 'ES');
    await heard.waitFor(carries('DESCIFRAR TEXTO'), 'the module list in Spanish');
    await clickButton(app, 'EN');
    await heard.waitFor(carries('DECRYPT TEXT'), 'the module list in English');
  });

  it('hears each outcome once: a success, a copy, a download, a wrong password twice', async () => {
    await openModule(app, 'Encrypt Text');
    await app.driver.sendKeys(await app.driver.find('#plaintext-field'), 'meet at dawn');
    await typePassword(app, 'Correct-Horse-9');
    heard.clear();
    await clickButton(app, 'ENCRYPT CONTENT');
    await heard.waitFor(carries(ENCRYPTED), 'the success sentence');

    // The copied look and a download's notice come after the sentence: by then the sentence
    // was heard once only.
    await clickButton(app, 'COPY CIPHERTEXT');
    await heard.waitFor(carries('COPIED!'), 'the copied look');
    await clickButton(app, 'DOWNLOAD .TXT');
    const notice = await shown('[role=status] p');
    await heard.waitFor(carries(notice), 'the download notice');
    expect(heard.events.filter(carries(ENCRYPTED))).toHaveLength(1);
    expect(heard.events.filter(carries(notice))).toHaveLength(1);

    // The same wrong password twice: heard twice, once per run.
    await openModule(app, 'Decrypt Text');
    await app.driver.sendKeys(await app.driver.find('#ciphertext-field'), 'bm90IGEgYmxvY2s=');
    await typePassword(app, 'wrong password');
    let sentence = '';
    for (let run = 1; run <= 2; run++) {
      heard.clear();
      await clickButton(app, 'DECRYPT CONTENT');
      await waitFor(
        async () =>
          (sentence = await app.driver.execute<string>(
            `return document.querySelector('[aria-live=polite] p[lang]')?.textContent ?? '';`,
          )) !== ENCRYPTED && sentence !== '',
        { what: 'the failure sentence' },
      );
      await heard.waitFor(carries(sentence), `the failure sentence, run ${run}`);
      await heard.waitFor(carries('Processing...'), `the busy state, run ${run}`);
    }
  });
});
