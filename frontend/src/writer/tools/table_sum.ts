// The table sum: numbers above the cursor's cell (or, failing that, to its left) added up and
// written into the cell. Cells may carry Turkish or English grouping and a currency sign.
import { TextSelection, type Command } from "prosemirror-state";
import { writerSchema } from "../schema/schema";
import type { TableContext } from "./table_context";

const SIGNS = ["₺", "$", "€", "£"] as const;

export interface SumNumber {
  value: number;
  sign: string | null;
}

/** A cell text as a number for the sum, with its currency sign; null for anything else. */
export function parseSumNumber(text: string): SumNumber | null {
  let rest = text.trim();
  let sign: string | null = null;
  for (const s of SIGNS) {
    if (rest.startsWith(s)) rest = rest.slice(s.length);
    else if (rest.endsWith(s)) rest = rest.slice(0, -s.length);
    else continue;
    sign = s;
    break;
  }
  rest = rest.replace(/\s+/g, "");
  if (rest === "") return null;
  if (/^-?\d{1,3}(\.\d{3})+(,\d+)?$/.test(rest)) rest = rest.replace(/\./g, "").replace(",", ".");
  else if (/^-?\d+,\d+$/.test(rest)) rest = rest.replace(",", ".");
  else if (/^-?\d{1,3}(,\d{3})+(\.\d+)?$/.test(rest)) rest = rest.replace(/,/g, "");
  if (!/^-?\d+(\.\d+)?$/.test(rest)) return null;
  return { value: Number(rest), sign };
}

export interface TableSum {
  total: number;
  count: number;
  sign: string | null;
}

function addUp(texts: readonly string[]): TableSum {
  const sum: TableSum = { total: 0, count: 0, sign: null };
  for (const text of texts) {
    const n = parseSumNumber(text);
    if (n === null) continue;
    sum.total += n.value;
    sum.count += 1;
    if (sum.sign === null) sum.sign = n.sign;
  }
  return sum;
}

/** The numbers above the active cell, or else to its left; null when there are none. */
export function tableSum(grid: readonly (readonly string[])[], row: number, col: number): TableSum | null {
  const above = addUp(grid.slice(0, row).map((cells) => cells[col] ?? ""));
  if (above.count > 0) return above;
  const left = addUp((grid[row] ?? []).slice(0, col));
  return left.count > 0 ? left : null;
}

/** The sum as shown: two decimals unless it is whole, in the interface language's style. */
export function formatSum(sum: Pick<TableSum, "total" | "sign">, language: string): string {
  const locale = language.startsWith("en") ? "en-US" : "tr-TR";
  const whole = Math.abs(sum.total - Math.round(sum.total)) <= 0.000001;
  const text = new Intl.NumberFormat(locale, { minimumFractionDigits: whole ? 0 : 2, maximumFractionDigits: 2 }).format(sum.total);
  return (sum.sign ?? "") + text;
}

/** Replaces the whole content of the context's cell by one paragraph holding the text. */
export function fillCell(ctx: TableContext, text: string): Command {
  return (state, dispatch) => {
    if (dispatch) {
      const from = ctx.cellPos + 1;
      const to = ctx.cellPos + ctx.cell.nodeSize - 1;
      const para = writerSchema.nodes.paragraph.create({ align: "left" }, text === "" ? null : writerSchema.text(text));
      const tr = state.tr.replaceWith(from, to, para);
      // The cursor stays in the cell, after the new text, so a sort that follows reads this column.
      tr.setSelection(TextSelection.create(tr.doc, from + 1 + text.length));
      dispatch(tr.scrollIntoView());
    }
    return true;
  };
}
