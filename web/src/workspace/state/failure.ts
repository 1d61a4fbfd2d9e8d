/**
 * The message of an engine failure: its own message, else the fallback when one is given, else
 * the name of the failure's kind.
 */
export function failureMessage(error: unknown, fallback?: string): string {
  const record =
    typeof error === 'object' && error !== null ? (error as Record<string, unknown>) : null;
  const own = record ? record.message : error;
  const message = typeof own === 'string' ? own : own == null ? '' : String(own);
  if (message !== '') return message;
  if (fallback !== undefined) return fallback;
  const kind = record && typeof record.name === 'string' && record.name !== '' ? record.name : '';
  return kind || 'Error';
}
