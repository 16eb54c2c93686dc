// A slide chart drawn in a 320 × 180 box that keeps its proportions inside the element.
import { memo, type ReactNode } from "react";
import type { SlideChartData, SlideTheme } from "../../model";
import {
  type AxisLabel,
  barAxisLabels,
  barLayout,
  horizontalBarLayout,
  legendEntries,
  legendEntryWidth,
  lineAxisLabels,
  lineLayout,
  PIE_CENTER,
  pieLayout,
  valueText,
} from "../ops/chart_geometry";
import { paintableTheme } from "../ops/css_paint";

interface Props {
  chart: SlideChartData;
  theme: SlideTheme;
}

// Past this many items, bars and pie slices are drawn as one path per palette colour without value
// labels, and line markers and legend lines stop: thousands of values stay cheap to draw, and their
// labels would overlap anyway.
const MAX_LABELS = 200;

/** The items' shapes joined into one path per colour. */
function merged<T extends { color: string }>(items: T[], d: (item: T) => string) {
  const byColor = new Map<string, string[]>();
  for (const it of items) {
    const parts = byColor.get(it.color) ?? [];
    parts.push(d(it));
    byColor.set(it.color, parts);
  }
  return [...byColor].map(([color, parts]) => ({ color, d: parts.join(" ") }));
}

function AxisLabels({ labels, theme }: { labels: AxisLabel[]; theme: Props["theme"] }) {
  return (
    <>
      {labels.slice(0, MAX_LABELS).map((l, i) => (
        <text key={i} x={l.x} y={165} textAnchor="middle" fontSize={10} fill={theme.textMuted}>
          {l.text}
        </text>
      ))}
    </>
  );
}

function Bars({ chart, theme }: Props) {
  const bars = barLayout(chart);
  return (
    <>
      <line x1={26} y1={148} x2={294} y2={148} stroke={theme.textMuted} strokeWidth={1} opacity={0.5} />
      {bars.length > MAX_LABELS &&
        merged(bars, (b) => `M${b.x} ${b.y}h${b.w}v${b.h}h${-b.w}Z`).map((m) => <path key={m.color} d={m.d} fill={m.color} />)}
      {bars.slice(0, bars.length > MAX_LABELS ? 0 : bars.length).map((b, i) => (
        <g key={i}>
          <rect x={b.x} y={b.y} width={b.w} height={b.h} rx={Math.min(4, b.w / 4)} fill={b.color} />
          {b.showValue && (
            <text x={b.x + b.w / 2} y={b.y - 5} textAnchor="middle" fontSize={9.5} fontWeight={600} fill={theme.textPrimary}>
              {valueText(b.value)}
            </text>
          )}
        </g>
      ))}
      <AxisLabels labels={barAxisLabels(chart)} theme={theme} />
    </>
  );
}

/** Bars along the value axis, each category's name at its left. */
function HorizontalBars({ chart, theme }: Props) {
  const bars = horizontalBarLayout(chart);
  return (
    <>
      <line x1={80} y1={30} x2={80} y2={154} stroke={theme.textMuted} strokeWidth={1} opacity={0.5} />
      {bars.length > MAX_LABELS &&
        merged(bars, (b) => `M${b.x} ${b.y}h${b.w}v${b.h}h${-b.w}Z`).map((m) => <path key={m.color} d={m.d} fill={m.color} />)}
      {bars.slice(0, bars.length > MAX_LABELS ? 0 : bars.length).map((b, i) => (
        <g key={i}>
          <rect data-testid="slide-chart-bar" x={b.x} y={b.y} width={b.w} height={b.h} rx={Math.min(4, b.h / 4)} fill={b.color} />
          <text x={76} y={b.y + b.h / 2 + 3.5} textAnchor="end" fontSize={10} fill={theme.textMuted}>
            {b.label}
          </text>
          {b.showValue && (
            <text x={b.x + b.w + 4} y={b.y + b.h / 2 + 3.5} fontSize={9.5} fontWeight={600} fill={theme.textPrimary}>
              {valueText(b.value)}
            </text>
          )}
        </g>
      ))}
    </>
  );
}

function Line({ chart, theme }: Props) {
  const points = lineLayout(chart);
  const lines: (typeof points)[] = [];
  for (const p of points) (lines[p.series] ??= []).push(p);
  const single = lines.length === 1;
  return (
    <>
      <line x1={28} y1={148} x2={296} y2={148} stroke={theme.textMuted} strokeWidth={1} opacity={0.5} />
      {lines.map((line, s) => (
        <polyline
          key={s}
          points={line.map((p) => `${p.x},${p.y}`).join(" ")}
          fill="none"
          stroke={single ? theme.primary : line[0].color}
          strokeWidth={single ? 3 : 2}
          strokeLinejoin="round"
        />
      ))}
      {points.slice(0, MAX_LABELS).map((p, i) => (
        <g key={i}>
          <circle cx={p.x} cy={p.y} r={single ? 4.5 : 3} fill={single ? theme.accent : p.color} stroke={theme.background} strokeWidth={1.5} />
          {single && (
            <text x={p.x} y={p.y - 8} textAnchor="middle" fontSize={9.5} fontWeight={600} fill={theme.textPrimary}>
              {valueText(p.value)}
            </text>
          )}
        </g>
      ))}
      <AxisLabels labels={lineAxisLabels(chart)} theme={theme} />
    </>
  );
}

function Pie({ chart, theme }: Props) {
  const slices = pieLayout(chart);
  const many = slices.length > MAX_LABELS;
  return (
    <>
      {many && merged(slices.filter((s) => s.path), (s) => s.path!).map((m) => <path key={m.color} d={m.d} fill={m.color} stroke={theme.surface} strokeWidth={1.5} />)}
      {slices.slice(0, many ? 0 : slices.length).map((s, i) =>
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
            {`${s.label}: ${valueText(s.value)}`}
          </text>
        </g>
      ))}
    </>
  );
}

export const SlideChartSvg = memo(function SlideChartSvg({ chart, theme: given }: Props) {
  const theme = paintableTheme(given);
  return (
    <svg width="100%" height="100%" viewBox="0 0 320 180" preserveAspectRatio="xMidYMid meet" role="img" aria-label={chart.title} style={{ display: "block" }}>
      <text x={160} y={20} textAnchor="middle" fill={theme.textPrimary} fontSize={13} fontWeight={700}>
        {chart.title}
      </text>
      <Legend chart={chart} theme={theme}>
        {chart.kind === "pie" ? <Pie chart={chart} theme={theme} /> : chart.kind === "line" ? <Line chart={chart} theme={theme} /> : chart.horizontal ? <HorizontalBars chart={chart} theme={theme} /> : <Bars chart={chart} theme={theme} />}
      </Legend>
    </svg>
  );
});

const LEGEND_ENTRIES = 8;

/** The legend at the side the file gave, the plot shrunk beside it to keep clear of it. */
function Legend({ chart, theme, children }: Props & { children: ReactNode }) {
  const entries = chart.legend ? legendEntries(chart).slice(0, LEGEND_ENTRIES) : [];
  if (entries.length === 0) return <>{children}</>;
  const across = chart.legend === "top" || chart.legend === "bottom";
  const widths = entries.map((e) => legendEntryWidth(e.label));
  const column = Math.min(110, Math.max(...widths) + 8);
  const row = widths.reduce((a, w) => a + w + 10, -10);
  const plot = across
    ? { x: 0, y: chart.legend === "top" ? 18 : 0, w: 320, h: 162 }
    : { x: chart.legend === "left" ? column : 0, y: 0, w: 320 - column, h: 180 };
  const start = across ? Math.max(4, 160 - row / 2) : chart.legend === "left" ? 6 : 320 - column + 2;
  const top = across ? (chart.legend === "top" ? 30 : 168) : 90 - (entries.length * 16) / 2;
  const places = entries.map((_, i) =>
    across ? { x: start + widths.slice(0, i).reduce((a, w) => a + w + 10, 0), y: top } : { x: start, y: top + 16 * i },
  );
  return (
    <>
      <svg x={plot.x} y={plot.y} width={plot.w} height={plot.h} viewBox="0 0 320 180" preserveAspectRatio="xMidYMid meet" overflow="visible">
        {children}
      </svg>
      <g data-testid="slide-chart-legend" data-side={chart.legend}>
        {entries.map((e, i) => (
          <g key={i} transform={`translate(${places[i].x} ${places[i].y})`}>
            <rect width={9} height={9} rx={2} fill={e.color} />
            <text x={14} y={8.5} fontSize={10} fill={theme.textPrimary}>
              {e.label}
            </text>
          </g>
        ))}
      </g>
    </>
  );
}
