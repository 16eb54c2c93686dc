// Tools on the active column: deduplicate rows, highlight duplicates, text to columns, clean text.
import type { CellEntry, CellValue, Sheet } from "../../model";
import { cellDisplayText, plainNumber } from "../format/display";
import { thresholdNumber } from "../format/conditional";
import { entryAt, handOverIndex, indexOf } from "../ops/cell_index";
import type { CellRange } from "../ops/a1";
import { defaultCellStyle, putEntries } from "../ops/commit";
import { lowerTr, upperTr } from "./collate";
import { filled, refillRows, rowCells } from "./data_range";
import { parseLooseNumber } from "./loose_number";

/** Rows of the range below its first `h` that repeat an earlier row's texts (case-blind) go; the rest close up. */
export function removeDuplicateRows(sheet: Sheet, range: CellRange, h: number): { sheet: Sheet; removed: number } {
  const index = indexOf(sheet);
  const seen = new Set<string>();
  const kept: number[] = [];
  let removed = 0;
  for (let row = range.startRow + h; row <= range.endRow; row++) {
    const cells = [...rowCells(index, row, range).values()].filter(filled);
    if (cells.length === 0) {
      kept.push(row);
      continue;
    }
    const signature = cells
      .sort((a, b) => a.col - b.col)
      .map((e) => `${e.col}:${e.raw.trim().toLowerCase()}`)
      .join("|");
    if (seen.has(signature)) {
      removed++;
      continue;
    }
    seen.add(signature);
    kept.push(row);
  }
  if (removed === 0) return { sheet, removed: 0 };
  return { sheet: refillRows(sheet, range, range.startRow + h, kept), removed };
}

export function highlightDuplicates(sheet: Sheet, col: number): { sheet: Sheet; duplicateCount: number } {
  const h = sheet.freezeRows ?? 0;
  const key = (e: CellEntry) => cellDisplayText(e).trim().toLowerCase();
  const counts = new Map<string, number>();
  const column: { e: CellEntry; k: string }[] = [];
  for (const [row, cells] of indexOf(sheet)) {
    const e = cells.get(col);
    if (e === undefined || row < h) continue;
    const k = key(e);
    if (k === "") continue;
    column.push({ e, k });
    counts.set(k, (counts.get(k) ?? 0) + 1);
  }
  const marked = new Map<CellEntry, CellEntry>();
  for (const { e, k } of column) {
    if ((counts.get(k) ?? 0) < 2) continue;
    marked.set(e, { ...e, style: { ...(e.style ?? defaultCellStyle), fillColor: "#ffe4e6", textColor: "#9f1239", bold: true } });
  }
  if (marked.size === 0) return { sheet, duplicateCount: 0 };
  // Each marked entry keeps its place in the list.
  const cells = sheet.cells.map((e) => marked.get(e) ?? e);
  handOverIndex(sheet.cells, cells, [...marked.values()].map((e) => ({ row: e.row, col: e.col, entry: e })));
  return { sheet: { ...sheet, cells }, duplicateCount: marked.size };
}

const SPLITTERS = [";", ",", "|", "\t"];

function partValue(part: string): CellValue {
  if (part === "") return { type: "empty" };
  const n = thresholdNumber(part.replace(",", "."));
  // A part too long for a finite number stays text.
  return Number.isFinite(n) ? { type: "number", v: n } : { type: "text", v: part };
}

export function splitColumnText(sheet: Sheet, col: number): { sheet: Sheet; splitRows: number } {
  const out: CellEntry[] = [];
  let splitRows = 0;
  for (const e of sheet.cells) {
    if (e.col !== col || e.formula != null || e.value.type !== "text") continue;
    const text = e.value.v;
    const sep = SPLITTERS.find((s) => text.includes(s));
    if (sep === undefined) continue;
    const parts = text.split(sep).map((p) => p.trim());
    if (parts.length < 2) continue;
    splitRows++;
    parts.forEach((part, k) => {
      const style = k === 0 ? e.style : (entryAt(sheet, e.row, col + k)?.style ?? null);
      const value = partValue(part);
      // A decimal comma would not read back as this number: the raw text is the number's own.
      const raw = value.type === "number" ? plainNumber(value.v) : part;
      out.push({ row: e.row, col: col + k, raw, formula: null, value, style });
    });
  }
  return { sheet: putEntries(sheet, out), splitRows };
}

export type CleanMode = "trim" | "upper" | "lower" | "title" | "toNumber";

const collapse = (s: string) => s.trim().replace(/\s+/g, " ");

function cleaned(raw: string, mode: Exclude<CleanMode, "toNumber">): string {
  switch (mode) {
    case "trim":
      return collapse(raw);
    case "upper":
      return upperTr(raw);
    case "lower":
      return lowerTr(raw);
    case "title":
      return collapse(raw)
        .split(" ")
        .map((w) => {
          const [first = "", ...rest] = Array.from(w);
          return upperTr(first) + lowerTr(rest.join(""));
        })
        .join(" ");
  }
}

export function cleanColumnText(sheet: Sheet, col: number, mode: CleanMode): { sheet: Sheet; changedCount: number } {
  const h = sheet.freezeRows ?? 0;
  const out: CellEntry[] = [];
  for (const e of sheet.cells) {
    if (e.col !== col || e.row < h || e.formula != null) continue;
    if (e.value.type === "number" || e.value.type === "bool") continue;
    if (e.value.type !== "text" && e.raw.trim() === "") continue;
    if (mode === "toNumber") {
      const n = parseLooseNumber(e.raw);
      if (n !== null) out.push({ ...e, raw: plainNumber(n), value: { type: "number", v: n } });
      continue;
    }
    const next = cleaned(e.raw, mode);
    if (next !== e.raw) out.push({ ...e, raw: next, value: { type: "text", v: next } });
  }
  return { sheet: putEntries(sheet, out), changedCount: out.length };
}
