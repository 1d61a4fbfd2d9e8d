import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './theme/fonts';
import './index.css';
import { startMotionBudget } from './theme/motion';
import { WorkspaceRoot } from './workspace/WorkspaceRoot';

startMotionBudget();

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <WorkspaceRoot />
  </StrictMode>,
);
