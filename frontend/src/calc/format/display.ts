// The front end's one rule for showing a cell value: the grid, copying, find, filters, sorting and
// statistics all read cells through it.
import type { CellEntry, CellErrorCode, CellValue, FormulaLocale } from "../../model";
import { generalNumber, localGeneral, numberFormatOf, type FormattedText } from "./number_format";

export { generalNumber };
export type { FormattedText };

const ERROR_TEXT: Record<CellErrorCode, string> = {
  div0: "#DIV/0!",
  ref: "#REF!",
  name: "#NAME?",
  value: "#VALUE!",
  na: "#N/A",
  circ: "#CIRC!",
  num: "#NUM!",
  spill: "#SPILL!",
  parse: "#ERROR!",
  null: "#NULL!",
  calc: "#CALC!",
  getting_data: "#GETTING_DATA",
};

export function errorText(code: string): string {
  return (ERROR_TEXT as Record<string, string>)[code] ?? "#ERROR!";
}

/** Length of the first run of 0 and # right after a point; 0 for a code without a point. */
export function countDecimals(code: string): number {
  const m = /\.([0#]+)/.exec(code);
  return m === null ? 0 : m[1].length;
}

export function formatCellValue(value: CellValue, formatCode: string | null, locale: FormulaLocale = "en"): string {
  return formatCell(value, formatCode, locale).text;
}

/** A cell value under its code: the text and the colour of a colour section ("" when none). */
/** `onScreen`: in the locale's decimal and group signs, as the grid shows cells (see NumberFormat.format). */
export function formatCell(value: CellValue, formatCode: string | null, locale: FormulaLocale = "en", onScreen = false): FormattedText {
  switch (value.type) {
    case "empty":
      return { text: "", color: "" };
    case "text": {
      const f = formatCode ? numberFormatOf(formatCode) : null;
      return f === null ? { text: value.v, color: "" } : f.formatText(value.v);
    }
    case "bool":
      return { text: value.v ? "TRUE" : "FALSE", color: "" };
    case "error":
      return { text: errorText(value.code), color: "" };
    case "number": {
      const f = formatCode ? numberFormatOf(formatCode) : null;
      if (f === null) return { text: onScreen ? localGeneral(value.v, locale) : generalNumber(value.v), color: "" };
      return f.format(value.v, locale, onScreen);
    }
  }
}

// Entries keep their identity across replies, so a formatted text is worked out once per entry.
const shown: Record<FormulaLocale, WeakMap<CellEntry, FormattedText>> = { en: new WeakMap(), tr: new WeakMap() };
const PLAIN: FormattedText = { text: "", color: "" };

/** What a cell shows and in which colour of its format (month names, decimal and group signs follow the locale). */
export function cellDisplay(entry: CellEntry | null | undefined, locale: FormulaLocale = "en"): FormattedText {
  if (!entry) return PLAIN;
  const code = entry.style?.formatCode ?? null;
  // Only values under a format code take real work to show.
  if (code === null || code === "") {
    if (entry.value.type === "number") return { text: localGeneral(entry.value.v, locale), color: "" };
    return formatCell(entry.value, null);
  }
  let out = shown[locale].get(entry);
  if (out === undefined) {
    out = formatCell(entry.value, code, locale, true);
    shown[locale].set(entry, out);
  }
  return out;
}

export function cellDisplayText(entry: CellEntry | null | undefined, locale: FormulaLocale = "en"): string {
  return cellDisplay(entry, locale).text;
}

/** Shortest decimal text of a number (no format), as copied values are written. */
export function plainNumber(v: number): string {
  return Object.is(v, -0) ? "0" : String(v);
}
