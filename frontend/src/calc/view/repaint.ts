// Drawing a frame that differs from the last one only in some cells' contents (a recalculation's
// answer) and where the selection stands (Enter, Tab): those rows are drawn again under a clip, the
// rest of the canvas stays as it was.
import type { CellEntry } from "../../model";
import { rowsNear } from "../ops/cell_index";
import { COL_HEADER_HEIGHT as HH, visibleLines } from "../ops/layout";
import { paintGrid, type PaintInput } from "./paint";

const sameRange = (a: PaintInput["selection"], b: PaintInput["selection"]) =>
  a.startRow === b.startRow && a.startCol === b.startCol && a.endRow === b.endRow && a.endCol === b.endCol;

function sameValue(a: CellEntry["value"], b: CellEntry["value"]): boolean {
  if (a === b) return true;
  const keys = Object.keys(a);
  return keys.length === Object.keys(b).length && keys.every((k) => Object.is((a as Record<string, unknown>)[k], (b as Record<string, unknown>)[k]));
}

const sameEntry = (a: CellEntry | undefined, b: CellEntry | undefined) =>
  a === b || (a !== undefined && b !== undefined && a.raw === b.raw && a.formula === b.formula && a.style === b.style && sameValue(a.value, b.value));

/** Whether everything but the cells' contents and the selection is drawn as before (a row's look may depend on any of it). */
function sameFrame(before: PaintInput, after: PaintInput): boolean {
  const s0 = before.sheet;
  const s1 = after.sheet;
  const keys = Object.keys(s1) as (keyof typeof s1)[];
  return (
    before.width === after.width &&
    before.height === after.height &&
    before.layout === after.layout &&
    before.zoom === after.zoom &&
    before.scroll.left === after.scroll.left &&
    before.scroll.top === after.scroll.top &&
    before.showGridlines === after.showGridlines &&
    before.showFormulas === after.showFormulas &&
    before.locale === after.locale &&
    before.veiled === undefined &&
    after.veiled === undefined &&
    // Bars and colour scales follow a whole column's figures.
    !before.showDataBars && !after.showDataBars && !before.showHeatmap && !after.showHeatmap &&
    before.refRanges.length === after.refRanges.length &&
    before.refRanges.every((r, i) => sameRange(r, after.refRanges[i])) &&
    (Object.keys(before.palette) as (keyof PaintInput["palette"])[]).every((k) => before.palette[k] === after.palette[k]) &&
    keys.length === Object.keys(s0).length &&
    keys.every((k) => k === "cells" || s0[k] === s1[k]) &&
    // Merged cells span rows, and frozen panes draw rows away from their place.
    (s1.merges?.length ?? 0) === 0 && (s1.freezeRows ?? 0) === 0 && (s1.freezeCols ?? 0) === 0
  );
}

/** The entries of the rows a frame shows, by row and column. */
export type RowsShown = ReadonlyMap<number, ReadonlyMap<number, CellEntry>>;

/**
 * The entries of the rows `p` shows, copied: the index they come from is handed on to the next list
 * and changed in place, and a list that gave its index away reads the whole list to answer again.
 */
export function rowsShown(p: PaintInput): RowsShown {
  const lines = visibleLines(p.layout.rows, p.scroll.top, HH, p.height);
  const out = new Map<number, ReadonlyMap<number, CellEntry>>();
  if (lines.length === 0) return out;
  const index = rowsNear(p.sheet, lines[0].index, lines[lines.length - 1].index);
  for (const { index: row } of lines) {
    const cols = index.get(row);
    if (cols !== undefined) out.set(row, new Map(cols));
  }
  return out;
}

/** What a frame draws again: rows (with their row headers), and the column header when the selected columns changed. */
export interface Repaint {
  rows: number[];
  header: boolean;
}

/**
 * The rows on screen whose cells or selection marks differ between the frame drawn last and the
 * next one, when that is all that differs; null when the whole grid is to be drawn. Rows must
 * stand on whole pixels, so that a clip at their edges blends nothing. `was` and `now`: the rows
 * each frame shows.
 */
export function changedRows(before: PaintInput, after: PaintInput, was: RowsShown = rowsShown(before), now: RowsShown = rowsShown(after)): Repaint | null {
  if (!sameFrame(before, after)) return null;
  const lines = visibleLines(after.layout.rows, after.scroll.top, HH, after.height);
  if (lines.length === 0 || lines.some((r) => !Number.isInteger(r.at) || !Number.isInteger(r.size))) return null;
  const s0 = before.selection;
  const s1 = after.selection;
  const moved = !sameRange(s0, s1);
  // A selection's outline lies inside its rows, its fill handle reaches into the row below.
  const marked = (row: number) => moved && ((row >= s0.startRow && row <= s0.endRow + 1) || (row >= s1.startRow && row <= s1.endRow + 1));
  const changed: number[] = [];
  for (const { index } of lines) {
    if (marked(index)) {
      changed.push(index);
      continue;
    }
    const a = was.get(index);
    const b = now.get(index);
    if (a === b) continue;
    if (a === undefined || b === undefined || a.size !== b.size) {
      changed.push(index);
      continue;
    }
    for (const [col, entry] of b) {
      if (!sameEntry(a.get(col), entry)) {
        changed.push(index);
        break;
      }
    }
  }
  // Past half the screen, one whole frame costs no more.
  if (changed.length * 2 > lines.length) return null;
  return { rows: changed, header: moved && (s0.startCol !== s1.startCol || s0.endCol !== s1.endCol) };
}

/**
 * Draws `rows` again over the last frame, each with its row header, and the column header when
 * asked. Their neighbours are drawn too (clipped away but for a gridline they share), so that every
 * pixel of the rows comes out as a whole frame draws it.
 */
export function repaintRows(ctx: CanvasRenderingContext2D, p: PaintInput, { rows, header }: Repaint): void {
  const lines = visibleLines(p.layout.rows, p.scroll.top, HH, p.height);
  const drawn = new Set<number>();
  ctx.save();
  ctx.beginPath();
  if (header) ctx.rect(0, 0, p.width, HH);
  for (const line of lines) {
    if (!rows.includes(line.index)) continue;
    ctx.rect(0, line.at, p.width, line.size);
    for (const k of [line.index - 1, line.index, line.index + 1]) drawn.add(k);
  }
  ctx.clip();
  // The column header's bottom line lies in the top row's first pixels.
  const top = lines[0]?.index;
  paintGrid(ctx, { ...p, onlyRows: drawn, columnHeader: header || rows.includes(top) });
  ctx.restore();
}
