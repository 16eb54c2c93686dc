import { describe, expect, it } from "vitest";
import { defaultSaveName, fileNameOf, formatFromPath, saveDialogFilters, saveDialogPath, saveTarget } from "./file_names";
import { EN_TABLE, TR_TABLE } from "../i18n/tables";

describe("file names and formats", () => {
  it.each([
    ["/a/Report.ODT", "odt"],
    ["/a/notes.md", "markdown"],
    ["/a/notes.Markdown", "markdown"],
    ["/a/plain.txt", "plainText"],
    ["/a/data.tsv", "tsv"],
    ["/a/x.foo", "docx"],
    ["/a/no-extension", "docx"],
    ["/a.dir/file", "docx"],
  ] as const)("formatFromPath(%s) = %s", (path, format) => {
    expect(formatFromPath(path, "docx")).toBe(format);
  });

  it.each([
    ["Report.final.docx", "pdf", "Report.final.pdf"],
    ["Untitled", "pdf", "Untitled.pdf"],
    ["Notes.docx", "markdown", "Notes.md"],
    ["Notes.docx", "plainText", "Notes.txt"],
  ] as const)("%s saved as %s proposes %s", (title, format, name) => {
    expect(defaultSaveName(title, format)).toBe(name);
  });

  const english = (name: string) => EN_TABLE.app[name];
  it("offers the kind's filters, or one upper-case filter for an explicit format", () => {
    expect(saveDialogFilters("slides", undefined, english).map((f) => f.name)).toEqual([
      "PowerPoint (.pptx)",
      "OpenDocument Presentation (.odp)",
      "PDF (.pdf)",
    ]);
    expect(saveDialogFilters("writer", undefined, english)[2]).toEqual({ name: "Markdown (.md)", extensions: ["md"] });
    expect(saveDialogFilters("writer", "markdown", english)).toEqual([{ name: "MARKDOWN", extensions: ["markdown"] }]);
  });

  it.each(["writer", "calc", "slides", "pdf"] as const)("names every %s filter in both languages", (kind) => {
    for (const table of [EN_TABLE, TR_TABLE]) {
      for (const filter of saveDialogFilters(kind, undefined, (name) => table.app[name])) expect(filter.name).toMatch(/\S.*\(\.\w+\)$/);
    }
    expect(saveDialogFilters(kind, undefined, (name) => TR_TABLE.app[name]).map((f) => f.extensions)).toEqual(
      saveDialogFilters(kind, undefined, english).map((f) => f.extensions),
    );
  });

  it.each([
    [null, "Yeni Belge.docx"],
    ["/home/u/docs/Plan.docx", "/home/u/docs/Yeni Belge.docx"],
    ["C:\\docs\\Plan.docx", "C:\\docs\\Yeni Belge.docx"],
    ["Plan.docx", "Yeni Belge.docx"],
  ] as const)("the save dialog for a tab at %s starts at %s", (path, proposed) => {
    expect(saveDialogPath(path, "Yeni Belge.docx")).toBe(proposed);
  });

  it("takes the file name after either separator", () => {
    expect(fileNameOf("C:\\docs\\a.docx")).toBe("a.docx");
    expect(fileNameOf("/home/u/b.xlsx")).toBe("b.xlsx");
    expect(fileNameOf("bare.pdf")).toBe("bare.pdf");
  });

  // A file holds what its extension names: a name of another format is refused, not filled with
  // this document's bytes.
  it.each([
    ["writer", "/a/x.odt", undefined, { format: "odt" }],
    ["writer", "/a/x.md", "markdown", { format: "markdown" }],
    ["writer", "/a/x", "odt", { format: "odt" }],
    ["writer", "/a/x.foo", undefined, { format: "docx" }],
    ["writer", "/a/x.pptx", "odt", { refused: "otherFormat", named: "pptx", format: "odt" }],
    ["writer", "/a/x.docx", "odt", { refused: "otherFormat", named: "docx", format: "odt" }],
    ["writer", "/a/x.pptx", undefined, { refused: "notWritable", named: "pptx", choices: ".docx, .odt, .md, .html, .txt, .pdf" }],
    ["calc", "/a/x.csv", undefined, { format: "csv" }],
    ["calc", "/a/x.docx", undefined, { refused: "notWritable", named: "docx", choices: ".xlsx, .ods, .csv, .tsv, .md, .pdf" }],
    ["slides", "/a/x.PDF", undefined, { format: "pdf" }],
    ["pdf", "/a/x.odp", "pdf", { refused: "otherFormat", named: "odp", format: "pdf" }],
  ] as const)("a %s document saved as %s (asked %s)", (kind, path, asked, target) => {
    expect(saveTarget(kind, path, asked, "docx")).toEqual(target);
  });
});
