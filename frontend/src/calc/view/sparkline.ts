// Text sparklines (block characters from the engine's sparkline function) drawn as small charts.
import type { CellEntry } from "../../model";

const WIN_LOSS = /^[▲▪▼]{2,}$/u;
const TREND = /^[\u2581-\u2588]{2,}$/u;
const COLUMN_WORD = /(^|[^A-Za-z0-9_])(column|bar|sütun|çubuk)($|[^A-Za-z0-9_])/i;

export function isSparklineText(text: string): boolean {
  return WIN_LOSS.test(text) || TREND.test(text);
}

export function drawSparkline(ctx: CanvasRenderingContext2D, text: string, entry: CellEntry, x: number, y: number, w: number, h: number, zoom: number): void {
  const chars = [...text];
  if (WIN_LOSS.test(text)) {
    const iw = Math.max(8, w - 10);
    const ih = Math.max(8, h - 6);
    const m = y + 3 + ih / 2;
    const slot = iw / chars.length;
    const bw = Math.max(2, slot - Math.max(1.5, slot * 0.22));
    const half = Math.max(3, ih / 2 - 1);
    ctx.fillStyle = "rgba(100, 116, 139, 0.35)";
    ctx.fillRect(x + 5, m, iw, 1);
    chars.forEach((ch, i) => {
      const left = x + 5 + i * slot + (slot - bw) / 2;
      if (ch === "▲") {
        ctx.fillStyle = "#059669";
        ctx.fillRect(left, m - half, bw, half - 0.5);
      } else if (ch === "▼") {
        ctx.fillStyle = "#dc2626";
        ctx.fillRect(left, m + 0.5, bw, half - 0.5);
      } else {
        ctx.fillStyle = "#94a3b8";
        ctx.fillRect(left, m - 1, bw, 2);
      }
    });
    return;
  }
  const levels = chars.map((ch) => ((ch.codePointAt(0) ?? 0x2581) - 0x2581) / 7);
  const iw = Math.max(8, w - 12);
  const ih = Math.max(6, h - 8);
  const colour = entry.style?.textColor ?? "#0e6785";
  if (COLUMN_WORD.test(entry.formula ?? "")) {
    const slot = iw / levels.length;
    const bw = Math.max(2, slot - Math.max(1.5, slot * 0.24));
    levels.forEach((level, i) => {
      const bh = Math.max(2, Math.round((0.12 + level * 0.88) * ih));
      ctx.fillStyle = i === levels.length - 1 ? colour : "rgba(14, 103, 133, 0.62)";
      ctx.fillRect(x + 6 + i * slot + (slot - bw) / 2, y + 4 + ih - bh, bw, bh);
    });
    return;
  }
  const step = iw / Math.max(1, levels.length - 1);
  const pts = levels.map((level, i) => [x + 6 + i * step, y + 4 + (1 - level) * ih] as const);
  ctx.beginPath();
  ctx.moveTo(pts[0][0], y + h - 4);
  for (const [px, py] of pts) ctx.lineTo(px, py);
  ctx.lineTo(pts[pts.length - 1][0], y + h - 4);
  ctx.closePath();
  ctx.fillStyle = "rgba(14, 165, 233, 0.16)";
  ctx.fill();
  ctx.beginPath();
  pts.forEach(([px, py], i) => (i === 0 ? ctx.moveTo(px, py) : ctx.lineTo(px, py)));
  ctx.strokeStyle = colour;
  ctx.lineWidth = Math.max(1.2, 1.6 * zoom);
  ctx.lineJoin = "round";
  ctx.lineCap = "round";
  ctx.stroke();
  const [lx, ly] = pts[pts.length - 1];
  ctx.beginPath();
  ctx.arc(lx, ly, Math.max(1.8, 2.3 * zoom), 0, Math.PI * 2);
  ctx.fillStyle = colour;
  ctx.fill();
}
