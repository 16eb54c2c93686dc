import { describe, expect, test } from "vitest";
import { lineAt, makeAxis, offsetOf, sizeOf, totalSize, visibleLines } from "./layout";

describe("axis layout", () => {
  test("hidden column 5: width 0, later columns move left by its width", () => {
    const axis = makeAxis(52, 116, {}, [5], 1);
    expect(sizeOf(axis, 5)).toBe(0);
    expect(offsetOf(axis, 6)).toBe(5 * 116);
    expect(visibleLines(axis, 0, 48, 2000).map((l) => l.index)).not.toContain(5);
    expect(lineAt(axis, 5 * 116 + 1)).toBe(6);
  });

  test.each([
    [1.5, { 2: 116 }, 2, 174, 2 * 174],
    [1, { 0: 200, 3: 50 }, 4, 116, 200 + 116 + 116 + 50],
    [0.75, {}, 10, 87, 870],
  ])("zoom %f with %j", (zoom, stored, index, size, offset) => {
    const axis = makeAxis(52, 116, stored as Record<string, number>, [], zoom);
    expect(sizeOf(axis, index)).toBe(size);
    expect(offsetOf(axis, index)).toBe(offset);
  });

  test("hit tests agree with offsets on a long axis with overrides", () => {
    const stored: Record<string, number> = {};
    for (let i = 0; i < 1000; i += 7) stored[i] = 10 + (i % 50);
    const axis = makeAxis(1_000_000, 26, stored, [3, 4], 1);
    for (const i of [0, 2, 5, 6, 7, 500, 999, 123456, 999999]) {
      expect(lineAt(axis, offsetOf(axis, i))).toBe(i);
      if (sizeOf(axis, i) > 1) expect(lineAt(axis, offsetOf(axis, i) + sizeOf(axis, i) - 1)).toBe(i);
    }
    expect(totalSize(axis)).toBe(offsetOf(axis, 1_000_000));
  });

  test("bad stored keys are skipped", () => {
    const axis = makeAxis(10, 26, { x: 40, "-1": 40, "2": Number.NaN }, [], 1);
    expect(totalSize(axis)).toBe(260);
  });
});
