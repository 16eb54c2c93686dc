import { describe, expect, test } from "vitest";
import { parseRange } from "./a1";
import { defaultCellStyle } from "./commit";
import { entryAt } from "./cell_index";
import { fillSheet, textStep } from "./fill";
import { raws, sheet } from "../testing/build";

function range(text: string) {
  const r = parseRange(text)!;
  return { startRow: Math.min(r.start.row, r.end.row), startCol: Math.min(r.start.col, r.end.col), endRow: Math.max(r.start.row, r.end.row), endCol: Math.max(r.start.col, r.end.col) };
}

describe("fill handle", () => {
  test.each([
    ["progression down", { A1: "1", A2: "3" }, "A1:A2", "A1:A5", { A3: "5", A4: "7", A5: "9" }],
    ["one-column source dragged right copies", { A1: "1", A2: "3" }, "A1:A2", "A1:C2", { B1: "1", B2: "3", C1: "1", C2: "3" }],
    ["single number counts", { A1: "5" }, "A1", "A1:A3", { A2: "6", A3: "7" }],
    ["upward counts down", { A5: "5" }, "A5", "A3:A5", { A3: "3", A4: "4" }],
    ["months", { A1: "Ocak" }, "A1", "A1:A4", { A2: "Şubat", A3: "Mart", A4: "Nisan" }],
    ["upper case wraps", { A1: "ARALIK" }, "A1", "A1:A2", { A2: "OCAK" }],
    ["lower case weekday", { A1: "pazar" }, "A1", "A1:A2", { A2: "pazartesi" }],
    ["Turkish abbreviation first", { A1: "Mar" }, "A1", "A1:A2", { A2: "Nis" }],
    ["quarters wrap", { A1: "Q4" }, "A1", "A1:A2", { A2: "Q1" }],
    ["Turkish quarter", { A1: "ç2" }, "A1", "A1:A2", { A2: "ç3" }],
    ["trailing number", { A1: "Item9" }, "A1", "A1:A2", { A2: "Item10" }],
    ["leading zeros dropped", { A1: "Lot007" }, "A1", "A1:A2", { A2: "Lot8" }],
    ["upward trailing number", { A4: "Item9" }, "A4", "A1:A4", { A1: "Item6", A2: "Item7", A3: "Item8" }],
    ["never below zero", { A3: "A1" }, "A3", "A1:A3", { A1: "A0", A2: "A0" }],
    ["formula references move", { B1: "=A1*2" }, "B1", "B1:B3", { B2: "=A2*2", B3: "=A3*2" }],
    ["absolute references stay", { B1: "=$A$1*2" }, "B1", "B1:B2", { B2: "=$A$1*2" }],
    ["texts repeat", { A1: "x", A2: "y" }, "A1:A2", "A1:A4", { A3: "x", A4: "y" }],
  ] as const)("%s", (_name, cells, source, target, expected) => {
    const out = raws(fillSheet(sheet("S", cells as Record<string, string>), range(source), range(target)));
    for (const [a1, raw] of Object.entries(expected)) expect(out[a1], a1).toBe(raw);
  });

  test("a source fill colour reaches every filled position", () => {
    const s = sheet("S", { A1: "x" });
    const coloured = { ...s, cells: [{ ...s.cells[0], style: { ...defaultCellStyle, fillColor: "#ff0000" } }] };
    const out = fillSheet(coloured, range("A1"), range("A1:A3"));
    expect(entryAt(out.cells, 2, 0)?.style?.fillColor).toBe("#ff0000");
  });

  test("a moved formula does not carry its source's value; one that stays the same does", () => {
    const s = sheet("S", { B1: "=A1*2", C1: "=$A$1" });
    const valued = { ...s, cells: s.cells.map((e) => ({ ...e, value: { type: "number" as const, v: 4 } })) };
    const out = fillSheet(valued, range("B1:C1"), range("B1:C2"));
    expect(entryAt(out.cells, 1, 1)?.value).toEqual({ type: "empty" });
    expect(entryAt(out.cells, 1, 2)?.value).toEqual({ type: "number", v: 4 });
  });

  test("text step without a series gives nothing", () => {
    expect(textStep("hello", 1)).toBeNull();
    expect(textStep("", 1)).toBeNull();
  });
});
