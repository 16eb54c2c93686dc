import { describe, expect, it } from "vitest";
import { hitBox } from "./redact_scan";
import { uncoveredText, type PositionedItem } from "./redacted_text";
import { joinTextItems } from "./page_text";
import { countMeasure, type Measure } from "./text_boxes";

const frames = {
  upright: { view: [0, 0, 595, 842], pageRotation: 0 },
  offset: { view: [100, 100, 695, 942], pageRotation: 0 },
  turned: { view: [0, 0, 595, 842], pageRotation: 90 },
} as const;
// Wide capitals and narrow lower case, as a proportional font has them.
const proportional: Measure = { width: (text) => Array.from(text).reduce((w, ch) => w + (/[A-Z@]/.test(ch) ? 9 : 5), 0), ink: () => null };

describe("text under redaction boxes", () => {
  // The scan's box of a match takes exactly the match out of the text, whatever the page frame.
  it.each([
    ["upright", frames.upright, [12, 0, 0, 12, 72, 760], countMeasure],
    ["offset media box", frames.offset, [12, 0, 0, 12, 172, 860], countMeasure],
    ["page with /Rotate 90", frames.turned, [12, 0, 0, 12, 72, 500], countMeasure],
    ["proportional widths", frames.upright, [12, 0, 0, 12, 72, 760], proportional],
  ] as const)("%s", (_, frame, transform, measure) => {
    const item = { str: "Contact: ALI.Veli@ORNEK.com.tr for IBAN", transform: [...transform], width: 39 * 6 };
    const at = item.str.indexOf("ALI.Veli");
    const box = hitBox(frame, { ...item, transform: [...transform] }, at, "ALI.Veli@ORNEK.com.tr".length, 0, measure);
    expect(joinTextItems([{ str: uncoveredText(item, [box], frame, measure) }])).toBe("Contact: for IBAN");
  });

  it("keeps lines a box only touches, drops wholly covered items and never joins the words around a gap", () => {
    const frame = frames.upright;
    const line = (y: number, str: string): PositionedItem => ({ str, transform: [10, 0, 0, 10, 100, y], width: str.length * 5 });
    // A box from 700 to 712 pt above the bottom of the page (y-down fractions).
    const box = { xNorm: 0, yNorm: (842 - 712) / 842, widthNorm: 1, heightNorm: 12 / 842 };
    expect(uncoveredText(line(700, "covered"), [box], frame, countMeasure).trim()).toBe("");
    // The line below reaches into the box only with its ascenders.
    expect(uncoveredText(line(688, "below"), [box], frame, countMeasure)).toBe("below");
    const middle = { xNorm: 120 / 595, yNorm: 0, widthNorm: 5 / 595, heightNorm: 1 };
    expect(uncoveredText(line(500, "abcdefgh"), [middle], frame, countMeasure)).toBe("abcd fgh");
    expect(uncoveredText({ str: "untouched", transform: [10, 0, 0, 10, 100, 300], width: 45 }, [], frame, countMeasure)).toBe("untouched");
    expect(uncoveredText({ str: 7 }, [box], frame, countMeasure)).toBe("");
  });
});
