// What a recalculation changed in the workbook it was sent, by cell-list position: the reply's
// entries that carry the same value and formula as the entry sent need not become new objects.
// The same rule runs in the page (in-page back end, tests) and in the round trip's worker.
import type { CellEntry, CellValue, FormulaRecalcResult, Workbook } from "../model";
import { buildInSlices, holdsBack } from "../calc/ops/cell_list";
import { nextTurn } from "../util/next_turn";

/** The engine's values and formulas for the entries at `at` (positions in the sent list). */
export interface ChangedCells {
  kind: "changed";
  at: number[];
  cells: { formula: string | null; value: CellValue }[];
  /** Entries after the sent ones (results spilled into positions without an entry). */
  extra: CellEntry[];
}

export type SheetChanges =
  | { kind: "same" }
  | ChangedCells
  /** The reply's list does not line up with the sent one: it is taken as it came. */
  | { kind: "whole"; cells: CellEntry[] };

export interface RecalcChanges {
  /** One per sheet of the sent workbook. */
  sheets: SheetChanges[];
  circularRefs: string[];
}

export function sameValue(a: CellValue, b: CellValue): boolean {
  if (a.type !== b.type) return false;
  switch (a.type) {
    case "empty":
      return true;
    case "error":
      return a.code === (b as typeof a).code;
    case "number":
      return Object.is(a.v, (b as typeof a).v) || a.v === (b as typeof a).v;
    default:
      return a.v === (b as typeof a).v;
  }
}

/** Calls `visit` with each sent entry in list order until it answers false; answers whether it got to the end. */
export type SentEntries = (visit: (entry: CellEntry) => boolean) => boolean;

/** What the reply changed in one sheet: `count` entries were sent, `each` walks them. */
export function sheetChanges(count: number, each: SentEntries, reply: readonly CellEntry[] | undefined): SheetChanges {
  if (reply === undefined) return { kind: "same" };
  if (reply.length < count) return { kind: "whole", cells: reply as CellEntry[] };
  const at: number[] = [];
  const cells: ChangedCells["cells"] = [];
  let i = 0;
  const aligned = each((s) => {
    const r = reply[i];
    if (r.row !== s.row || r.col !== s.col) return false;
    const formula = r.formula ?? null;
    if (!sameValue(s.value, r.value) || (s.formula ?? null) !== formula) {
      at.push(i);
      cells.push({ formula, value: r.value });
    }
    i++;
    return true;
  });
  if (!aligned) return { kind: "whole", cells: reply as CellEntry[] };
  if (at.length === 0 && reply.length === count) return { kind: "same" };
  return { kind: "changed", at, cells, extra: reply.slice(count) };
}

/** The changes of a whole reply against the workbook sent, read in the page. */
export function replyChanges(sent: Workbook, reply: Workbook, circularRefs: string[]): RecalcChanges {
  return {
    circularRefs,
    sheets: sent.sheets.map((s, i) => {
      const list = s.cells;
      return sheetChanges(list.length, (visit) => list.every(visit), reply.sheets?.[i]?.cells ?? (reply.sheets?.[i] ? [] : undefined));
    }),
  };
}

/**
 * A whole-reply recalculation answered as changes, for transports without a worker: `options` as
 * for Backend.recalculateChanges.
 */
export async function changesOfWholeReply(
  workbook: Workbook,
  recalculate: (workbook: Workbook) => Promise<FormulaRecalcResult>,
  options: { signal?: AbortSignal; onSent?: () => void },
): Promise<RecalcChanges> {
  const { signal } = options;
  // A list an edit held back is built a slice at a time here, not at once when the argument reads it.
  const going = () => nextTurn().then(() => !signal?.aborted);
  for (const sheet of workbook.sheets) if (holdsBack(sheet) && !(await buildInSlices(sheet, going))) break;
  signal?.throwIfAborted();
  const pending = recalculate(workbook);
  options.onSent?.();
  const reply = await pending;
  signal?.throwIfAborted();
  return replyChanges(workbook, reply.workbook, reply.circularRefs);
}
