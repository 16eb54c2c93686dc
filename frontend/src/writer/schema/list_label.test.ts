import { expect, test } from "vitest";
import { listLabelCss } from "./schema";

// What a numbered list draws before its items, from the labels files give their levels.
test.each([
  ["plain decimal numbers need nothing of their own", null, null, null],
  ["plain decimal with the default label", "decimal", null, null],
  ["letters with the default dot", "lowerLetter", null, 'counter(list-item, lower-alpha) ". "'],
  ["roman numbers", "lowerRoman", "%1.", '"" counter(list-item, lower-roman) ". "'],
  ["capitals closed by a parenthesis", "upperLetter", "%1)", '"" counter(list-item, upper-alpha) ") "'],
  ["every level from the first", "decimal", "%1.%2.%3.", '"" counters(list-item, ".", decimal) ". "'],
  ["a prefix and quotes kept as text", "decimal", '("%1")', '"(\\"" counter(list-item, decimal) "\\") "'],
  ["a label without a number", null, "Step", '"Step" " "'],
])("%s", (_name, format, levelText, css) => {
  expect(listLabelCss(format, levelText)).toBe(css);
});
