import { generations, type Generations } from './generations';
import { initialState, LOG_LIMIT, randomLogId } from './initial';
import {
  defaultTimer,
  localTimeOfDay,
  readFileBytes,
  saveWithAnchor,
  setDocumentLanguage,
  writeClipboardText,
} from './platform';
import type {
  Engine,
  Language,
  LogEntry,
  LogType,
  ModuleState,
  WorkingModuleId,
  WorkspaceDeps,
  WorkspaceState,
} from './types';

export type Patch = Partial<WorkspaceState> | ((state: WorkspaceState) => Partial<WorkspaceState>);

/** Changes to one module: fields, or fields computed from the module as it is then. */
export type ModulePatch = Partial<ModuleState> | ((module: ModuleState) => Partial<ModuleState>);

/** The services of WorkspaceDeps with their defaults filled in. */
export interface Services {
  engine: Engine;
  writeClipboard: (text: string) => Promise<void> | void;
  saveFile: (blob: Blob, suggestedName: string) => Promise<void> | void;
  setTimer: (callback: () => void, ms: number) => void;
  timeOfDay: () => string;
  random: () => number;
  readBytes: (file: Blob) => Promise<ArrayBuffer>;
  setDocumentLanguage: (language: Language) => void;
}

/** The state cell every operation works on: always the current state, never a copy. */
export interface Core {
  services: Services;
  get(): WorkspaceState;
  update(patch: Patch): void;
  /** Change one module, and with it any shared fields, in one change. */
  updateModule(id: WorkingModuleId, patch: ModulePatch, shared?: Partial<WorkspaceState>): void;
  addLog(type: LogType, message: string): void;
  subscribe(listener: () => void): () => void;
  wait(ms: number): Promise<void>;
  /**
   * The runs of each module: a run stores its outcome only while its stamp is still the module's
   * latest (a reset, a new file or a cancel takes a new one).
   */
  runs: Generations<WorkingModuleId>;
}

export function resolveServices(deps: WorkspaceDeps): Services {
  return {
    engine: deps.engine,
    writeClipboard: deps.writeClipboard ?? writeClipboardText,
    saveFile: deps.saveFile ?? saveWithAnchor,
    setTimer: deps.setTimer ?? defaultTimer,
    timeOfDay: deps.timeOfDay ?? localTimeOfDay,
    random: deps.random ?? Math.random,
    readBytes: deps.readBytes ?? readFileBytes,
    setDocumentLanguage: deps.setDocumentLanguage ?? setDocumentLanguage,
  };
}

export function createCore(deps: WorkspaceDeps): Core {
  const services = resolveServices(deps);
  let state = initialState(services.timeOfDay());
  const listeners = new Set<() => void>();

  const update = (patch: Patch) => {
    const changes = typeof patch === 'function' ? patch(state) : patch;
    state = { ...state, ...changes };
    for (const listener of [...listeners]) listener();
  };

  return {
    services,
    get: () => state,
    update,
    updateModule(id, patch, shared = {}) {
      // On the module as it stands now, so that overlapping operations never undo each other.
      update((current) => {
        const module = current.modules[id];
        const changes = typeof patch === 'function' ? patch(module) : patch;
        return { ...shared, modules: { ...current.modules, [id]: { ...module, ...changes } } };
      });
    },
    addLog(type, message) {
      const entry: LogEntry = {
        id: randomLogId(services.random),
        timestamp: services.timeOfDay(),
        type,
        message,
      };
      // Onto the list as it stands now, so entries of overlapping operations are never lost.
      update((current) => ({ logs: [entry, ...current.logs].slice(0, LOG_LIMIT) }));
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    wait: (ms) => new Promise<void>((resolve) => services.setTimer(resolve, ms)),
    runs: generations(),
  };
}
