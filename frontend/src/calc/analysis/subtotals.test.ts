import { describe, expect, test } from "vitest";
import type { Sheet } from "../../model";
import { raws, sheet } from "../testing/build";
import { hasSubtotals, insertSubtotals, removeSubtotals, isSubtotalCell } from "./subtotals";

const source = () => sheet("S", { A1: "Region", B1: "Amount", A2: "North", B2: "10", A3: "North", B3: "20", A4: "South", B4: "5" });
const cellAt = (s: Sheet, a1: string) => s.cells.find((e) => `${String.fromCharCode(65 + e.col)}${e.row + 1}` === a1);

describe("insertSubtotals", () => {
  test("English sums: a subtotal per run and a grand total over the block", () => {
    const r = insertSubtotals(source(), { groupCol: 0, valCol: 1, fnCode: 9, locale: "en" });
    expect(r.insertedRows).toBe(3);
    expect(raws(r.sheet)).toEqual({
      A1: "Region", B1: "Amount",
      A2: "North", B2: "10", A3: "North", B3: "20",
      A4: "North Total", B4: "=SUBTOTAL(9, B2:B3)",
      A5: "South", B5: "5",
      A6: "South Total", B6: "=SUBTOTAL(9, B5:B5)",
      A7: "GRAND TOTAL", B7: "=SUBTOTAL(9, B2:B6)",
    });
    expect(cellAt(r.sheet, "B4")!.formula).toBe("=SUBTOTAL(9,B2:B3)");
    expect(cellAt(r.sheet, "B7")!.style).toMatchObject({ bold: true, fillColor: "#d9ecf7", formatCode: "#,##0.00" });
    expect(cellAt(r.sheet, "A4")!.style).toMatchObject({ fillColor: "#eaf5fb", hAlign: "left" });
  });

  test("Turkish count: ALTTOPLAM with semicolons, Turkish words, whole-number format", () => {
    const r = insertSubtotals(source(), { groupCol: 0, valCol: 1, fnCode: 3, locale: "tr" });
    const out = raws(r.sheet);
    expect([out.A4, out.B4, out.A7, out.B7]).toEqual(["North Say", "=ALTTOPLAM(3; B2:B3)", "GENEL ALT TOPLAM", "=ALTTOPLAM(3; B2:B6)"]);
    expect(cellAt(r.sheet, "B4")!.formula).toBe("=SUBTOTAL(3,B2:B3)");
    expect(cellAt(r.sheet, "B4")!.style?.formatCode).toBe("#,##0");
  });

  test("runs, not sorted groups; an empty key is labelled with a dash", () => {
    const s = sheet("S", { A1: "R", B1: "V", A2: "North", B2: "1", A3: "South", B3: "2", A4: "North", B4: "3", B5: "4" });
    const r = insertSubtotals(s, { groupCol: 0, valCol: 1, fnCode: 9, locale: "en" });
    expect(r.insertedRows).toBe(5);
    const labels = r.sheet.cells.filter((e) => e.col === 0 && e.raw.endsWith("Total")).map((e) => e.raw);
    expect(labels).toEqual(["North Total", "South Total", "North Total", "— Total"]);
  });

  test("applying again replaces the old rows; removing restores the data rows", () => {
    const once = insertSubtotals(source(), { groupCol: 0, valCol: 1, fnCode: 9, locale: "en" }).sheet;
    const twice = insertSubtotals(once, { groupCol: 0, valCol: 1, fnCode: 4, locale: "en" });
    expect(twice.insertedRows).toBe(3);
    expect(twice.sheet.cells.filter(isSubtotalCell)).toHaveLength(3);
    const back = removeSubtotals(twice.sheet);
    expect(back.removedRows).toBe(3);
    expect(raws(back.sheet)).toEqual(raws(source()));
    expect(hasSubtotals(back.sheet)).toBe(false);
  });

  test("a blank row between data rows is closed and does not come back", () => {
    const s = sheet("S", { A1: "R", B1: "V", A2: "a", B2: "1", A4: "a", B4: "2" });
    const r = insertSubtotals(s, { groupCol: 0, valCol: 1, fnCode: 9, locale: "en" });
    expect(raws(r.sheet).B4).toBe("=SUBTOTAL(9, B2:B3)");
    expect(raws(removeSubtotals(r.sheet).sheet)).toEqual({ A1: "R", B1: "V", A2: "a", B2: "1", A3: "a", B3: "2" });
  });

  test("a header alone inserts nothing; a sheet without subtotals removes nothing", () => {
    const s = sheet("S", { A1: "R", B1: "V" });
    expect(insertSubtotals(s, { groupCol: 0, valCol: 1, fnCode: 9, locale: "en" }).insertedRows).toBe(0);
    expect(removeSubtotals(s)).toEqual({ sheet: s, removedRows: 0 });
  });
});
