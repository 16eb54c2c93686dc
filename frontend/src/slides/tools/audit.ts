// The deck check: text contrast by the WCAG 2.1 formula, small type, elements outside the slide,
// empty, untitled and crowded slides; and the repairs for the ones that have one.
import type { Presentation, SlideElement } from "../../model";
import { bestTextColour, contrastRatio } from "../../util/colour";
import { withSlide } from "../ops/deck";

export { bestTextColour };

export type AuditKind = "emptySlide" | "missingTitle" | "outOfBounds" | "smallFont" | "lowContrast" | "textDense";

export interface AuditIssue {
  id: string;
  slideIndex: number;
  slideId: string;
  elementId: string | null;
  kind: AuditKind;
  severity: "error" | "warning" | "info";
  detail: string;
  fixable: boolean;
}

export const AUDIT_LABELS: Record<AuditKind, string> = {
  emptySlide: "slides.auditEmptySlide",
  missingTitle: "slides.auditMissingTitle",
  outOfBounds: "slides.auditOutOfBounds",
  smallFont: "slides.auditSmallFont",
  lowContrast: "slides.auditLowContrast",
  textDense: "slides.auditTextDense",
};


const words = (text: string) => (text.match(/\S+/g) ?? []).length;
const textOf = (e: SlideElement) => (e.text ?? "").trim();

export function auditPresentation(deck: Presentation): AuditIssue[] {
  const W = deck.widthPt;
  const H = deck.heightPt;
  const issues: AuditIssue[] = [];
  deck.slides.forEach((slide, p) => {
    if (slide.hidden) return;
    const background = slide.background ?? deck.theme.background;
    const at = `#${p + 1}`;
    const slideIssue = (kind: AuditKind, severity: AuditIssue["severity"], prefix: string, detail: string) =>
      issues.push({ id: `${prefix}${slide.id}`, slideIndex: p, slideId: slide.id, elementId: null, kind, severity, detail, fixable: false });
    if (slide.elements.length === 0) slideIssue("emptySlide", "warning", "empty-", at);
    if (slide.title.trim() === "") slideIssue("missingTitle", "info", "notitle-", at);
    let total = 0;
    for (const e of slide.elements) {
      const text = textOf(e);
      total += words(text);
      const issue = (kind: AuditKind, severity: AuditIssue["severity"], prefix: string, detail: string) =>
        issues.push({ id: `${prefix}${slide.id}-${e.id}`, slideIndex: p, slideId: slide.id, elementId: e.id, kind, severity, detail, fixable: true });
      if (e.xPt < -1 || e.yPt < -1 || e.xPt + e.widthPt > W + 2 || e.yPt + e.heightPt > H + 2) {
        issue("outOfBounds", "warning", "oob-", text !== "" ? [...text].slice(0, 28).join("") : e.kind);
      }
      if (text === "") continue;
      const size = e.style.fontSizePt;
      if (size < 12) issue("smallFont", "warning", "font-", `${Math.round(size)}pt · ${[...text].slice(0, 24).join("")}`);
      const ratio = contrastRatio(e.style.textColor ?? deck.theme.textPrimary, e.style.fill ?? background);
      if (ratio !== null && ratio < (size >= 18 ? 3 : 4.5)) issue("lowContrast", "error", "contrast-", `${ratio.toFixed(1)}:1 · ${[...text].slice(0, 24).join("")}`);
    }
    if (total > 90) slideIssue("textDense", "info", "dense-", String(total));
  });
  return issues;
}

export function fixAuditIssue(deck: Presentation, issue: AuditIssue): Presentation {
  if (!issue.fixable || issue.elementId === null) return deck;
  const index = deck.slides.findIndex((s) => s.id === issue.slideId);
  const slide = deck.slides[index];
  if (slide === undefined || !slide.elements.some((e) => e.id === issue.elementId)) return deck;
  const W = deck.widthPt;
  const H = deck.heightPt;
  const fix = (e: SlideElement): SlideElement => {
    switch (issue.kind) {
      case "smallFont":
        return { ...e, style: { ...e.style, fontSizePt: 14 } };
      case "lowContrast":
        return { ...e, style: { ...e.style, textColor: bestTextColour(e.style.fill ?? slide.background ?? deck.theme.background) } };
      case "outOfBounds": {
        const w = Math.min(e.widthPt, W - 24);
        const h = Math.min(e.heightPt, H - 24);
        const x = Math.max(12, Math.min(W - w - 12, e.xPt));
        const y = Math.max(12, Math.min(H - h - 12, e.yPt));
        return { ...e, widthPt: Math.round(w), heightPt: Math.round(h), xPt: Math.round(x), yPt: Math.round(y) };
      }
      default:
        return e;
    }
  };
  return withSlide(deck, index, (s) => ({ ...s, elements: s.elements.map((e) => (e.id === issue.elementId ? fix(e) : e)) }));
}

/** Every fixable issue repaired in list order, each on the result of the one before. */
export function fixAllAuditIssues(deck: Presentation, issues: readonly AuditIssue[]): Presentation {
  return issues.filter((i) => i.fixable).reduce(fixAuditIssue, deck);
}
