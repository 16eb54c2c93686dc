// A CSV or TSV text turned into a new sheet: one pass over the text, quoted fields with "" as a quote,
// the delimiter read from the first line, values as the engine reads them.
import type { CellEntry, CellStyle, FormulaLocale, Sheet } from "../../model";
import { blankSheet } from "../../model";
import { defaultCellStyle } from "./commit";
import { formulaOf, readLiteral } from "./literal";
import { rawInSyntax } from "./literal_syntax";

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
 * them); a number with more digits than a double can hold finitely stays text. Below the header a
 * field is read as typed in the file's syntax (a semicolon file's "12,5", a comma file's "1,000",
 * dates, percentages), with the format that typing implies; every raw text is then written in the
 * workbook's syntax `locale`, since each recalculation reads it again there.
 */
export function csvToSheet(
  text: string,
  fileName: string,
  now = Date.now(),
  locale: FormulaLocale = "en",
): { sheet: Sheet; columns: number } {
  const lines = text
    .replace(/\r\n?/g, "\n")
    .split("\n")
    .filter((l) => l.trim() !== "");
  const first = lines[0] ?? "";
  const delimiter = first.includes("\t") ? "\t" : first.includes(";") ? ";" : ",";
  const fileLocale: FormulaLocale = delimiter === ";" ? "tr" : "en";
  const cells: CellEntry[] = [];
  let columns = 0;
  lines.forEach((line, row) => {
    const fields = splitCsvLine(line, delimiter);
    columns = Math.max(columns, fields.length);
    fields.forEach((raw, col) => {
      if (raw === "") return;
      const formula = formulaOf(raw);
      if (formula !== null) {
        cells.push({ row, col, raw, formula, value: { type: "text", v: raw }, style: row === 0 ? { ...HEADER_STYLE } : null });
        return;
      }
      const typed = row > 0 ? readLiteral(raw, fileLocale) : null;
      const value: CellEntry["value"] = typed && typed.value.type !== "empty" ? typed.value : { type: "text", v: raw };
      const style = row === 0 ? { ...HEADER_STYLE } : typed && typed.format !== "" ? { ...defaultCellStyle, formatCode: typed.format } : null;
      const entry: CellEntry = { row, col, raw, formula, value, style };
      cells.push({ ...entry, raw: rawInSyntax(entry, fileLocale, locale) });
    });
  });
  const sheet: Sheet = { ...blankSheet(`csv-${now}`, sheetNameOf(fileName)), cells, freezeRows: lines.length > 1 ? 1 : 0 };
  return { sheet, columns };
}
