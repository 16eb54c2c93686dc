// Readable test workbooks: cells by A1 name and raw text, `{ "B2": "=A1*2" }`.
import type { CellEntry, Sheet, Workbook } from "../../model";
import { blankSheet } from "../../model";
import { a1Text, parseCell } from "../ops/a1";
import { formulaOf, readLiteral } from "../ops/literal";

export function entry(a1: string, raw: string): CellEntry {
  const p = parseCell(a1)!;
  const formula = formulaOf(raw);
  return { row: p.row, col: p.col, raw, formula, value: formula ? { type: "empty" } : readLiteral(raw, "en").value, style: null };
}

export function sheet(name: string, cells: Record<string, string> = {}, extra: Partial<Sheet> = {}): Sheet {
  return { ...blankSheet(`id-${name}`, name), cells: Object.entries(cells).map(([a1, raw]) => entry(a1, raw)), ...extra };
}

export function workbook(...sheets: Sheet[]): Workbook {
  return {
    metadata: { title: "", author: "", subject: "", keywords: "", createdAt: null, modifiedAt: null, language: null },
    activeSheet: 0,
    formulaLocale: "en",
    sheets,
    definedNames: {},
    passthrough: [],
  };
}

/** The raw texts of a sheet by A1 name. */
export function raws(s: Sheet): Record<string, string> {
  const out: Record<string, string> = {};
  for (const e of s.cells) out[a1Text(e.row, e.col)] = e.raw;
  return out;
}
