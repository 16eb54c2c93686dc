// A QR symbol as pictures: SVG text for the preview, a PNG data address for the slide. Both carry
// a quiet zone of four modules on every side.
import type { QrSymbol } from "./qr";

export function qrToSvg(symbol: QrSymbol, dark = "#0f172a", light = "#ffffff"): string {
  const s = symbol.size + 8;
  const rects: string[] = [];
  symbol.modules.forEach((row, r) =>
    row.forEach((on, c) => {
      if (on) rects.push(`<rect x="${c + 4}" y="${r + 4}" width="1" height="1" fill="${dark}"/>`);
    }),
  );
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${s} ${s}" shape-rendering="crispEdges"><rect width="${s}" height="${s}" fill="${light}"/>${rects.join("")}</svg>`;
}

export function qrSvgDataUrl(symbol: QrSymbol, dark?: string, light?: string): string {
  return `data:image/svg+xml;charset=utf-8,${encodeURIComponent(qrToSvg(symbol, dark, light))}`;
}

/** Pixels per module and picture side for a target size: 13 and 377 for version 1 at 384. */
export function qrPngLayout(symbol: QrSymbol, target = 384): { module: number; side: number } {
  const s = symbol.size + 8;
  const module = Math.max(4, Math.floor(target / s));
  return { module, side: module * s };
}

/** The PNG data address, or "" when the web view offers no 2D canvas. */
export function qrToPng(symbol: QrSymbol, dark = "#0f172a", light = "#ffffff", target = 384): string {
  const { module, side } = qrPngLayout(symbol, target);
  if (typeof document === "undefined") return "";
  const canvas = document.createElement("canvas");
  canvas.width = side;
  canvas.height = side;
  let ctx: CanvasRenderingContext2D | null = null;
  try {
    ctx = canvas.getContext("2d");
  } catch {
    ctx = null;
  }
  if (ctx === null) return "";
  ctx.fillStyle = light;
  ctx.fillRect(0, 0, side, side);
  ctx.fillStyle = dark;
  symbol.modules.forEach((row, r) =>
    row.forEach((on, c) => {
      if (on) ctx!.fillRect((c + 4) * module, (r + 4) * module, module, module);
    }),
  );
  try {
    return canvas.toDataURL("image/png");
  } catch {
    return "";
  }
}
