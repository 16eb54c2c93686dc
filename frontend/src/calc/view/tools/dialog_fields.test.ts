import { expect, test } from "vitest";
import { meanThreshold } from "./ConditionalFormatModal";
import { parseOptions } from "./DataValidationModal";
import { seriesOptionsOf } from "./FillSeriesModal";

const fields = { kind: "linear" as const, direction: "down" as const, start: "1", step: "1", startDate: "", count: "10" };

test.each<[Partial<typeof fields>, { start: number; step: number; count: number }]>([
  [{ count: "" }, { start: 1, step: 1, count: 2 }],
  [{ count: "1000" }, { start: 1, step: 1, count: 500 }],
  [{ count: "abc", step: "", start: "" }, { start: 0, step: 1, count: 10 }],
  [{ step: "0", start: "x" }, { start: 1, step: 1, count: 10 }],
  [{ step: "2.5", count: "3.6" }, { start: 1, step: 2.5, count: 4 }],
])("fill series fields %j", (f, out) => {
  expect(seriesOptionsOf({ ...fields, ...f })).toMatchObject(out);
});

test.each<[string, string[]]>([
  ["a; b\nc,,d", ["a", "b", "c", "d"]],
  [" ,;\n ; ", []],
  ["Yes, Yes", ["Yes", "Yes"]],
])("validation options %j", (text, options) => {
  expect(parseOptions(text)).toEqual(options);
});

test.each([[1234.5678, "1234.57"], [10, "10"], [-0.004, "0"]])("average preset threshold of %d", (mean, text) => {
  expect(meanThreshold(mean)).toBe(text);
});
