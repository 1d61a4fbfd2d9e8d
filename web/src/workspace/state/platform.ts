// Browser implementations of the services the workspace uses. Tests replace them through
// WorkspaceDeps.
import { unreadableFile } from '../../engine';

/** How long an object URL handed to a download stays valid; the save has started long before. */
const REVOKE_AFTER_MS = 60_000;

/**
 * Save bytes through the web view's download: an object URL clicked as `a[download]`. The
 * workspace hands it a name already made safe (`safeFileName`).
 */
export function saveWithAnchor(blob: Blob, suggestedName: string): void {
  const url = URL.createObjectURL(blob);
  const anchor = document.createElement('a');
  anchor.href = url;
  anchor.download = suggestedName;
  anchor.rel = 'noopener';
  anchor.style.display = 'none';
  document.body.appendChild(anchor);
  anchor.click();
  anchor.remove();
  setTimeout(() => URL.revokeObjectURL(url), REVOKE_AFTER_MS);
}

/** Put plain text on the clipboard; the promise rejects when the clipboard refuses it. */
export function writeClipboardText(text: string): Promise<void> {
  const { clipboard } = navigator;
  if (!clipboard) return Promise.reject(new Error('The clipboard is not available.'));
  return clipboard.writeText(text);
}

/** Mark the document with the interface's language, so that screen readers use its rules. */
export function setDocumentLanguage(language: string): void {
  document.documentElement.lang = language;
}

/** The local time of day (hours, minutes, seconds) in the system locale's format. */
export function localTimeOfDay(): string {
  return new Date().toLocaleTimeString();
}

/** Read a chosen file's bytes. */
export function readFileBytes(file: Blob): Promise<ArrayBuffer> {
  if (typeof file.arrayBuffer === 'function') return file.arrayBuffer();
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result as ArrayBuffer);
    reader.onerror = () => reject(reader.error ?? unreadableFile());
    reader.readAsArrayBuffer(file);
  });
}

export function defaultTimer(callback: () => void, ms: number): void {
  // Looked up at call time so that tests that install fake timers later still control it.
  setTimeout(callback, ms);
}
