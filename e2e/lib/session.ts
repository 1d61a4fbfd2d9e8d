// openApp(): a WebDriver session already showing the page, on the target the run selects.
//
//   HS_E2E_TARGET=webkit   the real program (HS_SHELL_BINARY) under Xvfb, via WebKitWebDriver
//   HS_E2E_TARGET=chromium the built page (HS_WEB_DIST) on a loopback server, in headless
//                          Chromium via chromedriver

import { mkdtempSync, realpathSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { makeTempHome } from './home.ts';
import { childProcesses, startDriver, startXvfb, type Running } from './processes.ts';
import { serveStatic } from './static-server.ts';
import { waitFor, WebDriverSession } from './webdriver.ts';

export type Target = 'webkit' | 'chromium';

export const target: Target = process.env.HS_E2E_TARGET === 'chromium' ? 'chromium' : 'webkit';

export interface AppSession {
  target: Target;
  driver: WebDriverSession;
  /** The page origin: "helion://app" in the program, "http://127.0.0.1:PORT" in Chromium. */
  origin: string;
  /** The folder where downloads started by the page land. */
  downloads: string;
  /** The X display the program runs on (webkit only). */
  display?: string;
  /** The program's process id (webkit only). */
  programPid?: number;
  /** The throw-away HOME the program runs with, removed by close() (webkit only). */
  home?: string;
  /** Ends the session and everything openApp started. */
  close(): Promise<void>;
}

export interface OpenOptions {
  /** Extra environment for the program (webkit only). */
  env?: NodeJS.ProcessEnv;
}

function required(name: string): string {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set`);
  return value;
}

const CHROMIUM_FLAGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-dev-shm-usage',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
  '--window-size=1280,800',
];

/** Waits until the page's script has run and drawn something into #root. */
export async function waitForPage(driver: WebDriverSession): Promise<void> {
  await waitFor(
    () =>
      driver.execute<boolean>(
        `return document.readyState === 'complete' &&
                !!document.getElementById('root') && document.getElementById('root').childElementCount > 0;`,
      ),
    { timeout: 30_000, what: 'the page to render' },
  );
}

/**
 * Gives the window the outer size `width` x `height` and waits until the page has been laid out
 * at that width (no frame around it, so the page's width is the window's).
 */
export async function setWindowSize(app: AppSession, width: number, height: number) {
  await app.driver.setWindowRect({ width, height });
  await waitFor(
    () =>
      app.driver.execute<boolean>(
        'return window.outerWidth === arguments[0] && window.innerWidth === arguments[0];',
        width,
      ),
    { what: `a window of ${width} x ${height}` },
  );
}

async function stopAll(parts: (Running | { stop(): Promise<void> } | undefined)[]) {
  for (const part of parts) await part?.stop().catch(() => undefined);
}

async function openInProgram(options: OpenOptions): Promise<AppSession> {
  const binary = required('HS_SHELL_BINARY');
  const home = makeTempHome();
  const xvfb = await startXvfb();
  let driverProcess: Awaited<ReturnType<typeof startDriver>> | undefined;
  try {
    driverProcess = await startDriver('WebKitWebDriver', {
      // WebKit's screenshots wait for its compositor's next frame, which a page at rest never
      // gets without one: the window keeps it (the program paints without one on software GL,
      // unless told otherwise). A value the run sets wins.
      WEBKIT_DISABLE_COMPOSITING_MODE: '0',
      ...process.env,
      ...home.env,
      ...options.env,
      DISPLAY: xvfb.display,
      WAYLAND_DISPLAY: '',
      // Keeps the throw-away HOME free of GL caches still being written at the end.
      MESA_SHADER_CACHE_DISABLE: 'true',
    });
    const driver = await WebDriverSession.create(driverProcess.url, {
      'webkitgtk:browserOptions': { binary, args: [] },
    });
    await driver.setTimeouts({ script: 60_000 });
    await waitForPage(driver);
    const d = driverProcess;
    const programPid = childProcesses(d.process.pid!).find(
      (c) => c.exe === realpathSync(binary),
    )?.pid;
    return {
      target: 'webkit',
      programPid,
      driver,
      origin: 'helion://app',
      downloads: home.downloads,
      home: home.home,
      display: xvfb.display,
      async close() {
        await driver.delete().catch(() => undefined);
        await stopAll([d, xvfb]);
        home.remove();
      },
    };
  } catch (e) {
    const log = driverProcess?.log() ?? '';
    await stopAll([driverProcess, xvfb]);
    home.remove();
    throw new Error(`${String(e)}\n${log}`, { cause: e });
  }
}

async function openInChromium(): Promise<AppSession> {
  const server = await serveStatic(required('HS_WEB_DIST'));
  const downloads = mkdtempSync(join(tmpdir(), 'hs-e2e-downloads-'));
  let driverProcess: Awaited<ReturnType<typeof startDriver>> | undefined;
  try {
    driverProcess = await startDriver('/usr/bin/chromedriver', process.env);
    const driver = await WebDriverSession.create(driverProcess.url, {
      browserName: 'chrome',
      'goog:chromeOptions': {
        binary: '/usr/bin/chromium',
        args: CHROMIUM_FLAGS,
        prefs: {
          'download.default_directory': downloads,
          'download.prompt_for_download': false,
        },
      },
    });
    await driver.setTimeouts({ script: 60_000 });
    await driver.navigate(`${server.url}/`);
    await waitForPage(driver);
    const d = driverProcess;
    return {
      target: 'chromium',
      driver,
      origin: server.url,
      downloads,
      async close() {
        await driver.delete().catch(() => undefined);
        await stopAll([d, { stop: server.close }]);
        rmSync(downloads, { recursive: true, force: true });
      },
    };
  } catch (e) {
    await stopAll([driverProcess, { stop: server.close }]);
    rmSync(downloads, { recursive: true, force: true });
    throw e;
  }
}

/** Starts the target and returns a session already on the rendered page. */
export function openApp(options: OpenOptions = {}): Promise<AppSession> {
  return target === 'webkit' ? openInProgram(options) : openInChromium();
}
