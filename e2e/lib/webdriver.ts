// A small W3C WebDriver client over fetch: just what the suites use.

const ELEMENT_KEY = 'element-6066-11e4-a52e-4f735466cecf';

export interface ElementRef {
  [ELEMENT_KEY]: string;
}

export class WebDriverError extends Error {
  constructor(
    readonly status: number,
    readonly error: string,
    message: string,
  ) {
    super(`${error}: ${message}`);
  }
}

async function call<T>(method: string, url: string, body?: unknown): Promise<T> {
  const response = await fetch(url, {
    method,
    headers: body === undefined ? undefined : { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const payload = (await response.json()) as {
    value: T & { error?: string; message?: string };
  };
  if (!response.ok || (payload.value && typeof payload.value === 'object' && payload.value.error)) {
    throw new WebDriverError(
      response.status,
      payload.value?.error ?? 'unknown error',
      payload.value?.message ?? '',
    );
  }
  return payload.value;
}

export class WebDriverSession {
  private constructor(
    private readonly base: string,
    readonly id: string,
    readonly capabilities: Record<string, unknown>,
  ) {}

  /** Opens a session on the driver listening at `driverUrl` ("http://127.0.0.1:PORT"). */
  static async create(
    driverUrl: string,
    alwaysMatch: Record<string, unknown>,
  ): Promise<WebDriverSession> {
    const value = await call<{ sessionId: string; capabilities: Record<string, unknown> }>(
      'POST',
      `${driverUrl}/session`,
      { capabilities: { alwaysMatch } },
    );
    return new WebDriverSession(
      `${driverUrl}/session/${value.sessionId}`,
      value.sessionId,
      value.capabilities,
    );
  }

  private cmd<T>(method: string, path: string, body?: unknown): Promise<T> {
    return call<T>(method, `${this.base}${path}`, body);
  }

  navigate(url: string): Promise<null> {
    return this.cmd('POST', '/url', { url });
  }

  url(): Promise<string> {
    return this.cmd('GET', '/url');
  }

  title(): Promise<string> {
    return this.cmd('GET', '/title');
  }

  /** Runs `script` as a function body in the page; `arguments` holds `args`. */
  execute<T>(script: string, ...args: unknown[]): Promise<T> {
    return this.cmd('POST', '/execute/sync', { script, args });
  }

  /** Like execute, but the script ends by calling `arguments[arguments.length - 1](result)`. */
  executeAsync<T>(script: string, ...args: unknown[]): Promise<T> {
    return this.cmd('POST', '/execute/async', { script, args });
  }

  /** Evaluates an async function expression in the page and returns what it resolves to. */
  evaluate<T>(fn: string, ...args: unknown[]): Promise<T> {
    return this.executeAsync<{ ok: boolean; value: T; error: string }>(
      `const done = arguments[arguments.length - 1];
       Promise.resolve().then(() => (${fn})(...Array.from(arguments).slice(0, -1)))
         .then((value) => done({ ok: true, value }), (e) => done({ ok: false, error: String(e && e.stack || e) }));`,
      ...args,
    ).then((r) => {
      if (!r.ok) throw new Error(`in page: ${r.error}`);
      return r.value;
    });
  }

  setTimeouts(timeouts: { script?: number; pageLoad?: number; implicit?: number }): Promise<null> {
    return this.cmd('POST', '/timeouts', timeouts);
  }

  async find(css: string): Promise<ElementRef> {
    return this.cmd('POST', '/element', { using: 'css selector', value: css });
  }

  findAll(css: string): Promise<ElementRef[]> {
    return this.cmd('POST', '/elements', { using: 'css selector', value: css });
  }

  click(element: ElementRef): Promise<null> {
    return this.cmd('POST', `/element/${element[ELEMENT_KEY]}/click`, {});
  }

  sendKeys(element: ElementRef, text: string): Promise<null> {
    return this.cmd('POST', `/element/${element[ELEMENT_KEY]}/value`, { text });
  }

  text(element: ElementRef): Promise<string> {
    return this.cmd('GET', `/element/${element[ELEMENT_KEY]}/text`);
  }

  attribute(element: ElementRef, name: string): Promise<string | null> {
    return this.cmd('GET', `/element/${element[ELEMENT_KEY]}/attribute/${name}`);
  }

  /** Screenshot of the page's viewport as PNG bytes. */
  async screenshot(): Promise<Buffer> {
    return Buffer.from(await this.cmd<string>('GET', '/screenshot'), 'base64');
  }

  windowRect(): Promise<{ x: number; y: number; width: number; height: number }> {
    return this.cmd('GET', '/window/rect');
  }

  /** Asks for a new outer size of the window; the page may see it a little later. */
  setWindowRect(rect: { width: number; height: number }): Promise<unknown> {
    return this.cmd('POST', '/window/rect', rect);
  }

  maximizeWindow(): Promise<unknown> {
    return this.cmd('POST', '/window/maximize', {});
  }

  async delete(): Promise<void> {
    await this.cmd('DELETE', '');
  }
}

/** Waits until `probe` returns a truthy value or the time is up. */
export async function waitFor<T>(
  probe: () => Promise<T> | T,
  { timeout = 10_000, interval = 100, what = 'condition' } = {},
): Promise<T> {
  const end = Date.now() + timeout;
  let last: unknown;
  for (;;) {
    try {
      const value = await probe();
      if (value) return value;
    } catch (e) {
      last = e;
    }
    if (Date.now() > end)
      throw new Error(`timed out waiting for ${what}${last ? `: ${String(last)}` : ''}`);
    await new Promise((r) => setTimeout(r, interval));
  }
}
