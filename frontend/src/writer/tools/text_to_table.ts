// Delimited lines (tab, pipe, semicolon or comma) into a table block. The lines are read once
// (`delimitedLines`), and the rows can then be made a range at a time, so a long text can be turned
// into a table in slices.
import type { InlineNode, TableRowData, WriterBlock } from "../../model";
import { emptyTextMarks } from "../convert/marks";
import { HEADER_FILL } from "./table_edit";

const DELIMITERS = ["\t", "|", ";", ","] as const;
const SEPARATOR_LINE = /^\|?[ :-]*\|[ |:-]*$/;

function occurrences(line: string, ch: string): number {
  let count = 0;
  for (let i = line.indexOf(ch); i >= 0; i = line.indexOf(ch, i + 1)) count++;
  return count;
}

export interface DelimitedLines {
  lines: string[];
  delimiter: string;
  columns: number;
  /** Whether the first line is a header row (bold, shaded). */
  withHeader: boolean;
}

function cellsOf(line: string, delimiter: string): string[] {
  let l = line;
  if (delimiter === "|") {
    if (l.startsWith("|")) l = l.slice(1);
    if (l.endsWith("|")) l = l.slice(0, -1);
  }
  return l.split(delimiter).map((c) => c.trim());
}

/** How many cells `cellsOf` gives, without making them. */
function cellCount(line: string, delimiter: string): number {
  let count = occurrences(line, delimiter) + 1;
  if (delimiter === "|") {
    const open = line.startsWith("|");
    if (open) count--;
    if ((open ? line.slice(1) : line).endsWith("|")) count--;
  }
  return count;
}

/** The table lines of a text with their delimiter; null when there is no delimiter or fewer than 2 columns. */
export function delimitedLines(text: string): DelimitedLines | null {
  const lines = text
    .split("\n")
    .map((l) => l.trim())
    .filter((l) => l !== "" && !SEPARATOR_LINE.test(l));
  if (lines.length === 0) return null;
  let delimiter: string | null = null;
  let best = 0;
  for (const d of DELIMITERS) {
    let count = 0;
    for (const line of lines) count += occurrences(line, d);
    if (count > best) {
      best = count;
      delimiter = d;
    }
  }
  if (delimiter === null) return null;
  let columns = 0;
  for (const line of lines) columns = Math.max(columns, cellCount(line, delimiter));
  if (columns < 2) return null;
  return { lines, delimiter, columns, withHeader: lines.length >= 2 };
}

/** The rows of lines `from` to `to` (exclusive), every row filled up to the widest line. */
export function tableRows(table: DelimitedLines, from: number, to: number): TableRowData[] {
  const rows: TableRowData[] = [];
  const end = Math.min(to, table.lines.length);
  for (let r = from; r < end; r++) {
    const cells = cellsOf(table.lines[r], table.delimiter);
    const header = table.withHeader && r === 0;
    const marks = header ? { ...emptyTextMarks, bold: true } : emptyTextMarks;
    rows.push({
      isHeader: header,
      cells: Array.from({ length: table.columns }, (_, c) => {
        const value = cells[c] ?? "";
        const runs: InlineNode[] = value === "" ? [] : [{ type: "text", text: value, marks }];
        return {
          colspan: 1,
          rowspan: 1,
          align: "left" as const,
          background: header ? HEADER_FILL : null,
          blocks: [{ type: "paragraph" as const, align: "left" as const, runs }],
        };
      }),
    });
  }
  return rows;
}

/** The table the lines make; null when there is no delimiter or fewer than 2 columns. */
export function textToTable(text: string): Extract<WriterBlock, { type: "table" }> | null {
  const table = delimitedLines(text);
  return table === null ? null : { type: "table", rows: tableRows(table, 0, table.lines.length) };
}
