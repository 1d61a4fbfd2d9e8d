export { FilePanel, type FilePanelProps } from './FilePanel';
