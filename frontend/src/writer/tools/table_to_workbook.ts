// A text table as a new one-sheet workbook: header row styled, numbers read with their format.
import type { CellEntry, CellStyle, Workbook } from "../../model";
import type { WriterBlock } from "../../model";

type TableBlock = Extract<WriterBlock, { type: "table" }>;

/** A cell text as a number for the sheet and the number format it implies; null for text. */
export function parseSheetNumber(text: string): { value: number; formatCode: string | null } | null {
  let rest = text.trim();
  if (rest === "") return null;
  let formatCode: string | null = null;
  if (rest.endsWith("%")) {
    rest = rest.slice(0, -1).trim();
    formatCode = "0.0%";
  } else {
    for (const [sign, code] of [["₺", "₺#,##0.00"], ["$", "$#,##0.00"], ["€", "€#,##0.00"]] as const) {
      if (rest.startsWith(sign)) {
        rest = rest.slice(sign.length).trim();
        formatCode = code;
        break;
      }
    }
  }
  if (/^-?\d{1,3}(\.\d{3})+(,\d+)?$/.test(rest)) rest = rest.replace(/\./g, "").replace(",", ".");
  else if (/^-?\d+,\d+$/.test(rest)) rest = rest.replace(",", ".");
  else if (/^-?\d{1,3}(,\d{3})+(\.\d+)?$/.test(rest)) rest = rest.replace(/,/g, "");
  if (!/^-?\d+(\.\d+)?$/.test(rest)) return null;
  const value = Number(rest);
  return { value: formatCode === "0.0%" ? value / 100 : value, formatCode };
}

function cellText(blocks: readonly WriterBlock[]): string {
  const pieces: string[] = [];
  for (const b of blocks) {
    let piece = "";
    if (b.type === "paragraph" || b.type === "heading") {
      piece = b.runs.map((r) => (r.type === "text" || r.type === "link" ? r.text : r.type === "lineBreak" ? " " : "")).join("").trim();
    } else if (b.type === "codeBlock") piece = b.code.trim();
    if (piece !== "") pieces.push(piece);
  }
  return pieces.join(" ").trim();
}

const style = (over: Partial<CellStyle>): CellStyle => ({
  bold: false,
  italic: false,
  underline: false,
  fontFamily: null,
  fontSizePt: 11,
  textColor: null,
  fillColor: null,
  hAlign: "left",
  vAlign: "middle",
  wrapText: false,
  borderAll: true,
  formatCode: null,
  ...over,
});

export function tableToWorkbook(table: TableBlock, title: string, language: "tr" | "en", now: Date = new Date()): Workbook {
  const cells: CellEntry[] = [];
  const widths = new Map<number, number>();
  table.rows.forEach((row, r) => {
    const header = row.isHeader || r === 0;
    row.cells.forEach((cell, c) => {
      const text = cellText(cell.blocks);
      widths.set(c, Math.max(widths.get(c) ?? 8, Math.min(36, Array.from(text).length)));
      if (text === "") return;
      if (header) {
        cells.push({ row: r, col: c, raw: text, formula: null, value: { type: "text", v: text }, style: style({ bold: true, textColor: "#ffffff", fillColor: "#0e6785" }) });
        return;
      }
      const number = parseSheetNumber(text);
      if (number !== null) {
        cells.push({
          row: r,
          col: c,
          raw: String(number.value),
          formula: null,
          value: { type: "number", v: number.value },
          style: style({ hAlign: "right", formatCode: number.formatCode }),
        });
      } else cells.push({ row: r, col: c, raw: text, formula: null, value: { type: "text", v: text }, style: style({}) });
    });
  });
  const colWidths: Record<string, number> = {};
  for (const [c, count] of [...widths.entries()].sort((a, b) => a[0] - b[0])) {
    colWidths[String(c)] = Math.min(280, Math.max(92, Math.floor(count * 8.4 + 24 + 0.5)));
  }
  const stamp = now.toISOString();
  return {
    metadata: {
      title: `${title || "Tablo"} (Calc)`,
      author: "Velmora",
      subject: "",
      keywords: "",
      createdAt: stamp,
      modifiedAt: stamp,
      language,
    },
    activeSheet: 0,
    formulaLocale: language,
    sheets: [
      {
        id: `sheet-tbl-${now.getTime()}`,
        name: language === "tr" ? "Tablo Verisi" : "Table Data",
        cells,
        colWidths,
        rowHeights: {},
        merges: [],
        freezeRows: table.rows.length > 1 ? 1 : 0,
        freezeCols: 0,
        conditionalRules: [],
        charts: [],
        comments: {},
        dataValidations: [],
        tabColor: null,
        protected: false,
        hiddenRows: [],
        hiddenCols: [],
      },
    ],
    definedNames: {},
    passthrough: [],
  };
}
