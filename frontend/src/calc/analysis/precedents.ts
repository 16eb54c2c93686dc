// The cell references of a formula as rectangles to outline on the grid. A candidate glued to a
// letter, digit, "_" or "(" on its right is part of a name (LOG10(, DEC2HEX), not a reference.
import { lettersToColumn, type CellRange } from "../ops/a1";

const STRING = /"(?:[^"]|"")*"/g;
const REF = /(\$?)([A-Za-z]{1,3})(\$?)(\d+)(?::(\$?)([A-Za-z]{1,3})(\$?)(\d+))?/g;

export function formulaPrecedents(text: string | null | undefined): CellRange[] {
  if (text == null || !text.trim().startsWith("=")) return [];
  const src = text.replace(STRING, " ");
  const seen = new Set<string>();
  const out: CellRange[] = [];
  for (const m of src.matchAll(REF)) {
    const at = m.index ?? 0;
    const before = src[at - 1] ?? "";
    const after = src[at + m[0].length] ?? "";
    if (/[A-Za-z0-9_!]/.test(before) || /[A-Za-z0-9_(]/.test(after)) continue;
    const key = m[0].replace(/\$/g, "").toUpperCase();
    if (seen.has(key)) continue;
    seen.add(key);
    const r1 = Number(m[4]);
    const r2 = m[8] === undefined ? r1 : Number(m[8]);
    if (r1 === 0 || r2 === 0) continue;
    const c1 = lettersToColumn(m[2]);
    const c2 = m[6] === undefined ? c1 : lettersToColumn(m[6]);
    out.push({ startRow: Math.min(r1, r2) - 1, startCol: Math.min(c1, c2), endRow: Math.max(r1, r2) - 1, endCol: Math.max(c1, c2) });
    if (out.length === 8) break;
  }
  return out;
}
