// Find and replace over a sheet's cells. The query is always literal text: no pattern syntax, so
// no query can make a search slow or a replacement expand "$&".
import type { CellEntry, FormulaLocale, Sheet } from "../../model";
import { cellDisplayText } from "../format/display";
import { putEntries } from "../ops/commit";
import { formulaOf, readLiteral } from "../ops/literal";

export interface FindOptions {
  matchCase: boolean;
  wholeCell: boolean;
  inFormulas: boolean;
}

/** Cells whose entry or shown text (in `locale`'s signs, as the grid shows it) holds the query. */
export function findMatches(sheet: Sheet, query: string, opts: FindOptions, locale: FormulaLocale = "en"): { row: number; col: number }[] {
  const q = query.trim();
  if (q === "") return [];
  const form = (s: string) => (opts.matchCase ? s : s.toLowerCase());
  const fq = form(q);
  const matches = (s: string) => (opts.wholeCell ? form(s).trim() === fq : form(s).includes(fq));
  const out: { row: number; col: number }[] = [];
  for (const e of sheet.cells) {
    // A text shown as typed needs one comparison.
    const shownAsTyped = e.value.type === "text" && e.value.v === e.raw;
    const hit = opts.inFormulas ? e.formula != null && matches(e.formula) : matches(e.raw) || (!shownAsTyped && matches(cellDisplayText(e, locale)));
    if (hit) out.push({ row: e.row, col: e.col });
  }
  return out.sort((a, b) => a.row - b.row || a.col - b.col);
}

/** Every occurrence of `q` in `text` replaced, letter case ignored unless asked. */
export function replaceLiteral(text: string, q: string, replacement: string, matchCase: boolean): string | null {
  if (matchCase) return text.includes(q) ? text.split(q).join(replacement) : null;
  // Lower-case one code point at a time and remember where each came from, so that matches found
  // in the lower-case text map back even where lower-casing changes a length.
  let lowered = "";
  const origin: number[] = [];
  let i = 0;
  for (const ch of text) {
    const low = ch.toLowerCase();
    for (let k = 0; k < low.length; k++) origin.push(i);
    lowered += low;
    i += ch.length;
  }
  origin.push(text.length);
  const lq = q.toLowerCase();
  let out = "";
  let from = 0;
  let copied = 0;
  let found = false;
  for (;;) {
    const at = lowered.indexOf(lq, from);
    if (at < 0) break;
    found = true;
    out += text.slice(copied, origin[at]) + replacement;
    copied = origin[at + lq.length];
    from = at + lq.length;
  }
  return found ? out + text.slice(copied) : null;
}

export function replaceAllInSheet(sheet: Sheet, query: string, replacement: string, opts: FindOptions, locale: FormulaLocale = "en"): { sheet: Sheet; count: number } {
  const q = query.trim();
  if (q === "") return { sheet, count: 0 };
  const changed: CellEntry[] = [];
  for (const e of sheet.cells) {
    if (opts.inFormulas && e.formula == null) continue;
    let raw: string | null;
    if (opts.wholeCell) {
      const a = e.raw.trim();
      raw = (opts.matchCase ? a === q : a.toLowerCase() === q.toLowerCase()) ? replacement : null;
    } else {
      raw = replaceLiteral(e.raw, q, replacement, opts.matchCase);
    }
    if (raw === null) continue;
    const formula = formulaOf(raw);
    changed.push({ ...e, raw, formula, value: formula === null ? readLiteral(raw, locale).value : e.value });
  }
  return { sheet: putEntries(sheet, changed), count: changed.length };
}
