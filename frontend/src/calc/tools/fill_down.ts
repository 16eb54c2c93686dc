// Fill down and fill right: the selection's first row (or the row above a one-row selection)
// copied into the rest, formulas with their relative references moved.
import type { CellEntry, Sheet } from "../../model";
import type { CellRange } from "../ops/a1";
import { entryAt, handOverIndex } from "../ops/cell_index";
import { shiftFormula } from "../ops/refs";

function copyFrom(source: CellEntry | undefined, row: number, col: number): CellEntry | null {
  if (source === undefined) return null;
  const style = source.style ? { ...source.style } : null;
  if (source.formula != null || source.raw.trim().startsWith("=")) {
    const t = shiftFormula(source.formula ?? source.raw, row - source.row, col - source.col);
    return { row, col, raw: t, formula: t, value: { type: "empty" }, style };
  }
  return { row, col, raw: source.raw, formula: null, value: { ...source.value } as CellEntry["value"], style };
}

function fill(sheet: Sheet, targets: { row: number; col: number; from: [number, number] }[]): Sheet {
  const changes = targets.map((t) => ({ row: t.row, col: t.col, entry: copyFrom(entryAt(sheet, t.from[0], t.from[1]), t.row, t.col) }));
  const hit = new Set(changes.map((c) => `${c.row}:${c.col}`));
  const cells = sheet.cells.filter((e) => !hit.has(`${e.row}:${e.col}`));
  for (const c of changes) if (c.entry !== null) cells.push(c.entry);
  handOverIndex(sheet.cells, cells, changes);
  return { ...sheet, cells };
}

export function fillDown(sheet: Sheet, sel: CellRange): Sheet | null {
  const many = sel.endRow > sel.startRow;
  if (!many && sel.startRow === 0) return null;
  const src = many ? sel.startRow : sel.startRow - 1;
  const targets = [];
  for (let r = many ? sel.startRow + 1 : sel.startRow; r <= sel.endRow; r++)
    for (let c = sel.startCol; c <= sel.endCol; c++) targets.push({ row: r, col: c, from: [src, c] as [number, number] });
  return fill(sheet, targets);
}

export function fillRight(sheet: Sheet, sel: CellRange): Sheet | null {
  const many = sel.endCol > sel.startCol;
  if (!many && sel.startCol === 0) return null;
  const src = many ? sel.startCol : sel.startCol - 1;
  const targets = [];
  for (let r = sel.startRow; r <= sel.endRow; r++)
    for (let c = many ? sel.startCol + 1 : sel.startCol; c <= sel.endCol; c++) targets.push({ row: r, col: c, from: [r, src] as [number, number] });
  return fill(sheet, targets);
}
