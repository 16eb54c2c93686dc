// Cell styles of the cells the analysis tools write: bordered 11 pt cells that differ in weight,
// colours, alignment and number format.
import type { CellHAlign, CellStyle, FormulaLocale } from "../../model";

export function toolStyle(p: { bold: boolean; textColor?: string | null; fillColor?: string | null; hAlign: CellHAlign; formatCode?: string | null }): CellStyle {
  return {
    bold: p.bold,
    italic: false,
    underline: false,
    fontFamily: null,
    fontSizePt: 11,
    textColor: p.textColor ?? null,
    fillColor: p.fillColor ?? null,
    hAlign: p.hAlign,
    vAlign: "middle",
    wrapText: false,
    borderAll: true,
    formatCode: p.formatCode ?? null,
  };
}

export type FunctionWord = "sum" | "average" | "count" | "max" | "min" | "iferror" | "subtotal";

const NAMES: Record<FunctionWord, [string, string]> = {
  sum: ["SUM", "TOPLA"],
  average: ["AVERAGE", "ORTALAMA"],
  count: ["COUNT", "BAĞ_DEĞ_SAY"],
  max: ["MAX", "MAK"],
  min: ["MIN", "MİN"],
  iferror: ["IFERROR", "EĞERHATA"],
  subtotal: ["SUBTOTAL", "ALTTOPLAM"],
};

/** The function's name in the workbook's formula language. */
export function fnName(word: FunctionWord, locale: FormulaLocale | string | undefined): string {
  return NAMES[word][locale === "tr" ? 1 : 0];
}

export const argSeparator = (locale: FormulaLocale | string | undefined) => (locale === "tr" ? ";" : ",");
