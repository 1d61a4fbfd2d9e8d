// Public shape of the workspace: its state, the operations that change it, the engine it calls
// and the platform services it uses. Components are drawn from these values only.

// The engine's own value types: one definition serves the engine and the workspace.
import type { ChosenFile, DecryptedFile, PasswordAssessment } from '../../engine/types';
export type { ChosenFile, DecryptedFile, PasswordAssessment };
import type { Language, TextCatalogue } from '../i18n/catalogue';
export type { Language, TextCatalogue, TextKey } from '../i18n/catalogue';

/** The five modules, in navigation order. */
export type ModuleId =
  'text-encrypt' | 'text-decrypt' | 'file-encrypt' | 'file-decrypt' | 'technical';

/** The four modules that have inputs, a password and a primary operation. */
export type WorkingModuleId = Exclude<ModuleId, 'technical'>;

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
  /** `success` for every notice the workspace shows. */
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
  /** Write plain text to the clipboard. Not awaited; failures are ignored. */
  writeClipboard?: (text: string) => Promise<void> | void;
  /** Hand bytes to the platform's save facility under a suggested name. Not awaited. */
  saveFile?: (blob: Blob, suggestedName: string) => void;
  /** One-shot timer. Defaults to the global `setTimeout` looked up at call time (fake timers work). */
  setTimer?: (callback: () => void, ms: number) => void;
  /** The local time of day, hours, minutes and seconds, in the system locale's format. */
  timeOfDay?: () => string;
  /** A random fraction in [0, 1) for log ids. */
  random?: () => number;
  /** Read a chosen `.txt` file as bytes. Defaults to `Blob.arrayBuffer` (or FileReader). */
  readBytes?: (file: Blob) => Promise<ArrayBuffer>;
}

/** A handle to a platform file chooser (`<input type="file">`), attached by the component that draws it. */
export interface ChooserRef {
  current: HTMLInputElement | null;
}

/** Every field the workspace owns. */
export interface WorkspaceState {
  // shared
  activeTab: ModuleId;
  language: Language;
  securityStatus: SecurityStatus;
  statusMessage: string;
  /** Newest first, at most 50, never empty. */
  logs: LogEntry[];
  notice: Notice | null;

  // text-encrypt
  plainTextToEncrypt: string;
  textEncryptPassword: string;
  showTextEncryptPassword: boolean;
  /** The armored block of the last successful encryption; empty means no result. */
  encryptedOutput: string;
  isEncryptingText: boolean;
  isCopiedText: boolean;

  // text-decrypt
  encryptedInputText: string;
  textDecryptPassword: string;
  showTextDecryptPassword: boolean;
  /** The restored plaintext; empty means no result. */
  decryptedOutput: string;
  isDecryptingText: boolean;
  isCopiedDecrypted: boolean;

  // file-encrypt
  fileToEncrypt: ChosenFile | null;
  fileEncryptPassword: string;
  showFileEncryptPassword: boolean;
  isEncryptingFile: boolean;
  /** Container bytes of the last successful encryption; null means no result. */
  encryptedFileBlob: Blob | null;
  /** The chosen file's name followed by ".hshield"; only meaningful while `encryptedFileBlob` is set. */
  encryptedFileName: string;

  // file-decrypt
  fileToDecrypt: ChosenFile | null;
  fileDecryptPassword: string;
  showFileDecryptPassword: boolean;
  isDecryptingFile: boolean;
  decryptedFileResult: DecryptedFile | null;
}

/** Values recomputed from the state on every change. */
export interface WorkspaceDerived {
  /** The catalogue table of `language`. */
  t: TextCatalogue;
  textEncryptAssessment: PasswordAssessment;
  fileEncryptAssessment: PasswordAssessment;
  /** Whether each module's primary button is enabled (not busy, input present, password not empty). */
  canSubmit: Record<WorkingModuleId, boolean>;
}

export type GenerateTarget = 'encrypt-text' | 'encrypt-file';

/** Every operation of the workspace. All are safe to call from event handlers at any time. */
export interface WorkspaceActions {
  setActiveTab(tab: ModuleId): void;
  setLanguage(language: Language): void;

  setPlainTextToEncrypt(text: string): void;
  setEncryptedInputText(text: string): void;

  setTextEncryptPassword(password: string): void;
  setTextDecryptPassword(password: string): void;
  setFileEncryptPassword(password: string): void;
  setFileDecryptPassword(password: string): void;

  toggleShowTextEncryptPassword(): void;
  toggleShowTextDecryptPassword(): void;
  toggleShowFileEncryptPassword(): void;
  toggleShowFileDecryptPassword(): void;

  setFileToEncrypt(file: ChosenFile | null): void;
  setFileToDecrypt(file: ChosenFile | null): void;
  /** Only ever clears the result (panels call it with null when a new file is chosen). */
  setEncryptedFileBlob(value: null): void;
  /** Only ever clears the result (panels call it with null when a new file is chosen). */
  setDecryptedFileResult(value: null): void;

  addLog(type: LogType, message: string): void;
  /** Replace the whole log (the activity log's clear action). */
  setLogs(logs: LogEntry[]): void;
  /**
   * The activity log's clear action: `setLogs` with one entry, id "1", timestamp now, `info`,
   * "Activity log cleared locally." in English or "Registro de actividad limpiado localmente." in Spanish.
   */
  clearLogs(): void;
  showNotice(message: string, type?: string): void;

  /** `restored` is true for the restored plaintext, false for the armored block. */
  copyToClipboard(text: string, restored: boolean): void;
  downloadTextAsFile(text: string): void;
  triggerBlobDownload(blob: Blob, fileName: string): void;
  /** Called with the `.txt` chooser's selection (`input.files`). */
  importCiphertextFile(selection: ArrayLike<ChosenFile> | null | undefined): void;
  autoGeneratePassword(target: GenerateTarget): void;

  /** Main operations: return a promise that settles when the operation has stored its outcome. */
  submitTextEncrypt(): Promise<void>;
  submitTextDecrypt(): Promise<void>;
  submitFileEncrypt(): Promise<void>;
  submitFileDecrypt(): Promise<void>;

  resetTextEncrypt(): void;
  resetTextDecrypt(): void;
  resetFileEncrypt(): void;
  resetFileDecrypt(): void;
}

export interface WorkspaceRefs {
  fileToEncryptRef: ChooserRef;
  fileToDecryptRef: ChooserRef;
  textImportRef: ChooserRef;
}

/** What `useWorkspace(deps)` returns. */
export interface Workspace {
  state: WorkspaceState;
  derived: WorkspaceDerived;
  actions: WorkspaceActions;
  refs: WorkspaceRefs;
}
