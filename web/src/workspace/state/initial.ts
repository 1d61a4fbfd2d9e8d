import { INITIAL_LOG, READY_SENTENCE } from '../i18n/log';
import { freshModule } from './modules';
import type { LogEntry, WorkspaceState } from './types';

/** Most entries a log keeps; the oldest fall away. */
export const LOG_LIMIT = 50;

/** The state of a freshly created workspace; `timestamp` is the time of its creation. */
export function initialState(timestamp: string): WorkspaceState {
  const first: LogEntry = { id: '1', timestamp, type: 'info', message: INITIAL_LOG };
  return {
    activeTab: 'text-encrypt',
    language: 'en',
    securityStatus: 'idle',
    statusMessage: READY_SENTENCE,
    logs: [first],
    notice: null,
    modules: {
      'text-encrypt': freshModule('text-encrypt'),
      'text-decrypt': freshModule('text-decrypt'),
      'file-encrypt': freshModule('file-encrypt'),
      'file-decrypt': freshModule('file-decrypt'),
    },
  };
}

/**
 * A log id: the base-36 digits of a random fraction from its first fractional digit on, at most
 * nine of them.
 */
export function randomLogId(random: () => number): string {
  return random().toString(36).substring(2, 11);
}
