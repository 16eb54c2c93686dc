// Which rows a frame draws again after a change of cells and of the selection, and when it draws the whole grid.
import { expect, it } from "vitest";
import type { Sheet } from "../../model";
import { entry, sheet } from "../testing/build";
import { layoutOf } from "../state/sheet_layout";
import type { PaintInput } from "./paint";
import { changedRows } from "./repaint";

const base = sheet("S", { A1: "long text that runs on", B2: "5", C2: "=B2*2", A30: "far" });
const palette = { paper: "#fff", text: "#111", grid: "#ddd", headerBg: "#eee", headerFg: "#333", selBg: "#def", selBorder: "#08c" };

function input(s: Sheet, over: Partial<PaintInput> = {}): PaintInput {
  return { width: 800, height: 300, sheet: s, layout: layoutOf(s, 1), selection: { startRow: 0, startCol: 0, endRow: 0, endCol: 0 }, scroll: { left: 0, top: 0 }, zoom: 1, showGridlines: true, showFormulas: false, palette, refRanges: [], showDataBars: false, showHeatmap: false, ...over };
}
const withCells = (s: Sheet, cells: Record<string, string>) => ({ ...s, cells: [...s.cells.filter((c) => !Object.keys(cells).some((a1) => entry(a1, "").row === c.row && entry(a1, "").col === c.col)), ...Object.entries(cells).map(([a1, raw]) => entry(a1, raw))] });

const at = (row: number, col: number) => ({ startRow: row, startCol: col, endRow: row, endCol: col });
const rowsOnly = (rows: number[]) => ({ rows, header: false });

it.each<[string, (before: PaintInput) => PaintInput, { rows: number[]; header: boolean } | null, Partial<PaintInput>?]>([
  ["a value changed", (b) => ({ ...b, sheet: withCells(base, { C2: "12" }) }), rowsOnly([1])],
  ["a cell typed into an empty row", (b) => ({ ...b, sheet: withCells(base, { D4: "x" }) }), rowsOnly([3])],
  ["the same cells in a new list", (b) => ({ ...b, sheet: { ...base, cells: base.cells.map((c) => ({ ...c })) } }), rowsOnly([])],
  ["a change below the screen", (b) => ({ ...b, sheet: withCells(base, { A30: "near" }) }), rowsOnly([])],
  // The rows the selection left and took, each with the row below that its fill handle reaches into.
  ["Enter: a value typed and the selection a row down", (b) => ({ ...b, sheet: withCells(base, { A1: "typed" }), selection: at(1, 0) }), rowsOnly([0, 1, 2])],
  ["Tab: the selection a column on, its header drawn again", (b) => ({ ...b, selection: at(0, 1) }), { rows: [0, 1], header: true }],
  ["the selection moved far down", (b) => ({ ...b, selection: at(6, 0) }), rowsOnly([0, 1, 6, 7])],
  ["a selection over most rows", (b) => ({ ...b, selection: { startRow: 0, startCol: 0, endRow: 40, endCol: 0 } }), null],
  ["a selection beside a formula's outlined ranges", (b) => ({ ...b, selection: at(1, 0), refRanges: [at(5, 1)] }), null],
  ["a column widened", (b) => { const s = { ...withCells(base, { C2: "12" }), colWidths: { 2: 200 } }; return { ...b, sheet: s, layout: layoutOf(s, 1) }; }, null],
  ["merged cells on the sheet", (b) => ({ ...b, sheet: { ...withCells(base, { C2: "12" }), merges: [{ startRow: 4, startCol: 0, endRow: 5, endCol: 1 }] } }), null],
  ["rows between whole pixels (scrolled by half a pixel)", (b) => ({ ...b, sheet: withCells(base, { C2: "12" }) }), null, { scroll: { left: 0, top: 0.5 } }],
  ["most rows changed", (b) => ({ ...b, sheet: withCells(base, Object.fromEntries(Array.from({ length: 12 }, (_, i) => [`E${i + 1}`, String(i)]))) }), null],
])("%s", (_name, next, repaint, shown = {}) => {
  const before = input(base, shown);
  expect(changedRows(before, next(before))).toEqual(repaint);
});
