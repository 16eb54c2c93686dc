// Cell contents in, new sheet out: the cell-commit contract, clearing and styles. Nothing here
// changes the sheet it is given; a changed sheet gets a new cell list and hands its index over.
import type { CellEntry, CellStyle, Sheet, Workbook } from "../../model";
import type { CellRange } from "./a1";
import { entryAt, handOverIndex } from "./cell_index";
import { formulaOf, readLiteral } from "./literal";

export const defaultCellStyle: CellStyle = {
  bold: false,
  italic: false,
  underline: false,
  fontFamily: null,
  fontSizePt: 11,
  textColor: null,
  fillColor: null,
  hAlign: "general",
  vAlign: "middle",
  wrapText: false,
  borderAll: false,
  formatCode: null,
};

/** Active sheet index, clamped to the sheet list. */
export function activeIndex(workbook: Workbook): number {
  return Math.min(Math.max(0, workbook.activeSheet | 0), Math.max(0, workbook.sheets.length - 1));
}

export function withSheet(workbook: Workbook, index: number, sheet: Sheet): Workbook {
  return { ...workbook, sheets: workbook.sheets.map((s, i) => (i === index ? sheet : s)) };
}

/**
 * The sheet with (row, col) committed to `raw`: an empty text on an unstyled cell removes the entry;
 * otherwise the entry moves to the end of the list with raw as typed. A literal carries the value
 * the engine reads from it; a formula keeps its last value until the round trip.
 */
export function commitCellSheet(sheet: Sheet, row: number, col: number, raw: string): Sheet {
  const previous = entryAt(sheet.cells, row, col);
  const rest = previous === undefined ? sheet.cells.slice() : withoutEntry(sheet.cells, previous);
  if (raw === "" && (previous?.style ?? null) === null) {
    if (previous === undefined) return sheet;
    handOverIndex(sheet.cells, rest, [{ row, col, entry: null }]);
    return { ...sheet, cells: rest };
  }
  const formula = formulaOf(raw);
  const entry: CellEntry = {
    row,
    col,
    raw,
    formula,
    value: formula === null ? readLiteral(raw) : (previous?.value ?? { type: "empty" }),
    style: previous?.style ?? null,
  };
  rest.push(entry);
  handOverIndex(sheet.cells, rest, [{ row, col, entry }]);
  return { ...sheet, cells: rest };
}

function withoutEntry(cells: readonly CellEntry[], entry: CellEntry): CellEntry[] {
  const at = cells.lastIndexOf(entry);
  if (at < 0) return cells.slice();
  return cells.slice(0, at).concat(cells.slice(at + 1));
}

/** A number for a position: exact for every row and any column below 2^20. */
function positionKey(row: number, col: number): number | string {
  return col < 1048576 ? row * 1048576 + col : `${row}:${col}`;
}

/** Writes many entries at once (paste, fill): each replaces what stood at its position. */
export function putEntries(sheet: Sheet, entries: readonly CellEntry[]): Sheet {
  if (entries.length === 0) return sheet;
  const placed = new Map<number | string, CellEntry>();
  for (const e of entries) placed.set(positionKey(e.row, e.col), e);
  const cells: CellEntry[] = [];
  for (const e of sheet.cells) if (!placed.has(positionKey(e.row, e.col))) cells.push(e);
  const changes: { row: number; col: number; entry: CellEntry }[] = [];
  for (const e of placed.values()) {
    cells.push(e);
    changes.push({ row: e.row, col: e.col, entry: e });
  }
  handOverIndex(sheet.cells, cells, changes);
  return { ...sheet, cells };
}

/** Every entry inside the range removed, content and style alike. */
export function clearRange(sheet: Sheet, range: CellRange): Sheet {
  const inside = (e: CellEntry) =>
    e.row >= range.startRow && e.row <= range.endRow && e.col >= range.startCol && e.col <= range.endCol;
  const removed = sheet.cells.filter(inside);
  if (removed.length === 0) return sheet;
  const cells = sheet.cells.filter((e) => !inside(e));
  handOverIndex(sheet.cells, cells, removed.map((e) => ({ row: e.row, col: e.col, entry: null })));
  return { ...sheet, cells };
}

/** The patch merged into every cell of the range; new entries for empty positions, row by row. */
export function applyStyleSheet(sheet: Sheet, range: CellRange, patch: Partial<CellStyle>): Sheet {
  const changed: CellEntry[] = [];
  const seen = new Set<CellEntry>();
  const cells = sheet.cells.map((e) => {
    if (e.row < range.startRow || e.row > range.endRow || e.col < range.startCol || e.col > range.endCol) return e;
    const next = { ...e, style: { ...(e.style ?? defaultCellStyle), ...patch } };
    seen.add(e);
    changed.push(next);
    return next;
  });
  for (let r = range.startRow; r <= range.endRow; r++) {
    for (let c = range.startCol; c <= range.endCol; c++) {
      const e = entryAt(sheet.cells, r, c);
      if (e !== undefined && seen.has(e)) continue;
      const added: CellEntry = { row: r, col: c, raw: "", formula: null, value: { type: "empty" }, style: { ...defaultCellStyle, ...patch } };
      cells.push(added);
      changed.push(added);
    }
  }
  handOverIndex(sheet.cells, cells, changed.map((e) => ({ row: e.row, col: e.col, entry: e })));
  return { ...sheet, cells };
}

/** Styles of the range dropped; the entries stay. */
export function clearFormatSheet(sheet: Sheet, range: CellRange): Sheet {
  const changed: CellEntry[] = [];
  const cells = sheet.cells.map((e) => {
    if (e.style === null || e.row < range.startRow || e.row > range.endRow || e.col < range.startCol || e.col > range.endCol) return e;
    const next = { ...e, style: null };
    changed.push(next);
    return next;
  });
  if (changed.length === 0) return sheet;
  handOverIndex(sheet.cells, cells, changed.map((e) => ({ row: e.row, col: e.col, entry: e })));
  return { ...sheet, cells };
}
