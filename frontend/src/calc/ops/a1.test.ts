import { describe, expect, test } from "vitest";
import { a1Text, columnLabel, parseCell, parseRange, rangeText } from "./a1";

describe("A1 helpers", () => {
  test.each([
    [0, "A"],
    [25, "Z"],
    [26, "AA"],
    [51, "AZ"],
    [701, "ZZ"],
    [702, "AAA"],
  ])("column %i is %s", (index, label) => expect(columnLabel(index)).toBe(label));

  test.each([
    ["B2", { row: 1, col: 1 }],
    [" $b$7 ", { row: 6, col: 1 }],
    ["AAA1", { row: 0, col: 702 }],
    ["B0", null],
    ["A01", null],
    ["ABCD1", null],
    ["hello", null],
    ["A1.5", null],
  ])("reads %j", (text, cell) => expect(parseCell(text)).toEqual(cell));

  test("ranges keep their corners as written", () => {
    expect(parseRange("C3:A1")).toEqual({ start: { row: 2, col: 2 }, end: { row: 0, col: 0 } });
    expect(parseRange("   ")).toBeNull();
    expect(parseRange("A1:")).toBeNull();
    expect(rangeText({ startRow: 0, startCol: 0, endRow: 0, endCol: 0 })).toBe("A1");
    expect(a1Text(4294967294, 0)).toBe("A4294967295");
  });
});
