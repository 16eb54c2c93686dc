// Paste special: a copied block written by mode (all, values, formulas, formats) and operation.
import type { CellEntry, CellStyle, Sheet } from "../../model";
import { plainNumber } from "../format/display";
import type { CellRange } from "../ops/a1";
import { entryAt } from "../ops/cell_index";
import { putEntries } from "../ops/commit";
import { shiftFormula } from "../ops/refs";

export interface PasteSpecialOptions {
  mode: "all" | "values" | "formulas" | "formats";
  op: "none" | "add" | "sub" | "mul" | "div";
  skipBlanks: boolean;
  transpose: boolean;
}

export function numericValueOf(e: CellEntry | null | undefined): number | null {
  if (!e) return null;
  if (e.value.type === "number" && Number.isFinite(e.value.v)) return e.value.v;
  const t = e.raw.trim();
  if (t === "") return null;
  const n = Number(t.replace(",", "."));
  return Number.isFinite(n) ? n : null;
}

const copyStyle = (s: CellStyle | null | undefined) => (s ? { ...s } : null);

export function pasteSpecial(sheet: Sheet, sourceCells: readonly CellEntry[], source: CellRange, sel: CellRange, o: PasteSpecialOptions): { sheet: Sheet; changedCount: number } {
  const R = source.endRow - source.startRow + 1;
  const C = source.endCol - source.startCol + 1;
  const selRows = sel.endRow - sel.startRow + 1;
  const selCols = sel.endCol - sel.startCol + 1;
  const broadcast = o.op !== "none" && R === 1 && C === 1 && selRows * selCols > 1;
  const rows = broadcast ? selRows : o.transpose ? C : R;
  const cols = broadcast ? selCols : o.transpose ? R : C;
  const byPos = new Map<string, CellEntry>();
  for (const e of sourceCells) byPos.set(`${e.row}:${e.col}`, e);
  const out: CellEntry[] = [];
  for (let i = 0; i < rows; i++) {
    for (let j = 0; j < cols; j++) {
      const [sr, sc] = broadcast ? [source.startRow, source.startCol] : o.transpose ? [source.startRow + j, source.startCol + i] : [source.startRow + i, source.startCol + j];
      const src = byPos.get(`${sr}:${sc}`);
      const blank = !src || (src.raw.trim() === "" && src.value.type === "empty");
      if (o.skipBlanks && blank) continue;
      const row = sel.startRow + i;
      const col = sel.startCol + j;
      const E = entryAt(sheet, row, col);
      if (o.mode === "formats") {
        if (!src?.style) continue;
        out.push(E ? { ...E, style: copyStyle(src.style) } : { row, col, raw: "", formula: null, value: { type: "empty" }, style: copyStyle(src.style) });
        continue;
      }
      if (o.op !== "none") {
        const x = numericValueOf(src);
        if (x === null) continue;
        const y = numericValueOf(E) ?? 0;
        if (o.op === "div" && Math.abs(x) < 1e-12) continue;
        const result = o.op === "add" ? y + x : o.op === "sub" ? y - x : o.op === "mul" ? y * x : y / x;
        if (!Number.isFinite(result)) continue;
        const v = Math.round(result * 1e10) / 1e10;
        const n = Number.isFinite(v) ? v : result;
        const style = E?.style ? E.style : o.mode === "all" ? copyStyle(src?.style) : null;
        out.push({ row, col, raw: plainNumber(n), formula: null, value: { type: "number", v: n }, style });
        continue;
      }
      if (!src) continue;
      const value = { ...src.value } as CellEntry["value"];
      if (o.mode === "values") {
        const raw = src.value.type === "number" ? plainNumber(src.value.v) : src.value.type === "bool" ? (src.value.v ? "TRUE" : "FALSE") : src.value.type === "text" ? src.value.v : src.raw;
        out.push({ row, col, raw, formula: null, value, style: E?.style ?? null });
        continue;
      }
      const formula = src.formula != null ? shiftFormula(src.formula, row - src.row, col - src.col) : null;
      const style = o.mode === "all" ? copyStyle(src.style) : (E?.style ?? null);
      out.push({ row, col, raw: formula ?? src.raw, formula, value, style });
    }
  }
  return { sheet: putEntries(sheet, out), changedCount: out.length };
}
