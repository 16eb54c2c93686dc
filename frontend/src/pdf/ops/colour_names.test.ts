import { describe, expect, it } from "vitest";
import { initI18n } from "../../i18n/language";
import { HIGHLIGHT_COLORS, INK_COLORS, type AnnotationClass } from "./annotations";
import { colourNameKey } from "./colour_names";

const CLASSES: AnnotationClass[] = ["redaction", "watermark", "bates", "headerFooter", "pageNumber", "imageStamp", "textStamp", "textBox", "highlight", "stickyNote", "ink", "seal"];

// Colour buttons and annotation cards are read out in words, never as colour codes or kind codes.
describe.each(["en", "tr"])("words of the PDF view in %s", (language) => {
  const t = initI18n().getFixedT(language);
  it.each([...HIGHLIGHT_COLORS, ...INK_COLORS, "#fef3c7", "#bbf7d0", "#bae6fd", "#fbcfe8", "#0f172a", "#1d4ed8"])("names the colour %s", (colour) => {
    const key = colourNameKey(colour);
    expect(key).not.toBeNull();
    expect(t(key!)).toMatch(/^\p{L}[\p{L} ]*$/u);
  });
  it("names every kind of annotation", () => {
    const words = CLASSES.map((c) => t(`pdf.kind_${c}`));
    for (const w of words) expect(w).toMatch(/^\p{Lu}[\p{Ll} ]/u);
    expect(new Set(words).size).toBe(CLASSES.length);
  });
});
