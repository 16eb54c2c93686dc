import { describe, expect, it } from "vitest";
import { dashBorderStyle, dashLengths } from "./stroke_dash";

describe("stroke dashes", () => {
  it("scale with the line and come in the file's order", () => {
    const cases: [string | undefined, number, number[] | null, "dashed" | "dotted" | null][] = [
      ["dash", 2, [8, 6], "dashed"],
      ["sysDot", 3, [3, 3], "dotted"],
      ["lgDashDotDot", 1, [8, 3, 1, 3, 1, 3], "dashed"],
      ["dashDot", 0, [4, 3, 1, 3], "dashed"], // a hairline dashes as a line one wide
      ["solid", 2, null, null],
      ["toString", 2, null, null], // not a dash, though every object has it
      [undefined, 2, null, null],
    ];
    for (const [name, width, lengths, border] of cases) {
      expect(dashLengths(name, width), String(name)).toEqual(lengths);
      expect(dashBorderStyle(name), String(name)).toBe(border);
    }
  });
});
