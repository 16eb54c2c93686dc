// One slide as a PNG picture at two pixels per point, drawn on an off-screen canvas.
import type { Presentation, Slide, SlideElement, SlideTheme } from "../../model";
import { cssPaint, safeImageSrc } from "../ops/css_paint";
import { textInsets } from "../ops/insets";
import { dashLengths } from "../ops/stroke_dash";
import { presetOutline } from "../drawing/shape_presets";
import { hasListing, lineHeightOf, listedLines, paragraphGapPt } from "../ops/paragraphs";
import { markedLines, type MarkedPiece } from "../ops/text_marks";
import { cellVerticalAlign, textVerticalAlign } from "../ops/table_cells";
import { faceList } from "../ops/faces";

export type LoadImage = (src: string) => Promise<CanvasImageSource | null>;

/** The picture's name: runs of white space, slashes and control characters become "-". */
export function slidePngName(deck: Presentation, index: number): string {
  // eslint-disable-next-line no-control-regex
  const base = (deck.metadata.title || "slide").replace(/\s+/g, "-").replace(/[/\\\u0000-\u001f\u007f]/g, "-");
  return `${base}-slide-${index + 1}.png`;
}

export function pngSize(deck: Presentation): { width: number; height: number } {
  return { width: Math.round(deck.widthPt * 2), height: Math.round(deck.heightPt * 2) };
}

const FONT = "Inter, -apple-system, sans-serif";

function outline(ctx: CanvasRenderingContext2D, e: SlideElement): void {
  const { xPt: x, yPt: y, widthPt: w, heightPt: h } = e;
  const poly = (pts: [number, number][]) => {
    ctx.moveTo(x + pts[0][0] * w, y + pts[0][1] * h);
    for (const [px, py] of pts.slice(1)) ctx.lineTo(x + px * w, y + py * h);
    ctx.closePath();
  };
  ctx.beginPath();
  const preset = presetOutline(e);
  if (preset !== null) {
    for (const ring of preset) poly(ring);
    return;
  }
  switch (e.shape) {
    case "ellipse":
      ctx.ellipse(x + w / 2, y + h / 2, Math.abs(w / 2), Math.abs(h / 2), 0, 0, Math.PI * 2);
      break;
    case "triangle":
      poly([[0.5, 0], [1, 1], [0, 1]]);
      break;
    case "diamond":
      poly([[0.5, 0], [1, 0.5], [0.5, 1], [0, 0.5]]);
      break;
    case "arrowRight":
      poly([[0, 0.28], [0.68, 0.28], [0.68, 0], [1, 0.5], [0.68, 1], [0.68, 0.72], [0, 0.72]]);
      break;
    case "star":
      poly([[0.5, 0.04], [0.63, 0.36], [0.97, 0.38], [0.71, 0.59], [0.79, 0.93], [0.5, 0.74], [0.21, 0.93], [0.29, 0.59], [0.03, 0.38], [0.37, 0.36]]);
      break;
    case "line":
      ctx.moveTo(x, y + h / 2);
      ctx.lineTo(x + w, y + h / 2);
      break;
    case "roundedRect": {
      const r = Math.max(0, Math.min(e.style.cornerRadiusPt || 12, w / 2, h / 2));
      ctx.roundRect(x, y, w, h, r);
      break;
    }
    default:
      ctx.rect(x, y, w, h);
  }
}

/** Bars of a chart, whatever its kind: the same geometry the picture draws. */
export function pngBars(e: SlideElement): { left: number; top: number; width: number; height: number }[] {
  const c = e.chart!;
  const { xPt: x, yPt: y, widthPt: w, heightPt: h } = e;
  const m = Math.max(1, ...c.values.map((v) => Math.abs(v)));
  const slot = Math.max(40, w - 32) / Math.max(1, c.values.length);
  const bw = Math.min(48, slot * 0.56);
  const base = y + h - 26;
  return c.values.map((v, i) => {
    const bh = Math.max(4, (Math.max(0, v) / m) * Math.max(24, h - 64));
    return { left: x + 16 + i * slot + (slot - bw) / 2, top: base - bh, width: bw, height: bh };
  });
}

/** Highlights behind a line's marked pieces, measured as the line is drawn. */
function highlight(
  ctx: CanvasRenderingContext2D,
  pieces: MarkedPiece[],
  text: string,
  at: number,
  baseline: number,
  size: number,
  align: "left" | "center" | "right",
  room: number,
  colour: string,
): void {
  if (!pieces.some((p) => p.highlight !== null)) return;
  const whole = ctx.measureText(text).width;
  const squeeze = whole > room ? room / whole : 1;
  let left = align === "center" ? at - (whole * squeeze) / 2 : align === "right" ? at - whole * squeeze : at;
  for (const piece of pieces) {
    const width = ctx.measureText(piece.text).width * squeeze;
    const paint = piece.highlight === null ? null : cssPaint(piece.highlight);
    if (paint !== null) {
      ctx.fillStyle = paint;
      ctx.fillRect(left, baseline - 0.92 * size, width, 1.2 * size);
    }
    left += width;
  }
  ctx.fillStyle = colour;
}

/** The canvas font of a piece: its own weight, slant, size (grown or shrunk as the element's) and face over the element's. */
function pieceFont(piece: MarkedPiece, style: SlideElement["style"], s: number): string {
  const m = piece.look;
  const italic = m?.italic ?? style.italic;
  const bold = m?.bold ?? style.bold;
  const size = m?.fontSizePt != null && Number.isFinite(m.fontSizePt) && m.fontSizePt > 0 ? (m.fontSizePt * s) / (style.fontSizePt || 20) : s;
  const face = faceList(m?.fontFamily, FONT) ?? FONT;
  return `${italic ? "italic " : ""}${bold ? "700 " : "400 "}${size}px ${face}`;
}

/** A line whose words have looks of their own, piece by piece in them from where the line starts,
 * squeezed together into the room as a whole line is; highlights behind, links and underlined words
 * over a line (two for a double underline). */
function drawPieces(
  ctx: CanvasRenderingContext2D,
  pieces: MarkedPiece[],
  at: number,
  baseline: number,
  s: number,
  align: "left" | "center" | "right",
  room: number,
  colour: string,
  style: SlideElement["style"],
): void {
  const font = ctx.font;
  const fonts = pieces.map((p) => pieceFont(p, style, s));
  const widths = pieces.map((p, i) => ((ctx.font = fonts[i]), ctx.measureText(p.text).width));
  const whole = widths.reduce((a, b) => a + b, 0);
  const squeeze = whole > room ? room / whole : 1;
  let left = align === "center" ? at - (whole * squeeze) / 2 : align === "right" ? at - whole * squeeze : at;
  ctx.textAlign = "left";
  pieces.forEach((piece, i) => {
    const width = widths[i] * squeeze;
    const behind = piece.highlight === null ? null : cssPaint(piece.highlight);
    if (behind !== null) {
      ctx.fillStyle = behind;
      ctx.fillRect(left, baseline - 0.92 * s, width, 1.2 * s);
    }
    ctx.fillStyle = cssPaint(piece.look?.color) ?? colour;
    ctx.font = fonts[i];
    ctx.fillText(piece.text, left, baseline, width);
    if (piece.look?.link != null || piece.look?.underline != null) {
      const thick = Math.max(1, s / 16);
      ctx.fillRect(left, baseline + 0.12 * s, width, thick);
      if (piece.look.underline === "double") ctx.fillRect(left, baseline + 0.12 * s + 2 * thick, width, thick);
    }
    left += width;
  });
  ctx.font = font;
  ctx.fillStyle = colour;
  ctx.textAlign = align;
}

async function drawElement(ctx: CanvasRenderingContext2D, e: SlideElement, theme: SlideTheme, load: LoadImage): Promise<void> {
  const { xPt: x, yPt: y, widthPt: w, heightPt: h, style } = e;
  ctx.save();
  ctx.globalAlpha = style.opacity ?? 1;
  if (e.rotationDeg) {
    ctx.translate(x + w / 2, y + h / 2);
    ctx.rotate((e.rotationDeg * Math.PI) / 180);
    ctx.translate(-(x + w / 2), -(y + h / 2));
  }
  // A flip mirrors the drawing and the picture about the middle; the text still reads as it runs.
  ctx.save();
  if (style.flipH || style.flipV) {
    ctx.translate(x + w / 2, y + h / 2);
    ctx.scale(style.flipH ? -1 : 1, style.flipV ? -1 : 1);
    ctx.translate(-(x + w / 2), -(y + h / 2));
  }
  // A text box's fill and outline are a box's.
  if (e.kind === "shape" || (e.kind === "textBox" && (style.fill || style.stroke))) {
    outline(ctx, e);
    if (e.shape !== "line" && style.fill) {
      ctx.fillStyle = style.fill;
      // A preset's holes (a donut's, a face's eyes) stay open.
      ctx.fill("evenodd");
    }
    if (style.stroke) {
      ctx.strokeStyle = style.stroke;
      ctx.lineWidth = Math.max(1, style.strokeWidthPt || 2);
      ctx.setLineDash(dashLengths(style.strokeDash, ctx.lineWidth) ?? []);
      ctx.stroke();
      ctx.setLineDash([]);
    }
  } else if (e.kind === "image" && e.imageDataUrl) {
    const src = safeImageSrc(e.imageDataUrl);
    const picture = src === null ? null : await load(src);
    const crop = e.crop;
    const keptW = crop ? 1 - crop.left - crop.right : 1;
    const keptH = crop ? 1 - crop.top - crop.bottom : 1;
    if (picture !== null && crop && keptW > 0 && keptH > 0 && (keptW < 1 || keptH < 1)) {
      // What is left of a cropped picture fills the box, the rest cut away.
      ctx.save();
      ctx.beginPath();
      ctx.rect(x, y, w, h);
      ctx.clip();
      ctx.drawImage(picture, x - (crop.left * w) / keptW, y - (crop.top * h) / keptH, w / keptW, h / keptH);
      ctx.restore();
    } else if (picture !== null) ctx.drawImage(picture, x, y, w, h);
  } else if (e.kind === "chart" && e.chart) {
    ctx.fillStyle = style.fill || theme.surface;
    ctx.fillRect(x, y, w, h);
    ctx.fillStyle = theme.textPrimary;
    ctx.font = `600 13px ${FONT}`;
    ctx.textAlign = "left";
    ctx.fillText(e.chart.title, x + 14, y + 24);
    const base = y + h - 26;
    pngBars(e).forEach((b, i) => {
      ctx.fillStyle = theme.primary;
      ctx.fillRect(b.left, b.top, b.width, b.height);
      const label = e.chart!.labels[i];
      if (label !== undefined) {
        ctx.fillStyle = theme.textMuted;
        ctx.font = `10px ${FONT}`;
        ctx.fillText(label, b.left, base + 14);
      }
    });
  } else if (e.kind === "table" && e.table && e.table.length > 0) {
    const columns = Math.max(1, ...e.table.map((r) => r.length));
    const cw = w / columns;
    const rh = Math.min(48, Math.max(20, h / Math.max(1, e.table.length)));
    e.table.forEach((row, r) =>
      row.forEach((text, c) => {
        const left = x + c * cw;
        const top = y + r * rh;
        ctx.strokeStyle = theme.primary;
        ctx.lineWidth = 1;
        ctx.strokeRect(left, top, cw, rh);
        ctx.fillStyle = theme.textPrimary;
        ctx.font = `${r === 0 ? 600 : 400} 12px ${FONT}`;
        ctx.textAlign = "left";
        const at = cellVerticalAlign(e, r, c);
        ctx.fillText(text, left + 6, at === "top" ? top + 16 : at === "bottom" ? top + rh - 6 : top + rh / 2 + 4);
      }),
    );
  }
  ctx.restore();
  if ((e.kind === "textBox" || e.kind === "shape") && e.text) {
    const s = style.fontSizePt || 20;
    ctx.font = `${style.italic ? "italic " : ""}${style.bold ? "700 " : "400 "}${s}px ${FONT}`;
    ctx.fillStyle = style.textColor || theme.textPrimary;
    const align = style.align === "center" ? "center" : style.align === "right" ? "right" : "left";
    ctx.textAlign = align;
    const inset = textInsets(style, { left: 10, top: 8, right: 10, bottom: 8 });
    const ax = align === "center" ? x + (inset.left + w - inset.right) / 2 : align === "right" ? x + w - inset.right : x + inset.left;
    const listed = hasListing(e.paragraphs);
    const marked = e.textMarks && e.textMarks.length > 0 ? markedLines(e.text, e.textMarks) : null;
    const colour = style.textColor || theme.textPrimary;
    const lines = listedLines(e.text, e.paragraphs);
    // The lines' block sits where the element says between the box's inner top and bottom.
    const at = textVerticalAlign(e);
    const step = s * 1.32 * (lineHeightOf(e) / 1.35);
    // Paragraphs stand apart by the room below one and above the next.
    const gap = paragraphGapPt(e);
    const spare = Math.max(0, h - inset.top - inset.bottom - lines.length * step - Math.max(0, lines.length - 1) * gap);
    const drop = at === "middle" ? spare / 2 : at === "bottom" ? spare : 0;
    lines.forEach((line, i) => {
      const baseline = y + drop + s + inset.top + i * (step + gap);
      // Listed lines indent by level, their bullet or number hanging before them.
      const indent = listed ? line.textIndent : 0;
      if (line.label !== null) {
        ctx.textAlign = "left";
        // A smaller label sits on the line's middle, as the other drawings put it.
        const ls = s * line.labelScale;
        ctx.font = `${style.italic ? "italic " : ""}${style.bold ? "700 " : "400 "}${ls}px ${FONT}`;
        ctx.fillStyle = cssPaint(line.labelColor) ?? colour;
        ctx.fillText(line.label, x + inset.left + line.labelIndent, baseline - (s - ls) * 0.35);
        ctx.font = `${style.italic ? "italic " : ""}${style.bold ? "700 " : "400 "}${s}px ${FONT}`;
        ctx.fillStyle = colour;
        ctx.textAlign = align;
      }
      const lx = align === "left" ? ax + indent : ax;
      const room = Math.max(40, w - inset.left - inset.right - indent);
      const pieces = marked === null ? [] : (marked[i] ?? []);
      if (pieces.some((p) => p.look)) {
        drawPieces(ctx, pieces, lx, baseline, s, align, room, colour, style);
        return;
      }
      if (marked !== null) highlight(ctx, pieces, line.text, lx, baseline, s, align, room, colour);
      ctx.fillText(line.text, lx, baseline, room);
    });
  }
  ctx.restore();
}

function gradientColours(text: string): string[] {
  return text.match(/#[0-9a-f]{3,8}\b/gi) ?? [];
}

/** Paints the slide in points onto a context already scaled to them. */
export async function drawSlidePng(ctx: CanvasRenderingContext2D, deck: Presentation, slide: Slide, index: number, load: LoadImage): Promise<void> {
  const W = deck.widthPt;
  const H = deck.heightPt;
  const theme = deck.theme;
  const bg = slide.background ?? theme.background;
  ctx.fillStyle = theme.background;
  if (bg.startsWith("linear-gradient")) {
    const colours = gradientColours(bg);
    if (colours.length >= 2) {
      const g = ctx.createLinearGradient(0, 0, W, H);
      g.addColorStop(0, colours[0]);
      g.addColorStop(1, colours[colours.length - 1]);
      ctx.fillStyle = g;
    }
    ctx.fillRect(0, 0, W, H);
  } else if (bg.startsWith("url(")) {
    // A picture background covers the slide, centred, over the theme colour.
    ctx.fillRect(0, 0, W, H);
    const paint = cssPaint(bg);
    const picture = paint === null ? null : await load(paint.slice(4, -1));
    if (picture !== null) {
      const pw = Number((picture as { width?: number }).width) || W;
      const ph = Number((picture as { height?: number }).height) || H;
      const k = Math.max(W / pw, H / ph);
      ctx.drawImage(picture, (W - pw * k) / 2, (H - ph * k) / 2, pw * k, ph * k);
    }
  } else {
    ctx.fillStyle = bg;
    ctx.fillRect(0, 0, W, H);
  }
  const ordered = [...slide.elements].sort((a, b) => (a.zIndex || 0) - (b.zIndex || 0));
  for (const e of ordered) await drawElement(ctx, e, theme, load);
  const footer = (deck.footerText ?? "").trim();
  if (footer !== "") {
    ctx.font = `500 11px ${FONT}`;
    ctx.fillStyle = theme.textMuted;
    ctx.textAlign = "left";
    ctx.fillText(footer, 20, H - 12);
  }
  if (deck.showSlideNumbers) {
    ctx.font = `600 11px ${FONT}`;
    ctx.fillStyle = theme.textMuted;
    ctx.textAlign = "right";
    ctx.fillText(`${index + 1} / ${deck.slides.length}`, W - 20, H - 12);
  }
}

const loadImage: LoadImage = (src) =>
  new Promise((resolve) => {
    const img = new Image();
    img.onload = () => resolve(img);
    img.onerror = () => resolve(null);
    img.src = src;
  });

function toBlob(canvas: HTMLCanvasElement): Promise<Blob | null> {
  return new Promise((resolve) => {
    try {
      canvas.toBlob((b) => resolve(b), "image/png");
    } catch {
      resolve(null);
    }
  });
}

/** Draws the slide and answers the file to download, or null when the web view cannot draw or encode it. */
export async function renderSlidePng(deck: Presentation, slide: Slide, index: number): Promise<{ name: string; blob: Blob } | null> {
  const { width, height } = pngSize(deck);
  const canvas = document.createElement("canvas");
  canvas.width = Math.max(1, width);
  canvas.height = Math.max(1, height);
  let ctx: CanvasRenderingContext2D | null = null;
  try {
    ctx = canvas.getContext("2d");
  } catch {
    ctx = null;
  }
  if (ctx === null) return null;
  ctx.scale(2, 2);
  await drawSlidePng(ctx, deck, slide, index, loadImage);
  const blob = await toBlob(canvas);
  return blob === null ? null : { name: slidePngName(deck, index), blob };
}
