import { describe, expect, test } from "vitest";
import { raws, sheet, workbook } from "../testing/build";
import { parseCell } from "../ops/a1";
import { appendTotalRow, autoSumFormula, quickAggregate, type QuickAgg } from "./autosum";
import { insertFormulaColumn, type FormulaColumnKind } from "./formula_columns";

const at = (a1: string) => parseCell(a1)!;

describe("AutoSum and quick aggregate", () => {
  const amounts = { B1: "Amount", B2: "10", B3: "20", B4: "30" };
  test.each<[Record<string, string>, string, "en" | "tr", string]>([
    [amounts, "B5", "en", "=SUM(B2:B4)"],
    [amounts, "B5", "tr", "=TOPLA(B2:B4)"],
    [amounts, "B6", "en", "=SUM()"],
    [{ B2: "1", B3: "x", B4: "2" }, "B5", "en", "=SUM(B4:B4)"],
    [{ A3: "1", B3: "2", C3: "" }, "C3", "en", "=SUM(A3:B3)"],
    [{ B1: "5" }, "B1", "tr", "=TOPLA()"],
  ])("%j at %s (%s)", (cells, a1, locale, out) => {
    const p = at(a1);
    expect(autoSumFormula(sheet("S", cells), p.row, p.col, locale)).toBe(out);
  });

  test.each<[QuickAgg, "en" | "tr", string]>([
    ["max", "en", "=MAX(B2:B4)"],
    ["count", "tr", "=BAĞ_DEĞ_SAY(B2:B4)"],
    ["average", "tr", "=ORTALAMA(B2:B4)"],
    ["min", "en", "=MIN(B2:B4)"],
  ])("%s in %s", (agg, locale, out) => {
    expect(quickAggregate(sheet("S", amounts), 4, 1, agg, locale)).toBe(out);
  });
});

describe("total row", () => {
  test("label under the text column, one SUM per numeric column with its format", () => {
    const s = sheet("S", { A1: "Item", B1: "Qty", C1: "Price", A2: "a", B2: "1", C2: "2", A3: "b", B3: "3", C3: "4", A4: "c", B4: "5", C4: "6" });
    const styled = { ...s, cells: s.cells.map((e) => (e.col === 2 && e.row === 2 ? { ...e, style: { ...(e.style ?? ({} as never)), formatCode: "#,##0.00" } } : e)) };
    const r = appendTotalRow(styled, "en", "Total")!;
    expect(r.count).toBe(2);
    expect(r.row).toBe(4);
    const out = raws(r.sheet);
    expect([out.A5, out.B5, out.C5]).toEqual(["Total", "=SUM(B2:B4)", "=SUM(C2:C4)"]);
    const c5 = r.sheet.cells.find((e) => e.row === 4 && e.col === 2)!;
    expect(c5.formula).toBe("=SUM(C2:C4)");
    expect(c5.style?.formatCode).toBe("#,##0.00");
    expect(r.sheet.cells.find((e) => e.row === 4 && e.col === 1)!.style?.formatCode).toBeNull();
  });

  test("a numeric left column gets a formula instead of the label; frozen rows start the range", () => {
    const r = appendTotalRow(sheet("S", { A1: "H", A2: "H2", A3: "1", A4: "2" }, { freezeRows: 2 }), "tr", "Toplam")!;
    expect(raws(r.sheet).A5).toBe("=TOPLA(A3:A4)");
  });

  test.each([[{}], [{ A1: "x", A2: "y" }]])("nothing to total in %j", (cells) => {
    expect(appendTotalRow(sheet("S", cells), "en", "Total")).toBeNull();
  });
});

describe("formula columns", () => {
  const base = { B1: "Amount", B2: "10", B3: "20", B4: "text", B5: "40", C2: "old", D1: "=C2&B2" };
  test.each<[FormulaColumnKind, "en" | "tr", Record<string, string>, number]>([
    ["runningTotal", "en", { C1: "Running Total", C2: "=B2", C3: "=C2+B3", C5: "=C3+B5" }, 3],
    ["sharePercent", "en", { C1: "% Share", C2: "=B2/SUM($B$2:$B$5)", C3: "=B3/SUM($B$2:$B$5)", C5: "=B5/SUM($B$2:$B$5)" }, 3],
    ["pctChange", "tr", { C1: "% Değişim", C2: "—", C3: "=EĞERHATA((B3-B2)/B2;0)", C5: "=EĞERHATA((B5-B3)/B3;0)" }, 2],
  ])("%s (%s)", (kind, locale, expected, count) => {
    const header = expected.C1;
    const r = insertFormulaColumn(workbook(sheet("S", base)), 0, 1, kind, header, locale)!;
    expect(r.count).toBe(count);
    expect(r.col).toBe(2);
    const out = raws(r.workbook.sheets[0]);
    for (const [a1, raw] of Object.entries(expected)) expect(out[a1]).toBe(raw);
    expect(out.C4).toBeUndefined();
    // What stood in C moves to D, and references to it follow.
    expect(out.D2).toBe("old");
    expect(out.E1).toBe("=D2&B2");
  });

  test("share percent carries the percent format; the first change is muted text", () => {
    const share = insertFormulaColumn(workbook(sheet("S", { B2: "1", B3: "2" })), 0, 1, "sharePercent", "%", "en")!;
    expect(share.workbook.sheets[0].cells.find((e) => e.row === 1 && e.col === 2)!.style?.formatCode).toBe("0.0%");
    const change = insertFormulaColumn(workbook(sheet("S", { B2: "1", B3: "2" })), 0, 1, "pctChange", "%", "en")!;
    const first = change.workbook.sheets[0].cells.find((e) => e.row === 1 && e.col === 2)!;
    expect(first.value).toEqual({ type: "text", v: "—" });
    expect(first.style?.textColor).toBe("#64748b");
  });

  test("frozen rows put the header into the last header row", () => {
    const r = insertFormulaColumn(workbook(sheet("S", { A4: "1", A5: "2" }, { freezeRows: 3 })), 0, 0, "runningTotal", "RT", "en")!;
    const out = raws(r.workbook.sheets[0]);
    expect(out.B3).toBe("RT");
    expect(out.B4).toBe("=A4");
    expect(out.B5).toBe("=B4+A5");
  });

  test.each<[FormulaColumnKind, Record<string, string>]>([
    ["runningTotal", { A1: "h", A2: "x" }],
    ["pctChange", { A1: "h", A2: "5" }],
  ])("%s with too few numbers does nothing", (kind, cells) => {
    expect(insertFormulaColumn(workbook(sheet("S", cells)), 0, 0, kind, "h", "en")).toBeNull();
  });
});
