// Geometry of one axis of the grid: default sizes plus a sorted list of overrides (stored sizes and
// hidden lines) with prefix sums, so positions and hit tests cost O(log n) however long the axis.
import { firstWhere } from "../../util/first_where";

export const ROW_HEADER_WIDTH = 48;
export const COL_HEADER_HEIGHT = 26;
export const DEFAULT_COL_WIDTH = 116;
export const DEFAULT_ROW_HEIGHT = 26;
export const MIN_ROWS = 2000;
export const MIN_COLS = 52;

export interface Axis {
  /** Number of lines laid out. */
  count: number;
  /** Size of a line without an override, zoomed. */
  base: number;
  /** Override indexes, ascending. */
  at: number[];
  /** Their zoomed sizes. */
  size: number[];
  /** prefix[i] = sum over overrides before i of (size − base). */
  prefix: number[];
}

/** Stored sizes are unzoomed pixels; hidden lines are 0 wide. Keys that are no index are skipped. */
export function makeAxis(
  count: number,
  defaultSize: number,
  stored: Readonly<Record<string, number>>,
  hidden: readonly number[],
  zoom: number,
): Axis {
  const base = Math.round(defaultSize * zoom);
  const sizes = new Map<number, number>();
  for (const [key, value] of Object.entries(stored)) {
    const i = Number(key);
    if (!Number.isInteger(i) || i < 0 || !Number.isFinite(value)) continue;
    sizes.set(i, Math.max(0, Math.round(value * zoom)));
  }
  for (const i of hidden) if (Number.isInteger(i) && i >= 0) sizes.set(i, 0);
  const at = [...sizes.keys()].filter((i) => sizes.get(i) !== base).sort((a, b) => a - b);
  const size = at.map((i) => sizes.get(i)!);
  const prefix = new Array<number>(at.length + 1);
  prefix[0] = 0;
  for (let i = 0; i < at.length; i++) prefix[i + 1] = prefix[i] + size[i] - base;
  return { count, base, at, size, prefix };
}

/** Number of overrides with an index below i. */
function before(axis: Axis, i: number): number {
  return firstWhere(axis.at.length, (k) => axis.at[k] >= i);
}

export function sizeOf(axis: Axis, i: number): number {
  const k = before(axis, i);
  return k < axis.at.length && axis.at[k] === i ? axis.size[k] : axis.base;
}

/** Offset of line i from the start of line 0. */
export function offsetOf(axis: Axis, i: number): number {
  return i * axis.base + axis.prefix[before(axis, i)];
}

export function totalSize(axis: Axis): number {
  return offsetOf(axis, axis.count);
}

/** The line under an offset, clamped to 0..count−1. */
export function lineAt(axis: Axis, offset: number): number {
  if (offset <= 0) return 0;
  // Largest i with offsetOf(i) <= offset and a size above 0 ending beyond it.
  let lo = Math.max(0, firstWhere(axis.count, (i) => offsetOf(axis, i) > offset) - 1);
  // Hidden lines share their offset with the next shown one: step past them.
  while (lo < axis.count - 1 && sizeOf(axis, lo) === 0) lo++;
  return lo;
}

/** Lines with their start on screen: from the line at `scroll` while the start is below `extent`. */
export function visibleLines(axis: Axis, scroll: number, start: number, extent: number): { index: number; at: number; size: number }[] {
  const out: { index: number; at: number; size: number }[] = [];
  let i = lineAt(axis, scroll);
  let at = start + offsetOf(axis, i) - scroll;
  while (i < axis.count && at < extent) {
    const size = sizeOf(axis, i);
    if (size > 0) out.push({ index: i, at, size });
    at += size;
    i++;
    if (out.length > 4000) break;
  }
  return out;
}
