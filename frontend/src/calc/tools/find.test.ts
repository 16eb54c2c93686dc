import { describe, expect, test } from "vitest";
import type { Sheet } from "../../model";
import { sheet, raws } from "../testing/build";
import { findMatches, replaceAllInSheet, replaceLiteral } from "./find";

const opts = (o: Partial<{ matchCase: boolean; wholeCell: boolean; inFormulas: boolean }> = {}) => ({ matchCase: false, wholeCell: false, inFormulas: false, ...o });
const styled = (s: Sheet, formatCode: string): Sheet => ({ ...s, cells: s.cells.map((e) => ({ ...e, style: { formatCode } as never })) });

describe("findMatches", () => {
  const s = sheet("S", { B2: "  ABC  ", A1: "abc", C3: "=SUM(A1:A3)", D4: "sum" });
  test.each<[string, ReturnType<typeof opts>, string[]]>([
    ["abc", opts(), ["A1", "B2"]],
    ["abc", opts({ wholeCell: true }), ["A1", "B2"]],
    ["abc", opts({ wholeCell: true, matchCase: true }), ["A1"]],
    ["ABC", opts({ matchCase: true }), ["B2"]],
    ["sum", opts({ inFormulas: true }), ["C3"]],
    ["sum", opts(), ["C3", "D4"]],
    ["   ", opts(), []],
  ])("%j %j", (q, o, cells) => {
    const found = findMatches(s, q, o).map((m) => String.fromCharCode(65 + m.col) + (m.row + 1));
    expect(found).toEqual(cells);
  });

  test("the display text is searched, the raw text replaced", () => {
    const s2 = styled(sheet("S", { A1: "1234" }), "#,##0.00");
    expect(findMatches(s2, "1,234", opts())).toHaveLength(1);
    expect(replaceAllInSheet(s2, "1,234", "x", opts()).count).toBe(0);
  });

  test.each<[string, string | null, string, string[]]>([
    ["1234.5", null, "1234,5", ["A1"]],
    ["1234.5", "#,##0.00", "1.234,50", ["A1"]],
    ["0.125", "0.00%", "12,50%", ["A1"]],
    // The entry as the file holds it still finds it.
    ["1234.5", null, "1234.5", ["A1"]],
    ["1234.5", "#,##0.00", "1,234.50", []],
  ])("in Turkish %s under %j is found by what the grid shows: %j", (raw, code, q, cells) => {
    const s2 = code === null ? sheet("S", { A1: raw }) : styled(sheet("S", { A1: raw }), code);
    expect(findMatches(s2, q, opts(), "tr").map((m) => String.fromCharCode(65 + m.col) + (m.row + 1))).toEqual(cells);
  });
});

describe("replaceAllInSheet", () => {
  test("literal, case-insensitive, counted per entry; formulas follow the raw text", () => {
    const s = sheet("S", { A1: "a.b A.B", A2: "=A1+1", A3: "none" });
    const r = replaceAllInSheet(s, "a.b", "$&", opts());
    expect(r.count).toBe(1);
    expect(raws(r.sheet).A1).toBe("$& $&");
    const f = replaceAllInSheet(s, "A1", "A3", opts({ inFormulas: true }));
    expect(f.count).toBe(1);
    const e = f.sheet.cells.find((c) => c.row === 1)!;
    expect([e.raw, e.formula]).toEqual(["=A3+1", "=A3+1"]);
  });

  test("whole cell takes the replacement as typed and reads it", () => {
    const s = sheet("S", { A1: " Yes ", A2: "yes please" });
    const r = replaceAllInSheet(s, "yes", " =1+1", opts({ wholeCell: true }));
    expect(r.count).toBe(1);
    const e = r.sheet.cells.find((c) => c.row === 0)!;
    expect([e.raw, e.formula]).toEqual([" =1+1", "=1+1"]);
    const n = replaceAllInSheet(s, "yes", "5", opts({ wholeCell: true })).sheet.cells.find((c) => c.row === 0)!;
    expect(n.value).toEqual({ type: "number", v: 5 });
  });

  test.each([
    ["İstanbul İzmir", "i̇", "x", "xstanbul xzmir"],
    ["aAaA", "aa", "b", "bb"],
    ["(.*)", ".*", "+", "(+)"],
  ])("replaceLiteral(%j, %j)", (text, q, rep, out) => {
    expect(replaceLiteral(text, q, rep, false)).toBe(out);
  });
});
