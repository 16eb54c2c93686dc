// Picture rebuilds of a PDF (flatten, crop) as plain data: the presentation whose image slides the
// back end's presentation export turns into pages, the crop rectangle and sizes, and names.
import type { DocumentMetadata, PdfDocumentState, Presentation, Slide, SlideTheme } from "../../model";
import { fullStyle } from "../../slides/ops/insert";

export type RebuildKind = "flatten" | "crop";

/** One output page: its picture (none gives a blank page) and the picture's box on the page. */
export interface RebuiltPage {
  dataUrl: string | null;
  widthPt: number;
  heightPt: number;
}

export const NO_PAGE_SIZE = { widthPt: 595, heightPt: 842 } as const;
export const FLATTEN_SCALE = 1.5;
export const CROP_SCALE = 1.65;
export const MAX_CROP_PCT = 35;

/** The document title less a final ".pdf" (any case), or "PDF". */
export function rebuildBaseTitle(title: string): string {
  const base = title.replace(/\.pdf$/i, "");
  return base.trim() === "" ? "PDF" : base;
}

function theme(name: string): SlideTheme {
  return {
    name,
    background: "#ffffff",
    surface: "#ffffff",
    primary: "#0e6785",
    accent: "#0d8a78",
    textPrimary: "#0f172a",
    textMuted: "#475569",
    fontHeading: "Inter, sans-serif",
    fontBody: "Inter, sans-serif",
  };
}

const KINDS = {
  flatten: { slide: (i: number) => `flat-${i}`, element: (i: number) => `flat-img-${i}`, theme: "Flat", suffix: "Flattened" },
  crop: { slide: (i: number) => `crop-p-${i + 1}`, element: (i: number) => `crop-img-${i + 1}`, theme: "Cropped", suffix: "Cropped" },
} as const;

/**
 * The presentation of one picture per page at the top-left corner of a page of the first
 * picture's size: flatten passes every picture at that size (the export letterboxes other
 * shapes), crop each at its own size.
 */
export function rebuildPresentation(kind: RebuildKind, pdf: PdfDocumentState, pages: readonly RebuiltPage[], now: Date): Presentation {
  const k = KINDS[kind];
  const first = pages[0] ?? NO_PAGE_SIZE;
  const at = now.toISOString();
  const m = pdf.metadata;
  const metadata: DocumentMetadata = {
    title: `${rebuildBaseTitle(m.title)} (${k.suffix})`,
    author: m.author.trim() === "" ? "Velmora" : m.author,
    subject: m.subject ?? "",
    keywords: m.keywords ?? "",
    createdAt: at,
    modifiedAt: at,
    language: m.language ?? null,
  };
  const slides: Slide[] = pages.map((p, i) => ({
    id: k.slide(i),
    title: `Page ${i + 1}`,
    layout: "blank",
    background: "#ffffff",
    notes: "",
    transition: "none",
    hidden: false,
    elements:
      p.dataUrl === null
        ? []
        : [
            {
              id: k.element(i),
              kind: "image",
              xPt: 0,
              yPt: 0,
              widthPt: kind === "flatten" ? first.widthPt : p.widthPt,
              heightPt: kind === "flatten" ? first.heightPt : p.heightPt,
              rotationDeg: 0,
              zIndex: 1,
              text: null,
              shape: null,
              imageDataUrl: p.dataUrl,
              table: null,
              chart: null,
              style: fullStyle({ fontSizePt: 12 }),
            },
          ],
  }));
  return {
    metadata,
    aspect: "widescreen16x9",
    widthPt: first.widthPt,
    heightPt: first.heightPt,
    theme: theme(k.theme),
    showSlideNumbers: false,
    footerText: null,
    slides,
    passthrough: [],
  };
}

/** The document a rebuild opens as a new tab, titled "{title} ({tag}).pdf". */
export function rebuiltDocument(pdf: PdfDocumentState, tag: string, pdfBase64: string, pageCount: number): { title: string; state: PdfDocumentState } {
  const title = `${rebuildBaseTitle(pdf.metadata.title)} (${tag}).pdf`;
  return { title, state: { metadata: { ...pdf.metadata, title }, pdfBase64, pageCount, annotations: [], signatures: [] } };
}

export interface CropMargins {
  topPct: number;
  bottomPct: number;
  leftPct: number;
  rightPct: number;
}

/** A margin as typed: a whole per cent within 0..35 (anything else reads as 0). */
export function clampCropPct(value: number): number {
  if (!Number.isFinite(value)) return 0;
  return Math.min(MAX_CROP_PCT, Math.max(0, Math.round(value)));
}

/** The kept rectangle of a W x H pixel picture, at least 40 pixels each way. */
export function cropRect(W: number, H: number, m: CropMargins) {
  const [t, b, l, r] = [m.topPct, m.bottomPct, m.leftPct, m.rightPct].map((v) => clampCropPct(v) / 100);
  return {
    sx: Math.round(W * l),
    sy: Math.round(H * t),
    sw: Math.max(40, Math.round(W * (1 - l - r))),
    sh: Math.max(40, Math.round(H * (1 - t - b))),
  };
}

/** The page size in points of a cropped picture: the kept share of the page, at least an inch. */
export function croppedSize(widthPt: number, heightPt: number, W: number, H: number, sw: number, sh: number) {
  return { widthPt: Math.max(72, Math.round((widthPt * sw) / W)), heightPt: Math.max(72, Math.round((heightPt * sh) / H)) };
}

/** "{name}-p{page}.png": the title without its last extension, kept to ASCII letters, digits, "_", "-" and spaces. */
export function pagePngName(title: string, page: number): string {
  const name = title
    .replace(/\.[^.]*$/, "")
    .replace(/[^A-Za-z0-9_\s-]/g, "")
    .trim();
  return `${name === "" ? "document" : name}-p${page}.png`;
}

/**
 * The transform that turns a W x H picture clockwise by `rotation` degrees into its place on a
 * canvas of the turned size; it moves every point as the view's overlay does (`pointToView`).
 */
export function turnTransform(rotation: number, W: number, H: number): [number, number, number, number, number, number] {
  switch (((rotation % 360) + 360) % 360) {
    case 90:
      return [0, 1, -1, 0, H, 0];
    case 180:
      return [-1, 0, 0, -1, W, H];
    case 270:
      return [0, -1, 1, 0, 0, W];
    default:
      return [1, 0, 0, 1, 0, 0];
  }
}
