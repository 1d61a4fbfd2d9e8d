// The module table: one descriptor per working module holds what sets it apart in the workspace's
// own logic — its input, its engine call and pause, its header actions, its primary button and its
// result. The store, the enabling rule and the card read it. Tables of other layers are keyed by
// module as well, each holding what belongs to that layer: the log texts (i18n/log.ts), the
// navigation's names, headings and icons (components/ModuleNav.tsx), the panel each module draws
// (components/WorkspaceLayout.tsx), the file panels' zones and texts (files/FilePanel.tsx) and
// what the window's chooser offers each file module (native/windowFiles.ts).

import { safeFileName } from '../../engine';
import type { TextKey } from '../i18n';
import { moduleLog, type ModuleLog } from '../i18n/log';
import { isBlank } from './blank';
import { FILE_DECRYPT_PAUSE_MS, FILE_ENCRYPT_PAUSE_MS, TEXT_PAUSE_MS } from './timing';
import type {
  Engine,
  FileEngine,
  FileInput,
  FileJob,
  FileModuleId,
  GradedModuleId,
  ModuleInput,
  ModuleResult,
  ModuleState,
  WorkingModuleId,
} from './types';

/** What a run calls: the text engine, the file engine, and the job's side of the run. */
export interface RunTools {
  engine: Engine;
  files: FileEngine;
  job: Omit<FileJob, 'module' | 'input' | 'password'>;
}

/** The icons of the primary button; the screen draws each. */
export type PrimaryIcon = 'lock' | 'lock-open' | 'shield' | 'file-key';

/** A button of the card header: it opens the `.txt` import or resets the module. */
export interface HeaderAction {
  kind: 'import' | 'reset';
  label: TextKey;
  look: 'cyan' | 'purple';
}

export interface ModuleDescriptor<M extends WorkingModuleId = WorkingModuleId> {
  id: M;
  /** The input and the result of a fresh or reset module. */
  emptyInput: ModuleInput<M>;
  noResult: ModuleResult<M>;
  /** Whether there is an input to work on: the input half of the enabling rule. */
  hasInput(input: ModuleInput<M>): boolean;
  /** The fixed pause between the start of a run and the engine call (timing.ts). */
  pauseMs: number;
  /**
   * Whether a run drops the last result at its start; text encryption keeps its block shown
   * while it runs (a failure drops it all the same).
   */
  clearsResultAtStart: boolean;
  /** The engine call, giving what the module keeps as its result. */
  run(
    tools: RunTools,
    input: NonNullable<ModuleInput<M>>,
    password: string,
  ): Promise<ModuleResult<M>>;
  /**
   * The result as the module keeps and shows it: a file result goes by the name it will be saved
   * under, whichever engine made it.
   */
  named(result: ModuleResult<M>): ModuleResult<M>;
  /** The names the log gives the input and the result. */
  inputName(input: NonNullable<ModuleInput<M>>): string;
  resultName(result: ModuleResult<M>): string;
  /** Whether the password is graded live and can be generated. */
  graded: boolean;
  log: ModuleLog;
  headerActions: readonly HeaderAction[];
  /** The primary button: its icon and its idle and busy texts. */
  primary: { icon: PrimaryIcon; idle: TextKey; busy: TextKey };
}

const reset = (label: TextKey): HeaderAction => ({ kind: 'reset', label, look: 'purple' });

/** What the two text modules share: a text in, a text out, nothing named in the log. */
const TEXT_MODULE = {
  emptyInput: '',
  noResult: '',
  hasInput: (text: string) => !isBlank(text),
  pauseMs: TEXT_PAUSE_MS,
  named: (text: string) => text,
  inputName: () => '',
  resultName: () => '',
} as const;

/** What the two file modules share: a chosen file in, named in the log; null for no result. */
const FILE_MODULE = {
  emptyInput: null,
  noResult: null,
  hasInput: (file: FileInput | null) => file !== null,
  clearsResultAtStart: true,
  // A stored or chosen name can disguise itself (a right-to-left override makes
  // "invoice\u202Efdp.exe" read as "invoiceexe.pdf"): the screen and the log show the name the
  // file-name rule saves it under, never the one that would mislead.
  named: <R extends { fileName: string } | null>(result: R): R =>
    result && { ...result, fileName: safeFileName(result.fileName) },
  inputName: (file: FileInput) => file.name,
  resultName: (result: { fileName: string } | null) => result?.fileName ?? '',
} as const;

/** A descriptor from its parts; its log texts are the module's own in i18n/log.ts. */
function describe<M extends WorkingModuleId>(
  id: M,
  parts: Omit<ModuleDescriptor<M>, 'id' | 'log'>,
): ModuleDescriptor<M> {
  return { id, log: moduleLog[id], ...parts };
}

export const MODULES: { readonly [M in WorkingModuleId]: ModuleDescriptor<M> } = {
  'text-encrypt': describe('text-encrypt', {
    ...TEXT_MODULE,
    clearsResultAtStart: false,
    run: ({ engine }, text, password) => engine.encryptText(text, password),
    graded: true,
    headerActions: [reset('clearAll')],
    primary: { icon: 'lock', idle: 'encryptContent', busy: 'encryptingContent' },
  }),
  'text-decrypt': describe('text-decrypt', {
    ...TEXT_MODULE,
    clearsResultAtStart: true,
    run: ({ engine }, block, password) => engine.decryptText(block, password),
    graded: false,
    headerActions: [{ kind: 'import', label: 'importTxt', look: 'cyan' }, reset('clear')],
    primary: { icon: 'lock-open', idle: 'decryptContent', busy: 'verifying' },
  }),
  'file-encrypt': describe('file-encrypt', {
    ...FILE_MODULE,
    pauseMs: FILE_ENCRYPT_PAUSE_MS,
    run: ({ files, job }, input, password) =>
      files.encrypt({ ...job, module: 'file-encrypt', input, password }),
    graded: true,
    headerActions: [reset('reset')],
    primary: { icon: 'shield', idle: 'btnEncrypt', busy: 'encrypting' },
  }),
  'file-decrypt': describe('file-decrypt', {
    ...FILE_MODULE,
    pauseMs: FILE_DECRYPT_PAUSE_MS,
    run: ({ files, job }, input, password) =>
      files.decrypt({ ...job, module: 'file-decrypt', input, password }),
    graded: false,
    headerActions: [reset('reset')],
    primary: { icon: 'file-key', idle: 'btnDecrypt', busy: 'decrypting' },
  }),
};

/** The working modules in navigation order. */
export const WORKING_MODULES = Object.keys(MODULES) as WorkingModuleId[];

/** The descriptor of a module, typed for code that serves every module alike. */
export function descriptorOf(id: WorkingModuleId): ModuleDescriptor {
  return MODULES[id] as unknown as ModuleDescriptor;
}

export function isWorkingModule(id: string): id is WorkingModuleId {
  return Object.hasOwn(MODULES, id);
}

export function isGraded(id: WorkingModuleId): id is GradedModuleId {
  return MODULES[id].graded;
}

export function isFileModule(id: WorkingModuleId): id is FileModuleId {
  return MODULES[id].emptyInput === null;
}

/** A module as it starts, and as a reset leaves its input, password and result. */
export function freshModule<M extends WorkingModuleId>(id: M): ModuleState<M> {
  const d = MODULES[id];
  return {
    input: d.emptyInput,
    password: '',
    showPassword: false,
    busy: false,
    result: d.noResult,
    copied: false,
    progress: null,
    runningApart: false,
  };
}
