// A block of cells copied inside the application and pasted elsewhere: formulas move their
// relative references by the paste offset and the cells bring their formats, as the sheet they
// came from had them. A block that would reach past the sheet's edge is cut there.
import type { CellEntry, MergedRange, Sheet } from "../../model";
import { rangeText, SHEET_COLS, SHEET_ROWS, type CellRange } from "./a1";
import type { CellChange } from "./cell_list";
import { cutsArrayBlock } from "./commit";
import { formulaOf } from "./literal";
import { shiftFormula } from "./refs";

export interface CopiedBlock {
  range: CellRange;
  /** The entries inside the range (copies): a position without one pastes as an empty cell. */
  cells: readonly CellEntry[];
  /** The merges over the range, cut to it; pasted, they stand in for those under the paste. */
  merges?: readonly MergedRange[];
}

/** The sheet's merges over `range`, cut to it; a merge cut down to one cell is none. */
export function mergesIn(sheet: Sheet, range: CellRange): MergedRange[] {
  return (sheet.merges ?? []).flatMap((m) => {
    const cut = {
      startRow: Math.max(m.startRow, range.startRow),
      startCol: Math.max(m.startCol, range.startCol),
      endRow: Math.min(m.endRow, range.endRow),
      endCol: Math.min(m.endCol, range.endCol),
    };
    const empty = cut.startRow > cut.endRow || cut.startCol > cut.endCol;
    return empty || (cut.startRow === cut.endRow && cut.startCol === cut.endCol) ? [] : [cut];
  });
}

/** The range a block of `rows` × `cols` covers at (row0, col0), cut at the sheet's edge. */
export function pasteArea(row0: number, col0: number, rows: number, cols: number): { range: CellRange; cut: boolean } {
  const endRow = Math.min(row0 + rows - 1, SHEET_ROWS - 1);
  const endCol = Math.min(col0 + cols - 1, SHEET_COLS - 1);
  return { range: { startRow: row0, startCol: col0, endRow, endCol }, cut: endRow < row0 + rows - 1 || endCol < col0 + cols - 1 };
}

/** One copied entry moved by (dRow, dCol): references with it, its value waiting for the round trip. */
export function movedCopy(e: CellEntry, dRow: number, dCol: number): CellEntry {
  const row = e.row + dRow;
  const col = e.col + dCol;
  const style = e.style ? { ...e.style } : null;
  if (formulaOf(e.raw) === null && (e.formula ?? null) === null) return { row, col, raw: e.raw, formula: null, value: e.value, style };
  const raw = shiftFormula(e.raw, dRow, dCol);
  const formula = e.formula != null ? shiftFormula(e.formula, dRow, dCol) : formulaOf(raw);
  return { row, col, raw, formula, value: { type: "empty" }, style };
}

/** What pasting the block at (row0, col0) puts at each position of the area it covers. */
export function blockChanges(block: CopiedBlock, row0: number, col0: number): { changes: CellChange[]; range: CellRange; cut: boolean; merges?: MergedRange[] } {
  const src = block.range;
  const { range, cut } = pasteArea(row0, col0, src.endRow - src.startRow + 1, src.endCol - src.startCol + 1);
  const dRow = row0 - src.startRow;
  const dCol = col0 - src.startCol;
  const byPos = new Map<string, CellEntry>();
  for (const e of block.cells) byPos.set(`${e.row}:${e.col}`, e);
  const changes: CellChange[] = [];
  for (let row = range.startRow; row <= range.endRow; row++) {
    for (let col = range.startCol; col <= range.endCol; col++) {
      const e = byPos.get(`${row - dRow}:${col - dCol}`);
      changes.push({ row, col, entry: e === undefined ? null : movedCopy(e, dRow, dCol) });
    }
  }
  if (block.merges === undefined) return { changes, range, cut };
  const merges = block.merges
    .map((m) => ({ startRow: m.startRow + dRow, startCol: m.startCol + dCol, endRow: m.endRow + dRow, endCol: m.endCol + dCol }))
    .filter((m) => m.endRow <= range.endRow && m.endCol <= range.endCol);
  return { changes, range, cut, merges };
}

/** Why a paste onto the range is refused: a merged block or an array block it cuts through. */
export function pasteRefusal(sheet: Sheet, range: CellRange): { key: string; range: string } | null {
  const cuts = (m: MergedRange) => {
    const meets = m.startRow <= range.endRow && m.endRow >= range.startRow && m.startCol <= range.endCol && m.endCol >= range.startCol;
    const inside = m.startRow >= range.startRow && m.endRow <= range.endRow && m.startCol >= range.startCol && m.endCol <= range.endCol;
    return meets && !inside;
  };
  const merge = sheet.merges.find(cuts);
  if (merge !== undefined) return { key: "calc.pasteMerge", range: rangeText(merge) };
  if (cutsArrayBlock(sheet, range)) {
    const block = (sheet.arrayFormulas ?? []).find(cuts);
    return { key: "calc.pasteArray", range: block ? rangeText(block) : rangeText(range) };
  }
  return null;
}
