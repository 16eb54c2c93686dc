import { describe, expect, it } from "vitest";
import type { Presentation } from "../../model";
import { deck, el, slide } from "../ops/test_deck";
import { contrastRatio } from "../../util/colour";
import { auditPresentation, bestTextColour, fixAllAuditIssues, fixAuditIssue } from "./audit";

const text = (id: string, t: string, style: Partial<ReturnType<typeof el>["style"]> = {}, box: [number, number, number, number] = [10, 10, 100, 50]) =>
  el(id, ...box, { text: t, style: { ...el("x").style, fontSizePt: 20, textColor: "#ffffff", ...style } });

describe("contrast", () => {
  it.each([
    ["#ffffff", "#0b192c", 17.7],
    ["#94a3b8", "#f1f5f9", 2.34],
    ["#fff", "#000", 21],
  ])("%s on %s is about %s:1", (a, b, ratio) => expect(contrastRatio(a, b)).toBeCloseTo(ratio, 1));

  it.each([["white"], ["rgba(0,0,0,1)"], ["linear-gradient(90deg, #000 0%, #fff 100%)"], ["#ffffff80"], [null]])("%s has no ratio", (c) => {
    expect(contrastRatio("#ffffff", c)).toBeNull();
  });

  it.each([
    ["#0b192c", "#ffffff"],
    ["#f1f5f9", "#0f172a"],
    ["linear-gradient(90deg, #fff 0%, #eee 100%)", "#ffffff"],
  ])("best text on %s is %s", (bg, c) => expect(bestTextColour(bg)).toBe(c));
});

describe("auditPresentation", () => {
  it("finds the issues in order and keeps deck positions across hidden slides", () => {
    const d = deck(
      { ...slide("h", text("a", "x", { fontSizePt: 8 })), hidden: true },
      { ...slide("s"), title: " " },
      slide("t", text("o", "far away", { fontSizePt: 10, textColor: "#94a3b8", fill: "#f1f5f9" }, [-1.5, 0, 10, 10]), text("ok", "fine", {}, [-1, 0, 10, 10])),
    );
    expect(auditPresentation(d).map((i) => [i.id, i.kind, i.severity, i.slideIndex, i.detail, i.fixable])).toEqual([
      ["empty-s", "emptySlide", "warning", 1, "#2", false],
      ["notitle-s", "missingTitle", "info", 1, "#2", false],
      ["oob-t-o", "outOfBounds", "warning", 2, "far away", true],
      ["font-t-o", "smallFont", "warning", 2, "10pt · far away", true],
      ["contrast-t-o", "lowContrast", "error", 2, "2.3:1 · far away", true],
    ]);
  });

  it.each([
    ["18 pt still fails the limit of 3", { fontSizePt: 18, textColor: "#94a3b8", fill: "#f1f5f9" }, true],
    ["a colour name raises nothing", { textColor: "gray", fill: "#ffffff" }, false],
    ["a gradient background raises nothing", { textColor: "#111111", fill: "linear-gradient(90deg, #000 0%, #111 100%)" }, false],
  ])("%s", (_, style, raised) => {
    expect(auditPresentation(deck(slide("s", text("e", "hello", style)))).some((i) => i.kind === "lowContrast")).toBe(raised);
  });

  it("white space only is no text: no font or contrast issue, its kind as the detail", () => {
    const issues = auditPresentation(deck(slide("s", el("w", 2000, 0, 10, 10, { text: "   ", style: { ...el("x").style, fontSizePt: 6, textColor: "#000000" } }))));
    expect(issues.map((i) => [i.kind, i.detail])).toEqual([["outOfBounds", "textBox"]]);
  });

  it.each([
    [90, false],
    [91, true],
  ])("%i words over two boxes: dense %s", (n, dense) => {
    const d = deck(slide("s", text("a", "w ".repeat(45)), text("b", "w ".repeat(n - 45))));
    expect(auditPresentation(d).some((i) => i.kind === "textDense")).toBe(dense);
  });
});

describe("repairs", () => {
  const fixOne = (d: Presentation, kind: string) => fixAuditIssue(d, auditPresentation(d).find((i) => i.kind === kind)!).slides[0].elements[0];

  it("out of bounds: inside with a 12-point margin", () => {
    expect(fixOne(deck(slide("s", text("e", "x", {}, [100, 10, 1000, 50]))), "outOfBounds")).toMatchObject({ xPt: 12, widthPt: 936, yPt: 12 });
  });

  it("small font becomes 14 pt; low contrast takes the best colour for its fill", () => {
    expect(fixOne(deck(slide("s", text("e", "x", { fontSizePt: 9 }))), "smallFont").style.fontSizePt).toBe(14);
    expect(fixOne(deck(slide("s", text("e", "x", { textColor: "#94a3b8", fill: "#f1f5f9" }))), "lowContrast").style.textColor).toBe("#0f172a");
  });

  it("fix all repairs every fixable issue in one deck; slide-level issues stay", () => {
    const d = deck(slide("s", text("e", "x", { fontSizePt: 9, textColor: "#94a3b8", fill: "#f1f5f9" }, [-50, 10, 100, 50])), slide("empty"));
    const fixed = fixAllAuditIssues(d, auditPresentation(d));
    expect(auditPresentation(fixed).map((i) => i.kind)).toEqual(["emptySlide"]);
  });

  it("an issue of an element that is gone changes nothing", () => {
    const d = deck(slide("s", text("e", "x", { fontSizePt: 9 })));
    const issue = auditPresentation(d)[0];
    const without = deck(slide("s"));
    expect(fixAuditIssue(without, issue)).toBe(without);
  });
});
