// The shape of the interface texts. Every text the screen shows lives in a catalogue, one table
// per language; components are handed the table of the current language and never guess it.

export type Language = 'en' | 'es';

/** One table of interface texts per language; every key below exists in both `en` and `es`. */
export interface TextCatalogue {
  // layout and navigation
  secureModules: string;
  encryptText: string;
  decryptText: string;
  encryptFile: string;
  decryptFile: string;
  cryptoAudit: string;
  encryptionStatus: string;
  algorithm: string;
  location: string;
  localW3c: string;
  textEncryptSub: string;
  textDecryptSub: string;
  fileEncryptSub: string;
  fileDecryptSub: string;
  techSub: string;
  interfaceLanguage: string;
  // card header actions
  clearAll: string;
  importTxt: string;
  clear: string;
  reset: string;
  // card and page footers
  footerEncryption: string;
  footerKeyProtection: string;
  decentralizedDatabase: string;
  totalPrivacy: string;
  // text panels
  plaintextLabel: string;
  plaintextPlace: string;
  encryptSuccess: string;
  copyCipher: string;
  downloadTxt: string;
  copiedLabel: string;
  /** Under an armored block whose long lines are shown shortened. */
  blockShortened: string;
  /** Under a restored text shown shortened. */
  textShortened: string;
  ciphertextLabel: string;
  ciphertextPlace: string;
  decryptSuccess: string;
  copyPlain: string;
  characters: string;
  // file panels
  selectFileLabel: string;
  fileEncryptSuccess: string;
  fileEncryptSuccessSub: string;
  downloadContainer: string;
  encryptAnother: string;
  selectHshieldLabel: string;
  fileDecryptSuccess: string;
  fileDecryptSuccessSub: string;
  downloadFile: string;
  decryptAnother: string;
  fileSize: string;
  fileType: string;
  fileBinary: string;
  fileContainer: string;
  removeFile: string;
  encryptDropFirst: string;
  encryptDropSecond: string;
  encryptDropPill: string;
  decryptDropFirst: string;
  decryptDropSecond: string;
  decryptDropPill: string;
  originalSize: string;
  encryptChooser: string;
  decryptChooser: string;
  /** The accessible name of a running job's progress bar, and the word between its sizes. */
  progressLabel: string;
  progressOf: string;
  /** The button that stops a running job of the window's engine. */
  cancelJob: string;
  // status monitor and activity log
  statusMonitor: string;
  consoleTitle: string;
  noLogs: string;
  statusSecure: string;
  statusError: string;
  statusIdle: string;
  hardwareAcceleration: string;
  hardwareAccelerationValue: string;
  memorySandbox: string;
  memorySandboxValue: string;
  clearLog: string;
  logCleared: string;
  // notices of a copy or a save that the platform refused
  copyFailed: string;
  downloadFailed: string;
  // audit page
  techTitle: string;
  specAlgo: string;
  specKdf: string;
  specSandbox: string;
  specSandboxText: string;
  specFormat: string;
  specFormatText: string;
  auditIntro: string;
  auditAlgoLead: string;
  auditAlgoNote: string;
  auditKdfLead: string;
  auditKdfNote: string;
  auditSandboxLead: string;
  auditFormatLead: string;
  auditAdviceHeading: string;
  auditAdviceText: string;
  auditSideHeading: string;
  auditSideText: string;
  auditEmblemTitle: string;
  auditEmblemSub: string;
  // password column and primary actions
  passwordLabel: string;
  passwordPlace: string;
  passwordStrength: string;
  tooWeak: string;
  weak: string;
  medium: string;
  strong: string;
  veryStrong: string;
  encrypting: string;
  btnEncrypt: string;
  decrypting: string;
  btnDecrypt: string;
  showPassword: string;
  hidePassword: string;
  generatePassword: string;
  encryptContent: string;
  encryptingContent: string;
  decryptContent: string;
  verifying: string;
  privacyTitle: string;
  privacyText: string;
}

export type TextKey = keyof TextCatalogue;
