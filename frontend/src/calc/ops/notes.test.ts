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

describe("a note's showing at all times", () => {
  const noted = sheet("S", {}, { comments: { "0:0": "theirs" }, shownComments: { "0:0": true, "1:1": true } });
  it.each([
    ["kept when the note's text is changed", 0, 0, "changed", { "0:0": true, "1:1": true }],
    ["gone with the note", 0, 0, " ", { "1:1": true }],
    ["not given to a new note where none was", 1, 1, "mine", { "0:0": true }],
  ] as const)("%s", (_, row, col, text, shown) => {
    expect(withNote(noted, row, col, text).shownComments).toEqual(shown);
  });
});
