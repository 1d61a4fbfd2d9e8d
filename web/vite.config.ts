import { defineConfig } from 'vitest/config';
import { createServer, type Plugin } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import license from 'rollup-plugin-license';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const webRoot = fileURLToPath(new URL('.', import.meta.url));

// The notices of every npm package whose code or fonts end up in the page set, with their licence
// texts, written where HS_PAGE_NOTICES says (the build folder: they are installed beside the
// program, not served). A bundled package with no licence text, or a licence outside this list,
// fails the build.
const pageNotices = process.env.HS_PAGE_NOTICES;
const allowedLicences = '(MIT OR ISC OR BSD-2-Clause OR BSD-3-Clause OR Apache-2.0 OR OFL-1.1)';

interface BundledPackage {
  name: string | null;
  version: string | null;
  license: string | null;
  licenseText: string | null;
  noticeText: string | null;
  homepage: string | null;
  repository: string | { url: string } | null;
}

function noticeOf(pkg: BundledPackage): string {
  if (!pkg.licenseText) throw new Error(`${pkg.name}: the package ships no licence text`);
  const source = typeof pkg.repository === 'string' ? pkg.repository : pkg.repository?.url;
  const lines = [`${pkg.name} ${pkg.version}`, `License: ${pkg.license}`];
  if (pkg.homepage ?? source) lines.push(`Source: ${pkg.homepage ?? source}`);
  const parts = [lines.join('\n'), pkg.licenseText.trim()];
  if (pkg.noticeText) parts.push(pkg.noticeText.trim());
  return parts.join('\n\n');
}

// The licence plugin reads a chunk's modules that render code. Three kinds of bundled code do
// not show as such: style sheets (their rules and fonts go to the style sheet, not the script:
// the fonts' licence must travel with them), the bundler's helpers (virtual modules) and the
// base layer and theme that tailwindcss writes into the style sheet. Each is named by a file of
// its package so the plugin finds the package.
const packageFile = (name: string) =>
  createRequire(import.meta.url).resolve(`${name}/package.json`);

type ChunkModules = Record<string, { renderedLength: number }>;

function withUnrenderedCode(modules: ChunkModules): ChunkModules {
  const all: ChunkModules = {};
  for (const [id, mod] of Object.entries(modules)) {
    const helper = /^\0(vite|rolldown)\//.exec(id);
    if (helper) all[packageFile(helper[1])] = { renderedLength: 1 };
    else if (id.endsWith('.css')) all[id] = { ...mod, renderedLength: 1 };
    else all[id] = mod;
  }
  return all;
}

function pageLicences(output: string) {
  const plugin = license({
    thirdParty: {
      allow: { test: allowedLicences, failOnUnlicensed: true, failOnViolation: true },
      output: { file: output, template: noticesOf },
    },
  });
  const scan = plugin.renderChunk as (...args: unknown[]) => unknown;
  let styled = false;
  plugin.renderChunk = function (this: unknown, code, chunk, ...rest) {
    const modules = withUnrenderedCode(chunk.modules);
    if (!styled) modules[packageFile('tailwindcss')] = { renderedLength: 1 };
    styled = true;
    return scan.call(this, code, { ...chunk, modules }, ...rest);
  } as typeof plugin.renderChunk;
  return plugin;
}

function noticesOf(packages: BundledPackage[]): string {
  const sorted = [...packages].sort((a, b) => (a.name ?? '').localeCompare(b.name ?? ''));
  const rule = '-'.repeat(72);
  return sorted.map((pkg) => `${rule}\n${noticeOf(pkg)}\n`).join('\n');
}

// The fonts are asked for from the head, while the script still loads: the first style pass then
// finds them ready instead of laying the page out with the generic families first and again when
// they arrive.
function preloadFonts(): Plugin {
  return {
    name: 'preload-fonts',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler: (_html, { bundle }) =>
        Object.keys(bundle ?? {})
          .filter((file) => file.endsWith('.woff2'))
          .sort()
          .map((file) => ({
            tag: 'link',
            attrs: {
              rel: 'preload',
              href: `/${file}`,
              as: 'font',
              type: 'font/woff2',
              crossorigin: '',
            },
            injectTo: 'head' as const,
          })),
    },
  };
}

// The first screen is written into index.html as markup (src/prerender.tsx, rendered here by a
// server-side load of the page's modules), so that the window shows the page before the script
// has loaded and run.
function prerenderFirstScreen(): Plugin {
  return {
    name: 'prerender-first-screen',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      async handler(html) {
        const server = await createServer({
          configFile: false,
          root: webRoot,
          logLevel: 'error',
          appType: 'custom',
          server: { middlewareMode: true, hmr: false, ws: false },
          // Node loads the packages itself: nothing to pre-bundle for a browser.
          optimizeDeps: { noDiscovery: true, include: [] },
          plugins: [react()],
        });
        try {
          const page = (await server.ssrLoadModule('/src/prerender.tsx')) as {
            firstScreen: () => string;
          };
          const empty = '<div id="root"></div>';
          if (!html.includes(empty)) throw new Error('index.html: no empty #root to fill');
          // The page's policy refuses inline styles in markup (the script sets its own through
          // the DOM); the first screen's are resting values (opacity 1, no transform).
          let markup: string;
          try {
            markup = page.firstScreen().replace(/ style="[^"]*"/g, '');
          } catch (error) {
            // Rendering happens without a document: a component that reaches for one (or for
            // window) while rendering, rather than in an effect, ends up here.
            throw new Error(`the first screen cannot be rendered at build time: ${String(error)}`, {
              cause: error,
            });
          }
          return html.replace(empty, `<div id="root">${markup}</div>`);
        } finally {
          await server.close();
        }
      },
    },
  };
}

export default defineConfig({
  root: webRoot,
  // The page is served from memory by the shell under its own origin; relative paths are not
  // needed, absolute "/assets/..." match the page set's keys.
  base: '/',
  plugins: [
    react(),
    tailwindcss(),
    preloadFonts(),
    prerenderFirstScreen(),
    ...(pageNotices ? [pageLicences(pageNotices)] : []),
  ],
  server: { host: '127.0.0.1', port: 3000, strictPort: true },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // The page set is tiny and served locally; one script and one style sheet keep it simple.
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 2048,
  },
  test: {
    root: webRoot,
    // Machines running the suite are shared and may be loaded: a slow render is not a failure.
    testTimeout: 30000,
    projects: [
      {
        extends: true,
        test: { name: 'engine', include: ['src/engine/**/*.test.ts'], environment: 'node' },
      },
      {
        extends: true,
        test: {
          name: 'workspace',
          include: ['src/workspace/**/*.test.{ts,tsx}', 'src/theme/**/*.test.{ts,tsx}'],
          environment: 'jsdom',
          setupFiles: ['./src/test-setup.ts'],
        },
      },
    ],
  },
});
