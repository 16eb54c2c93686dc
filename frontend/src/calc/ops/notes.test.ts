import { describe, expect, it } from "vitest";
import { sheet } from "../testing/build";
import { withNote } from "./notes";

describe("a note's author", () => {
  const noted = sheet("S", {}, { comments: { "0:0": "theirs" }, commentAuthors: { "0:0": "Ayşe", "1:1": "left over" } });
  it.each([
    ["kept when the note's text is changed", 0, 0, "changed", { "0:0": "Ayşe", "1:1": "left over" }],
    ["gone with the note", 0, 0, " ", { "1:1": "left over" }],
    ["not given to a new note where none was", 1, 1, "mine", { "0:0": "Ayşe" }],
  ] as const)("%s", (_, row, col, text, authors) => {
    expect(withNote(noted, row, col, text).commentAuthors).toEqual(authors);
  });
});
