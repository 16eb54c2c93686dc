// Notes of a sheet, keyed "row:col".
import type { Sheet } from "../../model";

/** The sheet with the note at (row, col) set to the trimmed text, or removed when that is empty. */
export function withNote(sheet: Sheet, row: number, col: number, text: string): Sheet {
  const comments = { ...(sheet.comments ?? {}) };
  const key = `${row}:${col}`;
  const value = text.trim();
  if (value === "") delete comments[key];
  else comments[key] = value;
  // A note taken away takes its author along; one written anew is the user's.
  if (sheet.commentAuthors?.[key] !== undefined && (value === "" || sheet.comments?.[key] === undefined)) {
    const commentAuthors = { ...sheet.commentAuthors };
    delete commentAuthors[key];
    return { ...sheet, comments, commentAuthors };
  }
  return { ...sheet, comments };
}
