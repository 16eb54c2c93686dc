import { describe, expect, test } from "vitest";
import { formulaProblem } from "./formula_check";

describe("formulaProblem", () => {
  test.each([
    ["=SUM(A1:A3)", null],
    ["text (with a bracket", null],
    ['=IF(A1="(",1,2)', null],
    ["='Q(1'!A1+1", null],
    ['="say ""hi"""', null],
    ["={1,2;3,4}", null],
    ["=SUM(A1:A3", "closed =SUM(A1:A3)"],
    ["  =ROUND(SUM(A1:A3", "closed =ROUND(SUM(A1:A3))"],
    ["=TOPLA(A1;A2", "closed =TOPLA(A1;A2)"],
    ["=SUM(A1:A3))", "refused calc.formulaExtraBracket"],
    ["=A1)+(B1", "refused calc.formulaExtraBracket"],
    ['=IF(A1="x,1,2)', "refused calc.formulaQuote"],
    ["=1+", "refused calc.formulaIncomplete"],
    ["=SUM(A1,", "refused calc.formulaIncomplete"],
    ["=", "refused calc.formulaIncomplete"],
    ["={1,2", "refused calc.formulaBrace"],
  ])("%j", (raw, expected) => {
    const p = formulaProblem(raw);
    expect(p === null ? null : p.kind === "closed" ? `closed ${p.formula}` : `refused ${p.key}`).toBe(expected);
  });
});
