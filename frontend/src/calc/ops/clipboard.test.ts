import { describe, expect, test } from "vitest";
import { copyHtml, copyText, pasteEntries, transposeText, valuesText } from "./clipboard";
import { putEntries } from "./commit";
import { raws, sheet } from "../testing/build";

describe("clipboard", () => {
  test("the HTML beside the copied text is a table of the same display texts, markup escaped", () => {
    const s = sheet("S", { A1: "<b>&", B1: "12.5", A2: '"q"', C2: "x" });
    const range = { startRow: 0, startCol: 0, endRow: 1, endCol: 2 };
    expect(copyHtml(s, range)).toBe('<table><tr><td>&lt;b&gt;&amp;</td><td>12.5</td><td></td></tr><tr><td>&quot;q&quot;</td><td></td><td>x</td></tr></table>');
    expect(copyHtml(s, { startRow: 0, startCol: 1, endRow: 0, endCol: 1 }, "tr")).toBe("<table><tr><td>12,5</td></tr></table>");
  });

  test("pasting CR LF lines at B2 fills B2:C3 and nothing below", () => {
    const s = sheet("S");
    const out = putEntries(s, pasteEntries(s, "a\tb\r\nc\td\r\n", 1, 1));
    expect(raws(out)).toEqual({ B2: "a", C2: "b", B3: "c", C3: "d" });
  });

  test("pasted fields beginning with = become formulas; empty fields make entries", () => {
    const entries = pasteEntries(sheet("S"), " =A1+1\t\tx", 0, 0);
    expect(entries.map((e) => [e.raw, e.formula])).toEqual([
      [" =A1+1", "=A1+1"],
      ["", null],
      ["x", null],
    ]);
  });

  test("pasted texts read as typed in the workbook's locale", () => {
    const entries = pasteEntries(sheet("S"), "3,5\t%15\t1.234", 0, 0, "tr");
    expect(entries.map((e) => [e.value, e.style?.formatCode ?? null])).toEqual([
      [{ type: "number", v: 3.5 }, null],
      [{ type: "number", v: 0.15 }, "0%"],
      [{ type: "number", v: 1234 }, null],
    ]);
  });

  test("transposed paste turns a line into a column", () => {
    expect(transposeText("1\t2\t3\n")).toBe("1\n2\n3");
    expect(transposeText("a\tb\nc")).toBe("a\tc\nb\t");
  });

  test("copy text shows display texts, values text plain numbers", () => {
    const s = sheet("S", { A1: "1234.5", B1: "x" });
    const cells = s.cells.map((e) => (e.raw === "1234.5" ? { ...e, value: { type: "number" as const, v: 1 / 3 } } : e));
    const r = { startRow: 0, startCol: 0, endRow: 1, endCol: 1 };
    expect(copyText({ ...s, cells }, r)).toBe("0.333333333\tx\n\t");
    expect(valuesText({ ...s, cells }, r)).toBe(`${1 / 3}\tx\n\t`);
  });

  // What a Turkish program (and our own paste) reads back: the grid's 1234,5, not 1234.5, which
  // it reads as text, nor 1.234, which it reads as 1234.
  test.each<[string, string | null, string, string, string, number]>([
    ["General", null, "1234.5", "1234,5", "1234,5", 1234.5],
    ["General, three decimals", null, "1.234", "1,234", "1,234", 1.234],
    ["a percentage", "0.00%", "0.125", "12,50%", "0,125", 0.125],
    ["a thousands format", "#,##0.00", "1234.5", "1.234,50", "1234,5", 1234.5],
  ])("in Turkish, %s copies as the grid shows it and pastes back to the number", (_, code, raw, shown, values, v) => {
    const s = sheet("S", { A1: raw });
    const cells = s.cells.map((e) => ({ ...e, style: code === null ? null : ({ formatCode: code } as never) }));
    const r = { startRow: 0, startCol: 0, endRow: 0, endCol: 0 };
    const copied = [copyText({ ...s, cells }, r, "tr"), valuesText({ ...s, cells }, r, "tr")];
    expect(copied).toEqual([shown, values]);
    for (const text of copied) expect(pasteEntries(sheet("T"), text, 0, 0, "tr")[0].value).toEqual({ type: "number", v });
  });
});
