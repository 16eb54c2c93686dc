// What the worker keeps of each run of sent entries to tell what a reply changed: positions,
// values and formulas in flat arrays, read once when the run's text arrives, so that no object per
// entry is kept.
import type { CellEntry, CellValue, FormulaRecalcResult } from "../../model";
import { sheetChanges, type RecalcChanges, type SheetChanges } from "../recalc_changes";

const TYPES = ["empty", "number", "text", "bool", "error"] as const;

export interface SentRun {
  length: number;
  rows: Int32Array;
  cols: Int32Array;
  /** Index into TYPES; 255 for a type this list does not know (then `other` holds the value). */
  types: Uint8Array;
  numbers: Float64Array;
  /** Texts, booleans, error codes and unknown values, by index in the run. */
  other: Map<number, unknown>;
  formulas: Map<number, string>;
}

/** A sent run whose entries are read only when asked for; its length is known without them. */
export interface RunRef {
  readonly length: number;
  read(): SentRun;
}

/** A sent run, read or still to be read. */
export type AnyRun = SentRun | RunRef;

/** The entries of `run`, read now if they were not. */
export function entriesOf(run: AnyRun): SentRun {
  return "read" in run ? run.read() : run;
}

/** The run whose text is `text` (entries joined by commas, as the page made it). */
export function readRun(text: string): SentRun {
  const entries = JSON.parse(`[${text}]`) as CellEntry[];
  const n = entries.length;
  const run: SentRun = {
    length: n,
    rows: new Int32Array(n),
    cols: new Int32Array(n),
    types: new Uint8Array(n),
    numbers: new Float64Array(n),
    other: new Map(),
    formulas: new Map(),
  };
  for (let i = 0; i < n; i++) {
    const e = entries[i];
    run.rows[i] = e.row;
    run.cols[i] = e.col;
    if (e.formula != null) run.formulas.set(i, e.formula);
    const t = TYPES.indexOf(e.value?.type as (typeof TYPES)[number]);
    run.types[i] = t < 0 ? 255 : t;
    const v = e.value as Partial<{ v: unknown; code: unknown }>;
    if (t < 0) run.other.set(i, e.value);
    else if (e.value.type === "number") run.numbers[i] = e.value.v;
    else if (e.value.type === "error") run.other.set(i, v.code);
    else if (e.value.type !== "empty") run.other.set(i, v.v);
  }
  return run;
}

/** Reads the sent entry `i` of `run` into `entry` (its position, formula and value only), which it answers. */
export function sentEntry(run: SentRun, i: number, entry: CellEntry = { value: { type: "empty" } } as CellEntry): CellEntry {
  entry.row = run.rows[i];
  entry.col = run.cols[i];
  entry.formula = run.formulas.get(i) ?? null;
  const t = run.types[i];
  if (t === 255) {
    entry.value = run.other.get(i) as CellValue;
  } else {
    const value = { type: TYPES[t] } as { type: string; v?: unknown; code?: unknown };
    if (t === 1) value.v = run.numbers[i];
    else if (t === 4) value.code = run.other.get(i);
    else if (t !== 0) value.v = run.other.get(i);
    entry.value = value as unknown as CellValue;
  }
  return entry;
}

/** One reused entry standing for each sent entry in turn: the comparison keeps none of them. */
function walk(runs: readonly AnyRun[], visit: (entry: CellEntry) => boolean): boolean {
  const entry = { value: { type: "empty" } } as CellEntry;
  for (const ref of runs) {
    const run = entriesOf(ref);
    for (let i = 0; i < run.length; i++) if (!visit(sentEntry(run, i, entry))) return false;
  }
  return true;
}

/**
 * What `result` changed in the sheets sent as `sheets` (each the runs of its cells, in order);
 * `sheetOf` reads each sheet's list.
 */
export function changesOf(
  sheets: readonly (readonly AnyRun[])[],
  result: FormulaRecalcResult,
  sheetOf: (runs: readonly AnyRun[], reply: readonly CellEntry[] | undefined) => SheetChanges = sheetChangesOf,
): RecalcChanges {
  const replySheets = result.workbook?.sheets;
  return {
    circularRefs: result.circularRefs ?? [],
    sheets: sheets.map((runs, i) => {
      const reply = replySheets?.[i];
      return sheetOf(runs, reply === undefined ? undefined : (reply.cells ?? []));
    }),
  };
}

/** What `reply` (a sheet's list in the reply, undefined without the sheet) changed in the sheet sent as `runs`. */
export function sheetChangesOf(runs: readonly AnyRun[], reply: readonly CellEntry[] | undefined): SheetChanges {
  const count = runs.reduce((n, r) => n + r.length, 0);
  return sheetChanges(count, (visit) => walk(runs, visit), reply);
}
