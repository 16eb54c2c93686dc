import { describe, expect, test } from "vitest";
import { sheet, raws } from "../testing/build";
import { fillDown, fillRight } from "./fill_down";
import { fillSeries, type SeriesOptions } from "./fill_series";
import { flashFill } from "./flash_fill";

const base: SeriesOptions = { kind: "linear", direction: "down", start: 1, step: 1, startDate: "", count: 3 };

describe("fillSeries", () => {
  test.each<[Partial<SeriesOptions>, string[]]>([
    [{ step: 0.1 }, ["1", "1.1", "1.2"]],
    [{ kind: "growth", start: 3, step: 2, count: 4 }, ["3", "6", "12", "24"]],
    [{ kind: "dateMonthly", startDate: "2024-01-31" }, ["2024-01-31", "2024-03-02", "2024-03-31"]],
    [{ kind: "dateMonthly", startDate: "2023-01-31", count: 2 }, ["2023-01-31", "2023-03-03"]],
    [{ kind: "dateDaily", startDate: "2024-12-31", step: 2.9 }, ["2024-12-31", "2025-01-02", "2025-01-04"]],
    [{ kind: "dateDaily", startDate: " 2024-3-1 ", step: -1 }, ["2024-03-01", "2024-02-29", "2024-02-28"]],
    [{ kind: "growth", start: 1e300, step: 1e300, count: 2 }, ["1e+300", "0"]],
  ])("%j", (o, out) => {
    const r = fillSeries(sheet("S", { B2: "old" }), 1, 1, { ...base, ...o });
    expect(r.filledCount).toBe(out.length);
    expect(r.sheet.cells.filter((e) => e.col === 1).sort((a, b) => a.row - b.row).map((e) => e.raw)).toEqual(out);
  });

  test("count clamped to 500; right direction; date values are texts", () => {
    expect(fillSeries(sheet("S"), 0, 0, { ...base, count: 1000 }).filledCount).toBe(500);
    const r = fillSeries(sheet("S"), 0, 0, { ...base, kind: "dateDaily", startDate: "2024-01-01", direction: "right", count: 2 });
    expect(raws(r.sheet)).toEqual({ A1: "2024-01-01", B1: "2024-01-02" });
    expect(r.sheet.cells[0].value).toEqual({ type: "text", v: "2024-01-01" });
  });
});

describe("fill down and right", () => {
  const sel = (r0: number, c0: number, r1: number, c1: number) => ({ startRow: r0, startCol: c0, endRow: r1, endCol: c1 });
  test("formulas shift; blank sources clear; first row has no source", () => {
    const s = sheet("S", { A1: "=A1+B1".replace("A1+", "C1+"), B1: "x", C2: "keep", B3: "gone" });
    const out = fillDown(s, sel(0, 0, 2, 2))!;
    expect(raws(out)).toEqual({ A1: "=C1+B1", B1: "x", A2: "=C2+B2", B2: "x", A3: "=C3+B3", B3: "x" });
    expect(fillDown(s, sel(0, 0, 0, 3))).toBeNull();
    expect(raws(fillDown(sheet("S", { A4: "v" }), sel(4, 0, 4, 0))!)).toEqual({ A4: "v", A5: "v" });
  });

  test("fill right copies the left column; none from column A alone", () => {
    const s = sheet("S", { A1: "=A2", A2: "7" });
    expect(raws(fillRight(s, sel(0, 0, 1, 2))!)).toEqual({ A1: "=A2", B1: "=B2", C1: "=C2", A2: "7", B2: "7", C2: "7" });
    expect(fillRight(s, sel(0, 0, 3, 0))).toBeNull();
  });
});

describe("flashFill", () => {
  test.each<[Record<string, string>, number, string, Record<string, string>]>([
    [{ A1: "First", B1: "Last", C1: "Full", A2: "red", B2: "apple", C2: "red apple", A3: "green", B3: "pear", A4: "x" }, 2, "join: ", { C3: "green pear", C4: "x " }],
    [{ B2: "ab-12", C2: "12", B3: "cd-34", B4: "ef-5" }, 2, "split:-:1", { C3: "34", C4: "5" }],
    [{ B2: "ali veli", C2: "Ali Veli", B3: "ışık ilk" }, 2, "titlecase", { C3: "Işık İlk" }],
    [{ B2: "istanbul", C2: "İSTANBUL", B3: "izmir" }, 2, "uppercase", { C3: "İZMİR" }],
    [{ B2: "a@b.com", C2: "a", B3: "me@x.org" }, 2, "split:@:0", { C3: "me" }],
    [{ B2: "ada love lace", C2: "A. lace", B3: "alan turing" }, 2, "initial-last", { C3: "A. turing" }],
    [{ B2: "ada love lace", C2: "ALL", B3: "bob x" }, 2, "initials", { C3: "BX" }],
    [{ B2: "42", C2: "#42!", B3: "7" }, 2, "wrap", { C3: "#7!" }],
    [{ B2: "(ab)", C2: "ab", B3: "(cd)" }, 2, "strip", { C3: "cd" }],
    [{ B2: "a1b2", C2: "12", B3: "x9y" }, 2, "digits", { C3: "9" }],
    [{ B2: "abcdef", C2: "abc", B3: "uvwxyz", C3: "uvw", B4: "klmnop" }, 2, "left:3", { C4: "klm" }],
    [{ B2: "abcdef", C2: "def", B3: "uvwxyz", C3: "xyz", B4: "klmnop" }, 2, "right:3", { C4: "nop" }],
    [{ A2: "Ada", B2: "Lovelace", C2: "A. Lovelace", A3: "alan", B3: "Turing" }, 2, "pair-initial-last", { C3: "A. Turing" }],
    [{ A2: "ab", B2: "cd", C2: "abcd", A3: "x", B3: "y" }, 2, "join:", { C3: "xy" }],
  ])("%j → %s", (cells, col, name, filled) => {
    const r = flashFill(sheet("S", cells), 2, col);
    expect(r.patternName).toBe(name);
    const got = raws(r.sheet);
    for (const [k, v] of Object.entries(filled)) expect(got[k]).toBe(v);
    expect(r.filledCount).toBe(Object.keys(filled).length);
  });

  test("numbers come out as numbers, huge digit runs as text; row 1 is a header below it", () => {
    const r = flashFill(sheet("S", { B2: "ab-12", C2: "12", B3: "cd-34" }), 1, 2);
    expect(r.sheet.cells.find((e) => e.raw === "34")?.value).toEqual({ type: "number", v: 34 });
    const long = "9".repeat(400);
    const h = flashFill(sheet("S", { B2: "x-1", C2: "1", B3: `y-${long}` }), 1, 2);
    expect(h.sheet.cells.find((e) => e.raw === long)?.value.type).toBe("text");
    expect(flashFill(sheet("S", { B1: "ab", C1: "AB", B2: "cd" }), 1, 2).patternName).toBeNull();
    expect(flashFill(sheet("S", { B1: "ab", C1: "AB", B2: "cd" }), 0, 2).patternName).toBe("uppercase");
    expect(flashFill(sheet("S", { A1: "x" }), 0, 0).patternName).toBeNull();
  });
});
