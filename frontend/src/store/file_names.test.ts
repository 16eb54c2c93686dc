import { describe, expect, it } from "vitest";
import { defaultSaveName, fileNameOf, formatFromPath, saveDialogFilters, saveDialogPath } from "./file_names";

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

  it("offers the kind's filters, or one upper-case filter for an explicit format", () => {
    expect(saveDialogFilters("slides").map((f) => f.name)).toEqual([
      "PowerPoint (.pptx)",
      "OpenDocument Presentation (.odp)",
      "PDF (.pdf)",
    ]);
    expect(saveDialogFilters("writer")[2]).toEqual({ name: "Markdown (.md)", extensions: ["md"] });
    expect(saveDialogFilters("writer", "markdown")).toEqual([{ name: "MARKDOWN", extensions: ["markdown"] }]);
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
});
