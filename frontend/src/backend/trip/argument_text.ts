// The JSON text of a command's arguments, made in slices and from runs of cell entries whose text is
// kept between calls. A cell list is cut into runs of consecutive entries; a run's text is made
// once and stands for as long as the same entry objects follow each other in a list, so an edit or
// a merged reply costs the text of the one or two runs it touched. Concatenated, the pieces are
// exactly JSON.stringify(args).
import type { CellEntry, Workbook } from "../../model";

/** Entries of a run made from scratch. */
export const RUN_SIZE = 1024;

export interface Run {
  id: number;
  entries: readonly CellEntry[];
}

/** Where run texts go (the round trip's worker keeps them); told when a run is gone for good. */
export interface RunStore {
  put(id: number, text: string): void;
  drop(id: number): void;
}

/** Gives the event loop a turn; resolves false when the work was called off meanwhile. */
export type Yield = () => Promise<boolean>;

/** The argument text: literal strings and run ids, in order; `sheets` the run ids of each sheet's cells. */
export interface ArgumentPlan {
  pieces: (string | number)[];
  sheets: number[][];
  /** Held while the plan is in use, so that none of its runs is dropped meanwhile. */
  runs: Run[];
}

/** Main-thread time between two turns of the event loop. */
const SLICE_MS = 8;

export class ArgumentText {
  private nextId = 1;
  /** A run by its first entry; an entry starts at most one known run. */
  private readonly byFirst = new WeakMap<CellEntry, Run>();
  private readonly gone: FinalizationRegistry<number> | null;

  constructor(private readonly store: RunStore) {
    this.gone = typeof FinalizationRegistry === "function" ? new FinalizationRegistry((id) => store.drop(id)) : null;
  }

  /**
   * Pieces of JSON.stringify(args) where `workbook`, met inside `args`, is cut into runs. Answers
   * null when `pause` reports that the work was called off. `sliceMs` is the main-thread time
   * between two pauses.
   */
  async build(args: object, workbook: Workbook | null, pause: Yield, sliceMs = SLICE_MS): Promise<ArgumentPlan | null> {
    const mark = `\u0000workbook-${Math.random().toString(36).slice(2)}\u0000`;
    const outer = JSON.stringify(args, (_key, value) => (workbook !== null && value === workbook ? mark : value));
    const plan: ArgumentPlan = { pieces: [], sheets: [], runs: [] };
    const quoted = JSON.stringify(mark);
    const at = workbook === null ? -1 : outer.indexOf(quoted);
    if (at < 0) {
      plan.pieces.push(outer);
      return plan;
    }
    plan.pieces.push(outer.slice(0, at));
    const slicer = new Slicer(pause, sliceMs);
    if (!(await this.workbookPieces(workbook!, plan, slicer))) return null;
    plan.pieces.push(outer.slice(at + quoted.length));
    return plan;
  }

  private async workbookPieces(workbook: Workbook, plan: ArgumentPlan, slicer: Slicer): Promise<boolean> {
    const out = plan.pieces;
    let first = true;
    out.push("{");
    for (const key of Object.keys(workbook)) {
      const value = (workbook as unknown as Record<string, unknown>)[key];
      if (key !== "sheets" || !Array.isArray(value)) {
        const text = JSON.stringify(value);
        if (text === undefined) continue;
        out.push(`${first ? "" : ","}${JSON.stringify(key)}:${text}`);
        first = false;
        continue;
      }
      out.push(`${first ? "" : ","}${JSON.stringify(key)}:[`);
      first = false;
      for (let i = 0; i < value.length; i++) {
        if (i > 0) out.push(",");
        const ids: number[] = [];
        plan.sheets.push(ids);
        if (!(await this.sheetPieces(value[i], plan, ids, slicer))) return false;
      }
      out.push("]");
    }
    out.push("}");
    return true;
  }

  private async sheetPieces(sheet: unknown, plan: ArgumentPlan, ids: number[], slicer: Slicer): Promise<boolean> {
    const out = plan.pieces;
    if (sheet === null || typeof sheet !== "object" || !Array.isArray((sheet as { cells?: unknown }).cells)) {
      out.push(JSON.stringify(sheet) ?? "null");
      return true;
    }
    // Reading the list first also builds one a sheet was holding back, which then serialises alike.
    const cells = (sheet as { cells: CellEntry[] }).cells;
    let first = true;
    out.push("{");
    for (const key of Object.keys(sheet)) {
      if (key !== "cells") {
        const text = JSON.stringify((sheet as Record<string, unknown>)[key]);
        if (text === undefined) continue;
        out.push(`${first ? "" : ","}${JSON.stringify(key)}:${text}`);
        first = false;
        continue;
      }
      out.push(`${first ? "" : ","}"cells":[`);
      first = false;
      let i = 0;
      while (i < cells.length) {
        if (!(await slicer.turn())) return false;
        const run = this.runAt(cells, i, slicer);
        if (ids.length > 0) out.push(",");
        out.push(run.id);
        ids.push(run.id);
        plan.runs.push(run);
        i += run.entries.length;
      }
      out.push("]");
    }
    out.push("}");
    return true;
  }

  /** The known run that starts at `i`, or a new one: up to RUN_SIZE entries, ending where a known run starts. */
  private runAt(cells: readonly CellEntry[], i: number, slicer: Slicer): Run {
    const known = this.byFirst.get(cells[i]);
    if (known !== undefined && startsWith(cells, i, known.entries)) return known;
    let end = i + 1;
    while (end < cells.length && end - i < RUN_SIZE && !this.byFirst.has(cells[end])) end++;
    const entries = cells.slice(i, end);
    // The list's own text without its brackets: one call, and a missing entry is "null" as there.
    const text = JSON.stringify(entries).slice(1, -1);
    const run: Run = { id: this.nextId++, entries };
    this.store.put(run.id, text);
    this.byFirst.set(entries[0], run);
    this.gone?.register(run, run.id);
    slicer.spent();
    return run;
  }
}

function startsWith(cells: readonly CellEntry[], at: number, run: readonly CellEntry[]): boolean {
  if (at + run.length > cells.length) return false;
  for (let k = 0; k < run.length; k++) if (cells[at + k] !== run[k]) return false;
  return true;
}

/** Hands the event loop a turn once a slice's time is spent. */
class Slicer {
  private until: number;
  private due = false;

  constructor(
    private readonly pause: Yield,
    private readonly sliceMs: number,
  ) {
    this.until = performance.now() + sliceMs;
  }

  spent(): void {
    if (performance.now() >= this.until) this.due = true;
  }

  async turn(): Promise<boolean> {
    if (!this.due && performance.now() < this.until) return true;
    this.due = false;
    const going = await this.pause();
    this.until = performance.now() + this.sliceMs;
    return going;
  }
}
