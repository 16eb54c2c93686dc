// Serial days as spreadsheets show them: serial 1 is 1900-01-01 and serial 60 the 29 February
// 1900 that never was, so every later serial names the same day everywhere.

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

/** The serial of an existing date of the years 1900-9999 (29 February 1900 included). */
export function serialOfDate(y: number, m: number, d: number): number | null {
  if (y < 1900 || y > 9999 || m < 1 || m > 12 || d < 1) return null;
  if (y === 1900 && m === 2 && d === 29) return 60;
  const at = new Date(Date.UTC(2000, m - 1, d));
  at.setUTCFullYear(y);
  if (at.getUTCMonth() !== m - 1 || at.getUTCDate() !== d) return null;
  const serial = Math.round((at.getTime() - EPOCH) / DAY_MS);
  return serial < 61 ? serial - 1 : serial;
}

/** The date of a whole serial from 0 (shown as 1900-01-00) to 2958465 (9999-12-31). */
export function dateOfSerial(serial: number): CivilDay | null {
  if (!(serial >= 0) || serial > LAST_SERIAL) return null;
  const weekday = (serial + 6) % 7;
  if (serial === 0) return { y: 1900, m: 1, d: 0, weekday };
  if (serial === 60) return { y: 1900, m: 2, d: 29, weekday };
  const at = new Date(EPOCH + (serial < 60 ? serial + 1 : serial) * DAY_MS);
  return { y: at.getUTCFullYear(), m: at.getUTCMonth() + 1, d: at.getUTCDate(), weekday };
}
