// A1 addressing of the editor: labels, texts and the strict readers used by the name box and dialogs.

export interface CellPos {
  row: number;
  col: number;
}

/** Zero-based, inclusive, like a merged range. */
export interface CellRange {
  startRow: number;
  startCol: number;
  endRow: number;
  endCol: number;
}

/** Column label of a zero-based index: 0 → A, 25 → Z, 26 → AA. A negative index gives "". */
export function columnLabel(index: number): string {
  let out = "";
  let n = Math.floor(index);
  if (n < 0 || !Number.isFinite(n)) return "";
  for (;;) {
    out = String.fromCharCode(65 + (n % 26)) + out;
    if (n < 26) return out;
    n = Math.floor(n / 26) - 1;
  }
}

export function a1Text(row: number, col: number): string {
  return `${columnLabel(col)}${row + 1}`;
}

export function cellKey(row: number, col: number): string {
  return `${row}:${col}`;
}

/** Row and column of a "row:col" key; null when the key is not two decimal numbers. */
export function readCellKey(key: string): CellPos | null {
  const m = /^(\d+):(\d+)$/.exec(key);
  return m ? { row: Number(m[1]), col: Number(m[2]) } : null;
}

/** Bijective base 26 of letters, A = 0. */
export function lettersToColumn(letters: string): number {
  let col = 0;
  for (const ch of letters.toUpperCase()) col = col * 26 + (ch.charCodeAt(0) - 64);
  return col - 1;
}

const CELL = /^\$?([A-Za-z]{1,3})\$?([1-9]\d*)$/;

/** A cell written as A1 (optional "$", one to three letters, row without a leading 0); null otherwise. */
export function parseCell(text: string): CellPos | null {
  const m = CELL.exec(text.trim());
  if (!m) return null;
  const row = Number(m[2]) - 1;
  if (!Number.isSafeInteger(row)) return null;
  return { row, col: lettersToColumn(m[1]) };
}

/** Start and end as written; null for an empty text or a side that is no cell. */
export function parseRange(text: string): { start: CellPos; end: CellPos } | null {
  const t = text.trim();
  if (t === "") return null;
  const colon = t.indexOf(":");
  if (colon < 0) {
    const cell = parseCell(t);
    return cell ? { start: cell, end: cell } : null;
  }
  const start = parseCell(t.slice(0, colon));
  const end = parseCell(t.slice(colon + 1));
  return start && end ? { start, end } : null;
}

export function rangeOf(a: CellPos, b: CellPos): CellRange {
  return {
    startRow: Math.min(a.row, b.row),
    startCol: Math.min(a.col, b.col),
    endRow: Math.max(a.row, b.row),
    endCol: Math.max(a.col, b.col),
  };
}

export function inRange(range: CellRange, row: number, col: number): boolean {
  return row >= range.startRow && row <= range.endRow && col >= range.startCol && col <= range.endCol;
}

/** "B2" for one cell, else "B2:D6". */
export function rangeText(range: CellRange): string {
  const first = a1Text(range.startRow, range.startCol);
  if (range.startRow === range.endRow && range.startCol === range.endCol) return first;
  return `${first}:${a1Text(range.endRow, range.endCol)}`;
}

/** The largest sheet the file formats hold: references and pastes beyond it do not exist. */
export const SHEET_ROWS = 1_048_576;
export const SHEET_COLS = 16_384;
