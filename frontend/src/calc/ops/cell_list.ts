// Cell lists built on first read. A commit of a few cells on a large sheet does not copy the list
// at once: the new sheet holds the old list and what changed, and builds its own list when anything
// reads `cells` (the round trip does, after the edit is drawn). Lookups and figures that can answer
// without the list (the index, the used range, the totals) are kept under the sheet's key.
import type { CellEntry, Sheet, Workbook } from "../../model";

/** Where entries come from: a list, or a sheet whose list may not be built yet. */
export type CellSource = Sheet | readonly CellEntry[];

export interface CellChange {
  row: number;
  col: number;
  /** The entry now at the position, or null for none. */
  entry: CellEntry | null;
}

/** A number for a position: exact for every row and any column below 2^20. */
export function positionKey(row: number, col: number): number | string {
  return col < 1048576 ? row * 1048576 + col : `${row}:${col}`;
}

export interface CellDelta {
  base: readonly CellEntry[];
  /** Entries of `base` left out. */
  dropped: Set<CellEntry>;
  /** Entries after the kept ones of `base`, by position, in the order they were committed. */
  added: Map<number | string, CellEntry>;
}

interface Pending extends CellDelta {
  /** What caches keep the figures of this list under, also once the list is built. */
  key: object;
}

const pendingOf = new WeakMap<Sheet, Pending>();
const listKeys = new WeakMap<readonly CellEntry[], object>();

function isList(source: CellSource): source is readonly CellEntry[] {
  return Array.isArray(source);
}

/** The identity caches of a cell list are kept under; reading it builds no list. */
export function cellsKey(source: CellSource): object {
  if (isList(source)) return listKeys.get(source) ?? source;
  const pending = pendingOf.get(source);
  if (pending !== undefined) return pending.key;
  return listKeys.get(source.cells) ?? source.cells;
}

/** The entries themselves (a sheet builds its list now if it has not yet). */
export function cellsOf(source: CellSource): readonly CellEntry[] {
  return isList(source) ? source : source.cells;
}

export function cellCount(source: CellSource): number {
  if (!isList(source)) {
    const p = pendingOf.get(source);
    if (p !== undefined) return p.base.length - p.dropped.size + p.added.size;
  }
  return cellsOf(source).length;
}

/** Every sheet's entries together, without building a list a sheet holds back. */
export function workbookCellCount(workbook: Workbook): number {
  return workbook.sheets.reduce((n, s) => n + cellCount(s), 0);
}

/** The sheet's list as a base and changes: a copy the caller may change. */
export function deltaOf(sheet: Sheet): CellDelta {
  const p = pendingOf.get(sheet);
  if (p === undefined) return { base: sheet.cells, dropped: new Set(), added: new Map() };
  return { base: p.base, dropped: new Set(p.dropped), added: new Map(p.added) };
}

/** Entries left out of a base up to which they are found by position instead of testing every entry. */
const FEW_DROPPED = 32;

/** Entries `from`..`to` - 1 of `list`. */
export interface Stretch {
  list: readonly CellEntry[];
  from: number;
  to: number;
}

/** The kept parts of `base` around a few left-out entries. */
function keptStretches(base: readonly CellEntry[], dropped: ReadonlySet<CellEntry>): Stretch[] {
  const cuts = [...dropped].map((e) => base.lastIndexOf(e)).filter((i) => i >= 0).sort((a, b) => a - b);
  const out: Stretch[] = [];
  let from = 0;
  for (const at of cuts) {
    out.push({ list: base, from, to: at });
    from = at + 1;
  }
  out.push({ list: base, from, to: base.length });
  return out;
}

/** The list a delta stands for: the kept entries of the base in their order, then the added ones. */
export function buildList(delta: CellDelta): CellEntry[] {
  const { base, dropped, added } = delta;
  const tail = [...added.values()];
  if (dropped.size === 0) return base.concat(tail);
  if (dropped.size > FEW_DROPPED) return base.filter((e) => !dropped.has(e)).concat(tail);
  const parts = keptStretches(base, dropped).map((s) => base.slice(s.from, s.to));
  return parts[0].concat(...parts.slice(1), tail);
}

/**
 * The entries in list order as stretches of arrays, without building a list the sheet holds back;
 * null when it leaves out more entries of its base than are found cheaply.
 */
export function cellStretches(source: CellSource): Stretch[] | null {
  const p = isList(source) ? undefined : pendingOf.get(source);
  if (p === undefined) {
    const list = cellsOf(source);
    return [{ list, from: 0, to: list.length }];
  }
  if (p.dropped.size > FEW_DROPPED) return null;
  const out = p.dropped.size === 0 ? [{ list: p.base, from: 0, to: p.base.length }] : keptStretches(p.base, p.dropped);
  const tail = [...p.added.values()];
  if (tail.length > 0) out.push({ list: tail, from: 0, to: tail.length });
  return out;
}

function setList(sheet: Sheet, cells: readonly CellEntry[]): void {
  Object.defineProperty(sheet, "cells", { value: cells, writable: true, enumerable: true, configurable: true });
}

/**
 * Calls `visit` with every entry in list order, without building a list; stops when it answers
 * false. Answers whether it went through to the end.
 */
export function everyCell(source: CellSource, visit: (entry: CellEntry) => boolean): boolean {
  const p = isList(source) ? undefined : pendingOf.get(source);
  if (p === undefined) {
    for (const e of cellsOf(source)) if (!visit(e)) return false;
    return true;
  }
  const { base, dropped, added } = p;
  for (const e of base) if (!(dropped.size > 0 && dropped.has(e)) && !visit(e)) return false;
  for (const e of added.values()) if (!visit(e)) return false;
  return true;
}

export interface CellRuns {
  /** Consecutive stretches of the list, in order. */
  runs: readonly (readonly CellEntry[])[];
  /** Entries of the runs that are not in the list; null for none. */
  skip: ReadonlySet<CellEntry> | null;
}

/** The entries in list order as stretches to walk piece by piece; builds no list. */
export function cellRuns(source: CellSource): CellRuns {
  const p = isList(source) ? undefined : pendingOf.get(source);
  if (p === undefined) return { runs: [cellsOf(source)], skip: null };
  return { runs: [p.base, [...p.added.values()]], skip: p.dropped.size > 0 ? p.dropped : null };
}

function build(sheet: Sheet): CellEntry[] {
  return install(sheet, pendingOf.get(sheet)!, buildList(pendingOf.get(sheet)!));
}

function install(sheet: Sheet, pending: Pending, list: CellEntry[]): CellEntry[] {
  listKeys.set(list, pending.key);
  pendingOf.delete(sheet);
  setList(sheet, list);
  delete (sheet as { toJSON?: unknown }).toJSON;
  return list;
}

/** Gives the event loop a turn; resolves false when the work was called off meanwhile. */
export type Pause = () => Promise<boolean>;

/** Whether the sheet's list is held back (not built until read). */
export function holdsBack(sheet: Sheet): boolean {
  return pendingOf.has(sheet);
}


/** Entries copied between two turns of the event loop. */
const COPY_SLICE = 32_768;

/**
 * `list` without `skip`, then `tail`, copied a slice at a time with `pause` between slices: a
 * million entries copied at once hold the main thread for 70–120 ms. Null when called off.
 */
export async function copyInSlices(
  list: readonly CellEntry[],
  pause: Pause,
  skip: ReadonlySet<CellEntry> | null = null,
  tail: readonly CellEntry[] = [],
): Promise<CellEntry[] | null> {
  // Sized once: a list grown by push is copied whole each time it grows.
  const out = new Array<CellEntry>(list.length - (skip?.size ?? 0) + tail.length);
  let at = 0;
  for (let from = 0; from < list.length; from += COPY_SLICE) {
    if (from > 0 && !(await pause())) return null;
    const end = Math.min(list.length, from + COPY_SLICE);
    for (let i = from; i < end; i++) {
      const e = list[i];
      if (skip === null || !skip.has(e)) out[at++] = e;
    }
  }
  for (const e of tail) out[at++] = e;
  if (at !== out.length) out.length = at;
  return out;
}

/**
 * Builds the list a sheet is holding back a slice at a time, as reading `cells` would at once.
 * Answers false when called off; the sheet then builds on first read, as before.
 */
export async function buildInSlices(sheet: Sheet, pause: Pause): Promise<boolean> {
  const pending = pendingOf.get(sheet);
  if (pending === undefined) return true;
  const list = await copyInSlices(pending.base, pause, pending.dropped.size > 0 ? pending.dropped : null, [...pending.added.values()]);
  if (list === null) return false;
  // Read (and so built) meanwhile: that list stands.
  if (pendingOf.get(sheet) !== pending) return true;
  install(sheet, pending, list);
  return true;
}

/**
 * A copy of `sheet` whose cell list is `delta`, built when first read. Every other field is the
 * sheet's own, in the same key order, so the copy serialises like any sheet.
 */
export function sheetWithDelta(sheet: Sheet, delta: CellDelta): Sheet {
  const next = {} as Record<string, unknown>;
  const from = sheet as unknown as Record<string, unknown>;
  for (const key of Object.keys(sheet)) {
    if (key !== "cells") next[key] = from[key];
    else
      Object.defineProperty(next, "cells", {
        enumerable: true,
        configurable: true,
        get: () => build(next as unknown as Sheet),
        set: (cells: CellEntry[]) => {
          pendingOf.delete(next as unknown as Sheet);
          setList(next as unknown as Sheet, cells);
        },
      });
  }
  // Serialising (the round trip, a snapshot) writes a list made for the occasion: a version
  // kept only for undo never holds a list of its own.
  Object.defineProperty(next, "toJSON", {
    configurable: true,
    value: () => {
      const pending = pendingOf.get(next as unknown as Sheet);
      const out: Record<string, unknown> = {};
      for (const key of Object.keys(next)) out[key] = key === "cells" && pending !== undefined ? buildList(pending) : next[key];
      return out;
    },
  });
  pendingOf.set(next as unknown as Sheet, { ...delta, key: {} });
  return next as unknown as Sheet;
}

/** A copy of `sheet` with another cell list; reads no pending list of `sheet`. */
export function sheetWithList(sheet: Sheet, cells: CellEntry[]): Sheet {
  const next = {} as Record<string, unknown>;
  const from = sheet as unknown as Record<string, unknown>;
  for (const key of Object.keys(sheet)) next[key] = key === "cells" ? cells : from[key];
  return next as unknown as Sheet;
}
