import { describe, expect, test } from "vitest";
import { functionCatalog, searchCatalog } from "./catalog";

describe("function catalogue", () => {
  test("five categories of the right sizes, one example per function", () => {
    expect(functionCatalog.map((c) => [c.id, c.items.length])).toEqual([
      ["math", 57],
      ["logic", 6],
      ["lookup", 47],
      ["finance", 34],
      ["database", 6],
    ]);
    const names = functionCatalog.flatMap((c) => c.items.map((e) => /^=([A-Z0-9.]+)\(/.exec(e.en)?.[1]));
    expect(new Set(names).size).toBe(names.length);
  });

  test("both forms begin with = and the Turkish one never uses a comma between arguments", () => {
    for (const e of functionCatalog.flatMap((c) => c.items)) {
      expect(e.en.startsWith("=") && e.tr.startsWith("=")).toBe(true);
      // Outside string literals, a comma separates arguments only in the English form.
      expect(e.tr.replace(/"(?:[^"]|"")*"/g, "")).not.toContain(",");
    }
  });

  test.each<[string, string[]]>([
    ["lambda", ["=LAMBDA(", "=MAP(", "=REDUCE(", "=SCAN(", "=BYROW(", "=BYCOL(", "=MAKEARRAY(", "=GROUPBY("]],
    ["xlookup", ["=XLOOKUP("]],
    ["indis", []],
    ["İNDİS", ["=INDEX("]],
    ["  ", []],
  ])("search %j", (q, starts) => {
    const found = searchCatalog(q);
    expect(found).toHaveLength(starts.length);
    found.forEach((e, i) => expect(e.en.startsWith(starts[i])).toBe(true));
  });
});
