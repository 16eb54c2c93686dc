// A cell's typed text written for the other formula syntax. Every recalculation reads a literal's
// raw text again in the workbook's syntax, so a switch must leave raw texts that read to the
// values the cells hold: "1,234.5" means a number in English and a text in Turkish.
import type { CellEntry, CellValue, FormulaLocale, Workbook } from "../../model";
import { plainNumber } from "../format/display";
import { dateOfSerial } from "../format/serial_dates";
import { PLAIN, readLiteral } from "./literal";

const DATE_FORMATS = new Set(["dd.mm.yyyy", "dd/mm/yyyy", "m/d/yyyy"]);
const pad = (n: number) => String(n).padStart(2, "0");

/** A number in its shortest exact digits, as typing reads it back in `locale` ("1,234" in Turkish). */
export function numberText(v: number, locale: FormulaLocale): string {
  const plain = plainNumber(v);
  return locale === "tr" ? plain.replace(".", ",") : plain;
}

function dateText(serial: number, locale: FormulaLocale): string | null {
  if (!Number.isInteger(serial)) return null;
  const day = dateOfSerial(serial);
  if (day === null) return null;
  return locale === "tr" ? `${pad(day.d)}.${pad(day.m)}.${day.y}` : `${day.m}/${day.d}/${day.y}`;
}

function same(a: CellValue, b: CellValue): boolean {
  if (a.type !== b.type) return false;
  return a.type === "empty" || (a as { v: unknown }).v === (b as { v: unknown }).v;
}

// The edit text of a number in the new syntax, in the shape it was typed in (date, percent).
function numberRaw(raw: string, v: number, from: FormulaLocale, to: FormulaLocale): string {
  const typed = readLiteral(raw, from);
  const shape = typed.value.type === "number" && typed.value.v === v ? typed.format : "";
  const candidates: (string | null)[] = [];
  if (shape === "yyyy-mm-dd") candidates.push(raw.trim());
  else if (DATE_FORMATS.has(shape)) candidates.push(dateText(v, to));
  else if (shape.endsWith("%")) candidates.push(`${numberText(Number((v * 100).toPrecision(15)), to)}%`);
  candidates.push(numberText(v, to));
  for (const text of candidates) {
    if (text !== null && same(readLiteral(text, to).value, { type: "number", v })) return text;
  }
  // A number no typed text reads back to in this syntax (none known): the plain text of files.
  return plainNumber(v);
}

/**
 * The text the formula bar and the cell editor offer for an entry in syntax `locale`: a number
 * stored as a file writes it ("1.234") in the syntax's own decimal sign ("1,234"), which the
 * commit reads back to the same number; anything else as typed.
 */
export function editText(entry: CellEntry, locale: FormulaLocale): string {
  const { raw, value } = entry;
  if (locale !== "tr" || value.type !== "number" || (entry.formula ?? null) !== null) return raw;
  const t = raw.trim();
  if (!PLAIN.test(t) || Number(t) !== value.v) return raw;
  return numberRaw(t, value.v, "en", "tr");
}

/**
 * The raw text that gives the entry its value in syntax `to`. Numbers, dates, percentages and
 * truth values are written anew from the value; a text that would read as something else gets
 * the leading apostrophe; formulas, errors and texts that read the same keep their raw text.
 */
export function rawInSyntax(entry: CellEntry, from: FormulaLocale, to: FormulaLocale): string {
  const { raw, value } = entry;
  if (raw.trim().startsWith("=") || (entry.formula ?? null) !== null) return raw;
  switch (value.type) {
    case "number":
      return numberRaw(raw, value.v, from, to);
    case "bool":
      return to === "tr" ? (value.v ? "DOĞRU" : "YANLIŞ") : value.v ? "TRUE" : "FALSE";
    case "text":
      if (raw.startsWith("'") || raw !== value.v) return raw;
      return same(readLiteral(raw, to).value, value) ? raw : `'${raw}`;
    default:
      return raw;
  }
}

/** The entries of a list in syntax `to`: the same list when none changes. */
export function cellsInSyntax(cells: readonly CellEntry[], from: FormulaLocale, to: FormulaLocale): readonly CellEntry[] {
  let out: CellEntry[] | null = null;
  cells.forEach((entry, i) => {
    const raw = rawInSyntax(entry, from, to);
    if (raw === entry.raw) return;
    out ??= cells.slice();
    out[i] = { ...entry, raw };
  });
  return out ?? cells;
}

/**
 * The workbook shown in syntax `to`: shown again, never read again. Raw texts change so that the
 * next recalculation reads every cell to the value it holds now.
 */
export function workbookInSyntax(workbook: Workbook, to: FormulaLocale): Workbook {
  const from = workbook.formulaLocale ?? "en";
  if (from === to) return workbook;
  const sheets = workbook.sheets.map((sheet) => {
    const cells = cellsInSyntax(sheet.cells, from, to);
    return cells === sheet.cells ? sheet : { ...sheet, cells: cells as CellEntry[] };
  });
  return { ...workbook, formulaLocale: to, sheets };
}
