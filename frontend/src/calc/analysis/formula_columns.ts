// Running total, % share and % change: a formula column inserted right of the active column, with
// references elsewhere in the workbook moved by the insertion like any inserted column.
import type { CellEntry, FormulaLocale, Workbook } from "../../model";
import { a1Text, columnLabel } from "../ops/a1";
import { putEntries } from "../ops/commit";
import { restructure } from "../ops/rows_cols";
import { firstDataRow, formulaEntry, numericRows, textEntry } from "./autosum";
import { argSeparator, fnName, toolStyle } from "./styles";

export type FormulaColumnKind = "runningTotal" | "sharePercent" | "pctChange";

export interface FormulaColumnResult {
  workbook: Workbook;
  /** Formulas written. */
  count: number;
  /** The inserted column. */
  col: number;
}

const headerStyle = toolStyle({ bold: true, textColor: "#0f2238", fillColor: "#e0f2fe", hAlign: "right" });
const percentStyle = toolStyle({ bold: false, hAlign: "right", formatCode: "0.0%" });
const firstChangeStyle = toolStyle({ bold: false, textColor: "#64748b", hAlign: "right" });

/**
 * The workbook with the tool's column inserted at `col + 1` of the sheet at `index`; null when the
 * column has too few numeric rows (one, or two for % change).
 */
export function insertFormulaColumn(
  workbook: Workbook,
  index: number,
  col: number,
  kind: FormulaColumnKind,
  header: string,
  locale: FormulaLocale | string,
): FormulaColumnResult | null {
  const source = workbook.sheets[index];
  const rows = numericRows(source, col);
  if (rows.length < (kind === "pctChange" ? 2 : 1)) return null;
  const formatOf = source.cells.find((e) => e.col === col && e.row >= firstDataRow(source) && e.style?.formatCode != null)?.style?.formatCode ?? null;
  const moved = restructure(workbook, index, { axis: "col", at: col + 1, count: 1, kind: "insert" });
  const out = col + 1;
  const entries: CellEntry[] = [textEntry(Math.max(0, firstDataRow(source) - 1), out, header, headerStyle)];
  const letters = columnLabel(col);
  let count = 0;
  rows.forEach((r, i) => {
    const here = a1Text(r, col);
    if (kind === "runningTotal") {
      const text = i === 0 ? `=${here}` : `=${a1Text(rows[i - 1], out)}+${here}`;
      entries.push(formulaEntry(r, out, text, toolStyle({ bold: false, hAlign: "right", formatCode: formatOf })));
      count++;
    } else if (kind === "sharePercent") {
      const range = `$${letters}$${rows[0] + 1}:$${letters}$${rows[rows.length - 1] + 1}`;
      entries.push(formulaEntry(r, out, `=${here}/${fnName("sum", locale)}(${range})`, percentStyle));
      count++;
    } else if (i === 0) {
      entries.push(textEntry(r, out, "—", firstChangeStyle));
    } else {
      const prev = a1Text(rows[i - 1], col);
      entries.push(formulaEntry(r, out, `=${fnName("iferror", locale)}((${here}-${prev})/${prev}${argSeparator(locale)}0)`, percentStyle));
      count++;
    }
  });
  const sheets = moved.sheets.map((s, i) => (i === index ? putEntries(s, entries) : s));
  return { workbook: { ...moved, sheets }, count, col: out };
}
