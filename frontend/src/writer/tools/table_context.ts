// Where the cursor stands in a table: the cell, row and table around the selection's start.
import type { Node } from "prosemirror-model";
import type { EditorState } from "prosemirror-state";

export interface TableContext {
  table: Node;
  /** Position just before the table node. */
  tablePos: number;
  cell: Node;
  /** Position just before the cell node. */
  cellPos: number;
  activeRow: number;
  activeCol: number;
  /** Trimmed text of every cell, row by row; worked out on first use (a long table's is costly). */
  readonly grid: string[][];
}

const isCell = (node: Node) => node.type.name === "table_cell" || node.type.name === "table_header";

/** The innermost table cell around the selection's start, with its row and table; null outside. */
export function tableContext(state: EditorState): TableContext | null {
  const $from = state.selection.$from;
  for (let d = $from.depth; d >= 3; d--) {
    const cell = $from.node(d);
    if (!isCell(cell)) continue;
    const row = $from.node(d - 1);
    const table = $from.node(d - 2);
    if (row.type.name !== "table_row" || table.type.name !== "table") return null;
    let grid: string[][] | null = null;
    return {
      table,
      tablePos: $from.before(d - 2),
      cell,
      cellPos: $from.before(d),
      activeRow: $from.index(d - 2),
      activeCol: $from.index(d - 1),
      get grid() {
        return (grid ??= gridOf(table));
      },
    };
  }
  return null;
}

function gridOf(table: Node): string[][] {
  const grid: string[][] = [];
  table.forEach((r) => {
    const cells: string[] = [];
    r.forEach((c) => cells.push(cellText(c)));
    grid.push(cells);
  });
  return grid;
}

/** A cell's text, blocks joined by a space, trimmed. */
export function cellText(cell: Node): string {
  return cell.textBetween(0, cell.content.size, " ", " ").trim();
}
