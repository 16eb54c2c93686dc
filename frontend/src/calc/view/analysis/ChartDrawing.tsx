// The SVG of one chart kind. Theme colours are CSS custom properties here; the export resolves them.
import type { ChartPoint, PanelKind } from "../../analysis/chart";
import { areaPolygon, barGeometry, barWidth, chartNumber, clip, lineGeometry, lineWidth, pieSlices } from "../../analysis/chart";

interface DrawingProps {
  kind: PanelKind;
  points: readonly ChartPoint[];
  scale: { max: number; total: number };
}

const valueText = { fontSize: 10, fontWeight: 600, textAnchor: "middle", style: { fill: "var(--vm-fg)" } } as const;
const labelText = { fontSize: 10, textAnchor: "middle", style: { fill: "var(--vm-fg-muted)" } } as const;

function Bars({ points, scale }: Omit<DrawingProps, "kind">) {
  const bars = barGeometry(points, scale.max);
  return (
    <svg data-testid="calc-chart-svg" width="100%" height={156} viewBox={`0 0 ${barWidth(points.length)} 156`} preserveAspectRatio="xMidYMid meet">
      {points.map((p, i) => {
        const b = bars[i];
        return (
          <g key={i}>
            <rect data-testid="calc-chart-bar" x={b.x} y={b.y} width={52} height={b.h} rx={6} opacity={0.88} style={{ fill: "var(--vm-calc)" }} />
            <text x={b.x + 26} y={b.y - 6} {...valueText}>{chartNumber(p.value)}</text>
            <text x={b.x + 26} y={138} {...labelText}>{clip(p.label, 11)}</text>
          </g>
        );
      })}
    </svg>
  );
}

function Line({ points, scale, area }: Omit<DrawingProps, "kind"> & { area: boolean }) {
  const line = lineGeometry(points, scale.max);
  return (
    <svg data-testid="calc-chart-svg" width="100%" height={156} viewBox={`0 0 ${lineWidth(points.length)} 156`} preserveAspectRatio="xMidYMid meet">
      {area && <polygon data-testid="calc-chart-area" points={areaPolygon(line)} fill="rgba(14, 103, 133, 0.22)" />}
      <polyline points={line.map((p) => `${p.x},${p.y}`).join(" ")} fill="none" strokeWidth={3} style={{ stroke: "var(--vm-calc)" }} />
      {points.map((p, i) => (
        <g key={i}>
          <circle data-testid="calc-chart-dot" cx={line[i].x} cy={line[i].y} r={5} style={{ fill: "var(--vm-accent)" }} />
          <text x={line[i].x} y={line[i].y - 9} {...valueText}>{chartNumber(p.value)}</text>
          <text x={line[i].x} y={138} {...labelText}>{clip(p.label, 12)}</text>
        </g>
      ))}
    </svg>
  );
}

function Pie({ points, scale }: Omit<DrawingProps, "kind">) {
  const slices = pieSlices(points, scale.total);
  return (
    <>
      <svg data-testid="calc-chart-svg" width={144} height={144} viewBox="-1.1 -1.1 2.2 2.2" style={{ flex: "0 0 auto" }}>
        {slices.map((s, i) =>
          s.d === null ? <circle key={i} data-testid="calc-chart-slice" cx={0} cy={0} r={1} fill={s.color} /> : <path key={i} data-testid="calc-chart-slice" d={s.d} fill={s.color} />,
        )}
      </svg>
      <div style={{ display: "grid", gap: 3, fontSize: 11, maxHeight: "100%", overflow: "auto" }}>
        {points.map((p, i) => (
          <div key={i} data-testid="calc-chart-legend-item" style={{ display: "flex", alignItems: "center", gap: 6 }}>
            <span style={{ width: 10, height: 10, borderRadius: 3, background: slices[i].color, flex: "0 0 10px" }} />
            <span>{p.label}</span>
            <span style={{ color: "var(--vm-fg-muted)" }}>{`${slices[i].percent}%`}</span>
          </div>
        ))}
      </div>
    </>
  );
}

export function ChartDrawing({ kind, points, scale }: DrawingProps) {
  if (kind === "pie") return <Pie points={points} scale={scale} />;
  if (kind === "bar") return <Bars points={points} scale={scale} />;
  return <Line points={points} scale={scale} area={kind === "area"} />;
}
