import { StrictMode } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import './theme/fonts';
import './index.css';
import { startMotionBudget } from './theme/motion';
import { WorkspaceRoot } from './workspace/WorkspaceRoot';

startMotionBudget();

// #root holds the first screen's markup from the build; the first render replaces it. It is
// done at once, while the script runs, so that by the time the document has finished loading
// what is on screen is the live page.
const root = createRoot(document.getElementById('root')!);
flushSync(() =>
  root.render(
    <StrictMode>
      <WorkspaceRoot />
    </StrictMode>,
  ),
);
