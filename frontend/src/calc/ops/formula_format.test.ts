import { describe, expect, test } from "vitest";
import type { FormulaLocale } from "../../model";
import { defaultCellStyle, typedEntry } from "./commit";
import { impliedFormulaFormat } from "./formula_format";

describe("the format a General cell takes from its formula's outer function", () => {
  test.each<[string, FormulaLocale, string]>([
    ["=DATE(2025,3,15)", "en", "m/d/yyyy"],
    ["=date(2025,3,15)", "en", "m/d/yyyy"],
    ["= TODAY()", "en", "m/d/yyyy"],
    ["=EDATE(A1,1)", "en", "m/d/yyyy"],
    ["=EOMONTH(A1,0)", "en", "m/d/yyyy"],
    ["=WORKDAY(A1,5)", "en", "m/d/yyyy"],
    ["=WORKDAY.INTL(A1,5,1)", "en", "m/d/yyyy"],
    ["=TARİH(2025;3;15)", "tr", "dd.mm.yyyy"],
    ["=bugün()", "tr", "dd.mm.yyyy"],
    ["=SERİTARİH(A1;1)", "tr", "dd.mm.yyyy"],
    ["=DATE(2025,3,15)", "tr", "dd.mm.yyyy"],
    ["=TIME(9,30,0)", "en", "hh:mm"],
    ["=ZAMAN(9;30;0)", "tr", "hh:mm"],
    ["=NOW()", "en", "m/d/yyyy hh:mm"],
    ["=ŞİMDİ()", "tr", "dd.mm.yyyy hh:mm"],
    // Only a date function's own result is a date.
    ["=YEAR(TODAY())", "en", ""],
    ["=DATEDIF(A1,TODAY(),\"d\")", "en", ""],
    ["=DATE(2025,1,1)-A1", "en", ""],
    ['=IF(A1>0,TODAY(),")")', "en", ""],
    ["=SUM(A1:A3)", "en", ""],
    ["=TODAY", "en", ""],
  ])("%s in %s → %j", (formula, locale, expected) => {
    expect(impliedFormulaFormat(formula, locale)).toBe(expected);
  });

  test("a cell with a format of its own keeps it; a General one takes the date", () => {
    const shown = (code: string | null) => typedEntry(0, 0, "=DATE(2025,3,15)", { row: 0, col: 0, raw: "", formula: null, value: { type: "empty" }, style: { ...defaultCellStyle, formatCode: code } }, "en").style?.formatCode;
    expect([shown(null), shown("General"), shown("0.00"), shown("yyyy-mm-dd")]).toEqual(["m/d/yyyy", "m/d/yyyy", "0.00", "yyyy-mm-dd"]);
    expect(typedEntry(0, 0, "=DATE(2025,3,15)", undefined, "en").style?.formatCode).toBe("m/d/yyyy");
    expect(typedEntry(0, 0, "=A1+1", undefined, "en").style).toBeNull();
  });
});
