// The front end's one rule for showing a cell value: the grid, copying, find, filters, sorting and
// statistics all read cells through it.
import type { CellEntry, CellErrorCode, CellValue } from "../../model";
import { formatDateSerial, isDateCode } from "./date_code";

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
};

export function errorText(code: string): string {
  return (ERROR_TEXT as Record<string, string>)[code] ?? "#ERROR!";
}

/** General: integers plainly, else at most four decimals in the shortest form that reads back. */
export function generalNumber(v: number): string {
  if (!Number.isFinite(v)) return v > 0 ? "Infinity" : v < 0 ? "-Infinity" : "NaN";
  const r = Math.round(v);
  if (Math.abs(v - r) < 1e-10 && Math.abs(v) < 1e15) return r === 0 ? "0" : String(r);
  const rounded = Math.round(v * 1e4) / 1e4;
  if (!Number.isFinite(rounded) || Math.abs(v) >= 1e15) return String(v);
  return Object.is(rounded, -0) ? "0" : String(rounded);
}

export type FormatFamily = "general" | "scientific" | "time" | "date" | "percent" | "lira" | "dollar" | "euro" | "grouped";

const TIME_CODE = /^h{1,2}:m{1,2}(:s{1,2})?$/i;

export function formatFamily(code: string | null | undefined): FormatFamily {
  if (code === null || code === undefined || code === "" || code === "General") return "general";
  if (code.toLowerCase().includes("e+")) return "scientific";
  if (TIME_CODE.test(code.trim())) return "time";
  if (isDateCode(code)) return "date";
  if (code.includes("%")) return "percent";
  if (code.includes("₺")) return "lira";
  if (code.includes("$")) return "dollar";
  if (code.includes("€")) return "euro";
  return "grouped";
}

/** Length of the first run of 0 and # right after a point; 0 for a code without a point. */
export function countDecimals(code: string): number {
  const m = /\.([0#]+)/.exec(code);
  return m === null ? 0 : m[1].length;
}

// Formatters are costly to make: one per locale and decimal count, made on first use.
const formatters = new Map<string, Intl.NumberFormat>();
const MAX_DECIMALS = 20;

function grouped(locale: "tr-TR" | "de-DE" | "en-US", v: number, d: number): string {
  const digits = Math.min(MAX_DECIMALS, d);
  const key = `${locale}:${digits}`;
  let f = formatters.get(key);
  if (f === undefined) {
    const options: Intl.NumberFormatOptions = { minimumFractionDigits: digits, maximumFractionDigits: digits, useGrouping: true };
    // A value that rounds to zero shows no minus sign.
    (options as { signDisplay?: string }).signDisplay = "negative";
    try {
      f = new Intl.NumberFormat(locale, options);
    } catch {
      f = new Intl.NumberFormat(locale, { minimumFractionDigits: digits, maximumFractionDigits: digits });
    }
    formatters.set(key, f);
  }
  return f.format(v);
}

const two = (n: number) => String(n).padStart(2, "0");

export function formatCellValue(value: CellValue, formatCode: string | null): string {
  switch (value.type) {
    case "empty":
      return "";
    case "text":
      return value.v;
    case "bool":
      return value.v ? "TRUE" : "FALSE";
    case "error":
      return errorText(value.code);
    case "number":
      return formatNumber(value.v, formatCode);
  }
}

function formatNumber(v: number, code: string | null): string {
  const family = formatFamily(code);
  if (family === "general" || !Number.isFinite(v)) return generalNumber(v);
  const c = code as string;
  const d = c.includes(".") ? countDecimals(c) : 0;
  switch (family) {
    case "scientific":
      return v.toExponential(Math.min(MAX_DECIMALS, c.includes(".") ? d : 2)).replace("e", "E");
    case "time": {
      const f = ((v % 1) + 1) % 1;
      const s = Math.round(f * 86400) % 86400;
      const hm = `${two(Math.floor(s / 3600))}:${two(Math.floor(s / 60) % 60)}`;
      return /s/i.test(c) ? `${hm}:${two(s % 60)}` : hm;
    }
    case "date":
      return formatDateSerial(v, c) ?? grouped("en-US", v, 0);
    case "percent": {
      const text = (v * 100).toFixed(Math.min(MAX_DECIMALS, d));
      return `${/^-0(\.0*)?$/.test(text) ? text.slice(1) : text}%`;
    }
    case "lira":
      return `₺${grouped("tr-TR", v, d)}`;
    case "dollar":
      return `$${grouped("en-US", v, d)}`;
    case "euro":
      return `€${grouped("de-DE", v, d)}`;
    default:
      return grouped("en-US", v, d);
  }
}

// Entries keep their identity across replies, so a formatted text is worked out once per entry.
const shown = new WeakMap<CellEntry, string>();

export function cellDisplayText(entry: CellEntry | null | undefined): string {
  if (!entry) return "";
  // Only numbers under a format code take real work to show; the rest would cost more to
  // remember than to read again.
  const code = entry.style?.formatCode ?? null;
  if (entry.value.type !== "number") return formatCellValue(entry.value, null);
  if (code === null || code === "") return generalNumber(entry.value.v);
  let text = shown.get(entry);
  if (text === undefined) {
    text = formatCellValue(entry.value, code);
    shown.set(entry, text);
  }
  return text;
}

/** Shortest decimal text of a number (no format), as copied values are written. */
export function plainNumber(v: number): string {
  return Object.is(v, -0) ? "0" : String(v);
}
