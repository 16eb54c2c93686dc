import { afterEach, describe, expect, test, vi } from "vitest";
import type { CellEntry, Workbook } from "../../model";
import { entry, sheet, workbook } from "../../calc/testing/build";
import { RecalcReplyReader } from "./recalc_reply";
import { changesOf, readRun, type SentRun } from "./sent_runs";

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

/** What the whole-text path answers for `text`: the changes, or the message it fails with. */
function whole(text: string): unknown {
  try {
    return changesOf(runs, (text.length === 1 ? null : JSON.parse(text.slice(1))) as never);
  } catch (failure) {
    return { failed: (failure as Error).message, syntax: failure instanceof SyntaxError };
  }
}

function read(pieces: Uint8Array[]): unknown {
  const reader = new RecalcReplyReader(runs);
  for (const p of pieces) reader.push(p);
  try {
    return reader.changes();
  } catch (failure) {
    return { failed: (failure as Error).message, syntax: failure instanceof SyntaxError };
  }
}

/** The bytes cut in two at every place, then one byte at a time. */
function* cuts(bytes: Uint8Array): Generator<Uint8Array[]> {
  for (let at = 0; at <= bytes.length; at++) yield [bytes.subarray(0, at), bytes.subarray(at)];
  yield Array.from(bytes, (_b, i) => bytes.subarray(i, i + 1));
}

afterEach(() => vi.restoreAllMocks());

describe("a recalculation's reply read as it streams in", () => {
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
    ["keys in another order", `1{"circularRefs":[],"workbook":${backEnd(sent).replace(/"sheets"/, '"x":{"cells":[1]},"sheets"')}}`],
    ["no answer", "1"],
    ["cut short", reply().slice(0, 300)],
    ["a broken entry", reply().replace('"v":2.0', '"v":2.0.0')],
    ["a fraction's \".0\" twice", reply().replace('"v":2.0', '"v":1.0.0')],
    ["a trailing comma in a list", reply().replace(/}\],"colWidths"/, "},],\"colWidths\"")],
    ["a missing comma in a list", reply().replace('},{"row":0,"col":2', '}{"row":0,"col":2')],
    ["garbage after the reply", `${reply()}]`],
    ["an entry closed by a bracket", reply().replace('"style":null}', '"style":null]')],
  ])("%s: the same answer as the whole text, however it is cut", (_name, text) => {
    const bytes = new TextEncoder().encode(text);
    const expected = whole(text);
    for (const pieces of cuts(bytes)) expect(read(pieces)).toEqual(expected);
  });

  test("an unchanged entry in the back end's spelling is not parsed; a changed one is", () => {
    const bytes = new TextEncoder().encode(reply((c) => (c[4].value = { type: "number", v: 6 })));
    const parse = vi.spyOn(JSON, "parse");
    const changes = read([bytes]) as ReturnType<typeof changesOf>;
    expect(changes.sheets[0]).toMatchObject({ kind: "changed", at: [1, 4, 7] });
    // The entries told apart by value (three) and the reply without its lists.
    expect(parse).toHaveBeenCalledTimes(4);
  });
});
