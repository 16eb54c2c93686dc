import { describe, expect, it } from "vitest";
import { newId } from "./ids";

describe("newId", () => {
  it.each([
    ["tab", 1_700_000_000_000, /^tab-loyw3v28-[0-9a-z]{5}$/],
    ["snap", 0, /^snap-0-[0-9a-z]{5}$/],
    ["toast", Number.NaN, /^toast-0-[0-9a-z]{5}$/],
    ["tab", -5, /^tab-0-[0-9a-z]{5}$/],
  ])("%s at %d", (prefix, now, pattern) => {
    expect(newId(prefix, now)).toMatch(pattern);
  });

  it("keeps identifiers made in the same millisecond apart", () => {
    const ids = new Set(Array.from({ length: 50 }, () => newId("tab", 42)));
    expect(ids.size).toBe(50);
  });
});
