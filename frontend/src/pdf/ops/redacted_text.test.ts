import { describe, expect, it } from "vitest";
import { hitBox } from "./redact_scan";
import { frameOf, uncoveredText, type PositionedItem } from "./redacted_text";
import { joinTextItems } from "./page_text";

// Viewports at scale 1 from a matrix (vx = a x + c y + e, vy = b x + d y + f), as the renderer's.
function viewport(width: number, height: number, [a, b, c, d, e, f]: number[]) {
  const point = (x: number, y: number) => [a * x + c * y + e, b * x + d * y + f];
  return {
    width,
    height,
    convertToViewportPoint: point,
    convertToViewportRectangle: ([x1, y1, x2, y2]: number[]) => [...point(x1, y1), ...point(x2, y2)],
  };
}

const pages = {
  upright: viewport(595, 842, [1, 0, 0, -1, 0, 842]),
  offset: viewport(595, 842, [1, 0, 0, -1, -100, 942]),
  turned: viewport(842, 595, [0, 1, 1, 0, 0, 0]),
};

describe("text under redaction boxes", () => {
  // The scan's box of a match takes exactly the match out of the text, whatever the page frame.
  it.each([
    ["upright", pages.upright, [12, 0, 0, 12, 72, 760]],
    ["offset media box", pages.offset, [12, 0, 0, 12, 172, 860]],
    ["page with /Rotate 90", pages.turned, [12, 0, 0, 12, 72, 500]],
  ] as const)("%s", (_, vp, transform) => {
    const item: PositionedItem = { str: "Contact: ali.veli@ornek.com.tr for IBAN", transform: [...transform], width: 39 * 6, height: 12 };
    const str = item.str as string;
    const at = str.indexOf("ali.veli");
    const box = hitBox({ ...item, str }, at, "ali.veli@ornek.com.tr".length, 0, vp);
    expect(joinTextItems([{ str: uncoveredText(item, [box], frameOf(vp)) }])).toBe("Contact: for IBAN");
  });

  it("keeps lines a box only touches, drops wholly covered items and never joins the words around a gap", () => {
    const vp = pages.upright;
    const line = (y: number, str: string): PositionedItem => ({ str, transform: [10, 0, 0, 10, 100, y], width: str.length * 5, height: 10 });
    // A box from 700 to 712 pt above the bottom of the page (y-down fractions).
    const box = { xNorm: 0, yNorm: (842 - 712) / 842, widthNorm: 1, heightNorm: 12 / 842 };
    expect(uncoveredText(line(700, "covered"), [box], frameOf(vp)).trim()).toBe("");
    // The line below reaches into the box only with its ascenders.
    expect(uncoveredText(line(688, "below"), [box], frameOf(vp))).toBe("below");
    const middle = { xNorm: 120 / 595, yNorm: 0, widthNorm: 5 / 595, heightNorm: 1 };
    expect(uncoveredText(line(500, "abcdefgh"), [middle], frameOf(vp))).toBe("abcd fgh");
    expect(uncoveredText({ str: "untouched", transform: [10, 0, 0, 10, 100, 300], width: 45 }, [], frameOf(vp))).toBe("untouched");
    expect(uncoveredText({ str: 7 }, [box], frameOf(vp))).toBe("");
  });
});
