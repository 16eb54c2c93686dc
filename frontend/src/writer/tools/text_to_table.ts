// Delimited lines (tab, pipe, semicolon or comma) into a table block.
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

/** The table the lines make; null when there is no delimiter or fewer than 2 columns. */
export function textToTable(text: string): Extract<WriterBlock, { type: "table" }> | null {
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
  const cellsOf = (line: string): string[] => {
    let l = line;
    if (delimiter === "|") {
      if (l.startsWith("|")) l = l.slice(1);
      if (l.endsWith("|")) l = l.slice(0, -1);
    }
    return l.split(delimiter).map((c) => c.trim());
  };
  const split = lines.map(cellsOf);
  let columns = 0;
  for (const cells of split) columns = Math.max(columns, cells.length);
  if (columns < 2) return null;
  const withHeader = split.length >= 2;
  const rows: TableRowData[] = split.map((cells, r) => {
    const header = withHeader && r === 0;
    const marks = header ? { ...emptyTextMarks, bold: true } : emptyTextMarks;
    return {
      isHeader: header,
      cells: Array.from({ length: columns }, (_, c) => {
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
    };
  });
  return { type: "table", rows };
}
