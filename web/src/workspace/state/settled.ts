/**
 * Make a platform call that may answer at once or later: `done` when it succeeds (at once when it
 * answers at once), `failed` with the reason when it throws or its promise rejects.
 */
export function whenSettled(
  call: () => Promise<void> | void,
  done: () => void,
  failed: (reason: unknown) => void,
): void {
  let pending: Promise<void> | void;
  try {
    pending = call();
  } catch (reason) {
    failed(reason);
    return;
  }
  if (pending && typeof pending.then === 'function') pending.then(done, failed);
  else done();
}
