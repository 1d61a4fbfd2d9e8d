/** A size as the panels and the log show it: bytes / 1024 with one decimal (0.0 for an empty file). */
export function formatKb(bytes: number): string {
  return (bytes / 1024).toFixed(1);
}
