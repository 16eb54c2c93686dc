import { describe, expect, it } from "vitest";
import { shapeProblems } from "../../templates/shape";
import { applyBgToAll, applyMaster, applyTheme, builtInThemes, changeDeckFont, changeThemeColor, clearBrandLogo, masterChoice, placeBrandLogo } from "./themes";
import { addShape } from "./insert";
import { deck, el, input, slide } from "./test_deck";
import { deepSeaTheme, type SlideElement } from "../../model";

const png = "data:image/png;base64,iVBORw0KGgo=";

describe("themes", () => {
  it("the first built-in theme is the model's default", () => {
    expect(builtInThemes[0]).toEqual(deepSeaTheme());
  });

  it("Nordic Slate clears backgrounds and moves the colours taken from the old theme to the new one", () => {
    const styled = (style: Partial<SlideElement["style"]>, more: Partial<SlideElement> = {}) => el("e", 0, 0, 1, 1, { ...more, style: { ...el("x").style, ...style } });
    const d = deck(
      slide("s1", styled({ textColor: "#38bdf8" }), styled({ textColor: "#FFFFFF" }), styled({ textColor: null })),
      slide(
        "s2",
        styled({ fill: "#122640", stroke: "#38bdf8", textColor: "#f1f5f9" }, { kind: "table" }),
        styled({ fill: "#111111", stroke: "#222222", textColor: "#94A3B8" }, { kind: "chart" }),
      ),
    );
    d.slides[1] = { ...d.slides[1], background: `url(${png})` };
    const next = applyTheme("Nordic Slate")(input(d))!.deck!;
    expect(next.theme.name).toBe("Nordic Slate");
    expect(next.slides[1].background).toBeNull();
    const colours = next.slides.flatMap((s) => s.elements.map((e) => [e.style.textColor, e.style.fill, e.style.stroke]));
    expect(colours).toEqual([
      // The old primary, a colour set on the element (white on a picture), the theme's own text.
      ["#1d4ed8", null, null],
      ["#FFFFFF", null, null],
      [null, null, null],
      // An inserted table's theme colours follow; a chart's own fill and border stay.
      ["#0f172a", "#e2e8f0", "#1d4ed8"],
      ["#475569", "#111111", "#222222"],
    ]);
    expect(applyTheme("Nowhere")(input(d))).toBeNull();
  });

  it("a theme colour changes the theme only; new shapes take it", () => {
    const d = deck(slide("s", el("a", 0, 0, 1, 1, { style: { ...el("x").style, stroke: "#38bdf8" } })));
    const next = changeThemeColor("primary", "#ff0000")(input(d)).deck!;
    expect(next.slides[0]).toBe(d.slides[0]);
    expect(addShape("rect")(input(next))!.deck!.slides[0].elements[1].style.stroke).toBe("#ff0000");
  });

  it("the deck font goes into the theme and every element", () => {
    const next = changeDeckFont("Georgia, 'Times New Roman', serif")(input(deck(slide("s", el("a"))))).deck!;
    expect(next.theme.fontBody).toBe("Georgia, 'Times New Roman', serif");
    expect(next.slides[0].elements[0].style.fontFamily).toBe("Georgia, 'Times New Roman', serif");
  });
});

describe("master", () => {
  const d = deck(slide("s1"), { ...slide("s2"), background: "#123456" });
  it.each([
    ["a blank name keeps the deck's", { name: "  " }, "  x  ", { name: "Deep Sea Glass" }, "x"],
    ["a blank footer is null", { name: " Mine " }, "   ", { name: "Mine" }, null],
  ])("%s", (_n, theme, footer, wantTheme, wantFooter) => {
    const c = masterChoice(d, { theme: { ...d.theme, ...theme }, footer, showSlideNumbers: true, resetSlideBgs: false });
    expect(c.theme).toMatchObject(wantTheme);
    expect(c.footerText).toBe(wantFooter);
  });

  it("applies as one change, resetting backgrounds only when asked; elements untouched", () => {
    const keep = applyMaster({ theme: { ...d.theme, primary: "red" }, footerText: "f", showSlideNumbers: true, resetSlideBgs: false })(input(d)).deck!;
    expect(keep.slides[1].background).toBe("#123456");
    expect(keep.theme.primary).toBe("red");
    const reset = applyMaster({ theme: d.theme, footerText: null, showSlideNumbers: false, resetSlideBgs: true })(input(d)).deck!;
    expect(reset.slides[1].background).toBeNull();
  });
});

describe("backgrounds and logo", () => {
  it("applying the background to all writes the theme colour when the slide has none", () => {
    const d = deck(slide("s1"), { ...slide("s2"), background: "#123456" });
    expect(applyBgToAll(input(d))!.deck!.slides.map((s) => s.background)).toEqual(["#0b192c", "#0b192c"]);
  });

  it.each([
    [960, 856],
    [100, 12],
  ])("a logo on a deck %i wide sits at x %i on every slide, replacing the old one", (width, x) => {
    const d = { ...deck(slide("s1", el("brand-logo-0")), slide("s2")), widthPt: width };
    const r = placeBrandLogo(png)(input(d))!;
    for (const [i, s] of r.deck!.slides.entries()) {
      const logos = s.elements.filter((e) => e.id.startsWith("brand-logo-"));
      expect(logos).toHaveLength(1);
      expect(logos[0]).toMatchObject({ id: `brand-logo-${i}`, xPt: x, yPt: 16, widthPt: 84, heightPt: 40, zIndex: 90 });
    }
    expect(r.notice!.values).toEqual({ count: 2 });
    expect(shapeProblems({ kind: "slides", payload: r.deck! })).toEqual([]);
    const cleared = clearBrandLogo(input(r.deck!)).deck!;
    expect(cleared.slides.flatMap((s) => s.elements.map((e) => e.id))).toEqual([]);
  });
});
