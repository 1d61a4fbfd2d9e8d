// What the window program adds around the page: its window, the clipboard, downloads, and a
// page that cannot be navigated away. Chromium names downloads its own way, so these checks run
// in the program only.

import { existsSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { execFile } from 'node:child_process';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openApp, target, type AppSession } from '../lib/session.ts';
import { waitFor } from '../lib/webdriver.ts';
import { childProcesses, isRunning } from '../lib/processes.ts';
import { readClipboard, shownWindows, windowIconSizes, windowNames } from '../lib/x11.ts';

const run = promisify(execFile);

// Starts a download of `text` under `name` the way the page saves files (a link to a blob).
const DOWNLOAD = `(name, text) => {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
}`;

describe('window program', () => {
  let app: AppSession;
  beforeAll(async () => {
    app = await openApp();
  });
  afterAll(async () => {
    await app?.close();
  });

  it.runIf(target === 'webkit')(
    'opens one window titled "Helion Shield" with its icon',
    async () => {
      const windows = (await shownWindows(app.display!)).filter((w) => w.name === 'Helion Shield');
      expect(windows).toHaveLength(1);
      // Xvfb has no window manager to maximize it, so the window keeps its restored size.
      expect([windows[0].width, windows[0].height]).toEqual([1100, 720]);
      expect(await windowIconSizes(app.display!, windows[0].id)).toEqual(['32x32']);
    },
  );

  it.runIf(target === 'webkit')('lets a click write to the system clipboard', async () => {
    await app.driver.execute(
      `const b = document.createElement('button');
       b.id = 'hs-copy-probe'; b.textContent = 'copy';
       b.onclick = () => navigator.clipboard.writeText('Helion clipboard ✓').then(
         () => (b.dataset.done = 'yes'), (e) => (b.dataset.done = String(e)));
       document.body.appendChild(b);`,
    );
    const button = await app.driver.find('#hs-copy-probe');
    await app.driver.click(button);
    expect(await waitFor(() => app.driver.attribute(button, 'data-done'))).toBe('yes');
    expect(await readClipboard(app.display!)).toBe('Helion clipboard ✓');
  });

  it.runIf(target === 'webkit')(
    'runs with core files off, and so do the web view processes it starts',
    async () => {
      const processes = [app.programPid!];
      for (let i = 0; i < processes.length; i++)
        processes.push(...childProcesses(processes[i]).map((c) => c.pid));
      // The program, its web process and its network process at least.
      expect(processes.length).toBeGreaterThanOrEqual(3);
      for (const pid of processes) {
        const limit = /^Max core file size\s+(\S+)\s+(\S+)/m.exec(
          readFileSync(`/proc/${pid}/limits`, 'utf8'),
        );
        expect([pid, limit?.[1], limit?.[2]]).toEqual([pid, '0', '0']);
      }
    },
  );

  it.runIf(target === 'webkit')('gives script no clipboard access of its own', async () => {
    await app.driver.execute(
      `const b = document.createElement('button');
       b.id = 'hs-clipboard-probe'; b.textContent = 'write';
       b.onclick = () => navigator.clipboard.writeText('set by a click');
       document.body.appendChild(b);`,
    );
    await app.driver.click(await app.driver.find('#hs-clipboard-probe'));
    await waitFor(async () => (await readClipboard(app.display!)) === 'set by a click', {
      what: 'the clicked copy',
    });
    // Script alone can neither copy a selection onto the clipboard nor paste from it.
    const unasked = await app.driver.execute<{ copy: boolean; paste: boolean; pasted: string }>(
      `const field = document.createElement('textarea');
       field.value = 'taken by script'; document.body.appendChild(field); field.select();
       const copy = document.execCommand('copy');
       field.value = ''; field.focus();
       const paste = document.execCommand('paste');
       const pasted = field.value; field.remove();
       return { copy, paste, pasted };`,
    );
    expect(unasked).toEqual({ copy: false, paste: false, pasted: '' });
    expect(await readClipboard(app.display!)).toBe('set by a click');
  });

  it.runIf(target === 'webkit')(
    'saves downloads in the Downloads folder under a safe name, never overwriting',
    async () => {
      writeFileSync(join(app.downloads, 'report.txt'), 'already here');
      await app.driver.execute(
        `(${DOWNLOAD})(arguments[0], arguments[1])`,
        '../../report.txt',
        'first',
      );
      await app.driver.execute(`(${DOWNLOAD})(arguments[0], arguments[1])`, 'report.txt', 'second');
      const expected = {
        'report.txt': 'already here',
        'report (1).txt': 'first',
        'report (2).txt': 'second',
      };
      await waitFor(
        () =>
          Object.entries(expected).every(
            ([name, text]) =>
              existsSync(join(app.downloads, name)) &&
              readFileSync(join(app.downloads, name), 'utf8') === text,
          ),
        {
          timeout: 20_000,
          what: `downloads in ${app.downloads}: ${readdirSync(app.downloads).join(', ')}`,
        },
      ).catch((e) => {
        throw new Error(`${String(e)}; found ${readdirSync(app.downloads).join(', ')}`);
      });
      // Nothing was written outside the folder or beside the expected files.
      expect(
        readdirSync(app.downloads)
          .filter((n) => !n.endsWith('.crdownload'))
          .sort(),
      ).toEqual(Object.keys(expected).sort());
      // What the window saves is the user's only, like the files the CLI restores.
      for (const name of ['report (1).txt', 'report (2).txt'])
        expect([name, statSync(join(app.downloads, name)).mode & 0o777]).toEqual([name, 0o600]);
    },
  );

  it.runIf(target === 'webkit')('keeps the zoom shortcuts from the page', async () => {
    await app.driver.execute(
      `window.__hsKeys = []; window.__hsWheels = [];
       addEventListener('keydown', (e) => __hsKeys.push((e.ctrlKey ? 'Control+' : '') + e.key), true);
       addEventListener('wheel', (e) => __hsWheels.push(e.ctrlKey), { capture: true, passive: true });`,
    );
    // A page zoom changes the CSS pixel size: the ratio and the layout width both move.
    const ratio = () =>
      app.driver.execute<string>(`return window.devicePixelRatio + ' ' + window.innerWidth;`);
    const before = await ratio();
    // Real key presses and wheel turns through the X server, as a person makes them (WebDriver's
    // own input goes into the page past the window). Control with +, =, -, 0 and the keypad's
    // + and -, and the wheel with Control held; then Control with another key, a key alone and
    // the wheel alone, which must reach the page.
    const [window] = (await shownWindows(app.display!)).filter((w) => w.name === 'Helion Shield');
    const xdotool = (...args: string[]) =>
      run('xdotool', args, { env: { ...process.env, DISPLAY: app.display } });
    await xdotool('windowfocus', '--sync', window.id);
    await xdotool('mousemove', '--window', window.id, '400', '300');
    for (const key of ['plus', 'equal', 'minus', '0', 'KP_Add', 'KP_Subtract', 'k'])
      await xdotool('key', `ctrl+${key}`);
    await xdotool('keydown', 'ctrl', 'click', '4', 'click', '5', 'keyup', 'ctrl');
    await xdotool('key', 'k');
    await xdotool('click', '5');
    await waitFor(
      () => app.driver.execute<boolean>('return __hsKeys.includes("k") && __hsWheels.length > 0;'),
      { what: 'the key and the wheel turn that are let through' },
    );
    const seen = await app.driver.execute<{ keys: string[]; wheels: boolean[] }>(
      'return { keys: __hsKeys.filter((k) => !/(Control|Shift)$/.test(k)), wheels: __hsWheels };',
    );
    expect(seen.keys).toEqual(['Control+k', 'k']);
    expect(seen.wheels.length).toBeGreaterThan(0);
    expect(seen.wheels.filter((ctrl) => ctrl)).toEqual([]);
    expect(await ratio()).toBe(before);
  });

  it.runIf(target === 'webkit')('never leaves the page', async () => {
    await app.driver.execute(`window.__hsMarker = 'still here';`);
    await app.driver.execute(
      `const a = document.createElement('a'); a.href = 'https://example.invalid/'; a.id = 'hs-out';
       a.textContent = 'out'; document.body.appendChild(a);`,
    );
    await app.driver.click(await app.driver.find('#hs-out'));
    await app.driver.execute(
      `window.open('https://example.invalid/popup'); location.href = '/other'; setTimeout(() => (location.href = 'file:///etc/hostname'), 100);`,
    );
    // A form sent to the page's own address, fragment included, would load the page again.
    await app.driver.execute(
      `const f = document.createElement('form'); f.method = 'post';
       f.action = location.pathname + '#sent'; document.body.appendChild(f); f.submit();`,
    );
    await app.driver.execute(`location.reload();`).catch(() => undefined);
    await new Promise((r) => setTimeout(r, 1500));
    expect(await app.driver.execute<string>(`return window.__hsMarker;`)).toBe('still here');
    expect(await app.driver.url()).toBe(`${app.origin}/index.html`);
  });
});

describe.runIf(target === 'webkit')('end of a WebDriver session', () => {
  it('closes the window and ends the program', async () => {
    const app = await openApp();
    try {
      expect(await windowNames(app.display!)).toContain('Helion Shield');
      expect(app.programPid).toBeGreaterThan(0);
      expect(isRunning(app.programPid!)).toBe(true);
      await app.driver.delete();
      await waitFor(async () => !(await windowNames(app.display!)).includes('Helion Shield'), {
        what: 'the window to close',
      });
      await waitFor(() => !isRunning(app.programPid!), { what: 'the program to end' });
      // Website data stayed in memory: no cache or storage of the web view's under the HOME
      // (a run with stored data leaves ~/.cache/<id>/WebKitCache, CacheStorage and
      // ~/.local/share/<id>/hsts-storage.sqlite, mediakeys, ...).
      const left = readdirSync(app.home!, { recursive: true, encoding: 'utf8' });
      expect(left.length).toBeGreaterThan(0); // Downloads and .config at least: the HOME was read
      expect(
        left.filter((path) =>
          /helionshield|webkit|cachestorage|hsts|mediakeys|storage/i.test(path),
        ),
      ).toEqual([]);
    } finally {
      await app.close();
    }
  });
});
