import { describe, expect, test } from "vitest";
import type { CellEntry, Workbook } from "../../model";
import { entry, sheet, workbook } from "../../calc/testing/build";
import { recalcChanges } from "./recalc_reply";
import { readRun, type SentRun } from "./sent_runs";

const sent = workbook(
  sheet("S", { A1: "1", B1: "=A1*2", C1: "x", D1: "TRUE", E1: "2.5", F1: 'a.0}"{\\', G1: "-3", H1: "=1/0" }),
  sheet("T", { A1: "7" }),
);

/** The sent lists cut into runs of three, as the page hands them to the worker. */
const runs: SentRun[][] = sent.sheets.map((s) => {
  const out = [];
  for (let i = 0; i < s.cells.length; i += 3) out.push(readRun(s.cells.slice(i, i + 3).map((e) => JSON.stringify(e)).join(",")));
  return out;
});

/** The back end's spelling: a whole number as a value carries ".0". */
const backEnd = (value: unknown) => JSON.stringify(value).replace(/"v":(-?\d+)([,}])/g, '"v":$1.0$2');

/** The engine's reply to `sent` with `edit` applied to the first sheet's list (values as sent, as if computed). */
function reply(edit: (cells: CellEntry[], book: Workbook) => void = () => undefined, spell = backEnd): string {
  const book = JSON.parse(JSON.stringify(sent)) as Workbook;
  book.sheets[0].cells[1].value = { type: "number", v: 2 };
  book.sheets[0].cells[7].value = { type: "error", code: "div0" };
  edit(book.sheets[0].cells, book);
  return `1${spell({ workbook: book, circularRefs: [] })}`;
}

/**
 * `text` as a host writes it against the sent workbook: each run of entries equal to the ones sent
 * in their places becomes its count, a list shorter than or out of line with the one sent stays as
 * it is; null where the host sends the plain reply (it does not read, or has no list of entries).
 */
function againstSent(text: string): string | null {
  let result: { workbook?: { sheets?: { cells?: unknown[] }[] } };
  try {
    result = JSON.parse(text.slice(1));
  } catch {
    return null;
  }
  const lists = (result?.workbook?.sheets ?? []).map((s) => s?.cells).filter((l) => Array.isArray(l));
  if (lists.length === 0 || lists.some((l) => l!.some((e) => e === null || typeof e !== "object"))) return null;
  result.workbook!.sheets!.forEach((s, i) => {
    const list = s?.cells as CellEntry[] | undefined;
    const mine = sent.sheets[i]?.cells;
    if (list === undefined || mine === undefined || list.length < mine.length) return;
    if (list.some((e, j) => j < mine.length && (e.row !== mine[j].row || e.col !== mine[j].col))) return;
    const out: unknown[] = [];
    let run = 0;
    list.forEach((e, j) => {
      if (j < mine.length && JSON.stringify(e) === JSON.stringify(mine[j])) return run++;
      if (run > 0) out.push(run);
      run = 0;
      out.push(e);
    });
    if (run > 0) out.push(run);
    s.cells = out;
  });
  return `1${JSON.stringify(result)}`;
}

function read(text: string, againstBody: boolean): unknown {
  try {
    return recalcChanges(runs, text.slice(1), againstBody);
  } catch (failure) {
    return { failed: (failure as Error).message, syntax: failure instanceof SyntaxError };
  }
}

describe("a recalculation's reply", () => {
  test.each<[string, string]>([
    ["nothing but the engine's values", reply()],
    ["the page's own spelling of numbers", reply(undefined, JSON.stringify)],
    ["a formula's value", reply((c) => (c[1].value = { type: "number", v: 3 }))],
    ["the engine's own formula text", reply((c) => (c[1].formula = "=A1*2.0"))],
    ["a number become the same text", reply((c) => (c[0].value = { type: "text", v: "1" }))],
    ["a text become a number", reply((c) => (c[2].value = { type: "number", v: 0 }))],
    ["a text become an error", reply((c) => (c[2].value = { type: "error", code: "na" }))],
    ["a text's \".0\" is no number's", reply((c) => (c[5].value = { type: "text", v: 'a}"{\\' }))],
    ["a boolean flipped", reply((c) => (c[3].value = { type: "bool", v: false }))],
    ["a number's fraction", reply((c) => (c[4].value = { type: "number", v: 2.05 }))],
    ["a whole number become a fraction", reply((c) => (c[6].value = { type: "number", v: -3.5 }))],
    ["raw text and style differ, value alike", reply((c) => ((c[0].raw = "01"), (c[0].style = { bold: true } as never)))],
    ["the last entry changed", reply((c) => (c[7].value = { type: "number", v: 1 }))],
    ["a result spilled past the list", reply((c) => c.push({ ...entry("A2", ""), value: { type: "number", v: 9 } }))],
    ["entries in another order", reply((c) => c.reverse())],
    ["a shorter list", reply((c) => c.pop())],
    ["the second sheet's value", reply((_c, b) => (b.sheets[1].cells[0].value = { type: "number", v: 8 }))],
    ["no second sheet", reply((_c, b) => b.sheets.pop())],
    ["a second sheet without a list", reply((_c, b) => delete (b.sheets[1] as Partial<(typeof b.sheets)[1]>).cells)],
    ["a sheet the page did not send", reply((_c, b) => b.sheets.push(sheet("U", { A1: "1" })))],
    ["circular references", reply().replace(/"circularRefs":\[\]/, '"circularRefs":["S!A1"]')],
    ["spaces and new lines everywhere", reply(undefined, (v) => JSON.stringify(v, null, 2))],
    ["a list that is no list of entries", reply((c) => c.splice(2, 0, null as never))],
    ["no answer", "1"],
    ["cut short", reply().slice(0, 300)],
    ["a broken entry", reply().replace('"v":2.0', '"v":2.0.0')],
  ])("%s: the same changes or failure plain and written against the argument", (_name, text) => {
    const plain = read(text, false);
    expect(read(text, true)).toEqual(plain);
    const written = againstSent(text);
    if (written !== null) expect(read(written, true)).toEqual(plain);
  });

  test("written against the argument, only what changed is in it", () => {
    const written = againstSent(reply((c) => (c[4].value = { type: "number", v: 6 })))!;
    expect(JSON.parse(written.slice(1)).workbook.sheets.map((s: { cells: unknown[] }) => s.cells.map((e) => (typeof e === "number" ? e : "entry")))).toEqual([
      [1, "entry", 2, "entry", 2, "entry"],
      [1],
    ]);
  });

  test.each([
    ["a count past the sent list", "[9]"],
    ["a count of none", "[0,8]"],
    ["a count that is no whole number", "[1.5,6.5]"],
    ["counts short of the sent list", "[7]"],
    ["an entry that is not the cell sent in its place", `[${JSON.stringify(sent.sheets[0].cells[3])},7]`],
  ])("a list written against the argument that does not line up with it fails: %s", (_name, list) => {
    const text = `1{"workbook":{"sheets":[{"cells":${list}},{"cells":[1]}]},"circularRefs":[]}`;
    expect(read(text, true)).toEqual({ failed: "the reply written against the argument does not line up with it", syntax: false });
  });
});
