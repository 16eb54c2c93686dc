import { expect, test } from "vitest";
import { speechChunks } from "./read_aloud";

test.each([
  ["white space collapses", "  a \n\t b  ", 1800, ["a b"]],
  ["empty text gives nothing", "   ", 1800, []],
  ["cut after a sentence end past 40 %", "aaaaa. bbbb cc", 10, ["aaaaa.", "bbbb cc"]],
  ["a sentence end in the first 40 % is ignored", "a. bbbbbb ccc", 10, ["a. bbbbbb", "ccc"]],
  ["no space cuts hard", "abcdefghijkl", 5, ["abcde", "fghij", "kl"]],
])("%s", (_name, text, limit, chunks) => {
  expect(speechChunks(text, limit)).toEqual(chunks);
});
