// prosemirror-tables works out a table's width by walking, for every row below the first cell that
// spans rows, all the rows above it: in a table of 20,000 rows one merge down a column held the page
// for 11 s, most of it in that walk, and each table command afterwards walked again. Tables with a
// cell spanning rows get the same map built here in one pass; the library still maps every other table.
import type { Node } from "prosemirror-model";
import { TableMap, type Problem } from "prosemirror-tables";

/** The widest row, counting the columns that cells of rows above span down into it. */
export function tableWidth(table: Node): number {
  const height = table.childCount;
  // carried[r]: the change, at row r, of the columns taken by cells spanning down from above.
  const carried = new Float64Array(height + 1);
  let spanning = 0;
  let width = -1;
  for (let row = 0; row < height; row++) {
    spanning += carried[row];
    const rowNode = table.child(row);
    let rowWidth = spanning;
    for (let i = 0; i < rowNode.childCount; i++) {
      const { colspan, rowspan } = rowNode.child(i).attrs as { colspan: number; rowspan: number };
      rowWidth += colspan;
      if (rowspan > 1) {
        carried[row + 1] += colspan;
        carried[Math.min(row + rowspan, height)] -= colspan;
      }
    }
    width = width === -1 ? rowWidth : Math.max(width, rowWidth);
  }
  return width;
}

function freshColWidth(attrs: { colspan: number; colwidth: number[] | null }): number[] {
  return attrs.colwidth ? attrs.colwidth.slice() : Array.from({ length: attrs.colspan }, () => 0);
}

function findBadColWidths(map: TableMap, colWidths: number[], table: Node): void {
  const problems = (map.problems ??= []);
  const seen = new Set<number>();
  for (let i = 0; i < map.map.length; i++) {
    const pos = map.map[i];
    if (seen.has(pos)) continue;
    seen.add(pos);
    const node = table.nodeAt(pos);
    if (!node) throw new RangeError(`No cell with offset ${pos} found`);
    const attrs = node.attrs as { colspan: number; colwidth: number[] | null };
    let updated: number[] | null = null;
    for (let j = 0; j < attrs.colspan; j++) {
      const colWidth = colWidths[((i + j) % map.width) * 2];
      if (colWidth != null && (!attrs.colwidth || attrs.colwidth[j] != colWidth)) (updated ??= freshColWidth(attrs))[j] = colWidth;
    }
    if (updated) problems.unshift({ type: "colwidth mismatch", pos, colwidth: updated });
  }
}

/** The library's map of `table`, its width found in one pass. */
export function computeTableMap(table: Node): TableMap {
  if (table.type.spec.tableRole != "table") throw new RangeError("Not a table node: " + table.type.name);
  const width = tableWidth(table);
  const height = table.childCount;
  const map: number[] = new Array<number>(width * height).fill(0);
  let mapPos = 0;
  let problems: Problem[] | null = null;
  const colWidths: number[] = [];
  for (let row = 0, pos = 0; row < height; row++) {
    const rowNode = table.child(row);
    pos++;
    for (let i = 0; ; i++) {
      while (mapPos < map.length && map[mapPos] != 0) mapPos++;
      if (i == rowNode.childCount) break;
      const cellNode = rowNode.child(i);
      const { colspan, rowspan, colwidth } = cellNode.attrs as { colspan: number; rowspan: number; colwidth: number[] | null };
      for (let h = 0; h < rowspan; h++) {
        if (h + row >= height) {
          (problems ??= []).push({ type: "overlong_rowspan", pos, n: rowspan - h });
          break;
        }
        const start = mapPos + h * width;
        for (let w = 0; w < colspan; w++) {
          if (map[start + w] == 0) map[start + w] = pos;
          else (problems ??= []).push({ type: "collision", row, pos, n: colspan - w });
          const colW = colwidth && colwidth[w];
          if (colW) {
            const widthIndex = ((start + w) % width) * 2;
            const prev = colWidths[widthIndex];
            if (prev == null || (prev != colW && colWidths[widthIndex + 1] == 1)) {
              colWidths[widthIndex] = colW;
              colWidths[widthIndex + 1] = 1;
            } else if (prev == colW) colWidths[widthIndex + 1]++;
          }
        }
      }
      mapPos += colspan;
      pos += cellNode.nodeSize;
    }
    const expectedPos = (row + 1) * width;
    let missing = 0;
    while (mapPos < expectedPos) if (map[mapPos++] == 0) missing++;
    if (missing) (problems ??= []).push({ type: "missing", row, n: missing });
    pos++;
  }
  if (width === 0 || height === 0) (problems ??= []).push({ type: "zero_sized" });
  const tableMap = new TableMap(width, height, map, problems);
  let badWidths = false;
  for (let i = 0; !badWidths && i < colWidths.length; i += 2) if (colWidths[i] != null && colWidths[i + 1] < height) badWidths = true;
  if (badWidths) findBadColWidths(tableMap, colWidths, table);
  return tableMap;
}

function spansRows(table: Node): boolean {
  for (let r = 0; r < table.childCount; r++) {
    const row = table.child(r);
    for (let i = 0; i < row.childCount; i++) if ((row.child(i).attrs.rowspan as number) > 1) return true;
  }
  return false;
}

/** The library's own map builder, kept for tables where no cell spans rows. */
export const libraryTableMap: (table: Node) => TableMap = TableMap.get.bind(TableMap);
const maps = new WeakMap<Node, TableMap>();

TableMap.get = (table: Node): TableMap => {
  let known = maps.get(table);
  if (known === undefined) {
    known = spansRows(table) ? computeTableMap(table) : libraryTableMap(table);
    maps.set(table, known);
  }
  return known;
};
