import type { TextCatalogue } from '../state/types';

export const es: TextCatalogue = {
  secureModules: 'Módulos Seguros',
  encryptText: 'Cifrar Texto',
  decryptText: 'Descifrar Texto',
  encryptFile: 'Cifrar Archivo',
  decryptFile: 'Descifrar Archivo',
  cryptoAudit: 'Auditoría Criptográfica',
  encryptionStatus: 'Estado del Cifrado',
  algorithm: 'Algoritmo',
  location: 'Ubicación',
  localW3c: 'Local (W3C)',
  textEncryptSub: 'Protege tu texto privado, contraseñas o notas usando AES-256-GCM.',
  textDecryptSub: 'Restaura tu texto plano usando la contraseña de protección.',
  fileEncryptSub:
    'Protege cualquier tipo de archivo dentro de un contenedor criptográfico autenticado (.hshield).',
  fileDecryptSub: 'Restaura los archivos originales desde contenedores seguros .hshield.',
  techSub:
    'Logs del motor en tiempo real y especificaciones estructurales del entorno local de conocimiento cero.',

  plaintextLabel: 'Texto plano a Cifrar',
  plaintextPlace: 'Escribe tu mensaje confidencial aquí...',
  encryptSuccess: 'Cifrado de Texto Exitoso',
  copyCipher: 'COPIAR CIFRADO',
  downloadTxt: 'DESCARGAR .TXT',
  copiedLabel: '¡COPIADO!',
  ciphertextLabel: 'Texto cifrado a Descifrar',
  ciphertextPlace: 'Pega el bloque cifrado en Base64 aquí...',
  decryptSuccess: 'Descifrado de Texto Exitoso',
  copyPlain: 'COPIAR TEXTO PLANO',

  selectFileLabel: 'Selecciona un Archivo a Cifrar',
  fileEncryptSuccess: 'Cifrado de Archivo Exitoso',
  fileEncryptSuccessSub:
    'Tu archivo ha sido transformado en un contenedor cifrado altamente protegido:',
  downloadContainer: 'DESCARGAR CONTENEDOR',
  encryptAnother: 'CIFRAR OTRO',
  selectHshieldLabel: 'Selecciona el Archivo Cifrado (.hshield)',
  fileDecryptSuccess: 'Descifrado de Archivo Exitoso',
  fileDecryptSuccessSub: 'Tu archivo original ha sido completamente restaurado:',
  downloadFile: 'DESCARGAR ARCHIVO',
  decryptAnother: 'DESCIFRAR OTRO',

  statusMonitor: 'MONITOR DE ESTADO DE OPERACIÓN',
  consoleTitle: 'Consola de Logs del Motor',
  noLogs: 'No se han generado logs aún.',

  techTitle: 'AUDITORÍA Y ESPECIFICACIONES CRIPTOGRÁFICAS',
  specAlgo: 'Algoritmo y Modo',
  specKdf: 'Función de Derivación de Clave',
  specSandbox: 'Sandbox de Conocimiento Cero',
  specSandboxText:
    'Todas las operaciones se ejecutan localmente mediante la API estándar HTML5 window.crypto.subtle.',
  specFormat: 'Formato del Contenedor de Archivo (.hshield)',
  specFormatText:
    'Cumple con especificaciones estándar: Sal (16 bytes) | IV (12 bytes) | Metadatos Cifrados | Cuerpo Cifrado.',

  passwordLabel: 'Contraseña de Protección',
  passwordPlace: 'Escribe la contraseña...',
  passwordStrength: 'Fuerza de la Contraseña',
  tooWeak: 'Muy débil',
  weak: 'Débil',
  medium: 'Media',
  strong: 'Fuerte',
  veryStrong: 'Muy fuerte',
  encrypting: 'Procesando...',
  btnEncrypt: 'CIFRAR Y DESCARGAR',
  decrypting: 'Procesando...',
  btnDecrypt: 'DESCIFRAR Y DESCARGAR',
};
