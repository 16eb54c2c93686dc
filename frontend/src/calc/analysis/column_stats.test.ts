import { describe, expect, test } from "vitest";
import { sheet } from "../testing/build";
import { columnStats, formatStat } from "./column_stats";
import { pivotFields, isTotalLabel } from "./pivot_fields";

describe("columnStats", () => {
  test("counts, measures and top values of a mixed column", () => {
    const s = sheet("S", { B1: "Amount", B2: "10", B3: "20", B4: "20", B5: "n/a", A7: "x" });
    const st = columnStats(s, 1, 1);
    expect([st.filled, st.unique, st.empty, st.numericCount]).toEqual([4, 3, 2, 3]);
    expect([st.sum, st.mean, st.median, st.min, st.max].map((v) => formatStat(v, "tr"))).toEqual(["50", "16,67", "20", "10", "20"]);
    expect(formatStat(st.stdDev, "tr")).toBe("4,71");
    expect(st.topValues).toEqual([{ value: "20", count: 2 }, { value: "10", count: 1 }, { value: "n/a", count: 1 }]);
  });

  test("texts only: no measures; empty sheet: nothing at all", () => {
    const texts = columnStats(sheet("S", { A1: "H", A2: "b", A3: "a", A4: "b" }), 0, 1);
    expect([texts.sum, texts.mean, texts.stdDev]).toEqual([null, null, null]);
    expect(texts.topValues.map((v) => v.value)).toEqual(["b", "a"]);
    expect(columnStats(sheet("S"), 0, 1)).toMatchObject({ filled: 0, unique: 0, empty: 0, topValues: [] });
  });

  test("numbers count by shown text for frequency, by value for the measures", () => {
    const s = sheet("S", { A1: "H", A2: "0.5", A3: "0.5" });
    const styled = { ...s, cells: s.cells.map((e) => (e.row === 2 ? { ...e, style: { ...(e.style ?? ({} as never)), formatCode: "0%" } } : e)) };
    const st = columnStats(styled, 0, 1);
    expect(st.unique).toBe(2);
    expect(st.mean).toBe(0.5);
  });

  test("an even count takes the middle pair for the median; header rows follow freezing", () => {
    const st = columnStats(sheet("S", { A1: "H", A2: "H2", A3: "1", A4: "4", A5: "2", A6: "3" }), 0, 2);
    expect(st.median).toBe(2.5);
    expect(st.filled).toBe(4);
  });

  test.each<[number | null, string, string]>([
    [null, "tr", "—"],
    [Infinity, "en", "—"],
    [1234, "tr", "1.234"],
    [1234.567, "tr", "1.234,57"],
    [-0.5, "tr", "-0,5"],
    [192947.94, "en", "192,947.94"],
    [-0.5, "en", "-0.5"],
  ])("formatStat(%s) in %s", (v, language, out) => {
    expect(formatStat(v, language)).toBe(out);
  });
});

describe("pivotFields", () => {
  test("headers, numeric flags, sorted distinct values without totals; empty columns left out", () => {
    const s = sheet("S", { A1: "Region", B1: "Amount", A2: "South", B2: "5", A3: "North", B3: "7", A4: "Total", B4: "12", D2: "x" });
    expect(pivotFields(s)).toEqual([
      { col: 0, label: "Region", isNumeric: false, uniqueValues: ["North", "South"] },
      { col: 1, label: "Amount", isNumeric: true, uniqueValues: ["12", "5", "7"] },
      { col: 3, label: "D", isNumeric: false, uniqueValues: ["x"] },
    ]);
  });

  test.each([["  Genel Toplam ", true], ["TOTAL", true], ["Totals", false]])("isTotalLabel(%j)", (t, out) => {
    expect(isTotalLabel(t as string)).toBe(out);
  });
});
