import { renderToStaticMarkup } from 'react-dom/server';
import * as pageEngine from './engine';
import { WorkspaceRoot } from './workspace/WorkspaceRoot';

/**
 * The first screen as markup, written into index.html when the page set is built, so that the
 * window's first frame shows the page while the script still loads; the script's first render
 * replaces it. The log's time of day is left blank: the build's clock is not the user's. There
 * is no document here: the language is set on it by the first render.
 */
export function firstScreen(): string {
  return renderToStaticMarkup(
    <WorkspaceRoot
      deps={{ engine: pageEngine, timeOfDay: () => '', setDocumentLanguage: () => {} }}
    />,
  );
}
