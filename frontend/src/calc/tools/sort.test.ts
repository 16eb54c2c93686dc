import { describe, expect, test } from "vitest";
import type { CellEntry, Sheet } from "../../model";
import { cellDisplayText } from "../format/display";
import type { CellRange } from "../ops/a1";
import { entryAt, figuresOf } from "../ops/cell_index";
import { commitCellSheet } from "../ops/commit";
import { sheet } from "../testing/build";
import { headerRows, multiSortRows, sortRowsByColumn } from "./sort";

/** The used part of the sheet from A1. */
const whole = (s: Sheet): CellRange => ({ startRow: 0, startCol: 0, endRow: figuresOf(s).maxRow, endCol: figuresOf(s).maxCol });

/** Column A (and B) texts from the top, one line per row, for rows 0..last. */
const column = (s: Sheet, col = 0): string[] => {
  const last = Math.max(...s.cells.map((e) => e.row));
  const out: string[] = [];
  for (let r = 0; r <= last; r++) out.push(cellDisplayText(s.cells.find((e) => e.row === r && e.col === col)));
  return out;
};

describe("one-key sort", () => {
  test.each<[Record<string, string>, boolean, string[]]>([
    [{ A1: "10", A2: "9", A3: "abc" }, true, ["9", "10", "abc"]],
    [{ A1: "10", A2: "9", A3: "abc" }, false, ["abc", "10", "9"]],
    [{ A1: "b", A2: "", B2: "x", A3: "a" }, true, ["", "a", "b"]],
    [{ A1: "b", A2: "", B2: "x", A3: "a" }, false, ["b", "a", ""]],
    [{ A1: "item 10", A2: "item 2" }, true, ["item 10", "item 2"]],
    [{ A1: "ç", A2: "d", A3: "c" }, true, ["c", "ç", "d"]],
    [{ A1: "TRUE", A2: "5", A3: "=1" }, true, ["TRUE", "", "5"]],
  ])("%j ascending=%s", (cells, asc, out) => {
    expect(column(sortRowsByColumn(sheet("S", cells), whole(sheet("S", cells)), 0, asc))).toEqual(out);
  });

  test("frozen header stays; sorted rows close up; heights and notes stay", () => {
    const s = sheet("S", { A1: "H", A3: "c", A7: "a", A9: "b" }, { freezeRows: 1, rowHeights: { 6: 40 }, comments: { "6:0": "n" } });
    const out = sortRowsByColumn(s, whole(s), 0, true);
    expect(column(out)).toEqual(["H", "a", "b", "c"]);
    expect(out.rowHeights).toEqual({ 6: 40 });
    expect(out.comments).toEqual({ "6:0": "n" });
  });

  test("an edit after a sort leaves the unsorted sheet's cells where they were", () => {
    const s = sheet("S", { A1: "H", A2: "b", A3: "a", B2: "x" }, { freezeRows: 1 });
    entryAt(s.cells, 0, 0);
    const sorted = sortRowsByColumn(s, whole(s), 0, true);
    const edited = commitCellSheet(commitCellSheet(sorted, 0, 0, "Head"), 2, 1, "y");
    expect(entryAt(edited.cells, 0, 0)?.raw).toBe("Head");
    expect([entryAt(s.cells, 0, 0)?.raw, entryAt(s.cells, 1, 1)?.raw, entryAt(s.cells, 2, 1)]).toEqual(["H", "x", undefined]);
  });

  // Rows Ad/Adet/Fiyat/Tutar, no frozen rows: the header stays and each Tutar keeps its own row.
  const shop = () =>
    sheet("S", {
      A1: "Ad", B1: "Adet", C1: "Fiyat", D1: "Tutar",
      A2: "x", B2: "3", C2: "10", D2: "=B2*C2",
      A3: "y", B3: "1", C3: "20", D3: "=B3*C3",
      A4: "z", B4: "2", C4: "5", D4: "=B4*C4",
    });
  test.each([
    [true, ["Ad", "y", "z", "x"]],
    [false, ["Ad", "x", "z", "y"]],
  ])("sorting by a number column keeps the header and every row's own product (ascending=%s)", (asc, names) => {
    const out = sortRowsByColumn(shop(), whole(shop()), 1, asc);
    expect(column(out)).toEqual(names);
    for (const e of out.cells.filter((c) => c.col === 3 && c.row > 0)) expect([e.raw, e.formula]).toEqual([`=B${e.row + 1}*C${e.row + 1}`, `=B${e.row + 1}*C${e.row + 1}`]);
  });

  test.each([
    ["relative", "=B3*2", "=B2*2"],
    ["absolute", "=$B$1*B3", "=$B$1*B2"],
    ["mixed", "=$B3+B$1", "=$B2+B$1"],
    ["cross-sheet", "=Other!B3+'Q 2'!C3:C4", "=Other!B2+'Q 2'!C2:C3"],
    ["Turkish names and texts", '=TOPLA(B3;"B3")', '=TOPLA(B2;"B3")'],
  ])("a moved row's %s formula moves like a copy", (_, before, after) => {
    const s = sheet("S", { A1: "b", B1: "5", A2: "a", B2: before });
    const out = sortRowsByColumn(s, whole(s), 0, true);
    expect(out.cells.find((e) => e.row === 0 && e.col === 1)).toMatchObject({ raw: after, formula: after });
    expect(out.cells.find((e) => e.row === 1 && e.col === 1)?.raw).toBe("5");
  });

  test.each<[string, Record<string, string>, number]>([
    ["a text header above numbers", { A1: "Ad", B1: "Adet", A2: "x", B2: "3", A3: "y", B3: "1" }, 1],
    ["a sort column of texts", { A1: "Ad", A2: "x", A3: "a" }, 0],
    ["a number in the first row", { A1: "Ad", B1: "7", B2: "3" }, 0],
  ])("with no frozen rows: %s", (_, cells, header) => {
    expect(headerRows(sheet("S", cells), whole(sheet("S", cells)), 1)).toBe(header);
  });
});

describe("custom sort", () => {
  test("numeric collation, two keys, header", () => {
    const s = sheet("S", { A1: "Item", B1: "N", A2: "item 10", B2: "1", A3: "item 2", B3: "2", A4: "item 2", B4: "1" });
    const out = multiSortRows(s, whole(s), [{ col: 0, asc: true }, { col: 1, asc: false }], true);
    expect(column(out)).toEqual(["Item", "item 2", "item 2", "item 10"]);
    expect(column(out, 1)).toEqual(["N", "2", "1", "1"]);
    expect(multiSortRows(s, whole(s), [], true)).toBe(s);
    expect(column(multiSortRows(s, whole(s), [{ col: 0, asc: true }], false))).toEqual(["Item", "item 2", "item 2", "item 10"]);
  });

  test("random mixes of numbers, texts and blanks sort alike whatever the input order", () => {
    let seed = 11;
    const rnd = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
    const pool = ["", "10", "9", "-1", "1e3", "abc", "Abc", "ışık", "item 2", "item 10", "2", "b", "0.5", "Z", " "];
    for (let round = 0; round < 30; round++) {
      const values = Array.from({ length: 12 }, () => pool[Math.floor(rnd() * pool.length)]);
      const build = (order: string[]) => {
        const cells: CellEntry[] = [];
        order.forEach((v, i) => {
          cells.push(sheet("S", { A1: v }).cells[0] ? { ...sheet("S", { A1: v }).cells[0], row: i } : { ...sheet("S", { B1: "x" }).cells[0], row: i });
          cells.push({ ...sheet("S", { B1: "x" }).cells[0], row: i });
        });
        return { ...sheet("S"), cells };
      };
      const shuffled = values.slice().sort(() => rnd() - 0.5);
      for (const asc of [true, false]) {
        const range = { startRow: 0, startCol: 0, endRow: values.length - 1, endCol: 1 };
        expect(column(sortRowsByColumn(build(values), range, 0, asc))).toEqual(column(sortRowsByColumn(build(shuffled), range, 0, asc)));
        const keys = [{ col: 0, asc }];
        expect(column(multiSortRows(build(values), range, keys, false))).toEqual(column(multiSortRows(build(shuffled), range, keys, false)));
      }
    }
  });
});
