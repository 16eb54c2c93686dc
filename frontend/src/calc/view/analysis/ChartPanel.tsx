// The live chart strip between the grid and the sheet bar: one numeric column of the active sheet
// drawn as bars, a line, an area or a pie, saved as SVG or sent to a new slides tab.
import { useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { BarChart3, Download, Presentation as SlidesIcon, X } from "lucide-react";
import type { Sheet, SlideChartData } from "../../../model";
import {
  PANEL_KINDS,
  chartPoints,
  chartScale,
  chartSeries,
  plottedColumn,
  sheetChartTitle,
  svgFileName,
  type PanelKind,
} from "../../analysis/chart";
import { slideChartData } from "../../analysis/chart_slides";
import { cellsKey } from "../../ops/cell_list";
import { downloadText } from "../../../util/download";
import { ChartDrawing } from "./ChartDrawing";
import { serializeChartSvg } from "./chart_svg";

export interface ChartPanelProps {
  sheet: Sheet;
  onSendToSlides?: (chart: SlideChartData) => void;
  onClose: () => void;
}

const KIND_KEYS: Record<PanelKind, string> = { bar: "calc.chartBar", line: "calc.chartLine", area: "calc.chartArea", pie: "calc.chartPie" };

export function ChartPanel({ sheet, onSendToSlides, onClose }: ChartPanelProps) {
  const { t } = useTranslation();
  const [kind, setKind] = useState<PanelKind>("bar");
  const [choice, setChoice] = useState<"auto" | number>("auto");
  const body = useRef<HTMLDivElement>(null);
  // Keyed on the list's identity without building it: a commit on a large sheet leaves it unbuilt.
  const cells = cellsKey(sheet);
  const series = useMemo(() => chartSeries(sheet), [cells]); // eslint-disable-line react-hooks/exhaustive-deps
  const col = plottedColumn(series, choice);
  const points = useMemo(() => chartPoints(sheet, col), [cells, col]); // eslint-disable-line react-hooks/exhaustive-deps
  const scale = chartScale(points);
  const title = sheetChartTitle(sheet) ?? t("calc.chartTitle");

  const exportSvg = () => {
    const svg = body.current?.querySelector("svg");
    if (!svg) return;
    downloadText(svgFileName(sheet.name, kind), serializeChartSvg(svg), "image/svg+xml;charset=utf-8");
  };

  return (
    <div
      className="vm-calc-chart-panel"
      data-testid="calc-chart-panel"
      style={{ display: "flex", flexDirection: "column", height: 220, flex: "0 0 220px", borderTop: "1px solid var(--vm-border)", background: "var(--vm-surface)", minHeight: 0 }}
    >
      <div style={{ display: "flex", alignItems: "center", gap: 6, padding: "4px 10px", borderBottom: "1px solid var(--vm-border)", fontSize: 12 }}>
        <BarChart3 size={15} color="var(--vm-calc)" />
        <strong data-testid="calc-chart-title" style={{ marginRight: 8, whiteSpace: "nowrap", overflow: "hidden", textOverflow: "ellipsis" }}>{title}</strong>
        {PANEL_KINDS.map((k) => (
          <button key={k} type="button" className={`vm-btn ghost${k === kind ? " active" : ""}`} aria-pressed={k === kind} data-testid={`calc-chart-kind-${k}`} onClick={() => setKind(k)}>
            {t(KIND_KEYS[k])}
          </button>
        ))}
        {series.length >= 2 && (
          <select
            className="vm-select"
            data-testid="calc-chart-series-select"
            aria-label={t("calc.chartSeries")}
            value={String(col)}
            onChange={(e) => setChoice(Number(e.target.value))}
          >
            {series.map((s) => (
              <option key={s.col} value={String(s.col)}>{s.label}</option>
            ))}
          </select>
        )}
        <span style={{ flex: 1 }} />
        {points.length > 0 && onSendToSlides !== undefined && (
          <button type="button" className="vm-btn ghost" data-testid="calc-chart-to-slides-btn" onClick={() => onSendToSlides(slideChartData(kind, sheet, points, t("calc.chartTitle")))}>
            <SlidesIcon size={13} /> {t("calc.chartToSlides")}
          </button>
        )}
        {points.length > 0 && (
          <button type="button" className="vm-btn ghost" data-testid="calc-chart-export-svg" onClick={exportSvg}>
            <Download size={13} /> {t("calc.chartExportSvg")}
          </button>
        )}
        <button type="button" className="vm-btn ghost icon-only" data-testid="calc-chart-close-btn" title={t("calc.hideChart")} aria-label={t("calc.hideChart")} onClick={onClose}>
          <X size={14} />
        </button>
      </div>
      <div ref={body} data-testid="calc-chart-body" style={{ flex: 1, minHeight: 0, display: "flex", alignItems: "center", justifyContent: "center", gap: 18, padding: "6px 12px", overflow: "auto" }}>
        {points.length === 0 ? (
          <span data-testid="calc-chart-empty" style={{ color: "var(--vm-fg-muted)", fontSize: 12 }}>{t("calc.chartEmptyHint")}</span>
        ) : (
          <ChartDrawing kind={kind} points={points} scale={scale} />
        )}
      </div>
    </div>
  );
}
