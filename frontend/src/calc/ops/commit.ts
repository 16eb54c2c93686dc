// Cell contents in, new sheet out: the cell-commit contract, clearing and styles. Nothing here
// changes the sheet it is given; a changed sheet gets a new cell list and hands its index over.
import type { CellEntry, CellStyle, FormulaLocale, MergedRange, Sheet, Workbook } from "../../model";
import type { CellRange } from "./a1";
import { entriesAt, entryAt, forEachInRange, handOverIndex } from "./cell_index";
import { buildList, deltaOf, deltaSize, dropEntry, positionKey, sheetWithDelta, sheetWithList, type CellChange } from "./cell_list";
import { impliedFormulaFormat } from "./formula_format";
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
  vAlign: null,
  wrapText: false,
  borderAll: false,
  formatCode: null,
};

/**
 * The style an empty position shows and a new entry there starts from: its row's when the row is
 * styled as a whole, else its column's (the last run over either wins), else none.
 */
export function emptyCellStyle(sheet: Sheet, row: number, col: number): CellStyle | null {
  let found: CellStyle | null = null;
  for (const run of sheet.rowRuns ?? []) {
    if (row >= run.startRow && row <= run.endRow && run.style) found = run.style;
  }
  if (found !== null) return found;
  for (const run of sheet.colRuns ?? []) {
    if (col >= run.startCol && col <= run.endCol && run.style) found = run.style;
  }
  return found;
}

/** Active sheet index, clamped to the sheet list. */
export function activeIndex(workbook: Workbook): number {
  return Math.min(Math.max(0, workbook.activeSheet | 0), Math.max(0, workbook.sheets.length - 1));
}

export function withSheet(workbook: Workbook, index: number, sheet: Sheet): Workbook {
  return { ...workbook, sheets: workbook.sheets.map((s, i) => (i === index ? sheet : s)) };
}

/** Changes past this many since the sheet's list was last built are written out at once. */
const PENDING_LIMIT = 256;

/**
 * The sheet with entries put at or removed from positions: what stood there goes, a new entry goes
 * to the end of the list. A few changes cost nothing in the size of the sheet (the list is built
 * when first read); the index and the figures kept for the old sheet move to the new one.
 */
export function withCellChanges(sheet: Sheet, given: readonly CellChange[]): Sheet {
  if (given.length === 0) return sheet;
  const changes = given.length === 1 ? given : lastPerPosition(given);
  const previous = entriesAt(sheet, changes);
  const delta = deltaOf(sheet);
  changes.forEach(({ row, col, entry }, i) => {
    const key = positionKey(row, col);
    if (!delta.added.delete(key) && previous[i] !== undefined) dropEntry(delta, previous[i]);
    if (entry !== null) delta.added.set(key, entry);
  });
  const next = deltaSize(delta) > PENDING_LIMIT ? sheetWithList(sheet, buildList(delta)) : sheetWithDelta(sheet, delta);
  handOverIndex(sheet, next, changes);
  return next;
}

function lastPerPosition(changes: readonly CellChange[]): CellChange[] {
  const last = new Map<number | string, CellChange>();
  for (const c of changes) {
    const key = positionKey(c.row, c.col);
    last.delete(key);
    last.set(key, c);
  }
  return last.size === changes.length ? changes.slice() : [...last.values()];
}

/**
 * A typed text as the entry at (row, col): a literal carries the value the engine reads from it
 * in the workbook's locale and, in a cell without a number format, the format its text implies
 * ("15%", "₺4,25", "15.01.2025"); a formula committed again unchanged keeps its value until the
 * round trip, a new or changed one starts without one (the engine keeps the value a formula it
 * cannot read holds, which must then be the value of that formula).
 */
export function typedEntry(
  row: number,
  col: number,
  raw: string,
  previous: CellEntry | undefined,
  locale: FormulaLocale,
  inherited: CellStyle | null = null,
): CellEntry {
  const formula = formulaOf(raw);
  // A new entry takes the style its empty position showed.
  let style = previous === undefined ? inherited : previous.style;
  const general = (code: string | null | undefined) => code === null || code === undefined || code === "" || code === "General";
  if (formula !== null) {
    const implied = impliedFormulaFormat(formula, locale);
    if (implied !== "" && general(style?.formatCode)) style = { ...(style ?? defaultCellStyle), formatCode: implied };
    const same = previous !== undefined && formulaOf(previous.raw) === formula;
    // A file's formula committed again unchanged keeps its way of reading; typed anew it spills.
    if (same && previous.intersects === true) return { row, col, raw, formula, value: previous.value, style, intersects: true };
    if (same && previous.dynamicArray === true) return { row, col, raw, formula, value: previous.value, style, dynamicArray: true };
    return { row, col, raw, formula, value: same ? previous.value : { type: "empty" }, style };
  }
  const { value, format } = readLiteral(raw, locale);
  if (format !== "" && general(style?.formatCode)) style = { ...(style ?? defaultCellStyle), formatCode: format };
  return { row, col, raw, formula, value, style };
}

/**
 * The sheet with (row, col) committed to `raw`: an empty text on an unstyled cell removes the entry;
 * otherwise the entry moves to the end of the list with raw as typed.
 */
export function commitCellSheet(sheet: Sheet, row: number, col: number, raw: string, locale: FormulaLocale = "en"): Sheet {
  const [previous] = entriesAt(sheet, [{ row, col }]);
  if (raw === "" && (previous?.style ?? null) === null) {
    return previous === undefined ? sheet : withCellChanges(sheet, [{ row, col, entry: null }]);
  }
  return withCellChanges(sheet, [{ row, col, entry: typedEntry(row, col, raw, previous, locale, emptyCellStyle(sheet, row, col)) }]);
}

/**
 * Whether a change to the range would change part of a legacy array formula's block: a block
 * cell other than its corner typed into (`typing`), or a block the range cuts through. The
 * block's cells hold its results; only its formula or the whole block can change.
 */
export function cutsArrayBlock(sheet: Sheet, range: CellRange, typing = false): boolean {
  return (sheet.arrayFormulas ?? []).some((b: MergedRange) => {
    // A block whose corner no longer holds a formula is no array any more.
    if ((entryAt(sheet, b.startRow, b.startCol)?.formula ?? null) === null) return false;
    const overlaps = b.startRow <= range.endRow && range.startRow <= b.endRow && b.startCol <= range.endCol && range.startCol <= b.endCol;
    if (!overlaps) return false;
    if (typing) return range.startRow !== b.startRow || range.startCol !== b.startCol;
    return b.startRow < range.startRow || b.endRow > range.endRow || b.startCol < range.startCol || b.endCol > range.endCol;
  });
}

/** Writes many entries at once (paste, fill): each replaces what stood at its position. */
export function putEntries(sheet: Sheet, entries: readonly CellEntry[]): Sheet {
  return withCellChanges(
    sheet,
    entries.map((e) => ({ row: e.row, col: e.col, entry: e })),
  );
}

/** Every entry inside the range removed, content and style alike. */
export function clearRange(sheet: Sheet, range: CellRange): Sheet {
  const removed: CellChange[] = [];
  forEachInRange(sheet, range, (e) => removed.push({ row: e.row, col: e.col, entry: null }));
  return withCellChanges(sheet, removed);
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
      const e = entryAt(sheet, r, c);
      if (e !== undefined && seen.has(e)) continue;
      const base = emptyCellStyle(sheet, r, c) ?? defaultCellStyle;
      const added: CellEntry = { row: r, col: c, raw: "", formula: null, value: { type: "empty" }, style: { ...base, ...patch } };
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
