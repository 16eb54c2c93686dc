// Tools on the selection: flip sign, round, formulas to values, transpose in place, Markdown.
import type { CellEntry, FormulaLocale, Sheet } from "../../model";
import { cellDisplayText, plainNumber } from "../format/display";
import { inRange, type CellRange } from "../ops/a1";
import { entryAt, figuresOf, handOverIndex } from "../ops/cell_index";
import { putEntries } from "../ops/commit";

function numbersInside(sheet: Sheet, sel: CellRange, next: (v: number) => number): { sheet: Sheet; changedCount: number } {
  const out: CellEntry[] = [];
  for (const e of sheet.cells) {
    if (!inRange(sel, e.row, e.col) || e.formula != null || e.value.type !== "number") continue;
    const v = e.value.v;
    const n = next(v);
    if (n === v || !Number.isFinite(n)) continue;
    out.push({ ...e, raw: plainNumber(n), value: { type: "number", v: n } });
  }
  return { sheet: putEntries(sheet, out), changedCount: out.length };
}

export function flipSign(sheet: Sheet, sel: CellRange): { sheet: Sheet; changedCount: number } {
  return numbersInside(sheet, sel, (v) => (v === 0 ? 0 : -v));
}

export function roundSelection(sheet: Sheet, sel: CellRange, decimals: number): { sheet: Sheet; changedCount: number } {
  const f = 10 ** Math.min(8, Math.max(0, Math.trunc(decimals)));
  return numbersInside(sheet, sel, (v) => Math.round(v * f) / f);
}

export function freezeFormulaValues(sheet: Sheet, sel: CellRange): { sheet: Sheet; frozenCount: number } {
  const out: CellEntry[] = [];
  for (const e of sheet.cells) {
    if (!inRange(sel, e.row, e.col) || e.formula == null) continue;
    const v = e.value;
    const raw = v.type === "number" ? plainNumber(v.v) : v.type === "text" ? v.v : v.type === "bool" ? (v.v ? "TRUE" : "FALSE") : cellDisplayText(e);
    out.push({ ...e, raw, formula: null });
  }
  return { sheet: putEntries(sheet, out), frozenCount: out.length };
}

export function transposeInPlace(sheet: Sheet, sel: CellRange): { sheet: Sheet; nextEndRow: number; nextEndCol: number; movedCount: number } {
  const R = sel.endRow - sel.startRow + 1;
  const C = sel.endCol - sel.startCol + 1;
  const nextEndRow = sel.startRow + C - 1;
  const nextEndCol = sel.startCol + R - 1;
  if (R === 1 && C === 1) return { sheet, nextEndRow: sel.endRow, nextEndCol: sel.endCol, movedCount: 0 };
  const target: CellRange = { startRow: sel.startRow, startCol: sel.startCol, endRow: nextEndRow, endCol: nextEndCol };
  const cells: CellEntry[] = [];
  const moved: CellEntry[] = [];
  const changes: { row: number; col: number; entry: CellEntry | null }[] = [];
  for (const e of sheet.cells) {
    if (inRange(sel, e.row, e.col)) {
      moved.push({ ...e, row: sel.startRow + (e.col - sel.startCol), col: sel.startCol + (e.row - sel.startRow) });
      changes.push({ row: e.row, col: e.col, entry: null });
    } else if (inRange(target, e.row, e.col)) {
      changes.push({ row: e.row, col: e.col, entry: null });
    } else {
      cells.push(e);
    }
  }
  if (moved.length === 0) return { sheet, nextEndRow, nextEndCol, movedCount: 0 };
  for (const e of moved) {
    cells.push(e);
    changes.push({ row: e.row, col: e.col, entry: e });
  }
  handOverIndex(sheet.cells, cells, changes);
  return { sheet: { ...sheet, cells }, nextEndRow, nextEndCol, movedCount: moved.length };
}

export function selectionToMarkdown(sheet: Sheet, sel: CellRange, locale: FormulaLocale = "en"): string {
  let block = sel;
  const f = figuresOf(sheet);
  if (sel.startRow === sel.endRow && sel.startCol === sel.endCol && f.maxRow >= 0) {
    block = { startRow: f.minRow, startCol: f.minCol, endRow: f.maxRow, endCol: f.maxCol };
  }
  const line = (cells: string[]) => `| ${cells.join(" | ")} |`;
  const cols = block.endCol - block.startCol + 1;
  const lines: string[] = [];
  for (let r = block.startRow; r <= block.endRow; r++) {
    const cells: string[] = [];
    for (let c = block.startCol; c <= block.endCol; c++) cells.push(cellDisplayText(entryAt(sheet, r, c), locale).replace(/\|/g, "\\|").replace(/\r\n|\r|\n/g, " ").trim());
    lines.push(line(cells));
    if (r === block.startRow) lines.push(line(Array.from({ length: Math.max(1, cols) }, () => "---")));
  }
  return lines.join("\n");
}

export function autoFitAllColumns(sheet: Sheet): { sheet: Sheet; fittedCount: number } {
  const widths = new Map<number, number>();
  for (const e of sheet.cells) {
    const text = cellDisplayText(e);
    if (text === "") continue;
    const L = Math.max(...text.split(/\r\n|\r|\n/).map((l) => Array.from(l).length));
    const f = (e.style?.fontSizePt ?? 11) / 11;
    const b = e.style?.bold ? 1.08 : 1;
    const w = Math.round(Math.max(76, Math.min(320, L * 7.8 * f * b + 24)));
    if (w > (widths.get(e.col) ?? 0)) widths.set(e.col, w);
  }
  if (widths.size === 0) return { sheet, fittedCount: 0 };
  const colWidths = { ...sheet.colWidths };
  for (const [c, w] of widths) colWidths[String(c)] = w;
  return { sheet: { ...sheet, colWidths }, fittedCount: widths.size };
}
