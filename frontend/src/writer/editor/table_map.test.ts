import { describe, expect, test } from "vitest";
import type { Node } from "prosemirror-model";
import { TableMap } from "prosemirror-tables";
import { writerSchema } from "../schema/schema";
import { computeTableMap, libraryTableMap, tableWidth } from "./table_map";

const { table, table_row, table_cell, paragraph } = writerSchema.nodes;

type Spec = { colspan?: number; rowspan?: number; colwidth?: number[] | null };
const build = (rows: Spec[][]): Node =>
  table.create(
    null,
    rows.map((cells) =>
      table_row.create(
        null,
        cells.map((c) => table_cell.create({ colspan: c.colspan ?? 1, rowspan: c.rowspan ?? 1, colwidth: c.colwidth ?? null }, paragraph.create())),
      ),
    ),
  );

/** Tables with random spans and widths, well formed or not (overlong spans, collisions, gaps). */
function randomTable(seed: number): Node {
  let s = seed;
  const rnd = (n: number) => ((s = (s * 1103515245 + 12345) >>> 0) % n);
  const height = 1 + rnd(7);
  return build(
    Array.from({ length: height }, () =>
      Array.from({ length: 1 + rnd(4) }, () => {
        const colspan = 1 + (rnd(4) === 0 ? rnd(3) : 0);
        return {
          colspan,
          rowspan: 1 + (rnd(3) === 0 ? rnd(4) : 0),
          colwidth: rnd(3) === 0 ? Array.from({ length: colspan }, () => 40 + 20 * rnd(3)) : null,
        };
      }),
    ),
  );
}

describe("table maps", () => {
  test("a table with cells spanning rows maps as the library maps it, problems included", () => {
    for (let seed = 1; seed <= 400; seed++) {
      const t = randomTable(seed);
      const ours = computeTableMap(t);
      const theirs = libraryTableMap(t);
      expect({ width: ours.width, height: ours.height, map: ours.map, problems: ours.problems }).toEqual({
        width: theirs.width,
        height: theirs.height,
        map: theirs.map,
        problems: theirs.problems,
      });
    }
  });

  test.each([
    ["no spans", [[{}, {}], [{}, {}]], 2],
    ["a cell spanning two rows", [[{ rowspan: 2 }, {}], [{}]], 2],
    ["a row widened by a cell from above", [[{ rowspan: 2 }], [{}, {}]], 3],
    ["a span past the last row", [[{ rowspan: 5 }, {}], [{}]], 2],
    ["a wide merged cell", [[{ colspan: 3 }], [{}, {}, {}]], 3],
  ] as [string, Spec[][], number][])("width: %s", (_, rows, width) => {
    expect(tableWidth(build(rows))).toBe(width);
  });

  test("the editor asks the one-pass builder for tables spanning rows and the library for the others", () => {
    const spanning = build([[{ rowspan: 2 }, {}], [{}]]);
    expect(TableMap.get(spanning)).not.toBe(libraryTableMap(spanning));
    expect(TableMap.get(spanning)).toBe(TableMap.get(spanning));
    const plain = build([[{}, {}], [{}, {}]]);
    expect(TableMap.get(plain)).toBe(libraryTableMap(plain));
  });
});
