// The one reference scanner of the editor: finds the cell references of a formula text, outside
// quoted texts, with their sheet prefix (quoted or not), skipping function names (LOG10() and words
// with letters beyond A-Z (Turkish names). Shifting, structural adjustment, renames and the outlines
// of the active formula all read its output; it is one pass over the text.
import type { CellEntry } from "../../model";
import { columnLabel, lettersToColumn, SHEET_COLS, SHEET_ROWS, type CellRange } from "./a1";

export interface RefPart {
  start: number;
  end: number;
  colAbs: boolean;
  col: number;
  rowAbs: boolean;
  row: number;
}

export interface RefToken {
  /** Start of the whole token, sheet prefix included. */
  start: number;
  end: number;
  /** Sheet name as meant (quotes removed), or null without a prefix. */
  sheet: string | null;
  first: RefPart;
  /** The second corner of a range written "A1:B2". */
  second: RefPart | null;
}

const WORD = /[\p{L}\p{N}_.$]/u;
const CELL = /^(\$?)([A-Za-z]{1,3})(\$?)(\d+)$/;

function cellPart(word: string, start: number): RefPart | null {
  const m = CELL.exec(word);
  if (!m) return null;
  const row = Number(m[4]) - 1;
  if (row < 0 || !Number.isSafeInteger(row)) return null;
  return { start, end: start + word.length, colAbs: m[1] === "$", col: lettersToColumn(m[2]), rowAbs: m[3] === "$", row };
}

function wordEnd(text: string, i: number): number {
  while (i < text.length && WORD.test(text[i])) i++;
  return i;
}

function followedByParen(text: string, i: number): boolean {
  while (i < text.length && (text[i] === " " || text[i] === "\t")) i++;
  return text[i] === "(";
}

/** Every reference of the text in order. */
export function scanRefs(text: string): RefToken[] {
  const out: RefToken[] = [];
  let i = 0;
  while (i < text.length) {
    const ch = text[i];
    if (ch === '"') {
      i++;
      while (i < text.length) {
        if (text[i] === '"') {
          if (text[i + 1] === '"') i += 2;
          else break;
        } else i++;
      }
      i++;
      continue;
    }
    let sheet: string | null = null;
    let tokenStart = i;
    if (ch === "'") {
      let j = i + 1;
      let name = "";
      while (j < text.length) {
        if (text[j] === "'") {
          if (text[j + 1] === "'") {
            name += "'";
            j += 2;
            continue;
          }
          break;
        }
        name += text[j++];
      }
      if (text[j + 1] !== "!") {
        i = j + 1;
        continue;
      }
      sheet = name;
      i = j + 2;
    } else if (WORD.test(ch)) {
      const end = wordEnd(text, i);
      if (text[end] === "!") {
        sheet = text.slice(i, end);
        i = end + 1;
      }
    } else {
      i++;
      continue;
    }
    const end = wordEnd(text, i);
    const word = text.slice(i, end);
    const first = end > i && !followedByParen(text, end) ? cellPart(word, i) : null;
    if (first === null) {
      i = Math.max(end, i + 1);
      continue;
    }
    let second: RefPart | null = null;
    let tokenEnd = end;
    if (text[end] === ":") {
      const end2 = wordEnd(text, end + 1);
      const part = followedByParen(text, end2) ? null : cellPart(text.slice(end + 1, end2), end + 1);
      if (part !== null) {
        second = part;
        tokenEnd = end2;
      }
    }
    out.push({ start: tokenStart, end: tokenEnd, sheet, first, second });
    i = tokenEnd;
    tokenStart = i;
  }
  return out;
}

export function partText(p: { colAbs: boolean; col: number; rowAbs: boolean; row: number }): string {
  return `${p.colAbs ? "$" : ""}${columnLabel(p.col)}${p.rowAbs ? "$" : ""}${p.row + 1}`;
}

function isFormula(text: string): boolean {
  return text.trimStart().startsWith("=");
}

/** Rebuilds the text with each token replaced by what `edit` gives (null keeps it). */
function rewrite(text: string, edit: (token: RefToken) => string | null): string {
  const tokens = scanRefs(text);
  if (tokens.length === 0) return text;
  let out = "";
  let at = 0;
  for (const token of tokens) {
    const replacement = edit(token);
    if (replacement === null) continue;
    out += text.slice(at, token.start) + replacement;
    at = token.end;
  }
  return at === 0 ? text : out + text.slice(at);
}

function prefixText(text: string, token: RefToken): string {
  return text.slice(token.start, token.first.start);
}

/**
 * Relative references moved by (dRow, dCol); non-formulas unchanged. A reference moved off the
 * sheet becomes #REF!: pointing at the edge instead would quietly change what it means.
 */
export function shiftFormula(text: string, dRow: number, dCol: number): string {
  if (!isFormula(text) || (dRow === 0 && dCol === 0)) return text;
  const move = (p: RefPart): RefPart => ({ ...p, row: p.rowAbs ? p.row : p.row + dRow, col: p.colAbs ? p.col : p.col + dCol });
  const onSheet = (p: RefPart) => p.row >= 0 && p.row < SHEET_ROWS && p.col >= 0 && p.col < SHEET_COLS;
  return rewrite(text, (t) => {
    const first = move(t.first);
    const second = t.second ? move(t.second) : null;
    if (!onSheet(first) || (second !== null && !onSheet(second))) return "#REF!";
    return prefixText(text, t) + partText(first) + (second ? `:${partText(second)}` : "");
  });
}

/** An entry moved to another row as a copy moves: its formula's relative references follow it. */
export function movedEntry(e: CellEntry, to: number): CellEntry {
  const d = to - e.row;
  const formula = e.formula === null ? null : shiftFormula(e.formula, d, 0);
  const raw = shiftFormula(e.raw, d, 0);
  return { row: to, col: e.col, raw, formula, value: e.value, style: e.style };
}

/** Ranges a formula refers to on its own sheet, for the outlines on the grid (at most eight). */
export function formulaRanges(text: string): CellRange[] {
  if (!isFormula(text)) return [];
  const out: CellRange[] = [];
  for (const t of scanRefs(text)) {
    if (t.sheet !== null) continue;
    const b = t.second ?? t.first;
    out.push({
      startRow: Math.min(t.first.row, b.row),
      startCol: Math.min(t.first.col, b.col),
      endRow: Math.max(t.first.row, b.row),
      endCol: Math.max(t.first.col, b.col),
    });
    if (out.length === 8) break;
  }
  return out;
}

const TOGGLE = /\$?[A-Za-z]{1,3}\$?[1-9]\d{0,6}/g;

/** F4: the reference at the caret cycles A1 → $A$1 → A$1 → $A1 → A1; null when none qualifies. */
export function toggleAbsolute(text: string, caret: number): { text: string; caret: number } | null {
  if (!text.trimStart().startsWith("=")) return null;
  for (const m of text.matchAll(TOGGLE)) {
    const start = m.index ?? 0;
    const end = start + m[0].length;
    const before = text[start - 1] ?? "";
    const after = text[end] ?? "";
    if (/[A-Za-z0-9_.]/.test(before) || /[A-Za-z0-9_(]/.test(after)) continue;
    if (caret < start || caret > end) continue;
    const part = /^(\$?)([A-Za-z]{1,3})(\$?)(\d+)$/.exec(m[0])!;
    const colAbs = part[1] === "$";
    const rowAbs = part[3] === "$";
    const [c, r] = !colAbs && !rowAbs ? [true, true] : colAbs && rowAbs ? [false, true] : rowAbs ? [true, false] : [false, false];
    const ref = `${c ? "$" : ""}${part[2]}${r ? "$" : ""}${part[4]}`;
    return { text: text.slice(0, start) + ref + text.slice(end), caret: start + ref.length };
  }
  return null;
}

/** A sheet name as written in a formula: quoted when it holds anything beyond letters, digits and "_". */
export function sheetRefName(name: string): string {
  return /^[\p{L}_][\p{L}\p{N}_.]*$/u.test(name) && !CELL.test(name) ? name : `'${name.replace(/'/g, "''")}'`;
}

const sameName = (a: string, b: string) => a.toLocaleLowerCase("tr") === b.toLocaleLowerCase("tr") || a.toLowerCase() === b.toLowerCase();

/** References to the sheet `from` rewritten to `to`. */
export function renameSheetRefs(text: string, from: string, to: string): string {
  if (!isFormula(text)) return text;
  return rewrite(text, (t) => (t.sheet !== null && sameName(t.sheet, from) ? sheetRefName(to) + "!" + text.slice(t.first.start, t.end) : null));
}

export type Structural = { axis: "row" | "col"; at: number; count: number; kind: "insert" | "delete" };

/** One index through a structural change; null when it was deleted. */
export function moveIndex(i: number, s: Structural): number | null {
  if (s.kind === "insert") return i >= s.at ? i + s.count : i;
  if (i < s.at) return i;
  if (i < s.at + s.count) return null;
  return i - s.count;
}

/** A span [a, b] through the change; null when all of it was deleted. */
export function moveSpan(a: number, b: number, s: Structural): [number, number] | null {
  if (s.kind === "insert") return [moveIndex(a, s)!, moveIndex(b, s)!];
  const lo = moveIndex(a, s) ?? s.at;
  const hi = moveIndex(b, s) ?? s.at - 1;
  return hi < lo ? null : [lo, hi];
}

/**
 * References to moved cells adjusted: `onSheet(token)` says whether a token points at the changed
 * sheet. A deleted single reference becomes #REF!, a range loses its deleted part.
 */
export function adjustRefs(text: string, s: Structural, onSheet: (sheet: string | null) => boolean): string {
  if (!isFormula(text)) return text;
  return rewrite(text, (t) => {
    if (!onSheet(t.sheet)) return null;
    const get = (p: RefPart) => (s.axis === "row" ? p.row : p.col);
    const put = (p: RefPart, v: number): RefPart => (s.axis === "row" ? { ...p, row: v } : { ...p, col: v });
    const prefix = prefixText(text, t);
    if (t.second === null) {
      const v = moveIndex(get(t.first), s);
      return v === null ? "#REF!" : prefix + partText(put(t.first, v));
    }
    const a = get(t.first);
    const b = get(t.second);
    const span = moveSpan(Math.min(a, b), Math.max(a, b), s);
    if (span === null) return "#REF!";
    const [lo, hi] = a <= b ? span : [span[1], span[0]];
    return prefix + partText(put(t.first, lo)) + ":" + partText(put(t.second, hi));
  });
}
