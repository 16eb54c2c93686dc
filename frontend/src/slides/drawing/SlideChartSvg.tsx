// A slide chart drawn in a 320 × 180 box that keeps its proportions inside the element.
import { memo } from "react";
import type { SlideChartData, SlideTheme } from "../../model";
import { barLayout, cutLabel, lineLayout, PIE_CENTER, pieLayout, valueText } from "../ops/chart_geometry";

interface Props {
  chart: SlideChartData;
  theme: SlideTheme;
}

// Thousands of values still draw; past this many only the first are labelled, the rest would overlap.
const MAX_LABELS = 200;

function Bars({ chart, theme }: Props) {
  const bars = barLayout(chart);
  return (
    <>
      <line x1={26} y1={148} x2={294} y2={148} stroke={theme.textMuted} strokeWidth={1} opacity={0.5} />
      {bars.map((b, i) => (
        <g key={i}>
          <rect x={b.x} y={b.y} width={b.w} height={b.h} rx={4} fill={b.color} />
          {i < MAX_LABELS && (
            <>
              <text x={b.x + b.w / 2} y={b.y - 5} textAnchor="middle" fontSize={9.5} fontWeight={600} fill={theme.textPrimary}>
                {valueText(b.value)}
              </text>
              <text x={b.x + b.w / 2} y={165} textAnchor="middle" fontSize={10} fill={theme.textMuted}>
                {cutLabel(b.label, 40)}
              </text>
            </>
          )}
        </g>
      ))}
    </>
  );
}

function Line({ chart, theme }: Props) {
  const points = lineLayout(chart);
  return (
    <>
      <line x1={28} y1={148} x2={296} y2={148} stroke={theme.textMuted} strokeWidth={1} opacity={0.5} />
      <polyline points={points.map((p) => `${p.x},${p.y}`).join(" ")} fill="none" stroke={theme.primary} strokeWidth={3} strokeLinejoin="round" />
      {points.map((p, i) => (
        <g key={i}>
          <circle cx={p.x} cy={p.y} r={4.5} fill={theme.accent} stroke={theme.background} strokeWidth={1.5} />
          {i < MAX_LABELS && (
            <>
              <text x={p.x} y={p.y - 8} textAnchor="middle" fontSize={9.5} fontWeight={600} fill={theme.textPrimary}>
                {valueText(p.value)}
              </text>
              <text x={p.x} y={165} textAnchor="middle" fontSize={10} fill={theme.textMuted}>
                {cutLabel(p.label, 40)}
              </text>
            </>
          )}
        </g>
      ))}
    </>
  );
}

function Pie({ chart, theme }: Props) {
  const slices = pieLayout(chart);
  return (
    <>
      {slices.map((s, i) =>
        s.path === null ? (
          <circle key={i} cx={PIE_CENTER.x} cy={PIE_CENTER.y} r={PIE_CENTER.r} fill={s.color} stroke={theme.surface} strokeWidth={1.5} />
        ) : s.path === "" ? null : (
          <path key={i} d={s.path} fill={s.color} stroke={theme.surface} strokeWidth={1.5} />
        ),
      )}
      {slices.slice(0, MAX_LABELS).map((s, i) => (
        <g key={`l${i}`} transform={`translate(194 ${46 + 20 * i})`}>
          <rect width={10} height={10} rx={2} fill={s.color} />
          <text x={16} y={9} fontSize={10.5} fill={theme.textPrimary}>
            {`${cutLabel(s.label, 40)}: ${valueText(s.value)}`}
          </text>
        </g>
      ))}
    </>
  );
}

export const SlideChartSvg = memo(function SlideChartSvg({ chart, theme }: Props) {
  return (
    <svg width="100%" height="100%" viewBox="0 0 320 180" preserveAspectRatio="xMidYMid meet" role="img" aria-label={chart.title} style={{ display: "block" }}>
      <text x={160} y={20} textAnchor="middle" fill={theme.textPrimary} fontSize={13} fontWeight={700}>
        {chart.title}
      </text>
      {chart.kind === "pie" ? <Pie chart={chart} theme={theme} /> : chart.kind === "line" ? <Line chart={chart} theme={theme} /> : <Bars chart={chart} theme={theme} />}
    </svg>
  );
});
