import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";

// The store is below the editors: it reaches the PDF viewer only through what the viewer registers.
describe("the store's imports", () => {
  it("never name the PDF viewer's code", () => {
    const dir = join(__dirname);
    const offending = readdirSync(dir)
      .filter((f) => /\.tsx?$/.test(f))
      .flatMap((f) => [...readFileSync(join(dir, f), "utf8").matchAll(/from\s+["']([^"']+)["']|import\(\s*["']([^"']+)["']/g)].map((m) => `${f}: ${m[1] ?? m[2]}`))
      .filter((line) => /: \.\.\/pdf(\/|$)/.test(line));
    expect(offending).toEqual([]);
  });
});
