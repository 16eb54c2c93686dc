// Presentation payload: slides, elements, element style and deck theme.
import type { DocumentMetadata, PassthroughPart } from "./common";
import type { ChartKind } from "./calc";
import type { TextAlign } from "./writer";

export type SlideAspect = "widescreen16x9" | "standard4x3" | "custom";
export type SlideTransition = "none" | "fade" | "slideLeft" | "zoom";
export type SlideElementKind = "textBox" | "shape" | "image" | "table" | "chart";
export type ShapeKind =
  | "rect"
  | "roundedRect"
  | "ellipse"
  | "triangle"
  | "diamond"
  | "arrowRight"
  | "line"
  | "star"
  | "callout";

export interface ElementStyle {
  fill: string | null;
  stroke: string | null;
  strokeWidthPt: number;
  opacity: number;
  textColor: string | null;
  fontFamily: string | null;
  fontSizePt: number;
  bold: boolean;
  italic: boolean;
  align: TextAlign;
  cornerRadiusPt: number;
  /** The shrink a file gave the text to fit its box (fontSizePt is already shrunk); written back to that file's format. */
  textFit?: { fontScale: number; lineSpacingReduction: number };
  /** Text runs on in one line per paragraph and the box widens with it, as a file said. */
  noWrap?: boolean;
  /** The box grows downwards to hold its text, as a file said. */
  autoGrow?: boolean;
  /** Text shown in capitals whatever its letters, as a file said. */
  allCaps?: boolean;
  /** Where text sits between the top and bottom of a table's cells, as a file said; absent for the top. For a text
   * box's or shape's text, where that differs from its kind's own: the middle for shapes, the top for the rest. */
  verticalAlign?: "top" | "middle" | "bottom";
  /** A line's marks (arrowheads) at its first and last point, kept as a file gave them. */
  lineStart?: LineEnd;
  lineEnd?: LineEnd;
  /** The room between the box's edges and its text, in points, as a file gave it; absent: the editor's own margins. */
  insets?: TextInsets;
  /** The lines' spacing as a share of single spacing, as a file gave it (1.5 for one and a half lines); absent: single. */
  lineSpacing?: number;
  /** The lines' exact spacing in points, baseline to baseline, as a file gave it; in the place of lineSpacing. */
  lineHeightPt?: number;
  /** The room above and below each paragraph, in points, as a file gave it; kept for saves. */
  spaceBeforePt?: number;
  spaceAfterPt?: number;
  /** The outline's dashes by name ("dash", "sysDot", "lgDashDot", ...), as a file gave them; absent: solid. */
  strokeDash?: string;
  /** Drawn mirrored left to right / top to bottom, before the turn; a line's flips are in its slope. */
  flipH?: boolean;
  flipV?: boolean;
}

export interface TextInsets {
  leftPt: number;
  topPt: number;
  rightPt: number;
  bottomPt: number;
}

/** A mark at a line's end: its name, its outline as an SVG path in its own box, and its width. */
export interface LineEnd {
  name: string;
  viewBox: string;
  path: string;
  widthPt: number;
  center: boolean;
}

export interface SlideTheme {
  name: string;
  background: string;
  surface: string;
  primary: string;
  accent: string;
  textPrimary: string;
  textMuted: string;
  fontHeading: string;
  fontBody: string;
}

export interface SlideChartData {
  kind: ChartKind;
  title: string;
  labels: string[];
  values: number[];
  /** Bars lying along the value axis, as a file said (bar charts only). */
  horizontal?: boolean;
  /** Where the file placed the legend; absent for none. */
  legend?: "right" | "left" | "top" | "bottom";
  /** Names of the series, where a file gave them: labels and values then hold one series after another. */
  seriesNames?: string[];
}

/** How a table's style marks its rows, as a file said. */
export interface SlideTableLook {
  headerRow: boolean;
  bandedRows: boolean;
  firstColumn: boolean;
  headerFill: string | null;
  headerText: string | null;
  bandFill: string | null;
}

/** How one line of an element's text is listed: indent level (0 outermost), bullet character or numbering scheme. */
export interface SlideParagraph {
  level: number;
  bullet: string | null;
  numbering: string | null;
  /** Where the file put the line's text, in points from the box's inner left edge; absent: one list step per level. */
  indentPt?: number;
  /** How far the line's label hangs before its text, in points. */
  hangPt?: number;
  /** The label's size as a share of the text's, its colour and its face, as the file gave them; absent: the text's. */
  labelScale?: number;
  labelColor?: string;
  labelFont?: string;
  /** The number a numbered list starting at this line counts from, as the file gave it; absent: 1. */
  start?: number;
}

/** One table cell's own look and reach, as a file gave them; a look left absent is the table's. */
export interface SlideTableCell {
  /** Empty: no fill. */
  fill?: string | null;
  /** The colour of the lines round the cell; empty: none. */
  stroke?: string | null;
  strokeWidthPt?: number | null;
  textColor?: string | null;
  bold?: boolean | null;
  italic?: boolean | null;
  fontSizePt?: number | null;
  /** The columns and rows the cell stretches over from its place (1 when absent). */
  colSpan?: number;
  rowSpan?: number;
  /** Under a cell to its left or above that stretches over it. */
  merged?: boolean;
  /** The room between the cell's edges and its words, where the file gave it. */
  margins?: TextInsets | null;
}

export interface SlideElement {
  id: string;
  kind: SlideElementKind;
  xPt: number;
  yPt: number;
  widthPt: number;
  heightPt: number;
  rotationDeg: number;
  zIndex: number;
  text: string | null;
  shape: ShapeKind | null;
  imageDataUrl: string | null;
  table: string[][] | null;
  chart: SlideChartData | null;
  style: ElementStyle;
  /** One entry per line of text; lines past the end are plain. Absent: all plain. */
  paragraphs?: SlideParagraph[] | null;
  /** Absent: the table's cells all look alike. */
  tableLook?: SlideTableLook | null;
  /** Where each table cell's text sits, row by row; an empty entry or a cell past the grid sits as `style.verticalAlign` says. */
  cellVerticalAlign?: string[][] | null;
  /** Each table cell's own look and reach, row by row; a cell past the grid has none. Absent: none. */
  tableCells?: SlideTableCell[][] | null;
  /** Marked stretches of `text` (code points from `start` up to `end`), in order, not overlapping. */
  textMarks?: SlideTextMark[] | null;
  /** The outline a file named where it says more than `shape`; absent: what the kind draws. */
  geometry?: ShapeGeometry | null;
  /** The groups a file put the element in, outermost first, joined by "/" ("g1/g2"); absent: none. */
  group?: string | null;
  /** The share of a picture's width and height cut away at each side (0.1: a tenth); absent: none. */
  crop?: { left: number; top: number; right: number; bottom: number } | null;
}

/** A shape's outline by its file's name: pptx's preset and adjust values ("adj=50000"), odp's type and modifiers. */
export interface ShapeGeometry {
  preset: string;
  adjust: string;
  odpType: string;
  odpModifiers: string;
  /** An outline the file drew itself, across the box (0 to 1): "M x y", "L x y", "C x1 y1 x2 y2 x y", "Z". */
  path?: string;
}

/** A highlight colour behind characters of an element's text (empty: none), their own look and their link, as a file gave them. */
export interface SlideTextMark {
  start: number;
  end: number;
  highlight: string;
  fontSizePt?: number | null;
  color?: string | null;
  bold?: boolean | null;
  italic?: boolean | null;
  fontFamily?: string | null;
  link?: string | null;
  /** "single" or "double" for underlined words; absent: none. */
  underline?: string | null;
}

export interface Slide {
  id: string;
  title: string;
  layout: string;
  background: string | null;
  elements: SlideElement[];
  notes: string;
  transition: SlideTransition;
  hidden: boolean;
}

export interface Presentation {
  metadata: DocumentMetadata;
  aspect: SlideAspect;
  widthPt: number;
  heightPt: number;
  theme: SlideTheme;
  showSlideNumbers: boolean;
  footerText: string | null;
  slides: Slide[];
  passthrough: PassthroughPart[];
}

/** The deck theme "Deep Sea Glass"; a new value on every call. */
/** The keys a file or the editor may add to an element's style, in the order the back end writes them after the rest. */
export const ELEMENT_STYLE_EXTRAS = [
  "textFit",
  "noWrap",
  "autoGrow",
  "allCaps",
  "verticalAlign",
  "lineStart",
  "lineEnd",
  "insets",
  "lineSpacing",
  "strokeDash",
  "lineHeightPt",
  "spaceBeforePt",
  "spaceAfterPt",
  "flipH",
  "flipV",
] as const;

/** The style with its added keys in the back end's order, so a deck reads back as it was written. */
export function inStyleOrder(style: ElementStyle): ElementStyle {
  const out: Record<string, unknown> = {};
  const extras = new Set<string>(ELEMENT_STYLE_EXTRAS);
  for (const [k, v] of Object.entries(style)) if (!extras.has(k)) out[k] = v;
  for (const k of ELEMENT_STYLE_EXTRAS) if (k in style) out[k] = style[k];
  return out as unknown as ElementStyle;
}

export function deepSeaTheme(): SlideTheme {
  return {
    name: "Deep Sea Glass",
    background: "#0b192c",
    surface: "#122640",
    primary: "#38bdf8",
    accent: "#2dd4bf",
    textPrimary: "#f1f5f9",
    textMuted: "#94a3b8",
    fontHeading: "Inter, -apple-system, sans-serif",
    fontBody: "Inter, -apple-system, sans-serif",
  };
}
