// The number format a formula's result implies: a General cell that receives a formula whose
// outer function gives a date or a time shows a date or a time, not a serial number.
import type { FormulaLocale } from "../../model";

type Kind = "date" | "time" | "dateTime";

// English and Turkish names alike: a cell holds its formula as it was typed.
const KINDS: Record<string, Kind> = {
  DATE: "date",
  TARİH: "date",
  TODAY: "date",
  BUGÜN: "date",
  EDATE: "date",
  SERİTARİH: "date",
  EOMONTH: "date",
  SERİAY: "date",
  WORKDAY: "date",
  İŞGÜNÜ: "date",
  "WORKDAY.INTL": "date",
  "İŞGÜNÜ.ULUSL": "date",
  TIME: "time",
  ZAMAN: "time",
  NOW: "dateTime",
  ŞİMDİ: "dateTime",
};

/** The workbook's short date: how a date typed in its syntax is written. */
export function shortDateFormat(locale: FormulaLocale): string {
  return locale === "tr" ? "dd.mm.yyyy" : "m/d/yyyy";
}

// The name of the function whose call is the whole formula, or null.
function outerFunction(formula: string): string | null {
  const m = /^=\s*([\p{L}_][\p{L}\p{N}_.]*)\s*\(/u.exec(formula.trim());
  if (m === null) return null;
  const text = formula.trim();
  let depth = 0;
  let quoted = false;
  for (let i = m[0].length - 1; i < text.length; i++) {
    const c = text[i];
    if (c === '"') quoted = !quoted;
    else if (quoted) continue;
    else if (c === "(") depth++;
    else if (c === ")" && --depth === 0) return text.slice(i + 1).trim() === "" ? m[1] : null;
  }
  return null;
}

/** The format a General cell takes for the formula ("" when none). */
export function impliedFormulaFormat(formula: string, locale: FormulaLocale): string {
  const name = outerFunction(formula);
  if (name === null) return "";
  const kind = KINDS[name.toLocaleUpperCase("tr")] ?? KINDS[name.toUpperCase()];
  if (kind === "date") return shortDateFormat(locale);
  if (kind === "time") return "hh:mm";
  if (kind === "dateTime") return `${shortDateFormat(locale)} hh:mm`;
  return "";
}
