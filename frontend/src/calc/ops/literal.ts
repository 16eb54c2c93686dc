// How the engine reads a typed literal, so that a committed cell shows that value before the
// reply. The back end reads the same way; one table of cases (libs/velmora-formula/tests/data/
// typed_literals.json) drives the tests of both.
import type { CellValue, FormulaLocale } from "../../model";
import { serialOfDate } from "../format/serial_dates";

/** A typed text's value and the number format it implies ("" when none). */
export interface TypedLiteral {
  value: CellValue;
  format: string;
}

const WHITE = /^[\t\n\v\f\r \u0085\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]+|[\t\n\v\f\r \u0085\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]+$/g;
/** A number as files and tools write it: digits, a point, an exponent. */
export const PLAIN = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;
const MONEY_SIGNS = ["₺", "$", "€", "£"];

interface ReadNumber {
  v: number;
  fraction: boolean;
}

function isDigit(c: string | undefined): boolean {
  return c !== undefined && c >= "0" && c <= "9";
}

// Digits, grouped or not, with an optional fraction and exponent; no sign; the whole text.
function groupedNumber(s: string, decimal: string, group: string | null): ReadNumber | null {
  let plain = "";
  let i = 0;
  let run = 0;
  while (isDigit(s[i])) (plain += s[i++]), run++;
  if (group !== null && run > 0 && s[i] === group) {
    if (run > 3) return null;
    while (s[i] === group) {
      let k = 0;
      i++;
      while (isDigit(s[i])) (plain += s[i++]), k++;
      if (k !== 3) return null;
    }
  }
  let fraction = false;
  if (s[i] === decimal) {
    fraction = true;
    plain += ".";
    i++;
    while (isDigit(s[i])) plain += s[i++];
  }
  if (s[i] === "e" || s[i] === "E") {
    plain += "e";
    i++;
    if (s[i] === "+" || s[i] === "-") plain += s[i++];
    let k = 0;
    while (isDigit(s[i])) (plain += s[i++]), k++;
    if (k === 0) return null;
  }
  if (i !== s.length || !/\d/.test(plain.split("e")[0])) return null;
  const v = Number(plain);
  return Number.isFinite(v) ? { v, fraction } : null;
}

function unsignedNumber(s: string, locale: FormulaLocale): ReadNumber | null {
  if (locale === "tr") return groupedNumber(s, ",", ".") ?? groupedNumber(s, ".", null);
  return groupedNumber(s, ".", ",");
}

function signedNumber(s: string, locale: FormulaLocale): ReadNumber | null {
  let sign = 1;
  if (s.startsWith("-") || s.startsWith("+")) {
    sign = s[0] === "-" ? -1 : 1;
    s = s.slice(1);
  }
  const n = unsignedNumber(s, locale);
  return n === null ? null : { v: n.v * sign, fraction: n.fraction };
}

const trimSpaces = (s: string) => s.replace(/^[ \u00a0]+|[ \u00a0]+$/g, "");

function percent(t: string, locale: FormulaLocale): TypedLiteral | null {
  let inner: string;
  if (t.length > 1 && t.endsWith("%")) inner = t.slice(0, -1);
  else if (t.length > 1 && t.startsWith("%")) inner = t.slice(1);
  else return null;
  const n = signedNumber(trimSpaces(inner), locale);
  return n === null ? null : { value: { type: "number", v: n.v / 100 }, format: n.fraction ? "0.00%" : "0%" };
}

function money(t: string, locale: FormulaLocale): TypedLiteral | null {
  let signText = "";
  if (t.startsWith("-") || t.startsWith("+")) {
    signText = t[0];
    t = t.slice(1);
  }
  for (const sym of MONEY_SIGNS) {
    let number: string;
    let before = false;
    if (t.length > sym.length && t.startsWith(sym)) {
      number = trimSpaces(t.slice(sym.length));
      before = true;
    } else if (t.length > sym.length && t.endsWith(sym)) {
      number = trimSpaces(t.slice(0, t.length - sym.length));
    } else {
      continue;
    }
    // One sign at most: before the symbol or before the digits.
    if (signText !== "" && (number.startsWith("-") || number.startsWith("+"))) return null;
    const n = signedNumber(number, locale);
    if (n === null) return null;
    const v = signText === "-" ? -n.v : n.v;
    const digits = n.fraction ? "#,##0.00" : "#,##0";
    return { value: { type: "number", v }, format: before ? sym + digits : `${digits} ${sym}` };
  }
  return null;
}

const DATE = /^(\d{1,4})([-./])(\d{1,2})\2(\d{1,4})$/;

function date(t: string, locale: FormulaLocale): TypedLiteral | null {
  const m = DATE.exec(t);
  if (m === null) return null;
  const [, a, sep, b, c] = m;
  let y: number, mo: number, d: number, format: string;
  if (sep === "-" && a.length === 4 && c.length <= 2) {
    [y, mo, d, format] = [Number(a), Number(b), Number(c), "yyyy-mm-dd"];
  } else if (a.length <= 2 && c.length === 4 && locale === "tr" && (sep === "." || sep === "/")) {
    [y, mo, d, format] = [Number(c), Number(b), Number(a), sep === "." ? "dd.mm.yyyy" : "dd/mm/yyyy"];
  } else if (a.length <= 2 && c.length === 4 && locale === "en" && sep === "/") {
    [y, mo, d, format] = [Number(c), Number(a), Number(b), "m/d/yyyy"];
  } else {
    return null;
  }
  const serial = serialOfDate(y, mo, d);
  return serial === null ? null : { value: { type: "number", v: serial }, format };
}

/**
 * A text behind a leading apostrophe is that text, whatever it looks like ("'3", "'=A1"). Otherwise
 * reads the text trimmed of white space as a user of the locale means it: "3,5" and "1.234,5" in
 * tr, "1,234.5" in en, a plain point decimal that is no grouping in both; truth values; "15%" and
 * "%15"; ₺ $ € £ before or after the number; dates of 1900-9999 ("2025-01-15", "15.01.2025" in tr,
 * "1/15/2025" in en). Anything else is the text as typed, untrimmed, with no format.
 */
export function readLiteral(raw: string, locale: FormulaLocale): TypedLiteral {
  if (raw.startsWith("'")) return { value: { type: "text", v: raw.slice(1) }, format: "" };
  const t = raw.replace(WHITE, "");
  if (t === "") return { value: { type: "empty" }, format: "" };
  if (/^[a-zA-Z]/.test(t)) {
    const upper = t.replace(/[a-z]/g, (c) => c.toUpperCase());
    if (upper === "TRUE" || upper === "DOĞRU") return { value: { type: "bool", v: true }, format: "" };
    if (upper === "FALSE" || upper === "YANLIŞ") return { value: { type: "bool", v: false }, format: "" };
    return { value: { type: "text", v: raw }, format: "" };
  }
  const n = signedNumber(t, locale);
  if (n !== null) return { value: { type: "number", v: n.v }, format: "" };
  return percent(t, locale) ?? money(t, locale) ?? date(t, locale) ?? { value: { type: "text", v: raw }, format: "" };
}

/**
 * The value a recalculation gives a cell without a formula: a raw text that reads as a plain
 * decimal to the number the cell already holds keeps it (files, tools and the other locale write
 * numbers so); otherwise the typed reading in the workbook's locale.
 */
export function literalCellValue(raw: string, stored: CellValue, locale: FormulaLocale): CellValue {
  const t = raw.replace(WHITE, "");
  if (locale === "tr" && PLAIN.test(t) && stored.type === "number" && Number(t) === stored.v) return stored;
  return readLiteral(raw, locale).value;
}

/** The formula of a raw text: the trimmed text when it begins with "=", else null. */
export function formulaOf(raw: string): string | null {
  const t = raw.trim();
  return t.startsWith("=") ? t : null;
}
