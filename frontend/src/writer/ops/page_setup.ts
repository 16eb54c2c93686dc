// Page setup arithmetic: paper choices, margin presets, centimetre fields and the page's screen size.
import type { PageMargins, PageSetup } from "../../model";

export type PaperChoice = "a4" | "letter" | "legal";

/** Portrait sizes in points. Legal is not a size kind of its own: it is stored as a custom size. */
const PAPERS: Record<PaperChoice, { size: PageSetup["size"]; widthPt: number; heightPt: number }> = {
  a4: { size: "a4", widthPt: 595.28, heightPt: 841.89 },
  letter: { size: "letter", widthPt: 612, heightPt: 792 },
  legal: { size: "custom", widthPt: 612, heightPt: 1008 },
};

const near = (a: number, b: number) => Math.abs(a - b) < 0.01;

/** The paper a page setup shows as, or null for A5 and other custom sizes, which show as themselves. */
export function paperOf(setup: PageSetup): PaperChoice | null {
  if (setup.size === "a4" || setup.size === "letter") return setup.size;
  if (setup.size === "custom") {
    const short = Math.min(setup.widthPt, setup.heightPt);
    const long = Math.max(setup.widthPt, setup.heightPt);
    if (near(short, 612) && near(long, 1008)) return "legal";
  }
  return null;
}

/** A paper choice writes its size in portrait order; orientation stays a separate flag. */
export function withPaper(setup: PageSetup, paper: PaperChoice): PageSetup {
  const { size, widthPt, heightPt } = PAPERS[paper];
  return { ...setup, size, widthPt, heightPt };
}

export type MarginPreset = "normal" | "narrow" | "moderate" | "wide";

export const MARGIN_PRESETS: readonly { id: MarginPreset; key: string; margins: PageMargins }[] = [
  { id: "normal", key: "writer.marginNormal", margins: { topPt: 72, bottomPt: 72, leftPt: 72, rightPt: 72 } },
  { id: "narrow", key: "writer.marginNarrow", margins: { topPt: 36, bottomPt: 36, leftPt: 36, rightPt: 36 } },
  { id: "moderate", key: "writer.marginModerate", margins: { topPt: 72, bottomPt: 72, leftPt: 54, rightPt: 54 } },
  { id: "wide", key: "writer.marginWide", margins: { topPt: 72, bottomPt: 72, leftPt: 108, rightPt: 108 } },
];

export function marginPresetOf(m: PageMargins): MarginPreset | "custom" {
  for (const preset of MARGIN_PRESETS) {
    const p = preset.margins;
    const close = (a: number, b: number) => Math.abs(a - b) < 2;
    if (close(m.topPt, p.topPt) && close(m.bottomPt, p.bottomPt) && close(m.leftPt, p.leftPt) && close(m.rightPt, p.rightPt))
      return preset.id;
  }
  return "custom";
}

export const PT_PER_CM = 28.3465;

export function marginCm(pt: number): number {
  return Math.round((pt / PT_PER_CM) * 100) / 100;
}

/** A typed centimetre value as points: 0.5 for nothing usable, held between 0.5 and 6 cm. */
export function cmInputToPt(typed: string): number {
  const value = Number(typed);
  const cm = !Number.isFinite(value) || value === 0 || typed.trim() === "" ? 0.5 : value;
  return Math.round(Math.min(6, Math.max(0.5, cm)) * PT_PER_CM);
}

/** Ruler band widths in centimetres for the left and right margins. */
export function rulerBands(setup: PageSetup): { span: number; left: number; right: number } {
  const span = setup.landscape ? 29 : 21;
  const band = (pt: number) => Math.min(span / 3, Math.max(0.5, pt / 28.346));
  return { span, left: band(setup.margins.leftPt), right: band(setup.margins.rightPt) };
}

/** Inner spacing of the page on screen, from the top and left margins. */
export function pagePadding(margins: PageMargins): { vertical: number; horizontal: number } {
  return { vertical: Math.round(margins.topPt * 0.9), horizontal: Math.round(margins.leftPt * 1.1) };
}
