import { describe, expect, test } from "vitest";
import type { CellStyle, Workbook } from "../../model";
import { a1Text, parseCell } from "../ops/a1";
import { entryAt } from "../ops/cell_index";
import { defaultCellStyle } from "../ops/commit";
import { raws, sheet, workbook } from "../testing/build";
import { applyScenario, captureScenarioValues, evaluateScenarios, parseChangingCells, readResult, scenarioSummarySheet, type Scenario } from "./scenarios";

const at = (s: { cells: Parameters<typeof entryAt>[0] }, a1: string) => {
  const p = parseCell(a1)!;
  return entryAt(s.cells, p.row, p.col);
};

describe("parseChangingCells", () => {
  test.each([
    ["b2, B3", ["B2", "B3"]],
    ["B2;;  c4\tB2 nonsense A0 $d$1", ["B2", "C4", "D1"]],
    ["C3:B2", ["B2", "C2", "B3", "C3"]],
    ["", []],
  ])("%j", (text, expected) => {
    expect(parseChangingCells(text)).toEqual(expected);
  });

  test("B2:C30 stops at 24 cells (B2 to C13); A1:Z1 takes 11 columns; A1:A40 takes 21 rows", () => {
    const tall = parseChangingCells("B2:C30");
    expect([tall.length, tall[0], tall[23]]).toEqual([24, "B2", "C13"]);
    const wide = parseChangingCells("A1:Z1");
    expect([wide.length, wide[10]]).toEqual([11, "K1"]);
    const long = parseChangingCells("A1:A40");
    expect([long.length, long[20]]).toEqual([21, "A21"]);
  });
});

describe("capture and apply", () => {
  const bold: CellStyle = { ...defaultCellStyle, bold: true };
  const base = sheet("S", { B2: "100", B3: "=B2*2", B6: "=B2+B3" });
  const styled = { ...base, cells: base.cells.map((e) => (e.row === 1 ? { ...e, style: bold } : e)) };

  test("capture keeps raw texts, empty for a cell without entry, in the order given", () => {
    expect(Object.entries(captureScenarioValues(base, ["B3", "B2", "C9"]))).toEqual([
      ["B3", "=B2*2"],
      ["B2", "100"],
      ["C9", ""],
    ]);
  });

  test("apply: a formula, a number, text that only starts like one, an emptied cell keeping its style", () => {
    const out = applyScenario(styled, { values: { B3: " =B2*3", C1: "12abc", C2: " 7.5 ", B2: "", bad: "1" } });
    expect(at(out, "B3")).toMatchObject({ raw: " =B2*3", formula: " =B2*3", value: { type: "empty" } });
    expect(at(out, "C1")).toMatchObject({ raw: "12abc", formula: null, value: { type: "text", v: "12abc" }, style: null });
    expect(at(out, "C2")).toMatchObject({ raw: " 7.5 ", value: { type: "number", v: 7.5 } });
    expect(at(out, "B2")).toMatchObject({ raw: "", formula: null, value: { type: "empty" }, style: bold });
    expect(raws(out).B6).toBe("=B2+B3");
  });
});

/** A back end that knows one formula: B6 = B2 + B3 (numbers only). */
function fakeBackend() {
  const seen: string[] = [];
  const recalc = async (w: Workbook): Promise<Workbook> => {
    const s = w.sheets[0];
    const n = (a1: string) => {
      const v = at(s, a1)?.value;
      return v?.type === "number" ? v.v : 0;
    };
    seen.push(`${n("B2")}+${n("B3")}`);
    const cells = s.cells.map((e) => (a1Text(e.row, e.col) === "B6" ? { ...e, value: { type: "number" as const, v: n("B2") + n("B3") } } : e));
    return { ...w, sheets: [{ ...s, cells }] };
  };
  return { seen, recalc };
}

const scenario = (name: string, values: Record<string, string>): Scenario => ({ id: `sc-${name}`, name, values, createdAt: "" });

describe("summary", () => {
  const s = sheet("S", { B2: "100", B3: "5", B6: "=B2+B3" });
  const current = { ...s, cells: s.cells.map((e) => (e.row === 5 ? { ...e, value: { type: "number" as const, v: 105 } } : e)) };
  const list = [scenario("Low", { B2: "10" }), scenario("High", { B3: "50", B2: "200" })];

  test("each scenario is evaluated on a copy, one after another; the document is not touched", async () => {
    const w = workbook(current);
    const fake = fakeBackend();
    const results = await evaluateScenarios(w, 0, parseCell("B6")!, list, fake.recalc);
    expect(fake.seen).toEqual(["10+5", "200+50"]);
    expect(results.map((r) => [r.name, r.resultDisplay, r.resultNumeric])).toEqual([
      ["Low", "15", 15],
      ["High", "250", 250],
    ]);
    expect(w.sheets[0]).toBe(current);
  });

  test("a rejected recalculation rejects the summary", async () => {
    await expect(evaluateScenarios(workbook(current), 0, parseCell("B6")!, list, async () => Promise.reject(new Error("engine down")))).rejects.toThrow("engine down");
  });

  test("the sheet lists the union of cells, '' where a scenario has none, then the result row", () => {
    const results = [
      { name: "Low", values: list[0].values, resultDisplay: "15", resultNumeric: 15 },
      { name: "High", values: list[1].values, resultDisplay: "#DIV/0!", resultNumeric: null },
    ];
    const out = scenarioSummarySheet({ sheet: current, resultCell: "b6", current: readResult(current, parseCell("B6")!), results, locale: "tr" }, 7);
    expect(raws(out)).toEqual({
      A1: "Hücre / Metrik", B1: "Mevcut Değer", C1: "Low", D1: "High",
      A2: "B2", B2: "100", C2: "10", D2: "200",
      A3: "B3", B3: "5", C3: "", D3: "50",
      A4: "Hedef Sonuç (B6)", B4: "105", C4: "15", D4: "#DIV/0!",
    });
    expect([at(out, "B2")?.value, at(out, "C2")?.value, at(out, "C3")?.value]).toEqual([
      { type: "text", v: "100" },
      { type: "number", v: 10 },
      { type: "text", v: "" },
    ]);
    expect([at(out, "B4")?.value, at(out, "D4")?.value]).toEqual([
      { type: "number", v: 105 },
      { type: "text", v: "#DIV/0!" },
    ]);
    expect([at(out, "A4")?.style?.formatCode, at(out, "A4")?.style?.hAlign, at(out, "C4")?.style?.formatCode, at(out, "A1")?.style?.hAlign, at(out, "C1")?.style?.hAlign]).toEqual([null, "left", "#,##0.00", "left", "right"]);
    expect(out).toMatchObject({ id: "scenario-summary-7", name: "Senaryo Özeti", colWidths: { 0: 190, 1: 136, 2: 136, 3: 136 }, freezeRows: 1, freezeCols: 1, charts: [] });
  });

  test("texts that would read as formulas stay texts: a scenario's formula, its name, a shown result", () => {
    const results = [{ name: "=Best", values: { B3: " =B2+1" }, resultDisplay: "=x", resultNumeric: null }];
    const out = scenarioSummarySheet({ sheet: current, resultCell: "B6", current: { display: "1", numeric: 1 }, results, locale: "en" });
    expect([raws(out).C1, raws(out).C2, raws(out).C3]).toEqual(["'=Best", "' =B2+1", "'=x"]);
    expect(at(out, "C2")?.value).toEqual({ type: "text", v: "' =B2+1" });
  });

  test("English texts; a result cell without entry reads as —", () => {
    const out = scenarioSummarySheet({ sheet: current, resultCell: "Z9", current: readResult(current, parseCell("Z9")!), results: [], locale: "en" });
    expect(raws(out)).toEqual({ A1: "Cell / Metric", B1: "Current Values", A2: "Result Cell (Z9)", B2: "—" });
    expect(out.name).toBe("Scenario Summary");
  });
});
