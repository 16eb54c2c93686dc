// Scenarios: named sets of raw texts for a group of changing cells, written into the sheet on
// "Show" and compared on a summary sheet, each evaluated by the back end on a copy of the workbook.
import { blankSheet, type CellEntry, type CellStyle, type FormulaLocale, type Sheet, type Workbook } from "../../model";
import { cellDisplayText } from "../format/display";
import { a1Text, parseCell, parseRange, type CellPos } from "../ops/a1";
import { entryAt } from "../ops/cell_index";
import { putEntries, withSheet } from "../ops/commit";
import { readLiteral } from "../ops/literal";
import type { Recalculate } from "./goal_seek";
import { toolStyle } from "./styles";

export interface Scenario {
  id: string;
  name: string;
  /** A1 text of a changing cell (upper case) → the raw text to put there, in capture order. */
  values: Readonly<Record<string, string>>;
  createdAt: string;
}

export interface ScenarioResult {
  name: string;
  values: Readonly<Record<string, string>>;
  resultDisplay: string;
  resultNumeric: number | null;
}

export const MAX_CHANGING_CELLS = 24;
const MAX_ROWS = 21;
const MAX_COLS = 11;

/** The changing cells of a text of cells and ranges, each once, at most 24. */
export function parseChangingCells(text: string): string[] {
  const out: string[] = [];
  const seen = new Set<string>();
  for (const piece of text.split(/[,;\s]+/)) {
    const range = parseRange(piece.toUpperCase());
    if (range === null) continue;
    const top = Math.min(range.start.row, range.end.row);
    const left = Math.min(range.start.col, range.end.col);
    const bottom = Math.min(Math.max(range.start.row, range.end.row), top + MAX_ROWS - 1);
    const right = Math.min(Math.max(range.start.col, range.end.col), left + MAX_COLS - 1);
    for (let r = top; r <= bottom; r++) {
      for (let c = left; c <= right; c++) {
        const a1 = a1Text(r, c);
        if (seen.has(a1)) continue;
        seen.add(a1);
        out.push(a1);
        if (out.length === MAX_CHANGING_CELLS) return out;
      }
    }
  }
  return out;
}

export function captureScenarioValues(sheet: Sheet, cells: readonly string[]): Record<string, string> {
  const values: Record<string, string> = {};
  for (const a1 of cells) {
    const pos = parseCell(a1);
    if (pos !== null) values[a1] = entryAt(sheet.cells, pos.row, pos.col)?.raw ?? "";
  }
  return values;
}

const asNumber = (text: string, locale: FormulaLocale): number | null => {
  const v = readLiteral(text.trim(), locale).value;
  return v.type === "number" ? v.v : null;
};

/** The scenario's texts written into the sheet; each cell keeps its style. */
export function applyScenario(sheet: Sheet, scenario: Pick<Scenario, "values">, locale: FormulaLocale = "en"): Sheet {
  const entries: CellEntry[] = [];
  for (const [key, raw] of Object.entries(scenario.values)) {
    const pos = parseCell(key);
    if (pos === null) continue;
    const style = entryAt(sheet.cells, pos.row, pos.col)?.style ?? null;
    const trimmed = raw.trim();
    const base = { row: pos.row, col: pos.col, raw, style };
    if (trimmed.startsWith("=")) entries.push({ ...base, formula: raw, value: { type: "empty" } });
    else {
      const n = asNumber(trimmed, locale);
      const value: CellEntry["value"] = trimmed === "" ? { type: "empty" } : n !== null ? { type: "number", v: n } : { type: "text", v: raw };
      entries.push({ ...base, formula: null, value });
    }
  }
  return putEntries(sheet, entries);
}

/** The result cell as the sheet shows it: its text and its number; "—" and null when it has no entry. */
export function readResult(sheet: Sheet, cell: CellPos): { display: string; numeric: number | null } {
  const e = entryAt(sheet.cells, cell.row, cell.col);
  if (e === undefined) return { display: "—", numeric: null };
  return { display: cellDisplayText(e), numeric: e.value.type === "number" && Number.isFinite(e.value.v) ? e.value.v : null };
}

/** Each scenario applied to a copy of the workbook and recalculated by the back end, one after another. */
export async function evaluateScenarios(
  workbook: Workbook,
  index: number,
  resultCell: CellPos,
  scenarios: readonly Scenario[],
  recalculate: Recalculate,
): Promise<ScenarioResult[]> {
  const results: ScenarioResult[] = [];
  for (const scenario of scenarios) {
    const applied = applyScenario(workbook.sheets[index], scenario, workbook.formulaLocale ?? "en");
    const reply = await recalculate(withSheet(workbook, index, applied));
    const r = readResult(reply.sheets[index] ?? applied, resultCell);
    results.push({ name: scenario.name, values: scenario.values, resultDisplay: r.display, resultNumeric: r.numeric });
  }
  return results;
}

const STYLES = {
  header: (col: number) => toolStyle({ bold: true, textColor: "#FFFFFF", fillColor: "#0E6785", hAlign: col === 0 ? "left" : "right" }),
  cellName: toolStyle({ bold: false, hAlign: "left" }),
  value: toolStyle({ bold: false, hAlign: "right" }),
  resultLabel: toolStyle({ bold: true, fillColor: "#E9F2F9", hAlign: "left" }),
  result: toolStyle({ bold: true, fillColor: "#E9F2F9", hAlign: "right", formatCode: "#,##0.00" }),
};

// The engine reads any raw text beginning with "=" as a formula: a scenario's "=B2+1" would be
// evaluated against the summary sheet's own cells. The apostrophe keeps it a text.
const literalText = (v: string) => (v.trimStart().startsWith("=") ? `'${v}` : v);

const textCell = (row: number, col: number, text: string, style: CellStyle): CellEntry => {
  const v = literalText(text);
  return { row, col, raw: v, formula: null, value: { type: "text", v }, style };
};
const shownCell = (row: number, col: number, raw: string, n: number | null, style: CellStyle): CellEntry =>
  n === null ? textCell(row, col, raw, style) : { row, col, raw, formula: null, value: { type: "number", v: n }, style };

export interface SummaryInput {
  sheet: Sheet;
  resultCell: string;
  current: { display: string; numeric: number | null };
  results: readonly ScenarioResult[];
  locale: FormulaLocale | string;
}

/** The comparison sheet: one row per changing cell of any scenario, then the result row. */
export function scenarioSummarySheet({ sheet, resultCell, current, results, locale }: SummaryInput, now = Date.now()): Sheet {
  const tr = locale === "tr";
  const keys: string[] = [];
  const seen = new Set<string>();
  for (const r of results) for (const k of Object.keys(r.values)) if (!seen.has(k)) keys.push(k), seen.add(k);

  const heads = [tr ? "Hücre / Metrik" : "Cell / Metric", tr ? "Mevcut Değer" : "Current Values", ...results.map((r) => r.name)];
  const cells: CellEntry[] = heads.map((h, c) => textCell(0, c, h, STYLES.header(c)));
  keys.forEach((key, i) => {
    const row = i + 1;
    const pos = parseCell(key);
    const shown = pos === null ? "" : cellDisplayText(entryAt(sheet.cells, pos.row, pos.col));
    cells.push(textCell(row, 0, key, STYLES.cellName), textCell(row, 1, shown, STYLES.value));
    results.forEach((r, s) => {
      const stored = r.values[key] ?? "";
      cells.push(shownCell(row, s + 2, stored, stored.trim() === "" ? null : asNumber(stored, tr ? "tr" : "en"), STYLES.value));
    });
  });
  const last = keys.length + 1;
  cells.push(
    textCell(last, 0, `${tr ? "Hedef Sonuç (" : "Result Cell ("}${resultCell.toUpperCase()})`, STYLES.resultLabel),
    shownCell(last, 1, current.display, current.numeric, STYLES.result),
    ...results.map((r, s) => shownCell(last, s + 2, r.resultDisplay, r.resultNumeric, STYLES.result)),
  );
  const colWidths: Record<string, number> = { 0: 190 };
  for (let c = 1; c < heads.length; c++) colWidths[c] = 136;
  return { ...blankSheet(`scenario-summary-${now}`, tr ? "Senaryo Özeti" : "Scenario Summary"), cells, colWidths, freezeRows: 1, freezeCols: 1, tabColor: null };
}
