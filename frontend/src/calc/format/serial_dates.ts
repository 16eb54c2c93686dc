// Serial days counted as the engine's date functions count them: serial 0 is 1899-12-30 and 1900
// is a common year, so the grid, a typed date and DATE, YEAR or TEXT agree on every day.

const DAY_MS = 86_400_000;
const EPOCH = Date.UTC(1899, 11, 30);
const LAST_SERIAL = 2_958_465; // 9999-12-31

export interface CivilDay {
  y: number;
  m: number;
  d: number;
  /** 0 Sunday .. 6 Saturday */
  weekday: number;
}

/** The serial of an existing date of the years 1900-9999. */
export function serialOfDate(y: number, m: number, d: number): number | null {
  if (y < 1900 || y > 9999 || m < 1 || m > 12 || d < 1) return null;
  const at = new Date(Date.UTC(2000, m - 1, d));
  at.setUTCFullYear(y);
  if (at.getUTCMonth() !== m - 1 || at.getUTCDate() !== d) return null;
  return Math.round((at.getTime() - EPOCH) / DAY_MS);
}

/** The date of a whole serial from 0 (1899-12-30) to 2958465 (9999-12-31). */
export function dateOfSerial(serial: number): CivilDay | null {
  if (!(serial >= 0) || serial > LAST_SERIAL) return null;
  const at = new Date(EPOCH + serial * DAY_MS);
  return { y: at.getUTCFullYear(), m: at.getUTCMonth() + 1, d: at.getUTCDate(), weekday: at.getUTCDay() };
}
