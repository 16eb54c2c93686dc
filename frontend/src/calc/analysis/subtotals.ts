// Subtotal rows after every run of equal group keys and a grand total over the whole block. The
// grand total spans the subtotal rows too: SUBTOTAL skips nested SUBTOTAL results, so nothing counts
// twice. Only cells move; formula texts are kept as they are.
import type { CellEntry, FormulaLocale, Sheet } from "../../model";
import { cellDisplayText } from "../format/display";
import { a1Text } from "../ops/a1";
import { fnName, toolStyle } from "./styles";

export type SubtotalFn = 9 | 1 | 3 | 4 | 5;

export interface SubtotalOptions {
  groupCol: number;
  valCol: number;
  fnCode: SubtotalFn;
  locale: FormulaLocale | string;
}

const LABEL_WORDS: Record<SubtotalFn, [string, string]> = {
  9: ["Total", "Toplam"],
  1: ["Average", "Ortalama"],
  3: ["Count", "Say"],
  4: ["Max", "En Büyük"],
  5: ["Min", "En Küçük"],
};

export const SUBTOTAL_FNS: readonly SubtotalFn[] = [9, 1, 3, 4, 5];

export function isSubtotalCell(e: CellEntry): boolean {
  // Most cells hold no formula: no text is built for them.
  if (!e.raw.includes("=") && !(e.formula?.includes("=") ?? false)) return false;
  const text = `${e.formula ?? ""} ${e.raw}`.toUpperCase();
  return text.includes("=SUBTOTAL(") || text.includes("=ALTTOPLAM(");
}

export function hasSubtotals(sheet: Sheet): boolean {
  return sheet.cells.some(isSubtotalCell);
}

// The entry's own fields written out: on a million cells a spread copy costs many times more.
const atRow = (e: CellEntry, row: number): CellEntry => ({ row, col: e.col, raw: e.raw, formula: e.formula, value: e.value, style: e.style });

/** Every row holding a subtotal cell dropped, the remaining rows closed up from row 0. */
export function removeSubtotals(sheet: Sheet): { sheet: Sheet; removedRows: number } {
  const dropped = new Set<number>();
  for (const e of sheet.cells) if (isSubtotalCell(e)) dropped.add(e.row);
  if (dropped.size === 0) return { sheet, removedRows: 0 };
  const kept = sheet.cells.filter((e) => !dropped.has(e.row));
  const order = [...new Set(kept.map((e) => e.row))].sort((a, b) => a - b);
  const to = new Map(order.map((r, i) => [r, i]));
  const cells = kept.map((e) => {
    const row = to.get(e.row)!;
    return row === e.row ? e : atRow(e, row);
  });
  return { sheet: { ...sheet, cells }, removedRows: dropped.size };
}

export function insertSubtotals(source: Sheet, options: SubtotalOptions): { sheet: Sheet; insertedRows: number } {
  const base = removeSubtotals(source).sheet;
  const byRow = new Map<number, CellEntry[]>();
  for (const e of base.cells) {
    let list = byRow.get(e.row);
    if (list === undefined) byRow.set(e.row, (list = []));
    list.push(e);
  }
  const dataRows = [...byRow.keys()].filter((r) => r > 0).sort((a, b) => a - b);
  if (dataRows.length === 0) return { sheet: base, insertedRows: 0 };

  const { groupCol, valCol, fnCode, locale } = options;
  const tr = locale === "tr";
  const fn = fnName("subtotal", locale);
  const sep = tr ? "; " : ", ";
  const valueFormat = fnCode === 3 ? "#,##0" : "#,##0.00";
  const groupLabel = toolStyle({ bold: true, textColor: "#0e4a63", fillColor: "#eaf5fb", hAlign: "left" });
  const groupValue = toolStyle({ bold: true, textColor: "#0e4a63", fillColor: "#eaf5fb", hAlign: "right", formatCode: valueFormat });
  const grandLabel = toolStyle({ bold: true, textColor: "#0b2545", fillColor: "#d9ecf7", hAlign: "left" });
  const grandValue = toolStyle({ bold: true, textColor: "#0b2545", fillColor: "#d9ecf7", hAlign: "right", formatCode: valueFormat });
  const word = LABEL_WORDS[fnCode][tr ? 1 : 0];

  const out: CellEntry[] = byRow.get(0)?.slice() ?? [];
  let inserted = 0;
  const writeTotal = (at: number, first: number, last: number, label: string, grand: boolean) => {
    const range = `${a1Text(first, valCol)}:${a1Text(last, valCol)}`;
    out.push({ row: at, col: groupCol, raw: label, formula: null, value: { type: "text", v: label }, style: grand ? grandLabel : groupLabel });
    out.push({
      row: at,
      col: valCol,
      raw: `=${fn}(${fnCode}${sep}${range})`,
      formula: `=SUBTOTAL(${fnCode},${range})`,
      value: { type: "empty" },
      style: grand ? grandValue : groupValue,
    });
    inserted++;
  };

  let counter = 1;
  let key: string | null = null;
  let start = 1;
  const close = () => {
    if (key !== null && counter > start) {
      writeTotal(counter, start, counter - 1, `${key === "" ? "—" : key} ${word}`, false);
      counter++;
    }
  };
  const groupCell = (row: number) => byRow.get(row)!.find((e) => e.col === groupCol);
  for (const r of dataRows) {
    const k = cellDisplayText(groupCell(r)).trim();
    if (key !== null && k !== key) {
      close();
      start = counter;
    }
    for (const e of byRow.get(r)!) out.push(e.row === counter ? e : atRow(e, counter));
    counter++;
    key = k;
  }
  close();
  if (counter > 1) writeTotal(counter, 1, counter - 1, tr ? "GENEL ALT TOPLAM" : "GRAND TOTAL", true);
  return { sheet: { ...base, cells: out }, insertedRows: inserted };
}
