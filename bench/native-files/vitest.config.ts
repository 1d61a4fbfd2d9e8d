// Large files through the window's own engine: the real program, one process at a time, no time
// limits.
import { defineConfig } from 'vitest/config';
import { fileURLToPath } from 'node:url';

export default defineConfig({
  root: fileURLToPath(new URL('../..', import.meta.url)),
  test: {
    include: ['bench/native-files/*.bench-run.ts'],
    environment: 'node',
    testTimeout: 7_200_000,
    hookTimeout: 300_000,
    fileParallelism: false,
  },
});
