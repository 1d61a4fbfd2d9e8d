import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { fileURLToPath } from 'node:url';

const webRoot = fileURLToPath(new URL('.', import.meta.url));

export default defineConfig({
  root: webRoot,
  // The page is served from memory by the shell under its own origin; relative paths are not
  // needed, absolute "/assets/..." match the page set's keys.
  base: '/',
  plugins: [react(), tailwindcss()],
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
