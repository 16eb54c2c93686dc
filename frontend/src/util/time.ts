/** The current time as ISO 8601 UTC text with milliseconds ("2026-01-02T03:04:05.678Z"). */
export function nowIso(now: Date = new Date()): string {
  return now.toISOString();
}
