import { describe, expect, it } from "vitest";
import { withPartText, type HeaderFooter, type HeaderField } from "./writer";

const pageOf: HeaderField[] = [
  { part: "center", at: 5, code: "PAGE", shown: "" },
  { part: "center", at: 9, code: "NUMPAGES", shown: "3" },
];

// Typing in the footer keeps its fields beside their words, as the back end's edit does.
describe("withPartText", () => {
  const cases: { before: string; fields: HeaderField[]; after: string; kept: string[] }[] = [
    { before: "Page  of 3", fields: pageOf, after: "Seite  of 3", kept: ["6 PAGE", "10 NUMPAGES"] },
    { before: "Page  of 3", fields: pageOf, after: "Page  of 3 pages", kept: ["5 PAGE", "9 NUMPAGES"] },
    { before: "Page  of 3", fields: pageOf, after: "Page  of 4", kept: ["5 PAGE"] },
    { before: "Şubat 2024", fields: [{ part: "center", at: 6, code: "DATE", shown: "2024" }], after: "Şub. 2024", kept: ["5 DATE"] },
    { before: "😀 x", fields: [{ part: "center", at: 2, code: "TITLE", shown: "x" }], after: "😀😀 x", kept: ["3 TITLE"] },
  ];
  for (const c of cases) {
    it(`${c.before} -> ${c.after}`, () => {
      const hf: HeaderFooter = { left: "L", center: c.before, right: "", showPageNumber: true, fields: [...c.fields, { part: "left", at: 0, code: "AUTHOR", shown: "L" }] };
      const out = withPartText(hf, "center", c.after);
      expect(out.center).toBe(c.after);
      expect(out.fields!.filter((f) => f.part === "center").map((f) => `${f.at} ${f.code}`)).toEqual(c.kept);
      expect(out.fields!.filter((f) => f.part === "left")).toHaveLength(1);
    });
  }
  it("leaves a header without fields as a plain text change", () => {
    expect(withPartText({ left: "", center: "a", right: "", showPageNumber: false }, "center", "b")).toEqual({ left: "", center: "b", right: "", showPageNumber: false });
  });
});
