// Table commands of our own: inserting a sized table, sorting rows by a column, cell shading and
// colour presets. The row, column and merge commands come from the table module as they are.
import type { Node } from "prosemirror-model";
import { TextSelection, type Command, type Transaction } from "prosemirror-state";
import { writerSchema } from "../schema/schema";
import { tableContext, type TableContext } from "./table_context";
import { parseSumNumber } from "./table_sum";

const n = writerSchema.nodes;
export const HEADER_FILL = "#E9F2F9";

export interface Swatch {
  label: string;
  background: string | null;
  color: string;
}

export const CELL_SWATCHES: readonly Swatch[] = [
  { label: "None", background: null, color: "#ffffff" },
  { label: "Cobalt", background: "#E9F2F9", color: "#bae6fd" },
  { label: "Mint", background: "#DCFCE7", color: "#86efac" },
  { label: "Amber", background: "#FEF3C7", color: "#fde68a" },
  { label: "Rose", background: "#FFE4E6", color: "#fda4af" },
];

export interface TablePreset {
  id: "cobalt" | "emerald" | "slate" | "plain";
  labelKey: string;
  header: string | null;
  stripe: string | null;
}

export const TABLE_PRESETS: readonly TablePreset[] = [
  { id: "cobalt", labelKey: "writer.tableStyleCobalt", header: "#DBEAFE", stripe: "#F8FAFC" },
  { id: "emerald", labelKey: "writer.tableStyleEmerald", header: "#D1FAE5", stripe: "#F0FDF4" },
  { id: "slate", labelKey: "writer.tableStyleSlate", header: "#E2E8F0", stripe: "#F8FAFC" },
  { id: "plain", labelKey: "writer.tableStylePlain", header: null, stripe: null },
];

/** A new table: a header row "Sütun 1" … (or the interface language's label) and empty rows below. */
export function newTableNode(rows: number, cols: number, columnLabel: (n: number) => string = (c) => `Sütun ${c}`): Node {
  const header = n.table_row.create(
    null,
    Array.from({ length: cols }, (_, c) =>
      n.table_header.create({ background: HEADER_FILL }, n.paragraph.create({ align: "left" }, writerSchema.text(columnLabel(c + 1)))),
    ),
  );
  const body = Array.from({ length: Math.max(0, rows - 1) }, () =>
    n.table_row.create(
      null,
      Array.from({ length: cols }, () => n.table_cell.create(null, n.paragraph.create({ align: "left" }))),
    ),
  );
  return n.table.create(null, [header, ...body]);
}

/** The cursor into the first cell of the first table at or after a position. */
function cursorIntoTable(tr: Transaction, from: number): void {
  let found = -1;
  tr.doc.nodesBetween(Math.max(0, from), tr.doc.content.size, (node, pos) => {
    if (found >= 0) return false;
    if (node.type === n.table) {
      found = pos;
      return false;
    }
    return true;
  });
  if (found >= 0) tr.setSelection(TextSelection.near(tr.doc.resolve(found + 1)));
}

/** Replaces the selection with a new table and puts the cursor into its first cell. */
export function insertTable(rows: number, cols: number, columnLabel?: (n: number) => string): Command {
  return (state, dispatch) => {
    if (rows < 1 || cols < 1) return false;
    if (dispatch) {
      const start = state.selection.from;
      const tr = state.tr.replaceSelectionWith(newTableNode(rows, cols, columnLabel), false);
      cursorIntoTable(tr, start - 1);
      dispatch(tr.scrollIntoView());
    }
    return true;
  };
}

/** Order of two cell texts: as numbers when both are numbers, else by the collator. */
export function compareCells(a: string, b: string, collator: Intl.Collator): number {
  const x = parseSumNumber(a);
  const y = parseSumNumber(b);
  if (x !== null && y !== null) return x.value - y.value;
  return collator.compare(a, b);
}

export function sortCollator(language: string): Intl.Collator {
  return new Intl.Collator(language.startsWith("en") ? "en-US" : "tr-TR", { numeric: true, sensitivity: "base" });
}

/** The table with its rows after the first sorted by the active column; null for under 2 data rows. */
export function sortedTable(ctx: TableContext, ascending: boolean, collator: Intl.Collator): Node | null {
  const rows: { node: Node; key: string }[] = [];
  ctx.table.forEach((row, _o, i) => rows.push({ node: row, key: ctx.grid[i]?.[ctx.activeCol] ?? "" }));
  if (rows.length <= 2) return null;
  const [first, ...rest] = rows;
  const dir = ascending ? 1 : -1;
  rest.sort((a, b) => dir * compareCells(a.key, b.key, collator));
  return ctx.table.type.create(ctx.table.attrs, [first.node, ...rest.map((r) => r.node)], ctx.table.marks);
}

export function replaceTable(ctx: TableContext, table: Node): Command {
  return (state, dispatch) => {
    if (dispatch) {
      const tr = state.tr.replaceWith(ctx.tablePos, ctx.tablePos + ctx.table.nodeSize, table);
      // The cursor stays in the table, so the next sort or sum acts on it again.
      const at = Math.min(state.selection.from, ctx.tablePos + table.nodeSize - 1);
      tr.setSelection(TextSelection.near(tr.doc.resolve(at)));
      dispatch(tr.scrollIntoView());
    }
    return true;
  };
}

/** Sets the background of the context's cell; null removes it. */
export function shadeCell(ctx: TableContext, background: string | null): Command {
  return (state, dispatch) => {
    if (dispatch) dispatch(state.tr.setNodeMarkup(ctx.cellPos, undefined, { ...ctx.cell.attrs, background }));
    return true;
  };
}

/** The background a preset gives a row: header colour, then stripes on every second row. */
export function presetFill(preset: TablePreset, row: number): string | null {
  if (row === 0) return preset.header;
  return row % 2 === 0 ? preset.stripe : null;
}

/** Colours every cell of the context's table by the preset, in one transaction. */
export function applyPreset(ctx: TableContext, preset: TablePreset): Command {
  return (state, dispatch) => {
    if (dispatch) {
      const tr = state.tr;
      let rowPos = ctx.tablePos + 1;
      ctx.table.forEach((row, _o, r) => {
        let cellPos = rowPos + 1;
        row.forEach((cell) => {
          tr.setNodeMarkup(cellPos, undefined, { ...cell.attrs, background: presetFill(preset, r) });
          cellPos += cell.nodeSize;
        });
        rowPos += row.nodeSize;
      });
      dispatch(tr);
    }
    return true;
  };
}

/** Makes the first row of the cursor's table header cells, or ordinary cells when it already is. */
export const toggleFirstHeaderRow: Command = (state, dispatch) => {
  const ctx = tableContext(state);
  if (ctx === null) return false;
  if (dispatch) {
    const first = ctx.table.child(0);
    let allHeader = true;
    first.forEach((cell) => {
      if (cell.type !== n.table_header) allHeader = false;
    });
    const type = allHeader ? n.table_cell : n.table_header;
    const tr = state.tr;
    let pos = ctx.tablePos + 2;
    first.forEach((cell) => {
      tr.setNodeMarkup(pos, type, cell.attrs);
      pos += cell.nodeSize;
    });
    dispatch(tr);
  }
  return true;
};
