// The front end's one rule for showing a cell value. Number formats other than General come later;
// until then every number shows by the General rule.
import type { CellEntry, CellErrorCode, CellValue } from "../../model";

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

export function formatCellValue(value: CellValue, _formatCode: string | null): string {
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
      return generalNumber(value.v);
  }
}

export function cellDisplayText(entry: CellEntry | null | undefined): string {
  if (!entry) return "";
  return formatCellValue(entry.value, entry.style?.formatCode ?? null);
}

/** Shortest decimal text of a number (no format), as copied values are written. */
export function plainNumber(v: number): string {
  return Object.is(v, -0) ? "0" : String(v);
}
