import { describe, expect, test } from "vitest";
import type { Sheet } from "../../model";
import { inRange, parseCell, parseRange, rangeOf, rangeText } from "../ops/a1";
import { raws, sheet } from "../testing/build";
import { removeBlankRows } from "./blank_rows";
import { removeDuplicateRows } from "./columns";
import { currentRegion, dataRange } from "./data_range";
import { headerRows, multiSortRows, sortRowsByColumn } from "./sort";
import { sortColumnTitles } from "../view/tools/MultiSortModal";

const range = (text: string) => {
  const p = parseRange(text)!;
  return rangeOf(p.start, p.end);
};

// A table with a header, six rows and E = B*D; a totals row under it; a lookup table beside it.
const shopCells: Record<string, string> = {
  A1: "Item", B1: "Qty", C1: "Aisle", D1: "Price", E1: "Total",
  A2: "Apple", B2: "3", C2: "x", D2: "1.25", E2: "=B2*D2",
  A3: "Cherry", B3: "5", C3: "y", D3: "2.5", E3: "=B3*D3",
  A4: "Banana", B4: "7", C4: "x", D4: "5", E4: "=B4*D4",
  A5: "Date", B5: "2", C5: "z", D5: "10", E5: "=B5*D5",
  A6: "Fig", B6: "4", C6: "y", D6: "3.75", E6: "=B6*D6",
  A7: "Elder", B7: "7", C7: "x", D7: "2.5", E7: "=B7*D7",
  A8: "Sum", B8: "=SUM(B2:B7)", E8: "=SUM(E2:E7)",
  G1: "Code", H1: "Name", G2: "x", H2: "Fruit", G3: "y", H3: "Stone", G4: "z", H4: "Dried",
};
const shop = (extra: Record<string, string> = {}, more: Partial<Sheet> = {}) => sheet("S", { ...shopCells, ...extra }, more);

/** Raw texts outside the range, which no data tool may change. */
const outside = (s: Sheet, r: string) => {
  const g = range(r);
  return Object.fromEntries(Object.entries(raws(s)).filter(([a1]) => !inRange(g, parseCell(a1)!.row, parseCell(a1)!.col)));
};

describe("current region", () => {
  test.each<[string, Record<string, string>, string, string]>([
    ["a table with a totals row under it", shopCells, "B3", "A1:E8"],
    ["a totals row under a blank row stays out", { ...shopCells, A8: "", B8: "", E8: "", B9: "=SUM(B2:B7)" }, "C4", "A1:E7"],
    ["the table beside, from its own cell", shopCells, "H2", "G1:H4"],
    ["islands touching at a corner join", { A1: "a", B2: "b", C3: "c" }, "A1", "A1:C3"],
    ["islands apart stay apart", { A1: "a", C3: "c" }, "A1", "A1"],
    ["an empty cell next to a block joins it", { B2: "a", B3: "b" }, "C4", "B2:C4"],
    ["an empty cell far from anything", { A1: "a" }, "D9", "D9"],
    ["a styled but blank cell does not join", { A1: "a", A2: "" }, "A1", "A1"],
  ])("%s", (_, cells, at, out) => {
    const p = parseRange(at)!.start;
    expect(rangeText(currentRegion(sheet("S", cells), p.row, p.col))).toBe(out);
  });
});

describe("data range", () => {
  test.each<[string, Record<string, string>, string, string]>([
    ["a selection is the range", shopCells, "A2:E7", "A2:E7"],
    ["one cell gives its current region", shopCells, "C5", "A1:E8"],
    ["a selection past the used part is cut to it", shopCells, "G2:K40", "G2:H8"],
    ["a whole column", shopCells, "A1:A1048576", "A1:A8"],
    ["an empty selection", shopCells, "J1:K5", "calc.dataRangeEmpty"],
    ["one empty cell", shopCells, "J12", "calc.dataRangeEmpty"],
    ["a single row", shopCells, "A2:E2", "calc.dataRangeOneRow"],
    ["a single-row region", { A1: "a", B1: "b" }, "A1", "calc.dataRangeOneRow"],
  ])("%s", (_, cells, sel, out) => {
    const r = dataRange(sheet("S", cells), range(sel));
    expect("range" in r ? rangeText(r.range) : r.refusal).toBe(out);
  });

  test.each<[string, string, string | null]>([
    ["B7:C9", "A2:E7", "B7:C9"],
    ["A1:B1", "A2:E7", null],
    ["C3:D4", "A2:E7", null],
    ["E5:F5", "C5", "E5:F5"],
  ])("a merge %s against the range %s", (merge, sel, refused) => {
    const m = range(merge);
    const r = dataRange(shop({}, { merges: [m] }), range(sel));
    expect("merge" in r ? r.merge : null).toBe(refused);
  });
});

describe("header guess on a range", () => {
  test.each<[string, string, number, number, number]>([
    ["the table's own header", "A1:E8", 1, 0, 1],
    ["a selection without its header", "A2:E7", 1, 0, 0],
    ["the lookup table's text column", "G1:H4", 7, 0, 0],
    ["frozen rows above the range do not count", "A3:E7", 1, 2, 0],
    ["frozen rows inside the range stay on top", "A1:E7", 0, 2, 2],
  ])("%s", (_, r, col, freezeRows, h) => {
    expect(headerRows(shop({}, { freezeRows }), range(r), col)).toBe(h);
  });
});

describe("sorting a range", () => {
  test("the selected rows sort; the header, totals, the table beside and formulas outside stay", () => {
    const out = sortRowsByColumn(shop(), range("A2:E7"), 0, false);
    const r = raws(out);
    expect(["A2", "A3", "A4", "A5", "A6", "A7"].map((a) => r[a])).toEqual(["Fig", "Elder", "Date", "Cherry", "Banana", "Apple"]);
    for (let row = 2; row <= 7; row++) expect(r[`E${row}`]).toBe(`=B${row}*D${row}`);
    expect([r.A2, r.B2, r.C2, r.D2]).toEqual(["Fig", "4", "y", "3.75"]);
    expect(outside(out, "A2:E7")).toEqual(outside(shop(), "A2:E7"));
  });

  test("one cell in the table sorts its region under the header, totals included as a row", () => {
    const cells = { ...shopCells, A8: "", B8: "", E8: "", B9: "=SUM(B2:B7)" };
    const s = sheet("S", cells);
    const out = sortRowsByColumn(s, (dataRange(s, range("B3")) as { range: ReturnType<typeof range> }).range, 1, true);
    const r = raws(out);
    expect(r.A1).toBe("Item");
    expect(["B2", "B3", "B4", "B5", "B6", "B7"].map((a) => r[a])).toEqual(["2", "3", "4", "5", "7", "7"]);
    expect(outside(out, "A1:E7")).toEqual(outside(s, "A1:E7"));
  });

  test("blank rows inside a range go last; blank rows below it stay", () => {
    const s = sheet("S", { A1: "c", A3: "a", A4: "b", A6: "z", C2: "beside" });
    const out = sortRowsByColumn(s, range("A1:A4"), 0, true);
    expect(raws(out)).toEqual({ A1: "a", A2: "b", A3: "c", A6: "z", C2: "beside" });
  });

  test("custom sort with a header keeps it and leaves the totals' sums alone", () => {
    const out = multiSortRows(shop(), range("A1:E7"), [{ col: 3, asc: true }, { col: 0, asc: true }], true);
    const r = raws(out);
    expect(["A1", "A2", "A3", "A4", "A5", "A6", "A7"].map((a) => r[a])).toEqual(["Item", "Apple", "Cherry", "Elder", "Fig", "Banana", "Date"]);
    expect([r.B8, r.E8]).toEqual(["=SUM(B2:B7)", "=SUM(E2:E7)"]);
  });

  test.each<[boolean, string[]]>([
    [true, ["B — Qty", "C — Aisle", "D — Price"]],
    [false, ["Column B", "Column C", "Column D"]],
  ])("custom sort offers the range's columns (header %s)", (hasHeader, titles) => {
    expect(sortColumnTitles(shop(), range("B1:D7"), hasHeader, "Column").map((c) => c.title)).toEqual(titles);
  });
});

describe("clean-ups of a range", () => {
  test("deduplicate: case and spaces ignored; rows below close up inside the range only", () => {
    const s = sheet("S", { A1: "Name", A2: " Ann ", A3: "ann", B3: "", A4: "Bo", A5: "bo", A6: "Cy", D3: "beside", A8: "ann" });
    const r = removeDuplicateRows(s, range("A1:B6"), 1);
    expect(r.removed).toBe(2);
    expect(raws(r.sheet)).toEqual({ A1: "Name", A2: " Ann ", A3: "Bo", A4: "Cy", D3: "beside", A8: "ann" });
    expect(removeDuplicateRows(s, range("A1:A2"), 0)).toEqual({ sheet: s, removed: 0 });
  });

  test("remove blank rows closes up the range; moved references follow their cells; cells beside stay", () => {
    const s = sheet("S", { A1: "top", A4: "=A1", A6: "=A4*2+S!A6", C2: "beside", A9: "=A6" });
    const r = removeBlankRows(s, range("A1:A6"));
    expect(r.removedCount).toBe(3);
    expect(raws(r.sheet)).toEqual({ A1: "top", A2: "=A1", A3: "=A2*2+S!A3", C2: "beside", A9: "=A6" });
    expect(removeBlankRows(sheet("S", { A1: "a", A2: "b" }), range("A1:A2")).removedCount).toBe(0);
  });
});
