// Text of a selection for the clipboard, and pasted text turned into entries. Both are single passes.
import type { CellEntry, FormulaLocale, Sheet } from "../../model";
import type { CellRange } from "./a1";
import { entryAt } from "./cell_index";
import { cellDisplayText } from "../format/display";
import { emptyCellStyle, typedEntry } from "./commit";
import { numberText } from "./literal_syntax";

function rangeText(sheet: Sheet, range: CellRange, cell: (e: CellEntry | undefined) => string): string {
  const lines: string[] = [];
  for (let r = range.startRow; r <= range.endRow; r++) {
    const fields: string[] = [];
    for (let c = range.startCol; c <= range.endCol; c++) fields.push(cell(entryAt(sheet, r, c)));
    lines.push(fields.join("\t"));
  }
  return lines.join("\n");
}

/**
 * Display texts as the grid shows them in `locale` (1234,5 in Turkish), tab-separated, one line per
 * row: a program of the same language reads them back as the numbers.
 */
export function copyText(sheet: Sheet, range: CellRange, locale: FormulaLocale = "en"): string {
  return rangeText(sheet, range, (e) => cellDisplayText(e, locale));
}

const HTML_ESCAPES: Record<string, string> = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" };

/**
 * The same display texts as an HTML table, beside the text on the clipboard: a text editor pastes
 * it as a table, not as lines of tab-separated text.
 */
export function copyHtml(sheet: Sheet, range: CellRange, locale: FormulaLocale = "en"): string {
  const rows: string[] = [];
  for (let r = range.startRow; r <= range.endRow; r++) {
    let row = "<tr>";
    for (let c = range.startCol; c <= range.endCol; c++) {
      const text = cellDisplayText(entryAt(sheet, r, c), locale).replace(/[&<>"]/g, (ch) => HTML_ESCAPES[ch]);
      row += `<td>${text.replace(/\r?\n/g, "<br>")}</td>`;
    }
    rows.push(`${row}</tr>`);
  }
  return `<table>${rows.join("")}</table>`;
}

/** As copyText, but numbers in their shortest exact digits, without a number format. */
export function valuesText(sheet: Sheet, range: CellRange, locale: FormulaLocale = "en"): string {
  return rangeText(sheet, range, (e) => (e?.value.type === "number" ? numberText(e.value.v, locale) : cellDisplayText(e, locale)));
}

/** Lines of a pasted text: CR LF and CR become LF; a last empty line goes when there are more. */
function pastedLines(text: string): string[] {
  const lines = text.replace(/\r\n?/g, "\n").split("\n");
  if (lines.length > 1 && lines[lines.length - 1] === "") lines.pop();
  return lines;
}

/** Entries for text pasted at (row0, col0): every field, empty ones too, typed as the locale reads it. */
export function pasteEntries(sheet: Sheet, text: string, row0: number, col0: number, locale: FormulaLocale = "en"): CellEntry[] {
  const out: CellEntry[] = [];
  const lines = pastedLines(text);
  for (let i = 0; i < lines.length; i++) {
    const fields = lines[i].split("\t");
    for (let j = 0; j < fields.length; j++) {
      const row = row0 + i;
      const col = col0 + j;
      out.push(typedEntry(row, col, fields[j], entryAt(sheet, row, col), locale, emptyCellStyle(sheet, row, col)));
    }
  }
  return out;
}

/** Rows become columns: line j of the result holds field j of every line. */
export function transposeText(text: string): string {
  let t = text.replace(/\r\n/g, "\n");
  if (t.endsWith("\n")) t = t.slice(0, -1);
  const rows = t.split("\n").map((line) => line.split("\t"));
  const width = rows.reduce((w, r) => Math.max(w, r.length), 0);
  const out: string[] = [];
  for (let j = 0; j < width; j++) out.push(rows.map((r) => r[j] ?? "").join("\t"));
  return out.join("\n");
}
