// A recalculation's reply read against the sheets sent. The hosts write it against the argument it
// answers: in each sheet's list, a run of k entries equal to the ones sent in their places is the
// number k, so the reply is as small as what changed. The entries written out are compared by value
// with the ones sent, as a plain reply's are; a list the host left as it was (shorter, out of line)
// is taken as a plain reply's list is. A plain reply (a host that did not write it so) is read whole.
import type { CellEntry, FormulaRecalcResult } from "../../model";
import { sameValue, type RecalcChanges, type SheetChanges } from "../recalc_changes";
import { changesOf, entriesOf, sentEntry, sheetChangesOf, type AnyRun } from "./sent_runs";

/** The mark of a reply written against its argument ("X-Velmora-Encoding"). */
export const AGAINST_BODY = "against-body";

/**
 * What the reply `json` (its text after the flag) changed in the sheets sent as `sheets`;
 * `againstBody` when the host wrote it against the argument. Throws the parser's SyntaxError when
 * it does not read, and an Error when a list written against the argument does not line up with it.
 */
export function recalcChanges(sheets: readonly (readonly AnyRun[])[], json: string, againstBody: boolean): RecalcChanges {
  const result = (json.length === 0 ? null : JSON.parse(json)) as FormulaRecalcResult;
  return changesOf(sheets, result, againstBody ? sheetAgainst : undefined);
}

function sheetAgainst(runs: readonly AnyRun[], list: readonly CellEntry[] | undefined): SheetChanges {
  const items = list as readonly (CellEntry | number)[] | undefined;
  return items?.some((e) => typeof e === "number") ? writtenAgainst(runs, items) : sheetChangesOf(runs, list);
}

function outOfLine(): never {
  throw new Error("the reply written against the argument does not line up with it");
}

/** The changes of a list of counts and entries against the runs sent: only the runs an entry was written out of are read. */
function writtenAgainst(runs: readonly AnyRun[], list: readonly (CellEntry | number)[]): SheetChanges {
  const count = runs.reduce((n, r) => n + r.length, 0);
  const at: number[] = [];
  const cells: { formula: string | null; value: CellEntry["value"] }[] = [];
  const extra: CellEntry[] = [];
  const sent = { value: { type: "empty" } } as CellEntry;
  let j = 0;
  let run = 0;
  let runStart = 0;
  for (const item of list) {
    if (typeof item === "number") {
      if (!Number.isInteger(item) || item <= 0 || j + item > count) outOfLine();
      j += item;
      continue;
    }
    if (j >= count) {
      extra.push(item);
      j++;
      continue;
    }
    while (j >= runStart + runs[run].length) runStart += runs[run++].length;
    sentEntry(entriesOf(runs[run]), j - runStart, sent);
    if (item.row !== sent.row || item.col !== sent.col) outOfLine();
    const formula = item.formula ?? null;
    if (!sameValue(sent.value, item.value) || sent.formula !== formula) {
      at.push(j);
      cells.push({ formula, value: item.value });
    }
    j++;
  }
  if (j < count) outOfLine();
  if (at.length === 0 && extra.length === 0) return { kind: "same" };
  return { kind: "changed", at, cells, extra };
}
