// A CSV or TSV text turned into a new sheet: one pass over the text, quoted fields with "" as a quote,
// the delimiter read from the first line, numbers only where the engine would read them.
import type { CellEntry, CellStyle, Sheet } from "../../model";
import { blankSheet } from "../../model";
import { formulaOf } from "./literal";

const HEADER_STYLE: CellStyle = {
  bold: true,
  italic: false,
  underline: false,
  fontFamily: null,
  fontSizePt: 11,
  textColor: "#ffffff",
  fillColor: "#0e6785",
  hAlign: "left",
  vAlign: "middle",
  wrapText: false,
  borderAll: true,
  formatCode: null,
};

const NUMBER = /^-?\d+(?:[.,]\d+)?$/;

/** Fields of one line; a doubled quote inside quotes is one quote, every field trimmed. */
export function splitCsvLine(line: string, delimiter: string): string[] {
  const fields: string[] = [];
  let field = "";
  let quoted = false;
  for (let i = 0; i < line.length; i++) {
    const ch = line[i];
    if (ch === '"') {
      if (quoted && line[i + 1] === '"') {
        field += '"';
        i++;
      } else quoted = !quoted;
    } else if (ch === delimiter && !quoted) {
      fields.push(field.trim());
      field = "";
    } else field += ch;
  }
  fields.push(field.trim());
  return fields;
}

/** Sheet name from a file name: the last extension dropped, 28 characters at most, "CSV" when empty. */
export function sheetNameOf(fileName: string): string {
  const dot = fileName.lastIndexOf(".");
  const stem = (dot >= 0 ? fileName.slice(0, dot) : fileName).slice(0, 28);
  return stem === "" ? "CSV" : stem;
}

/**
 * The sheet for a CSV text. Fields beginning with "=" become formulas (the round trip evaluates
 * them); a number with more digits than a double can hold finitely stays text.
 */
export function csvToSheet(text: string, fileName: string, now = Date.now()): { sheet: Sheet; columns: number } {
  const lines = text
    .replace(/\r\n?/g, "\n")
    .split("\n")
    .filter((l) => l.trim() !== "");
  const first = lines[0] ?? "";
  const delimiter = first.includes("\t") ? "\t" : first.includes(";") ? ";" : ",";
  const cells: CellEntry[] = [];
  let columns = 0;
  lines.forEach((line, row) => {
    const fields = splitCsvLine(line, delimiter);
    columns = Math.max(columns, fields.length);
    fields.forEach((raw, col) => {
      if (raw === "") return;
      const formula = formulaOf(raw);
      let value: CellEntry["value"] = { type: "text", v: raw };
      if (row > 0 && formula === null && NUMBER.test(raw)) {
        const v = Number(raw.replace(",", "."));
        if (Number.isFinite(v)) value = { type: "number", v };
      }
      cells.push({ row, col, raw, formula, value, style: row === 0 ? { ...HEADER_STYLE } : null });
    });
  });
  const sheet: Sheet = { ...blankSheet(`csv-${now}`, sheetNameOf(fileName)), cells, freezeRows: lines.length > 1 ? 1 : 0 };
  return { sheet, columns };
}
