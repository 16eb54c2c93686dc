// Notes of a sheet, keyed "row:col".
import type { Sheet } from "../../model";

/** The sheet with the note at (row, col) set to the trimmed text, or removed when that is empty. */
export function withNote(sheet: Sheet, row: number, col: number, text: string): Sheet {
  const comments = { ...(sheet.comments ?? {}) };
  const key = `${row}:${col}`;
  const value = text.trim();
  if (value === "") delete comments[key];
  else comments[key] = value;
  // A note taken away takes its author and its showing along; one written anew is the user's.
  let out: Sheet = { ...sheet, comments };
  const gone = value === "" || sheet.comments?.[key] === undefined;
  if (sheet.commentAuthors?.[key] !== undefined && gone) {
    const commentAuthors = { ...sheet.commentAuthors };
    delete commentAuthors[key];
    out = { ...out, commentAuthors };
  }
  if (sheet.shownComments?.[key] !== undefined && gone) {
    const shownComments = { ...sheet.shownComments };
    delete shownComments[key];
    out = { ...out, shownComments };
  }
  return out;
}
