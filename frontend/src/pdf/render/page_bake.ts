// Annotations painted into page pictures: the page PNG, flattening and cropping. Pictures are
// made upright (the page's own rotation), the annotations painted in that frame, and the result
// turned by the view rotation, so every mark stays on what it marked.
import type { PdfAnnotation } from "../../model";
import { annotationClass, headerFooterAlign, shownText } from "../ops/annotations";
import { turnTransform } from "../ops/rebuild_logic";

const FONT = "-apple-system, BlinkMacSystemFont, Inter, sans-serif";
const MONO = "ui-monospace, Menlo, sans-serif";

/** What painting needs of a 2D context (a test records the calls). */
export type PaintContext = Pick<
  CanvasRenderingContext2D,
  | "save"
  | "restore"
  | "beginPath"
  | "moveTo"
  | "lineTo"
  | "stroke"
  | "fillRect"
  | "strokeRect"
  | "fillText"
  | "drawImage"
  | "translate"
  | "rotate"
  | "fillStyle"
  | "strokeStyle"
  | "lineWidth"
  | "lineCap"
  | "lineJoin"
  | "font"
  | "textAlign"
  | "textBaseline"
>;

/** Loaded pictures of image stamps and seals by data URL; null when one cannot be loaded. */
export type LoadedImages = ReadonlyMap<string, CanvasImageSource & { width: number; height: number }>;

/** Paints the annotations of one page over a W x H canvas: ink first, then the rest in list order. */
export function paintAnnotations(ctx: PaintContext, W: number, H: number, annotations: readonly PdfAnnotation[], images: LoadedImages): void {
  for (const a of annotations) {
    if (a.kind !== "ink" || (a.points?.length ?? 0) < 2) continue;
    ctx.save();
    ctx.strokeStyle = a.color;
    ctx.lineWidth = Math.max(2, 0.0042 * W);
    ctx.lineCap = "round";
    ctx.lineJoin = "round";
    ctx.beginPath();
    a.points!.forEach(([x, y], i) => (i === 0 ? ctx.moveTo(x * W, y * H) : ctx.lineTo(x * W, y * H)));
    ctx.stroke();
    ctx.restore();
  }
  for (const a of annotations) {
    if (a.kind === "ink") continue;
    const left = a.xNorm * W;
    const top = a.yNorm * H;
    const w = a.widthNorm * W;
    const h = a.heightNorm * H;
    const text = shownText(a);
    ctx.save();
    ctx.textBaseline = "middle";
    switch (annotationClass(a)) {
      case "redaction":
        ctx.fillStyle = "#000000";
        ctx.fillRect(left, top, w, h);
        break;
      case "watermark":
        ctx.translate(left + w / 2, top + h / 2);
        ctx.rotate((-32 * Math.PI) / 180);
        ctx.font = `800 ${Math.max(36, Math.round(0.075 * W))}px ${FONT}`;
        ctx.fillStyle = "rgba(100, 116, 139, 0.28)";
        ctx.textAlign = "center";
        ctx.fillText(text, 0, 0);
        break;
      case "headerFooter": {
        const align = headerFooterAlign(a.text ?? "");
        ctx.font = `500 ${Math.max(10, Math.round(0.013 * W))}px ${FONT}`;
        ctx.fillStyle = a.color || "#334155";
        ctx.textAlign = align === "center" ? "center" : align === "right" ? "right" : "left";
        ctx.fillText(text, align === "center" ? left + w / 2 : align === "right" ? left + w : left, top + h / 2);
        break;
      }
      case "bates":
      case "pageNumber":
        ctx.font = `600 ${Math.max(11, Math.round(0.015 * W))}px ${MONO}`;
        ctx.fillStyle = annotationClass(a) === "bates" ? "#0e6785" : "#475569";
        ctx.textAlign = "right";
        ctx.fillText(text, left + w, top + h / 2);
        break;
      case "imageStamp": {
        const image = a.imageDataUrl ? images.get(a.imageDataUrl) : undefined;
        if (image) ctx.drawImage(image, left, top, w, h);
        else paintBox(ctx, a, W, left, top, w, h);
        break;
      }
      case "highlight":
        ctx.fillStyle = a.color;
        ctx.fillRect(left, top, w, h);
        break;
      case "textStamp":
        ctx.translate(left + w / 2, top + h / 2);
        ctx.rotate((-4 * Math.PI) / 180);
        ctx.fillStyle = "rgba(255, 255, 255, 0.88)";
        ctx.fillRect(-w / 2, -h / 2, w, h);
        ctx.strokeStyle = a.color;
        ctx.lineWidth = Math.max(2, 0.003 * W);
        ctx.strokeRect(-w / 2, -h / 2, w, h);
        ctx.font = `800 ${Math.max(14, Math.round(0.022 * W))}px ${FONT}`;
        ctx.fillStyle = a.color;
        ctx.textAlign = "center";
        ctx.fillText(text, 0, 0);
        break;
      case "seal":
        paintSeal(ctx, a, W, left, top, w, h, images);
        break;
      default:
        paintBox(ctx, a, W, left, top, w, h);
    }
    ctx.restore();
  }
}

function paintBox(ctx: PaintContext, a: PdfAnnotation, W: number, left: number, top: number, w: number, h: number) {
  const note = a.kind === "stickyNote";
  ctx.fillStyle = note ? "#fef9c3" : "rgba(255, 255, 255, 0.94)";
  ctx.fillRect(left, top, w, h);
  ctx.strokeStyle = note ? "#d97706" : a.color;
  ctx.lineWidth = Math.max(1.5, 0.002 * W);
  ctx.strokeRect(left, top, w, h);
  ctx.font = `500 ${Math.max(12, Math.round(0.015 * W))}px ${FONT}`;
  ctx.fillStyle = "#0f2238";
  ctx.textAlign = "left";
  ctx.textBaseline = "alphabetic";
  ctx.fillText((a.text ?? "").replace(/\s*\n\s*/g, " "), left + 10, top + Math.max(18, 0.45 * h), Math.max(1, w - 20));
}

function paintSeal(ctx: PaintContext, a: PdfAnnotation, W: number, left: number, top: number, w: number, h: number, images: LoadedImages) {
  ctx.fillStyle = "rgba(13, 138, 120, 0.1)";
  ctx.fillRect(left, top, w, h);
  ctx.strokeStyle = "#0d8a78";
  ctx.lineWidth = Math.max(2, 0.0025 * W);
  ctx.strokeRect(left, top, w, h);
  let y = top + 18;
  const image = a.imageDataUrl ? images.get(a.imageDataUrl) : undefined;
  if (image) {
    const e = Math.min(0.45 * h, 64);
    ctx.drawImage(image, left + 8, top + 6, Math.min(w - 16, (e * image.width) / Math.max(1, image.height)), e);
    y = top + e + 18;
  }
  ctx.font = `500 ${Math.max(11, Math.round(0.014 * W))}px ${FONT}`;
  ctx.fillStyle = "#0f2238";
  ctx.textAlign = "left";
  ctx.textBaseline = "alphabetic";
  for (const line of (a.text ?? "").split("\n")) {
    ctx.fillText(line, left + 8, y, Math.max(1, w - 16));
    y += Math.max(14, Math.round(0.018 * W));
  }
}

async function loadImages(annotations: readonly PdfAnnotation[]): Promise<LoadedImages> {
  const out = new Map<string, HTMLImageElement>();
  for (const a of annotations) {
    const url = a.imageDataUrl;
    if (!url || out.has(url) || a.kind === "ink") continue;
    const image = new Image();
    image.src = url;
    try {
      await image.decode();
      out.set(url, image);
    } catch {
      // A picture that cannot be loaded is left out.
    }
  }
  return out;
}

function canvasOf(width: number, height: number): [HTMLCanvasElement, CanvasRenderingContext2D] {
  const canvas = document.createElement("canvas");
  canvas.width = Math.max(1, Math.round(width));
  canvas.height = Math.max(1, Math.round(height));
  const ctx = canvas.getContext("2d");
  if (ctx === null) throw new Error("Canvas unavailable");
  return [canvas, ctx];
}

/** A new W x H canvas painted white. */
export function whiteCanvas(width: number, height: number): [HTMLCanvasElement, CanvasRenderingContext2D] {
  const [canvas, ctx] = canvasOf(width, height);
  ctx.fillStyle = "#ffffff";
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  return [canvas, ctx];
}

/** A new canvas: white, the picture over all of it (1190 x 1684 without one), the annotations on top. */
export async function bakeAnnotations(picture: HTMLCanvasElement | null, annotations: readonly PdfAnnotation[]): Promise<HTMLCanvasElement> {
  const W = picture?.width || 1190;
  const H = picture?.height || 1684;
  const images = await loadImages(annotations);
  const [canvas, ctx] = whiteCanvas(W, H);
  if (picture) ctx.drawImage(picture, 0, 0, W, H);
  paintAnnotations(ctx, W, H, annotations, images);
  return canvas;
}

/** The picture turned clockwise by `rotation` (0, 90, 180 or 270 degrees). */
export function turnCanvas(picture: HTMLCanvasElement, rotation: number): HTMLCanvasElement {
  const r = ((rotation % 360) + 360) % 360;
  if (r === 0) return picture;
  const turned = r === 90 || r === 270;
  const [canvas, ctx] = canvasOf(turned ? picture.height : picture.width, turned ? picture.width : picture.height);
  ctx.setTransform(...turnTransform(r, picture.width, picture.height));
  ctx.drawImage(picture, 0, 0);
  return canvas;
}

/**
 * A picture as the view shows it (the page's own rotation plus `viewRotation`) with the
 * annotations of its page baked in: turned upright, painted, turned back.
 */
export async function bakeTurned(shown: HTMLCanvasElement, viewRotation: number, annotations: readonly PdfAnnotation[]): Promise<HTMLCanvasElement> {
  const upright = turnCanvas(shown, -viewRotation);
  return turnCanvas(await bakeAnnotations(upright, annotations), viewRotation);
}
