// Outlines of the shapes that are not boxes, stretched to the element's box.
import { memo } from "react";
import type { ShapeKind } from "../../model";

const POLYGON: ReadonlySet<ShapeKind> = new Set(["triangle", "diamond", "arrowRight", "line", "star", "callout"]);

export function isPolygonShape(shape: ShapeKind | null | undefined): boolean {
  return shape != null && POLYGON.has(shape);
}

interface Props {
  shape: ShapeKind;
  fill: string;
  stroke: string;
  strokeWidth: number;
  dashed?: boolean;
}

const CALLOUT = "M10,6 H110 Q116,6 116,12 V68 Q116,74 110,74 H44 L22,94 L28,74 H10 Q4,74 4,68 V12 Q4,6 10,6 Z";
const POINTS: Partial<Record<ShapeKind, [string, string]>> = {
  arrowRight: ["0 0 120 44", "2,13 82,13 82,3 118,22 82,41 82,31 2,31"],
  triangle: ["0 0 100 100", "50,4 96,95 4,95"],
  diamond: ["0 0 100 100", "50,3 97,50 50,97 3,50"],
  star: ["0 0 100 100", "50,4 63,36 97,38 71,59 79,93 50,74 21,93 29,59 3,38 37,36"],
};

export const ShapeSvg = memo(function ShapeSvg({ shape, fill, stroke, strokeWidth, dashed = false }: Props) {
  const w = Math.max(1.5, Number.isFinite(strokeWidth) ? strokeWidth : 2);
  const dash = dashed ? "6 4" : undefined;
  const common = { stroke, strokeWidth: w, strokeDasharray: dash, strokeLinejoin: "round" as const };
  const svg = (viewBox: string, child: React.ReactNode) => (
    <svg width="100%" height="100%" viewBox={viewBox} preserveAspectRatio="none" aria-hidden="true" style={{ display: "block" }}>
      {child}
    </svg>
  );
  if (shape === "line") {
    return svg(
      "0 0 120 40",
      <line x1={2} y1={20} x2={118} y2={20} fill="none" {...common} stroke={stroke || fill} strokeWidth={Math.max(3, 1.5 * w)} strokeLinecap="round" />,
    );
  }
  const polygon = POINTS[shape];
  if (polygon !== undefined) return svg(polygon[0], <polygon points={polygon[1]} fill={fill} {...common} />);
  return svg("0 0 120 100", <path d={CALLOUT} fill={fill} {...common} />);
});
