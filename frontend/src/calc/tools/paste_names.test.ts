import { describe, expect, test } from "vitest";
import type { CellEntry } from "../../model";
import { sheet, raws } from "../testing/build";
import { entryAt } from "../ops/cell_index";
import { checkName, withName } from "./names";
import { pasteSpecial, type PasteSpecialOptions } from "./paste_options";

const opts = (o: Partial<PasteSpecialOptions>): PasteSpecialOptions => ({ mode: "values", op: "none", skipBlanks: false, transpose: false, ...o });
const r = (r0: number, c0: number, r1 = r0, c1 = c0) => ({ startRow: r0, startCol: c0, endRow: r1, endCol: c1 });
const inside = (cells: readonly CellEntry[], g: ReturnType<typeof r>) => cells.filter((e) => e.row >= g.startRow && e.row <= g.endRow && e.col >= g.startCol && e.col <= g.endCol);

describe("pasteSpecial", () => {
  const src = sheet("S", { B2: "1", C2: "2", B3: "3", C3: "=B3" });
  test("values into one cell receive the whole block; transposed column for row", () => {
    const out = pasteSpecial(src, inside(src.cells, r(1, 1, 2, 2)), r(1, 1, 2, 2), r(4, 4), opts({}));
    expect(out.changedCount).toBe(4);
    expect(raws(out.sheet)).toMatchObject({ E5: "1", F5: "2", E6: "3" });
    const t = pasteSpecial(src, inside(src.cells, r(1, 1, 2, 2)), r(1, 1, 2, 2), r(4, 4), opts({ transpose: true }));
    expect(raws(t.sheet)).toMatchObject({ E5: "1", F5: "3", E6: "2" });
  });

  test("add broadcasts one source over the selection; text targets count as 0", () => {
    const s = sheet("S", { A1: "1", A2: "2", A3: "word", C1: "10" });
    const out = pasteSpecial(s, inside(s.cells, r(0, 2)), r(0, 2), r(0, 0, 2, 0), opts({ op: "add" }));
    expect(raws(out.sheet)).toMatchObject({ A1: "11", A2: "12", A3: "10" });
  });

  test.each<[string, string, string | undefined, number]>([
    ["0", "div", "5", 0],
    ["2,5", "div", "2", 1],
  ])("source %s %s", (source, op, result, count) => {
    const s = sheet("S", { A1: "5", C1: source });
    const out = pasteSpecial(s, inside(s.cells, r(0, 2)), r(0, 2), r(0, 0), opts({ op: op as PasteSpecialOptions["op"] }));
    expect(out.changedCount).toBe(count);
    if (count) expect(raws(out.sheet).A1).toBe(result);
  });

  test("formulas shift; formats without styles count nothing; values of an error keep its raw text", () => {
    const s = sheet("S", { B1: "=A1" });
    const f = pasteSpecial(s, inside(s.cells, r(0, 1)), r(0, 1), r(2, 1), opts({ mode: "formulas" }));
    expect(entryAt(f.sheet.cells, 2, 1)).toMatchObject({ raw: "=A3", formula: "=A3" });
    expect(pasteSpecial(s, inside(s.cells, r(0, 1)), r(0, 1), r(2, 1), opts({ mode: "formats" })).changedCount).toBe(0);
    const err = { ...s.cells[0], raw: "=1/0", formula: "=1/0", value: { type: "error" as const, code: "div0" as const } };
    const v = pasteSpecial(s, [err], r(0, 1), r(3, 3), opts({}));
    expect(entryAt(v.sheet.cells, 3, 3)).toMatchObject({ raw: "=1/0", formula: null, value: { type: "error", code: "div0" } });
  });

  test("pasting onto itself with add doubles; skip blanks leaves targets", () => {
    const s = sheet("S", { A1: "4", A2: "", B2: "x" });
    const out = pasteSpecial(s, inside(s.cells, r(0, 0, 1, 0)), r(0, 0, 1, 0), r(0, 0, 1, 0), opts({ op: "add" }));
    expect(raws(out.sheet).A1).toBe("8");
    const skip = pasteSpecial(s, inside(s.cells, r(0, 0, 1, 0)), r(0, 0, 1, 0), r(0, 1, 1, 1), opts({ skipBlanks: true }));
    expect(raws(skip.sheet)).toMatchObject({ B1: "4", B2: "x" });
  });
});

describe("names", () => {
  test.each<[string, string, string | null]>([
    ["kdv oranı", "0.2", "calc.nameInvalid"],
    ["KDV oran", "0.2", null],
    ["B2", "1", "calc.nameInvalid"],
    ["ab12", "1", "calc.nameInvalid"],
    ["ABCD12", "1", null],
    ["_x.y", "1", null],
    ["1st", "1", "calc.nameInvalid"],
    ["VAT", "   ", "calc.nameRefRequired"],
  ])("%j = %j", (name, ref, error) => {
    const c = checkName(name, ref);
    expect(c.ok ? null : c.errorKey).toBe(error);
  });

  test("the reference loses one leading =; spaces become _; case-insensitive replace", () => {
    expect(checkName(" KDV  oran ", " =B2:B8 ")).toEqual({ ok: true, name: "KDV_oran", reference: "B2:B8" });
    expect(withName({ vat: "0.1", other: "A1" }, "VAT", "0.2")).toEqual({ other: "A1", VAT: "0.2" });
  });
});
