import { describe, expect, it } from "vitest";
import type { CellValue } from "../../model";
import { evaluateFormula, parseRef, type ValueMap } from "./evaluate";
import { localizeFormulaText } from "./localize";

// A1 = 2, A2 = 3, A3 = "x", B1 = -4, B2 = 1e-7, C1 = 10
function values(): ValueMap {
  const map: ValueMap = new Map();
  const put = (ref: string, value: CellValue) => {
    const at = parseRef(ref)!;
    map.set(`${at.row}:${at.col}`, value);
  };
  put("A1", { type: "number", v: 2 });
  put("A2", { type: "number", v: 3 });
  put("A3", { type: "text", v: "x" });
  put("B1", { type: "number", v: -4 });
  put("B2", { type: "number", v: 1e-7 });
  put("C1", { type: "number", v: 10 });
  return map;
}

const num = (v: number): CellValue => ({ type: "number", v });
const err = (code: string): CellValue => ({ type: "error", code } as CellValue);

describe("parseRef", () => {
  it.each([
    ["A1", { row: 0, col: 0 }],
    ["$b$3", { row: 2, col: 1 }],
    [" AA10 ", { row: 9, col: 26 }],
    ["ABC1", { row: 0, col: 730 }],
    ["A0", null],
    ["ABCD1", null],
    ["1A", null],
  ])("%s", (text, expected) => {
    expect(parseRef(text)).toEqual(expected);
  });
});

describe("evaluateFormula", () => {
  it.each([
    ["=1+2*3", num(7)],
    ["=(1+2)*3", num(9)],
    ["= 10 / 4 ", num(2.5)],
    ["=-A1+--3", num(1)],
    ["=A1*B1", num(-8)],
    ["=B2*1e7", err("value")], // exponent literals are not arithmetic here
    ["=B2*10000000", num(1e-7 * 10000000)],
    ["=Z99+1", num(1)],
    ["=A3+1", num(1)],
    ["=1/0", err("value")],
    ["=1.2.3", err("value")],
    ["=alert(1)", err("value")],
    ["=constructor.constructor('return 1')()", err("value")],
    ["=" + "(".repeat(200) + "1" + ")".repeat(200), err("value")],
    ["=A1>=2", num(1)],
    ["=A1<>2.0000000001", num(0)],
    ["=A1=2.0000000001", num(1)],
    ["=A2<A1", num(0)],
    ["=SUM(A1:A3)", num(5)],
    ["=sum(C1:A1)", num(8)],
    ["=SUM(A1,$A$2,B1)", num(1)],
    ["=SUM(A1,7)", err("parse")],
    ["=AVERAGE(A1:A2)", num(2.5)],
    ["=AVERAGE(D1:D9)", err("div0")],
    ['=IF(A1>1,"big","small")', { type: "text", v: "big" }],
    ['=IF(A1>5,"big","small")', { type: "text", v: "small" }],
    ["=IF(A1-2,1,C1*2)", num(20)],
    ["=IF(A1,1/0,2)", err("value")],
  ])("%s", (formula, expected) => {
    expect(evaluateFormula(formula, values())).toEqual(expected);
  });

  it("never returns a non-finite number", () => {
    for (const f of ["=1/0", "=-1/0", "=0/0", "=IF(1,0/0,1)", "=SUM(A1)/0"]) {
      const v = evaluateFormula(f, values());
      if (v.type === "number") expect(Number.isFinite(v.v)).toBe(true);
    }
  });
});

describe("localizeFormulaText", () => {
  it.each([
    ["=TOPLA(A1;A2)", "en", "=SUM(A1,A2)"],
    ["=eğer(A1>1;ortalama(B1:B2);0)", "en", "=IF(A1>1,AVERAGE(B1:B2),0)"],
    ["=MİN(A1;MAK(A2;A3))", "en", "=MIN(A1,MAX(A2,A3))"],
    ["=SUM(A1,A2)", "tr", "=TOPLA(A1;A2)"],
    ["=VLOOKUP(A1,B1:C9,2)", "tr", "=DÜŞEYARA(A1;B1:C9;2)"],
    ["=COUNT(A1:A9)+ACOUNT(1)", "tr", "=SAY(A1:A9)+ACOUNT(1)"],
    ["=SUM", "tr", "=SUM"],
    ["SUM(A1,A2)", "tr", "SUM(A1,A2)"],
  ])("%s to %s", (formula, target, expected) => {
    expect(localizeFormulaText(formula, target)).toBe(expected);
  });
});
