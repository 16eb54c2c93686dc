// Identifiers of comments and citations: prefix, the time in milliseconds, and a short random tail so
// that two made within one millisecond never share an id (a delete then removes only its own entry).
const DIGITS = "0123456789abcdefghijklmnopqrstuvwxyz";

export function timedId(prefix: string, now: number = Date.now()): string {
  let tail = "";
  for (let i = 0; i < 4; i++) tail += DIGITS[Math.floor(Math.random() * 36)];
  return `${prefix}${now}-${tail}`;
}

/** ISO 8601 UTC with milliseconds and a trailing Z. */
export const isoNow = (now: number = Date.now()): string => new Date(now).toISOString();
