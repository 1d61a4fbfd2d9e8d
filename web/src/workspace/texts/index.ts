export { TextEncryptPanel, type TextEncryptPanelProps } from './TextEncryptPanel';
export { TextDecryptPanel, type TextDecryptPanelProps } from './TextDecryptPanel';
