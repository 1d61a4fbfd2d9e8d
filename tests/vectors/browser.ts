// Entry of the vector bundle that the end-to-end suite injects into a page (the real program's
// web view, or Chromium): runs every golden vector against the page's engine on that platform.
import * as engine from '../../web/src/engine/index.ts';
import { metadataJson } from '../../web/src/engine/metadata.ts';
import { runAllVectors } from './runner.ts';

declare global {
  var helionVectors: () => ReturnType<typeof runAllVectors>;
}

globalThis.helionVectors = () => runAllVectors({ ...engine, metadataJson });
