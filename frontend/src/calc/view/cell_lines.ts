// A cell's own lines (the sides and diagonals a file or a holding rule gives it), drawn inside the
// cell so that the neighbours' grid lines, painted later, do not cover them.
import type { BorderLine, CellBorders } from "../../model";

/** How many pixels wide a line is drawn, as LibreOffice weighs them. */
function weightOf(style: string): number {
  if (style === "thick" || style === "double") return 3;
  if (style.startsWith("medium") || style === "slantDashDot") return 2;
  return 1;
}

function dashOf(style: string): number[] {
  if (style === "dotted" || style === "hair") return [1, 1];
  if (/dashdotdot/i.test(style)) return [4, 2, 1, 2, 1, 2];
  if (/dashdot/i.test(style)) return [4, 2, 1, 2];
  if (/dash/i.test(style)) return [4, 2];
  return [];
}

/** Draws the lines of a cell at (x, y, w, h); a line without a colour takes `automatic`. */
export function paintLines(ctx: CanvasRenderingContext2D, lines: CellBorders, automatic: string, x: number, y: number, w: number, h: number): void {
  const stroke = (line: BorderLine | null | undefined, x1: number, y1: number, x2: number, y2: number, dx: number, dy: number) => {
    if (!line) return;
    ctx.strokeStyle = line.color ?? automatic;
    ctx.setLineDash(dashOf(line.style));
    const weight = weightOf(line.style);
    // A double line is two thin ones with a pixel between them.
    const offsets = line.style === "double" ? [0.5, 2.5] : [weight / 2];
    ctx.lineWidth = line.style === "double" ? 1 : weight;
    for (const o of offsets) {
      ctx.beginPath();
      ctx.moveTo(x1 + dx * o, y1 + dy * o);
      ctx.lineTo(x2 + dx * o, y2 + dy * o);
      ctx.stroke();
    }
  };
  ctx.save();
  stroke(lines.top, x, y, x + w, y, 0, 1);
  stroke(lines.bottom, x, y + h, x + w, y + h, 0, -1);
  stroke(lines.left, x, y, x, y + h, 1, 0);
  stroke(lines.right, x + w, y, x + w, y + h, -1, 0);
  stroke(lines.diagonalDown, x, y, x + w, y + h, 0, 0);
  stroke(lines.diagonalUp, x, y + h, x + w, y, 0, 0);
  ctx.restore();
}
