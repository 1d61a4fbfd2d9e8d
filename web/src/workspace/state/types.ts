// Public shape of the workspace: its state, the operations that change it, the engine it calls
// and the platform services it uses. Components are drawn from these values only.

// The engine's own value types: one definition serves the engine and the workspace.
import type { ChosenFile, DecryptedFile, PasswordAssessment } from '../../engine';
export type { ChosenFile, DecryptedFile, PasswordAssessment };
import type { Language, TextCatalogue } from '../i18n/catalogue';
import type { Stamp } from './generations';
export type { Language, TextCatalogue, TextKey } from '../i18n/catalogue';

/** The five modules, in navigation order. */
export type ModuleId =
  'text-encrypt' | 'text-decrypt' | 'file-encrypt' | 'file-decrypt' | 'technical';

/** The four modules that have inputs, a password and a primary operation. */
export type WorkingModuleId = Exclude<ModuleId, 'technical'>;

/** The modules whose input is a typed text, and those whose input is a chosen file. */
export type TextModuleId = 'text-encrypt' | 'text-decrypt';
export type FileModuleId = 'file-encrypt' | 'file-decrypt';

/** The two encryption modules: their password is graded and can be generated. */
export type GradedModuleId = 'text-encrypt' | 'file-encrypt';

/**
 * A file an engine apart from the page holds for it (the window's): the page knows its handle and
 * what the engine says of it, never its bytes or its path.
 */
export interface HeldFile {
  /** Opaque; never a path. */
  handle: string;
  name: string;
  size: number;
  type: string;
  /** Milliseconds since the epoch. */
  lastModified: number;
}

/** A file module's input: a file the page reads itself, or one an engine apart from it holds. */
export type FileInput = ChosenFile | HeldFile;

/**
 * A file module's result, whichever engine made it: what the screen shows of it, and its own way
 * to be saved.
 */
export interface FileResult {
  /** The name it is saved under (the file-name rule applied, modules.ts `named`). */
  fileName: string;
  /** Hand it to the platform to save: `saved` with the name it was saved under, or `failed`. */
  save(saved: (name: string) => void, failed: (reason: unknown) => void): void;
}

/** A file restored from a container: its stored type comes with it. */
export interface RestoredFile extends FileResult {
  mimeType: string;
  size: number;
}

/** How far a running job of the window's engine is, in bytes. */
export interface Progress {
  done: number;
  total: number;
}

/** What each working module takes and what it keeps of its last success. */
export interface ModuleValues {
  /** Plaintext in; the armored block out ('' for none). */
  'text-encrypt': { input: string; result: string };
  /** Armored block in; the restored plaintext out ('' for none, and for an empty plaintext). */
  'text-decrypt': { input: string; result: string };
  'file-encrypt': { input: FileInput | null; result: FileResult | null };
  'file-decrypt': { input: FileInput | null; result: RestoredFile | null };
}

export type ModuleInput<M extends WorkingModuleId> = ModuleValues[M]['input'];
export type ModuleResult<M extends WorkingModuleId> = ModuleValues[M]['result'];

/** The state of one working module; every module has its own, whichever is on screen. */
export interface ModuleState<M extends WorkingModuleId = WorkingModuleId> {
  input: ModuleInput<M>;
  /** As typed; a password of one space is a password. */
  password: string;
  showPassword: boolean;
  /** True from the start of a run until its outcome is stored. */
  busy: boolean;
  result: ModuleResult<M>;
  /** The copy button shows its copied look (text modules only; file modules keep it false). */
  copied: boolean;
  /**
   * The progress of a job of the window's engine that has run for a while; the module offers to
   * cancel it while it shows. Null otherwise (and always for the text modules).
   */
  progress: Progress | null;
  /**
   * Its job runs in an engine apart from the page (the window's), from when it is handed over until
   * it ends, is cancelled or is dropped. That engine takes the machine's cores meanwhile.
   */
  runningApart: boolean;
}

export type ModuleStates = { [M in WorkingModuleId]: ModuleState<M> };

export type SecurityStatus = 'idle' | 'secure' | 'error';

export type LogType = 'info' | 'success' | 'error';

export interface LogEntry {
  /** "1" for the entry that starts a fresh or cleared list; otherwise up to 9 random base-36 characters. Never shown. */
  id: string;
  /** Local time of day in the system locale's format (not the interface language's). */
  timestamp: string;
  type: LogType;
  message: string;
}

export interface Notice {
  message: string;
  /** `success`, or `error` for a copy or a save that the platform refused. */
  type: string;
}

/**
 * The page engine as the workspace calls it (web/src/engine/index.ts fits this shape). Each
 * asynchronous operation returns its result or rejects with an Error carrying one fixed message.
 */
export interface Engine {
  encryptText(plaintext: string, password: string): Promise<string>;
  decryptText(input: string, password: string): Promise<string>;
  /** Returns the container bytes as a Blob of type "application/octet-stream". */
  encryptFile(file: ChosenFile, password: string): Promise<Blob>;
  decryptFile(container: Blob, password: string): Promise<DecryptedFile>;
  assessPassword(password: string): PasswordAssessment;
  generatePassword(): string;
}

/** Platform services the workspace uses; every member but `engine` has a browser default. */
export interface WorkspaceDeps {
  engine: Engine;
  /** Write plain text to the clipboard; a throw or a rejected promise is a refused copy. */
  writeClipboard?: (text: string) => Promise<void> | void;
  /** Hand bytes to the platform's save facility under a suggested name; a throw or a rejected
   * promise is a failed save. */
  saveFile?: (blob: Blob, suggestedName: string) => Promise<void> | void;
  /** One-shot timer. Defaults to the global `setTimeout` looked up at call time (fake timers work). */
  setTimer?: (callback: () => void, ms: number) => void;
  /** The local time of day, hours, minutes and seconds, in the system locale's format. */
  timeOfDay?: () => string;
  /** A random fraction in [0, 1) for log ids. */
  random?: () => number;
  /** Read a chosen `.txt` file as bytes. Defaults to `Blob.arrayBuffer` (or FileReader). */
  readBytes?: (file: Blob) => Promise<ArrayBuffer>;
  /** Mark the document with the interface's language. Defaults to `<html lang>`. */
  setDocumentLanguage?: (language: Language) => void;
  /**
   * Makes the engine of the file modules once, with the store. Defaults to the page's own
   * (WebCrypto and the in-page download); the window program's root passes the window's.
   */
  files?: FileEngineMaker;
}

/** A handle to a platform file chooser (`<input type="file">`), attached by the component that draws it. */
export interface ChooserRef {
  current: HTMLInputElement | null;
}

/** Every field the workspace owns. */
export interface WorkspaceState {
  activeTab: ModuleId;
  language: Language;
  securityStatus: SecurityStatus;
  statusMessage: string;
  /** Newest first, at most 50, never empty. */
  logs: LogEntry[];
  notice: Notice | null;
  modules: ModuleStates;
}

/** Values recomputed from the state on every change. */
export interface WorkspaceDerived {
  /** The catalogue table of `language`. */
  t: TextCatalogue;
  /** The live grade of each module's password; null for the decryption modules, which have none. */
  assessments: Record<WorkingModuleId, PasswordAssessment | null>;
  /** Whether each module's primary button is enabled (the enabling rule, enabling.ts). */
  canSubmit: Record<WorkingModuleId, boolean>;
  /** Whether a job runs in an engine apart from the page: the decorative motion rests meanwhile. */
  runningApart: boolean;
}

/** How a file reached a file module: dropped on its zone, or picked in its chooser. */
export type FileArrival = 'drop' | 'chooser';

/** Every operation of the workspace. All are safe to call from event handlers at any time. */
export interface WorkspaceActions {
  setActiveTab(tab: ModuleId): void;
  setLanguage(language: Language): void;

  /** Replace a module's input as it is; changes nothing else. */
  setInput<M extends WorkingModuleId>(module: M, input: ModuleInput<M>): void;
  /** A file was dropped or chosen: it becomes the input, the last result goes, the log says so. */
  takeFile(module: FileModuleId, file: FileInput, via: FileArrival): void;
  /** Open a file module's chooser: its engine's (the window's own, or the hidden `<input type="file">`). */
  openChooser(module: FileModuleId): void;
  setPassword(module: WorkingModuleId, password: string): void;
  toggleShowPassword(module: WorkingModuleId): void;
  /** Fill and reveal a generated password. */
  generatePassword(module: GradedModuleId): void;

  /** The module's primary operation; the promise settles when its outcome is stored. */
  submit(module: WorkingModuleId): Promise<void>;
  /** Clear the module's input, password and result; set the status idle. */
  reset(module: WorkingModuleId): void;
  /**
   * Stop the module's job running apart from the page: the module, its result and the status
   * return to what they were before the run, and the log says so.
   */
  cancel(module: FileModuleId): void;

  addLog(type: LogType, message: string): void;
  /** Replace the whole log. */
  setLogs(logs: LogEntry[]): void;
  /**
   * The activity log's clear action: one entry, id "1", timestamp now, `info`, the catalogue's
   * `logCleared` in the current language.
   */
  clearLogs(): void;
  showNotice(message: string, type?: string): void;

  /** Copy a text module's result and show that module's copied look. */
  copyToClipboard(text: string, module: TextModuleId): void;
  downloadTextAsFile(text: string): void;
  /** Hand bytes to the page's download under the name the file-name rule makes of `fileName`. */
  triggerBlobDownload(blob: Blob, fileName: string): void;
  /** Save a file module's result its own way; logged and announced once the platform says saved. */
  saveResult(module: FileModuleId): void;
  /** Called with the `.txt` chooser's selection (`input.files`). */
  importCiphertextFile(selection: ArrayLike<ChosenFile> | null | undefined): void;
  /** Open the hidden `.txt` chooser of the text-decrypt module. */
  openTextImport(): void;
}

export interface WorkspaceRefs {
  /** The hidden chooser of each file module. */
  choosers: Record<FileModuleId, ChooserRef>;
  /** The hidden `.txt` chooser behind the text-decrypt module's import action. */
  textImport: ChooserRef;
}

/** What `useWorkspace(deps)` returns. */
export interface Workspace {
  state: WorkspaceState;
  derived: WorkspaceDerived;
  actions: WorkspaceActions;
  refs: WorkspaceRefs;
}

// The seam between the file modules and the engine that reads, seals, opens and saves their files:
// the page's own (WebCrypto and the in-page download, pageFiles.ts) in a browser, the window's
// (through its bridge, ../native/windowFiles.ts) in the window program. The store makes one when it
// is made; nothing else asks which it is.

/** One job of a file module, as its run hands it to the engine. */
export interface FileJob {
  module: FileModuleId;
  input: FileInput;
  password: string;
  /** How far the job is, told from about a second on by an engine that can tell. */
  progress(progress: Progress): void;
  /** The job has gone to an engine apart from the page, which can cancel it. */
  apart(): void;
  /** Aborted when the user cancels the job, or its run was dropped (a reset, a new file). */
  signal: AbortSignal;
  /** Whether the run still counts; an engine lets go of a result nobody wants any more. */
  stamp: Stamp;
}

export interface FileEngine {
  /**
   * Open the module's chooser. Resolves with the file chosen there, or null when none was, or when
   * the choice comes back through the module's own `<input type="file">` (`takeFile`).
   */
  choose(module: FileModuleId): Promise<FileInput | null>;
  /**
   * A dropped file as this engine takes it (the window: the file it recorded for that drop, else
   * the page's); null when the file is taken as it is, at once.
   */
  match(file: FileInput): Promise<FileInput> | null;
  /** A file given to the program at its start, and the module it opens in. */
  launched(): Promise<{ module: FileModuleId; file: FileInput } | null>;
  /**
   * Each rejects with the job's failure, or with an `AbortError` when the engine stopped the job
   * on its own (the module goes back as a cancel leaves it).
   */
  encrypt(job: FileJob): Promise<FileResult>;
  decrypt(job: FileJob): Promise<RestoredFile>;
  /** Let go of a file no module took (a later file came first). */
  discard(file: FileInput): void;
  /** Keep a result while no module holds it (a cancelled run gives it back); returns the release. */
  keep(result: FileResult): () => void;
}

/** What the store gives the engine it makes. */
export interface FileHost {
  engine: Engine;
  saveFile: (blob: Blob, suggestedName: string) => Promise<void> | void;
  setTimer: (callback: () => void, ms: number) => void;
  random: () => number;
  /** The hidden chooser of each file module. */
  choosers: Record<FileModuleId, ChooserRef>;
  getState(): WorkspaceState;
  subscribe(listener: () => void): () => void;
}

export type FileEngineMaker = (host: FileHost) => FileEngine;
