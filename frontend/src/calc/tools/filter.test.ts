import { describe, expect, test } from "vitest";
import { sheet } from "../testing/build";
import { columnFilterValues, EMPTY_KEY, filterRange, rowFails, rowVerdict } from "./filter";

const s = sheet("S", { A1: "Name", A2: "b", A3: "a", A5: "b", B4: "x" });

test("value list: keys below the header with counts, blanks for rows without the cell", () => {
  expect(columnFilterValues(s, 0)).toEqual([
    { value: "__EMPTY__", count: 1 },
    { value: "a", count: 1 },
    { value: "b", count: 2 },
  ]);
  expect(columnFilterValues({ ...s, freezeRows: 2 }, 0).map((v) => v.value)).toEqual([EMPTY_KEY, "a", "b"]);
});

test("value list: numbers in numeric order before the texts", () => {
  const n = sheet("S", { A1: "N", A2: "10", A3: "2", A4: "1", A5: "x", A6: "-3", A7: "1.5", A8: "2" });
  expect(columnFilterValues(n, 0).map((v) => [v.value, v.count])).toEqual([["-3", 1], ["1", 1], ["1.5", 1], ["2", 2], ["10", 1], ["x", 1]]);
});

test("in Turkish the value list and the query read numbers as the grid shows them", () => {
  const n = sheet("S", { A1: "N", A2: "1234.5", A3: "2.5", A4: "x" });
  expect(columnFilterValues(n, 0, null, "tr").map((v) => v.value)).toEqual(["2,5", "1234,5", "x"]);
  const failing = (q: string, f: Record<number, string[]>) => [1, 2, 3].filter((r) => rowFails(rowVerdict(n, q, f, null, "tr"), r));
  expect([failing("1234,5", {}), failing("", { 0: ["2,5"] })]).toEqual([[2, 3], [1, 3]]);
});

test.each<[string, Record<number, string[]>, number[]]>([
  ["", {}, []],
  ["B", {}, [2, 3, 5, 6, 100]],
  ["", { 0: [] }, [1, 2, 3, 4, 5, 6, 100]],
  ["", { 0: ["b"] }, [2, 3, 5, 6, 100]],
  ["", { 0: ["b", EMPTY_KEY] }, [2]],
  ["x", { 0: [EMPTY_KEY] }, [1, 2, 4, 5, 6, 100]],
])("query %j, filters %j fail rows %j (0-based, of 0..6 and 100)", (q, f, failing) => {
  const v = rowVerdict(s, q, f);
  const rows = [0, 1, 2, 3, 4, 5, 6, 100].filter((r) => rowFails(v, r));
  expect(rows).toEqual(failing);
});

test("rows above the frozen ones are never filtered", () => {
  const v = rowVerdict({ ...s, freezeRows: 3 }, "", { 0: [] });
  expect([0, 1, 2, 3].map((r) => rowFails(v, r))).toEqual([false, false, false, true]);
});

describe("a filter over the block around the active cell", () => {
  // A table in A1:B4, a blank row, then its totals row; a note far below.
  const table = sheet("S", { A1: "Item", B1: "Qty", A2: "x", B2: "1", A3: "y", B3: "2", A4: "x", B4: "3", A6: "Total", B6: "=SUM(B2:B4)", A9: "note" });
  const range = filterRange(table, { startRow: 1, startCol: 0, endRow: 1, endCol: 0 });

  test("is the table without the totals row; its values hold no (Blank) and no Total", () => {
    expect(range).toEqual({ startRow: 0, startCol: 0, endRow: 3, endCol: 1 });
    expect(columnFilterValues(table, 0, range).map((v) => v.value)).toEqual(["x", "y"]);
  });

  test.each<[string, Record<number, string[]>, number[]]>([
    ["keeping x veils y only; header, blank row, totals and the note stay", { 0: ["x"] }, [2]],
    ["keeping nothing veils the body only", { 0: [] }, [1, 2, 3]],
  ])("%s", (_name, filters, failing) => {
    const v = rowVerdict(table, "", filters, range);
    expect([0, 1, 2, 3, 4, 5, 8, 20].filter((r) => rowFails(v, r))).toEqual(failing);
  });

  test("a selection of more than one cell is the range as it is", () => {
    expect(filterRange(table, { startRow: 0, startCol: 0, endRow: 5, endCol: 0 })).toEqual({ startRow: 0, startCol: 0, endRow: 5, endCol: 0 });
  });
});
