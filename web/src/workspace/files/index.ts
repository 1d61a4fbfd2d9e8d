export { FileEncryptPanel, type FileEncryptPanelProps } from './FileEncryptPanel';
export { FileDecryptPanel, type FileDecryptPanelProps } from './FileDecryptPanel';
