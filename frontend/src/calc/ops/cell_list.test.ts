import { expect, test } from "vitest";
import type { CellEntry, Sheet, Workbook } from "../../model";
import { entryAt, figuresOf } from "./cell_index";
import { cellCount } from "./cell_list";
import { clearRange, commitCellSheet, putEntries, withSheet } from "./commit";
import { mergeReply } from "./merge_reply";
import { recalculateInPage } from "../../backend/memory/recalculate";
import { entry, sheet, workbook } from "../testing/build";

/** The list a commit makes, written out at once: the old list without the position, the entry last. */
function eagerCommit(cells: readonly CellEntry[], put: CellEntry | { row: number; col: number }): CellEntry[] {
  const out = cells.filter((e) => e.row !== put.row || e.col !== put.col);
  if ("raw" in put) out.push(put);
  return out;
}

test("lists built late equal the lists built at once, across chains of unbuilt commits and old versions", () => {
  let s = sheet("S", { A1: "1", B1: "2", C2: "x", D3: "=A1" });
  let expected: CellEntry[] = s.cells.slice();
  const history: { sheet: Sheet; cells: CellEntry[] }[] = [];
  let seed = 11;
  const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
  const texts = ["", "1", "word", "=B1", "7"];
  for (let step = 0; step < 400; step++) {
    const row = Math.floor(next() * 5);
    const col = Math.floor(next() * 4);
    const roll = next();
    if (roll < 0.08) {
      s = clearRange(s, { startRow: row, startCol: col, endRow: row + 1, endCol: col });
      expected = expected.filter((e) => !(e.row >= row && e.row <= row + 1 && e.col === col));
    } else if (roll < 0.16) {
      const pasted = [entry("A1", "p"), entry("B2", "q"), entry("A1", "r")].map((e) => ({ ...e, row: e.row + row, col: e.col + col }));
      s = putEntries(s, pasted);
      // The later of two entries for one position wins and goes last.
      for (const e of [pasted[1], pasted[2]]) expected = eagerCommit(expected, e);
    } else {
      const raw = texts[Math.floor(next() * texts.length)];
      const before = entryAt(s, row, col);
      s = commitCellSheet(s, row, col, raw);
      if (raw === "" && before !== undefined) expected = eagerCommit(expected, { row, col });
      else if (raw !== "") expected = eagerCommit(expected, entryAt(s, row, col)!);
    }
    // Lookups and counts answer before the list is built.
    expect(cellCount(s)).toBe(expected.length);
    expect(figuresOf(s).maxRow).toBe(Math.max(-1, ...expected.map((e) => e.row)));
    if (next() < 0.3) history.push({ sheet: s, cells: expected.slice() });
    // Building only now and then leaves long chains of unbuilt versions.
    if (next() < 0.15) expect(s.cells).toEqual(expected);
  }
  expect(s.cells).toEqual(expected);
  for (const h of history) expect(h.sheet.cells).toEqual(h.cells);
});

test("an unbuilt sheet serialises and copies like a plain one, keys in their order", () => {
  const base = sheet("S", { A1: "1", B2: "2" }, { freezeRows: 2 });
  const committed = commitCellSheet(base, 0, 0, "5");
  const plain = { ...base, cells: [base.cells[1], entryAt(committed, 0, 0)!] };
  expect(JSON.stringify(committed)).toBe(JSON.stringify(plain));
  const again = commitCellSheet(commitCellSheet(base, 0, 0, "5"), 2, 2, "z");
  const copy = { ...again, freezeRows: 0 };
  expect(copy.cells.map((e) => e.raw)).toEqual(["2", "5", "z"]);
  expect(structuredClone(again).cells.map((e) => e.raw)).toEqual(["2", "5", "z"]);
  expect(base.cells.map((e) => e.raw)).toEqual(["1", "2"]);
});

test("a reply merges into an unbuilt sheet by list order: unchanged sheets and entries keep their identity", () => {
  const base = workbook(sheet("S", { A1: "1", B1: "2", C1: "3" }));
  const literal = withSheet(base, 0, commitCellSheet(base.sheets[0], 0, 1, "7"));
  expect(mergeReply(literal, recalculateInPage(literal).workbook)).toBe(literal);

  const formula = withSheet(base, 0, commitCellSheet(base.sheets[0], 0, 1, "=A1*5"));
  // The engine's reply: the formula's value, and a spilled result in a position without an entry.
  const reply = JSON.parse(JSON.stringify(formula)) as Workbook;
  reply.sheets[0].cells[2].value = { type: "number", v: 5 };
  reply.sheets[0].cells.push({ ...entry("A2", ""), value: { type: "number", v: 9 } });
  const merged = mergeReply(formula, reply).sheets[0];
  expect(merged.cells.map((e) => [e.row, e.col, e.value])).toEqual([
    [0, 0, { type: "number", v: 1 }],
    [0, 2, { type: "number", v: 3 }],
    [0, 1, { type: "number", v: 5 }],
    [1, 0, { type: "number", v: 9 }],
  ]);
  expect(merged.cells[0]).toBe(base.sheets[0].cells[0]);
  expect(entryAt(merged, 1, 0)?.value).toEqual({ type: "number", v: 9 });
});
