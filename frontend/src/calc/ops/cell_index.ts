// Lookup of a sheet's entries by position, and figures derived from a cell list. Both are kept per
// cell list (lists are never changed in place), so a redraw reuses them until the list changes; a
// sheet whose list is not built yet answers from them without building it.
//
// One pass works out whatever a list is missing (index, figures, totals, errors). A caller that
// needs an answer runs it to the end at once; the view only asks whether it is done, and on a large
// list the pass then runs in slices after the next frame, so a sheet is drawn from the rows in
// view before the rest is read. `onDerived` tells when such a pass has finished.
import type { CellEntry } from "../../model";
import type { CellRange } from "./a1";
import { cellCount, cellRuns, cellsKey, positionKey, type CellChange, type CellRuns, type CellSource } from "./cell_list";

export type RowIndex = Map<number, Map<number, CellEntry>>;

export interface CellFigures {
  /** -1 when the list is empty. */
  minRow: number;
  minCol: number;
  maxRow: number;
  maxCol: number;
  formulas: number;
  /** Largest row and column of entries whose raw text is not blank; 0 without any. */
  filledMaxRow: number;
  filledMaxCol: number;
}

/** Number values of a list: count, sum and bounds (min Infinity and max -Infinity without any). */
export interface Totals {
  count: number;
  sum: number;
  min: number;
  max: number;
}

export function addToTotals(t: Totals, v: number): void {
  t.count++;
  t.sum += v;
  if (v < t.min) t.min = v;
  if (v > t.max) t.max = v;
}

const indexes = new WeakMap<object, RowIndex>();

function put(index: RowIndex, row: number, col: number, entry: CellEntry): void {
  let cols = index.get(row);
  if (cols === undefined) index.set(row, (cols = new Map()));
  cols.set(col, entry);
}
const figures = new WeakMap<object, CellFigures>();
const totalsOf = new WeakMap<object, Totals>();
const errorLists = new WeakMap<object, CellEntry[]>();

/** Entries read between two looks at the clock. */
const SLICE = 4096;

/** One pass over a list that fills in what it is missing. */
class Derivation {
  private run = 0;
  private at = 0;
  private readonly index: RowIndex | null;
  private readonly fig: CellFigures | null;
  private readonly totals: Totals | null;
  private readonly errors: CellEntry[] | null;
  /** Set when the view was told the answer is not ready: it is told again when it is. */
  awaited = false;
  /**
   * Lists made from this one by edits while the pass was under way, in order, with what each
   * changed: at the end, what the pass worked out moves along them to the newest.
   */
  private readonly carried: { to: object; changes: readonly CellChange[] }[] = [];

  constructor(
    readonly key: object,
    private readonly cells: CellRuns,
  ) {
    this.index = indexes.has(key) ? null : new Map();
    this.fig = figures.has(key) ? null : { minRow: Infinity, minCol: Infinity, maxRow: -1, maxCol: -1, formulas: 0, filledMaxRow: 0, filledMaxCol: 0 };
    this.totals = totalsOf.has(key) ? null : { count: 0, sum: 0, min: Infinity, max: -Infinity };
    this.errors = errorLists.has(key) ? null : [];
  }

  /** Reads entries until the end or the deadline (performance.now()); answers whether it is done. */
  step(deadline: number): boolean {
    const { runs, skip } = this.cells;
    const { index, fig, totals, errors } = this;
    while (this.run < runs.length) {
      const list = runs[this.run];
      while (this.at < list.length) {
        const end = Math.min(list.length, this.at + SLICE);
        for (let i = this.at; i < end; i++) {
          const e = list[i];
          if (skip !== null && skip.has(e)) continue;
          const { row, col, value } = e;
          if (index !== null) put(index, row, col, e);
          if (fig !== null) {
            if (row < fig.minRow) fig.minRow = row;
            if (col < fig.minCol) fig.minCol = col;
            if (row > fig.maxRow) fig.maxRow = row;
            if (col > fig.maxCol) fig.maxCol = col;
            if (e.formula !== null && e.formula !== undefined) fig.formulas++;
            // Only an entry beyond the filled bounds needs its text looked at.
            if ((row > fig.filledMaxRow || col > fig.filledMaxCol) && e.raw.trim() !== "") {
              if (row > fig.filledMaxRow) fig.filledMaxRow = row;
              if (col > fig.filledMaxCol) fig.filledMaxCol = col;
            }
          }
          if (value.type === "number") {
            if (totals !== null) addToTotals(totals, value.v);
          } else if (value.type === "error" && errors !== null) errors.push(e);
        }
        this.at = end;
        if (this.at < list.length && performance.now() >= deadline) return false;
      }
      this.run++;
      this.at = 0;
    }
    this.finish();
    return true;
  }

  /** Hands the pass over to `to`, a list made from the newest one it stands for by `changes`. */
  carryTo(to: object, changes: readonly CellChange[]): void {
    jobs.delete(this.newest());
    this.carried.push({ to, changes });
    jobs.set(to, this);
  }

  private newest(): object {
    return this.carried.at(-1)?.to ?? this.key;
  }

  private finish(): void {
    const { key, index, fig, totals, errors } = this;
    jobs.delete(this.newest());
    windows.delete(key);
    for (const { to } of this.carried) windows.delete(to);
    if (index !== null && !indexes.has(key)) indexes.set(key, index);
    if (fig !== null && !figures.has(key)) {
      if (fig.maxRow < 0) fig.minRow = fig.minCol = -1;
      figures.set(key, fig);
    }
    if (totals !== null && !totalsOf.has(key)) totalsOf.set(key, totals);
    if (errors !== null && !errorLists.has(key)) errorLists.set(key, errors.sort((a, b) => a.row - b.row || a.col - b.col));
    let from = key;
    for (const { to, changes } of this.carried) {
      moveDerived(from, to, changes);
      from = to;
    }
    if (this.awaited) announce();
  }
}

const jobs = new Map<object, Derivation>();

function derivation(source: CellSource): Derivation | null {
  const key = cellsKey(source);
  const running = jobs.get(key);
  if (running !== undefined) return running;
  if (indexes.has(key) && figures.has(key) && totalsOf.has(key) && errorLists.has(key)) return null;
  const job = new Derivation(key, cellRuns(source));
  jobs.set(key, job);
  return job;
}

/** Works out at once whatever the list is missing. */
function settle(source: CellSource): void {
  derivation(source)?.step(Infinity);
}

/** Lists up to this size are worked out at once even when the view asks. */
const AT_ONCE = 50_000;
/** Main-thread time of one background slice. */
const SLICE_MS = 6;

let pumping = false;
let channel: MessageChannel | null = null;

function nextTask(run: () => void): void {
  if (typeof window === "undefined" || typeof MessageChannel !== "function") {
    setTimeout(run, 0);
    return;
  }
  // A message comes back sooner than a timer, which browsers hold back when timers nest.
  if (channel === null) channel = new MessageChannel();
  channel.port1.onmessage = () => run();
  channel.port2.postMessage(null);
}

function pump(): void {
  const deadline = performance.now() + SLICE_MS;
  for (const job of jobs.values()) if (!job.step(deadline)) break;
  if (jobs.size > 0) {
    nextTask(pump);
    return;
  }
  pumping = false;
  channel?.port1.close();
  channel = null;
}

/** Starts the first slice of a scheduled pass; null when none waits. */
let startPass: (() => void) | null = null;

function schedule(): void {
  if (pumping) return;
  pumping = true;
  const start = () => {
    if (startPass !== start) return;
    startPass = null;
    nextTask(pump);
  };
  startPass = start;
  // The first slice waits until the grid has drawn its frame: a slice run before it delays the
  // rows in view by a frame. Without a grid drawing, two frames stand for it.
  if (typeof requestAnimationFrame === "function") requestAnimationFrame(() => requestAnimationFrame(start));
  else setTimeout(start, 0);
}

/** Told by the grid after it has drawn a frame: a pass waiting for that frame may start. */
export function frameDrawn(): void {
  startPass?.();
}

let version = 0;
const listeners = new Set<() => void>();
let announcing = false;

function announce(): void {
  if (announcing) return;
  announcing = true;
  queueMicrotask(() => {
    announcing = false;
    version++;
    for (const listener of [...listeners]) listener();
  });
}

/** Subscribes to the end of background passes the view waited for (for useSyncExternalStore). */
export function onDerived(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function derivedVersion(): number {
  return version;
}

/** The cached answer, else at once on a short list, else undefined with the pass under way. */
function ifReady<T>(cache: WeakMap<object, T>, source: CellSource): T | undefined {
  const key = cellsKey(source);
  const got = cache.get(key);
  if (got !== undefined) return got;
  if (cellCount(source) <= AT_ONCE) {
    settle(source);
    return cache.get(key);
  }
  const job = derivation(source);
  if (job !== null) job.awaited = true;
  schedule();
  return cache.get(key);
}

function answer<T>(cache: WeakMap<object, T>, source: CellSource): T {
  const key = cellsKey(source);
  let got = cache.get(key);
  if (got === undefined) {
    settle(source);
    got = cache.get(key)!;
  }
  return got;
}

export function indexOf(source: CellSource): RowIndex {
  return answer(indexes, source);
}

export function figuresOf(source: CellSource): CellFigures {
  return answer(figures, source);
}

/** Entries holding an error value, by row then column. */
export function errorCells(source: CellSource): CellEntry[] {
  return answer(errorLists, source);
}

export function sheetTotals(source: CellSource): Totals {
  return answer(totalsOf, source);
}

export const indexIfReady = (source: CellSource): RowIndex | undefined => ifReady(indexes, source);
export const figuresIfReady = (source: CellSource): CellFigures | undefined => ifReady(figures, source);
export const errorsIfReady = (source: CellSource): CellEntry[] | undefined => ifReady(errorLists, source);
export const totalsIfReady = (source: CellSource): Totals | undefined => ifReady(totalsOf, source);

/** Rows read ahead on each side of what was asked for. */
const MARGIN = 128;

interface RowWindow {
  from: number;
  to: number;
  head: number;
  rows: RowIndex;
  maxRow: number;
  maxCol: number;
}

/** Rows read for the view while a large list's pass is under way: the last two asked for. */
const windows = new WeakMap<object, RowWindow[]>();

function windowOf(source: CellSource, from: number, to: number, head: number): RowWindow {
  const key = cellsKey(source);
  const kept = windows.get(key) ?? [];
  const hit = kept.find((w) => w.from <= from && w.to >= to && w.head >= head);
  if (hit !== undefined) return hit;
  const lo = Math.max(0, from - MARGIN);
  const hi = to + MARGIN;
  const rows: RowIndex = new Map();
  let maxRow = -1;
  let maxCol = -1;
  const { runs, skip } = cellRuns(source);
  for (const list of runs) {
    for (let i = 0; i < list.length; i++) {
      const e = list[i];
      if (skip !== null && skip.has(e)) continue;
      const row = e.row;
      if (row > maxRow) maxRow = row;
      if (e.col > maxCol) maxCol = e.col;
      if ((row >= lo && row <= hi) || row < head) put(rows, row, e.col, e);
    }
  }
  const w = { from: lo, to: hi, head, rows, maxRow, maxCol };
  windows.set(key, [w, ...kept.slice(0, 1)]);
  return w;
}

/**
 * The index, or while it is not ready on a large list, rows `from`..`to` and the first `head` rows
 * read in one light pass (for drawing what is in view).
 */
export function rowsNear(source: CellSource, from: number, to: number, head = 0): RowIndex {
  return indexIfReady(source) ?? windowOf(source, from, to, head).rows;
}

/** `entryAt` for the view: never waits for the whole index of a large list. */
export function entryNear(source: CellSource, row: number, col: number): CellEntry | undefined {
  return rowsNear(source, row, row).get(row)?.get(col);
}

/** Largest row and column of any entry (-1 on an empty list), without the whole pass on a large list. */
export function extentOf(source: CellSource): { maxRow: number; maxCol: number } {
  const f = figuresIfReady(source);
  if (f !== undefined) return f;
  return windows.get(cellsKey(source))?.[0] ?? windowOf(source, 0, 0, 0);
}

/** Gives a new list an index built alongside it (a tool that moves whole rows knows it already). */
export function adoptIndex(cells: readonly CellEntry[], index: RowIndex): void {
  indexes.set(cellsKey(cells), index);
}

export function entryAt(source: CellSource, row: number, col: number): CellEntry | undefined {
  return indexOf(source).get(row)?.get(col);
}

/** Calls `visit` with every entry inside the range, reading only the rows of the index it spans. */
export function forEachInRange(source: CellSource, range: CellRange, visit: (entry: CellEntry) => void): void {
  const index = indexOf(source);
  const take = (cols: Map<number, CellEntry>) => {
    for (const e of cols.values()) if (e.col >= range.startCol && e.col <= range.endCol) visit(e);
  };
  if (range.endRow - range.startRow < index.size) {
    for (let r = range.startRow; r <= range.endRow; r++) {
      const cols = index.get(r);
      if (cols !== undefined) take(cols);
    }
  } else {
    for (const [r, cols] of index) if (r >= range.startRow && r <= range.endRow) take(cols);
  }
}

/**
 * Hands the index of `from` over to `to`, changed at the given positions (an entry, or null for
 * none). `from` loses its index and builds a fresh one if it is ever shown again (after an undo).
 * A pass under way on `from` goes on for `to` and takes the changes in when it ends: an edit made
 * while a large sheet is still being read does not wait for the rest of it. Without an index or a
 * pass on `from` nothing is done: `to` builds its own on first use.
 */
export function handOverIndex(from: CellSource, to: CellSource, changes: readonly CellChange[]): void {
  const fromKey = cellsKey(from);
  const toKey = cellsKey(to);
  if (fromKey === toKey) return;
  const running = jobs.get(fromKey);
  if (running !== undefined) {
    running.carryTo(toKey, changes);
    carryWindows(fromKey, toKey, changes);
    return;
  }
  moveDerived(fromKey, toKey, changes);
}

/**
 * The rows read for the view of `from`, changed as `to` is: the next frame draws the edited sheet
 * without reading the whole list again. None when a change may shrink a window's extent.
 */
function carryWindows(fromKey: object, toKey: object, changes: readonly CellChange[]): void {
  const kept = windows.get(fromKey);
  if (kept === undefined) return;
  const carried: RowWindow[] = [];
  for (const w of kept) {
    if (changes.some((c) => c.entry === null && (c.row === w.maxRow || c.col === w.maxCol))) continue;
    const rows: RowIndex = new Map(w.rows);
    let { maxRow, maxCol } = w;
    for (const { row, col, entry } of changes) {
      if (entry !== null) {
        maxRow = Math.max(maxRow, row);
        maxCol = Math.max(maxCol, col);
      }
      if (!((row >= w.from && row <= w.to) || row < w.head)) continue;
      const cols = new Map(rows.get(row));
      if (entry !== null) cols.set(col, entry);
      else cols.delete(col);
      if (cols.size > 0) rows.set(row, cols);
      else rows.delete(row);
    }
    carried.push({ ...w, rows, maxRow, maxCol });
  }
  if (carried.length > 0) windows.set(toKey, carried);
}

function moveDerived(fromKey: object, toKey: object, changes: readonly CellChange[]): void {
  const index = indexes.get(fromKey);
  if (index === undefined) return;
  indexes.delete(fromKey);
  const previous = changes.map(({ row, col }) => index.get(row)?.get(col));
  patchDerived(fromKey, toKey, previous, changes.map((c) => c.entry));
  for (const { row, col, entry } of changes) {
    if (entry !== null) {
      put(index, row, col, entry);
      continue;
    }
    const cols = index.get(row);
    cols?.delete(col);
    if (cols !== undefined && cols.size === 0) index.delete(row);
  }
  indexes.set(toKey, index);
}

/**
 * The entries at the given positions (undefined where there is none), from the index when it is
 * ready; while a large list's pass is under way, one plain read of the list finds them instead of
 * ending the pass.
 */
export function entriesAt(source: CellSource, positions: readonly { row: number; col: number }[]): (CellEntry | undefined)[] {
  const key = cellsKey(source);
  const index = indexes.get(key) ?? (jobs.has(key) || cellCount(source) > AT_ONCE ? undefined : indexOf(source));
  if (index !== undefined) return positions.map(({ row, col }) => index.get(row)?.get(col));
  // The rows the view read hold the cell being edited, in view.
  const near = windows.get(key)?.find((w) => positions.every(({ row }) => (row >= w.from && row <= w.to) || row < w.head));
  if (near !== undefined) return positions.map(({ row, col }) => near.rows.get(row)?.get(col));
  const wanted = new Map<number | string, number[]>();
  positions.forEach(({ row, col }, i) => {
    const k = positionKey(row, col);
    const at = wanted.get(k);
    if (at === undefined) wanted.set(k, [i]);
    else at.push(i);
  });
  const found: (CellEntry | undefined)[] = positions.map(() => undefined);
  const rows = new Set(positions.map((p) => p.row));
  const only = rows.size === 1 ? positions[0].row : null;
  const { runs, skip } = cellRuns(source);
  for (const list of runs) {
    for (let i = 0; i < list.length; i++) {
      const e = list[i];
      if ((only !== null ? e.row !== only : !rows.has(e.row)) || (skip !== null && skip.has(e))) continue;
      for (const at of wanted.get(positionKey(e.row, e.col)) ?? []) found[at] = e;
    }
  }
  return found;
}

/**
 * Listeners that carry a figure of one list over to the next from the entries that changed; both
 * lists are given by their cache keys (`cellsKey`).
 */
type Patcher = (from: object, to: object, removed: readonly CellEntry[], added: readonly CellEntry[]) => void;
const patchers: Patcher[] = [];

/** Registers a derived figure that can follow a small change without a pass over the whole list. */
export function onHandOver(patcher: Patcher): void {
  patchers.push(patcher);
}

function patchDerived(from: object, to: object, previous: readonly (CellEntry | undefined)[], next: readonly (CellEntry | null)[]): void {
  // Large changes are cheaper to recount once than to patch entry by entry.
  if (next.length > 1000) return;
  const removed = previous.filter((e): e is CellEntry => e !== undefined);
  const added = next.filter((e): e is CellEntry => e !== null);
  for (const patch of patchers) patch(from, to, removed, added);
}

onHandOver((from, to, removed, added) => {
  const f = figures.get(from);
  if (f === undefined) return;
  // Removing an entry on a bound may shrink it (then the next list counts afresh), unless the
  // position is filled again by the same change, as a commit does.
  const refilled = (e: CellEntry, filled: boolean) =>
    added.some((a) => a.row === e.row && a.col === e.col && (!filled || a.raw.trim() !== ""));
  for (const e of removed) {
    if ((e.row === f.minRow || e.row === f.maxRow || e.col === f.minCol || e.col === f.maxCol) && !refilled(e, false)) return;
    if (e.raw.trim() !== "" && (e.row === f.filledMaxRow || e.col === f.filledMaxCol) && !refilled(e, true)) return;
  }
  const g: CellFigures = { ...f };
  for (const e of removed) if (e.formula !== null && e.formula !== undefined) g.formulas--;
  for (const e of added) {
    if (g.maxRow < 0) {
      g.minRow = e.row;
      g.minCol = e.col;
    }
    g.minRow = Math.min(g.minRow, e.row);
    g.minCol = Math.min(g.minCol, e.col);
    g.maxRow = Math.max(g.maxRow, e.row);
    g.maxCol = Math.max(g.maxCol, e.col);
    if (e.formula !== null && e.formula !== undefined) g.formulas++;
    if (e.raw.trim() !== "") {
      g.filledMaxRow = Math.max(g.filledMaxRow, e.row);
      g.filledMaxCol = Math.max(g.filledMaxCol, e.col);
    }
  }
  figures.set(to, g);
});

onHandOver((from, to, removed, added) => {
  const list = errorLists.get(from);
  if (list === undefined) return;
  const gone = new Set(removed);
  const next = removed.some((e) => e.value.type === "error") ? list.filter((e) => !gone.has(e)) : list.slice();
  for (const e of added) {
    if (e.value.type !== "error") continue;
    let at = next.length;
    while (at > 0 && (next[at - 1].row > e.row || (next[at - 1].row === e.row && next[at - 1].col > e.col))) at--;
    next.splice(at, 0, e);
  }
  errorLists.set(to, next);
});

const numberOf = (e: CellEntry) => (e.value.type === "number" ? e.value.v : null);

// A committed cell changes the totals by its old and new value; only losing the smallest or largest
// value needs a recount.
onHandOver((from, to, removed, added) => {
  const t = totalsOf.get(from);
  if (t === undefined) return;
  const next = { ...t };
  for (const e of removed) {
    const v = numberOf(e);
    if (v === null) continue;
    if (v <= t.min || v >= t.max) return;
    next.count--;
    next.sum -= v;
  }
  for (const e of added) {
    const v = numberOf(e);
    if (v !== null) addToTotals(next, v);
  }
  totalsOf.set(to, next);
});
