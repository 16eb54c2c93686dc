// @vitest-environment jsdom
import { describe, expect, test } from "vitest";
import { copyHtml, pasteHtmlTable } from "./clipboard";
import { defaultCellStyle } from "./commit";
import { sheet } from "../testing/build";
import type { CellStyle, Sheet } from "../../model";

const styled = (s: Sheet, looks: Record<string, Partial<CellStyle>>): Sheet => ({
  ...s,
  cells: s.cells.map((e) => {
    const key = String.fromCharCode(65 + e.col) + (e.row + 1);
    return looks[key] ? { ...e, style: { ...defaultCellStyle, ...looks[key] } } : e;
  }),
});

describe("formatted clipboard tables", () => {
  test("a copy carries each cell's looks, its number as shown and merges cut to the copied range", () => {
    const s = styled(sheet("S", { A1: "Head", C1: "x", A2: "0.125", B2: "plain", A3: "red", B3: "<b>" }, { merges: [{ startRow: 0, startCol: 0, endRow: 0, endCol: 1 }, { startRow: 2, startCol: 1, endRow: 4, endCol: 1 }] }), {
      A1: { bold: true, italic: true, underline: true, hAlign: "center", fillColor: "#FFFF00" },
      A2: { formatCode: "0.0%", hAlign: "right", vAlign: "top" },
      A3: { textColor: "#FF0000", strike: true, fontFamily: "Arial", fontSizePt: 14 },
    });
    const doc = new DOMParser().parseFromString(copyHtml(s, { startRow: 0, startCol: 0, endRow: 2, endCol: 2 }), "text/html");
    const cells = Array.from(doc.querySelectorAll("tr")).map((tr) =>
      Array.from(tr.querySelectorAll("td")).map((td) => [td.innerHTML, ["colspan", "rowspan", "align", "valign", "bgcolor", "style"].map((a) => td.getAttribute(a)).join("|")]),
    );
    expect(cells).toEqual([
      [["<b><i><u>Head</u></i></b>", "2||center||#FFFF00|font-weight:bold;font-style:italic;text-decoration:underline;background-color:#FFFF00;text-align:center;font-size:11pt"], ["x", "|||||"]],
      [["12.5%", "||right|top||text-align:right;vertical-align:top;font-size:11pt"], ["plain", "|||||"], ["", "|||||"]],
      [['<s><font face="Arial" color="#FF0000">red</font></s>', "|||||text-decoration:line-through;color:#FF0000;font-family:'Arial';font-size:14pt"], ["&lt;b&gt;", "|||||"], ["", "|||||"]],
    ]);
  });

  test("a pasted table brings its looks from tags, attributes, styles and classes, typed values and merges", () => {
    const cases: { name: string; html: string; want: Record<string, Partial<CellStyle> & { raw?: string; v?: unknown }>; merges?: unknown[] }[] = [
      {
        name: "tags and attributes, as LibreOffice copies",
        html: `<table><tr><td colspan=2 align="center" bgcolor="#ffff00"><b><i><u><font color="#FF0000">Head</font></u></i></b></td></tr><tr><td sdval="0.125" sdnum="1033;0;0.0%" align="right" valign="top">12.5%</td><td>plain</td></tr></table>`,
        want: {
          A1: { raw: "Head", bold: true, italic: true, underline: true, textColor: "#FF0000", fillColor: "#FFFF00", hAlign: "center" },
          A2: { raw: "12.5%", v: 0.125, formatCode: "0.0%", hAlign: "right", vAlign: "top", bold: false },
          B2: { raw: "plain", bold: false, fillColor: null },
        },
        merges: [{ startRow: 0, startCol: 0, endRow: 0, endCol: 1 }],
      },
      {
        name: "classes of a style block and inline styles, as the other spreadsheet copies",
        html: `<html><head><style><!--.xl65 {font-weight:700; background:#C6EFCE; text-align:center;} td.xl66 {font-style:italic; color:rgb(0, 97, 0); vertical-align:middle}--></style></head><body><table><tr><td class="xl65" rowspan="2">A</td><td class="xl66">B</td></tr><tr><td style="text-decoration:underline line-through; font-size:16px; font-family:'Times New Roman', serif">C</td></tr></table></body></html>`,
        want: {
          A1: { raw: "A", bold: true, fillColor: "#C6EFCE", hAlign: "center" },
          B1: { raw: "B", italic: true, textColor: "#006100", vAlign: "middle" },
          B2: { raw: "C", underline: true, strike: true, fontSizePt: 12, fontFamily: "Times New Roman" },
        },
        merges: [{ startRow: 0, startCol: 0, endRow: 1, endCol: 0 }],
      },
    ];
    for (const c of cases) {
      const t = pasteHtmlTable(c.html, 0, 0)!;
      expect(t, c.name).not.toBeNull();
      expect(t.merges, c.name).toEqual(c.merges ?? []);
      for (const [a1, want] of Object.entries(c.want)) {
        const found = t.entries.find((e) => e.row === Number(a1.slice(1)) - 1 && e.col === a1.charCodeAt(0) - 65)?.entry;
        const { raw, v, ...looks } = want;
        if (raw !== undefined) expect(found?.raw, `${c.name} ${a1}`).toBe(raw);
        if (v !== undefined) expect(found?.value, `${c.name} ${a1}`).toEqual({ type: "number", v });
        expect(found?.style, `${c.name} ${a1}`).toMatchObject(looks);
      }
    }
    // Positions under a span are emptied; HTML without a table pastes as text.
    expect(pasteHtmlTable(`<table><tr><td colspan="2">a</td></tr></table>`, 3, 3)!.entries).toEqual([{ row: 3, col: 3, entry: expect.anything() }, { row: 3, col: 4, entry: null }]);
    expect(pasteHtmlTable("<p>no table</p>", 0, 0)).toBeNull();
  });
});
