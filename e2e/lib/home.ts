// A throw-away HOME whose XDG user dirs name a known Downloads folder.

import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export interface TempHome {
  home: string;
  downloads: string;
  env: NodeJS.ProcessEnv;
  remove(): void;
}

export function makeTempHome(): TempHome {
  const home = mkdtempSync(join(tmpdir(), 'hs-e2e-home-'));
  const downloads = join(home, 'Downloads');
  const config = join(home, '.config');
  mkdirSync(downloads, { recursive: true });
  mkdirSync(config, { recursive: true });
  writeFileSync(join(config, 'user-dirs.dirs'), 'XDG_DOWNLOAD_DIR="$HOME/Downloads"\n');
  return {
    home,
    downloads,
    env: {
      HOME: home,
      XDG_CONFIG_HOME: config,
      XDG_DATA_HOME: join(home, '.local', 'share'),
      XDG_CACHE_HOME: join(home, '.cache'),
    },
    // The web process may still be writing its caches while it ends.
    remove: () => rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 }),
  };
}
