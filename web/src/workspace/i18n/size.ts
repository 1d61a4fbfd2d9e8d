/** A size as the panels and the log show it: bytes / 1024 with one decimal (0.0 for an empty file). */
export function formatKb(bytes: number): string {
  return (bytes / 1024).toFixed(1);
}

const UNITS = ['KB', 'MB', 'GB', 'TB'] as const;

/** A size for a running job's progress: 1024-based, one decimal, in the largest unit under 1024 (KB at least). */
export function formatSize(bytes: number): string {
  let value = bytes / 1024;
  let unit = 0;
  // Compared as shown, so that 1023.96 KB reads 1.0 MB rather than 1024.0 KB.
  while (Number(value.toFixed(1)) >= 1024 && unit < UNITS.length - 1) {
    value /= 1024;
    unit += 1;
  }
  return `${value.toFixed(1)} ${UNITS[unit]}`;
}
