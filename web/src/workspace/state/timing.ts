// The workspace's fixed pauses, in milliseconds.

/** Before a text operation calls the engine: the busy look shows even when the answer is instant. */
export const TEXT_PAUSE_MS = 600;
/** Before a file is sealed: a little longer than for texts, as the heavier work it announces. */
export const FILE_ENCRYPT_PAUSE_MS = 800;
/** Before a container is opened: longer still, for the key derivation its start entry names. */
export const FILE_DECRYPT_PAUSE_MS = 850;
/** How long a notice stays; every notice has its own timer, and none is cancelled. */
export const NOTICE_MS = 4000;
/** How long a copy button keeps its copied look; every copy has its own timer. */
export const COPIED_MS = 2000;
/** How long a job of the window's engine runs before its progress and Cancel button show. */
export const PROGRESS_AFTER_MS = 1000;
/**
 * How often a running job's progress is asked for once it shows. Each new figure repaints the two
 * bars and their texts, and with software rendering that CPU is taken from the job's threads on
 * the same cores; once a second keeps the bar live at a small cost (figures: bench/).
 */
export const PROGRESS_POLL_MS = 1000;
