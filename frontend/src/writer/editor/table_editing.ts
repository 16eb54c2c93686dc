// Table editing (cell selection, table keys, and repair of malformed tables after each change).
// The repair builds a map of every cell of each table a change touched: in a table of 100,000 rows
// that cost each keystroke and each slice of Text → Table tens of milliseconds. Changes that
// cannot make a table malformed skip it: text and marks inside one textblock, and whole rows without
// merged cells, as many as the table's columns, added to a table that has none either.
import { Plugin, type Transaction } from "prosemirror-state";
import { AddMarkStep, RemoveMarkStep, ReplaceStep, type Step } from "prosemirror-transform";
import type { Node } from "prosemirror-model";
import { tableEditing } from "prosemirror-tables";
import { flatColumns } from "./long_tables";
// Installs the one-pass map builder for tables with cells spanning rows.
import "./table_map";

function inlineOnly(step: ReplaceStep): boolean {
  const { content, openStart, openEnd } = step.slice;
  if (openStart !== 0 || openEnd !== 0) return false;
  for (let i = 0; i < content.childCount; i++) if (!content.child(i).isInline) return false;
  return true;
}

function flatRowsOf(step: ReplaceStep, columns: number): boolean {
  const { content, openStart, openEnd } = step.slice;
  if (openStart !== 0 || openEnd !== 0 || content.childCount === 0) return false;
  for (let i = 0; i < content.childCount; i++) {
    const row = content.child(i);
    if (row.type.spec.tableRole !== "row" || row.childCount !== columns) return false;
    for (let c = 0; c < columns; c++) {
      const { colspan, rowspan } = row.child(c).attrs;
      if (colspan !== 1 || rowspan !== 1) return false;
    }
  }
  return true;
}

/** Whether `step`, applied to `doc`, leaves every table as well-formed as it was. */
export function keepsTablesWellFormed(step: Step, doc: Node): boolean {
  if (step instanceof AddMarkStep || step instanceof RemoveMarkStep) return true;
  if (!(step instanceof ReplaceStep)) return false;
  const $from = doc.resolve(step.from);
  if ($from.parent.isTextblock) return step.to <= $from.end() && inlineOnly(step);
  if (step.from !== step.to || $from.parent.type.spec.tableRole !== "table") return false;
  const columns = flatColumns($from.parent);
  return columns !== null && flatRowsOf(step, columns);
}

const wellFormed = (tr: Transaction) => tr.steps.every((step, i) => keepsTablesWellFormed(step, tr.docs[i]));

export function tableEditingPlugin(): Plugin {
  const base = tableEditing({ allowTableNodeSelection: false });
  const append = base.spec.appendTransaction!;
  return new Plugin({
    ...base.spec,
    // Handing the new state as the old one leaves the repair nothing changed to look at; the
    // selection is still normalised.
    appendTransaction: (trs, oldState, state) => append(trs, trs.every(wellFormed) ? state : oldState, state),
  });
}
