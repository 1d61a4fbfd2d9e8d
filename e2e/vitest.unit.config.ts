// Unit tests of the end-to-end harness itself: plain Node, no window and no browser.
import { defineConfig } from 'vitest/config';
import { fileURLToPath } from 'node:url';

export default defineConfig({
  root: fileURLToPath(new URL('..', import.meta.url)),
  test: {
    include: ['e2e/lib/**/*.test.ts'],
    environment: 'node',
  },
});
