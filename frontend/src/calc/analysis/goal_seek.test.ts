import { describe, expect, test } from "vitest";
import type { Workbook } from "../../model";
import { parseCell } from "../ops/a1";
import { entryAt } from "../ops/cell_index";
import { sheet, workbook } from "../testing/build";
import { goalSeek, parseTarget, parseTargetCell } from "./goal_seek";

/** A back end that knows one formula: B6 = f(B2). */
function fakeBackend(f: (x: number) => number | null) {
  const probes: number[] = [];
  const recalc = async (w: Workbook): Promise<Workbook> => {
    const s = w.sheets[0];
    const v = entryAt(s.cells, 1, 1)?.value;
    const x = v?.type === "number" ? v.v : 0;
    probes.push(x);
    const y = f(x);
    const cells = s.cells.map((e) => (e.row === 5 && e.col === 1 ? { ...e, value: y === null ? ({ type: "error", code: "value" } as const) : ({ type: "number", v: y } as const) } : e));
    return { ...w, sheets: [{ ...s, cells }] };
  };
  return { probes, recalc };
}

const book = (b2: string) => workbook(sheet("S", { B2: b2, B6: "=B2*2" }));
const B2 = parseCell("B2")!;
const B6 = parseCell("B6")!;

describe("goalSeek", () => {
  test("B2 = 100, B6 = B2*2, target 1000: probes 100 and 115, then lands on 500", async () => {
    const fake = fakeBackend((x) => x * 2);
    const r = await goalSeek(book("100"), 0, B6, B2, 1000, fake.recalc);
    [100, 115, 500].forEach((x, i) => expect(fake.probes[i]).toBeCloseTo(x, 9));
    expect(r).toMatchObject({ ok: true, x: 500 });
    if (r.ok) expect(entryAt(r.workbook.sheets[0].cells, 1, 1)?.raw).toBe("500");
  });

  test("a changing cell at 0 probes 10 second", async () => {
    const fake = fakeBackend((x) => x + 1);
    await goalSeek(book("0"), 0, B6, B2, 7, fake.recalc);
    expect(fake.probes.slice(0, 2)).toEqual([0, 10]);
  });

  test("no dependence fails unless the first error is already within tolerance", async () => {
    expect((await goalSeek(book("1"), 0, B6, B2, 1000, fakeBackend(() => 3).recalc)).ok).toBe(false);
    expect((await goalSeek(book("1"), 0, B6, B2, 3.005, fakeBackend(() => 3).recalc)).ok).toBe(true);
  });

  test.each<[number, number, boolean]>([
    [1_000_000, 99, true],
    [1_000_000, 101, false],
    [5, 0.009, true],
    [5, 0.011, false],
  ])("target %d with a constant miss of %d: solved %s", async (target, miss, solved) => {
    const r = await goalSeek(book("1"), 0, B6, B2, target, fakeBackend(() => target + miss).recalc);
    expect(r.ok).toBe(solved);
  });

  test("a failed first probe and an unbounded step stop the search", async () => {
    expect(await goalSeek(book("1"), 0, B6, B2, 5, fakeBackend(() => null).recalc)).toEqual({ ok: false });
    const flat = fakeBackend((x) => 1e-13 * x);
    expect((await goalSeek(book("1"), 0, B6, B2, 1e6, flat.recalc)).ok).toBe(false);
    expect(flat.probes.every((x) => Math.abs(x) <= 1e12)).toBe(true);
  });

  test("cancelling stops after the probe in flight", async () => {
    let calls = 0;
    const fake = fakeBackend((x) => x * 2);
    const r = await goalSeek(book("100"), 0, B6, B2, 1000, fake.recalc, () => ++calls >= 1);
    expect(r).toEqual({ ok: false, cancelled: true });
    expect(fake.probes).toHaveLength(1);
  });

  test("a rejected recalculation rejects", async () => {
    await expect(goalSeek(book("1"), 0, B6, B2, 5, () => Promise.reject(new Error("engine down")))).rejects.toThrow("engine down");
  });
});

test.each<[string, ReturnType<typeof parseTargetCell>]>([
  [" b6 ", { row: 5, col: 1 }],
  ["$B$6:C9", { row: 5, col: 1 }],
  ["6B", null],
])("parseTargetCell(%j)", (text, out) => {
  expect(parseTargetCell(text)).toEqual(out);
});

test.each<[string, number | null]>([["", 0], [" 1,5 ", 1.5], ["abc", null], ["1e400", null]])("parseTarget(%j)", (text, out) => {
  expect(parseTarget(text)).toBe(out);
});
