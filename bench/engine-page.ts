// Page side of the engine benchmark: bundled and injected into the open page by
// engine-webview.ts. Times one operation per call so that the driver can sample the web
// process's memory between calls. Files come from disk through a file input, as users choose them;
// the container stays in memory between encryption and decryption.
import { decryptFile, deriveKey, encryptFile } from '../web/src/engine/index.ts';

const PASSWORD = 'benchmark password 1';

let file: File | null = null;
let container: Blob | null = null;

async function timed(work: () => Promise<unknown>): Promise<number> {
  const start = performance.now();
  await work();
  return performance.now() - start;
}

const bench = {
  /** Milliseconds of each of `count` key derivations, each with a fresh salt. */
  async derive(count: number): Promise<number[]> {
    const times: number[] = [];
    for (let i = 0; i < count; i++) {
      const salt = crypto.getRandomValues(new Uint8Array(16));
      times.push(await timed(() => deriveKey(PASSWORD, salt)));
    }
    return times;
  },
  /** Adds the file input through which the driver chooses the file to seal. */
  addInput(): void {
    const input = document.createElement('input');
    input.type = 'file';
    input.id = 'bench-file';
    document.body.appendChild(input);
  },
  /** Takes the chosen file, as the workspace gets it from the platform's chooser. */
  takeChosen(): number {
    const input = document.getElementById('bench-file') as HTMLInputElement;
    container = null;
    file = input.files![0];
    input.value = '';
    return file.size;
  },
  async encrypt(): Promise<number> {
    const source = file!;
    return timed(async () => {
      container = await encryptFile(source, PASSWORD);
    });
  },
  async decrypt(): Promise<number> {
    const sealed = container!;
    let size = -1;
    const ms = await timed(async () => {
      size = (await decryptFile(sealed, PASSWORD)).fileBlob.size;
    });
    if (size !== file!.size) throw new Error(`restored ${size} bytes of ${file!.size}`);
    return ms;
  },
  release(): void {
    file = null;
    container = null;
  },
};

declare global {
  var helionBench: typeof bench;
}
globalThis.helionBench = bench;
