/** Grade of a password: score 0 to 4 and one line of English advice. */
export interface PasswordAssessment {
  score: number;
  feedback: string;
}

/**
 * A file the user chose or dropped, as the platform gives it (a `File` fits): its name without
 * folders, its size in bytes, its media type (possibly empty), and contents read when the engine
 * runs.
 */
export type ChosenFile = Blob & { readonly name: string };

/** A file restored from a container. */
export interface DecryptedFile {
  /** The restored bytes, with the stored media type as the blob's type. */
  fileBlob: Blob;
  /** The stored name, exactly; a suggested file name only, never a path. */
  fileName: string;
  /** The stored media type, exactly. */
  mimeType: string;
  /**
   * The restored file's size in bytes. Asking the blob instead can wait: WebKit's Blob.size of a
   * blob made in the page waits until all its bytes have reached the network process (about
   * 0.7 s for 256 MiB here).
   */
  size: number;
}
