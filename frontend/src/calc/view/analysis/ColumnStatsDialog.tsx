// Quick Column Analytics: counts and measures of the active column, and its most frequent values.
import { useMemo } from "react";
import { useTranslation } from "react-i18next";
import { BarChart3 } from "lucide-react";
import { Modal } from "../../../frame/Modal";
import type { Sheet } from "../../../model";
import { columnStats, formatStat } from "../../analysis/column_stats";
import { columnLabel } from "../../ops/a1";
import { entryAt } from "../../ops/cell_index";

export interface ColumnStatsDialogProps {
  sheet: Sheet;
  col: number;
  onClose(): void;
}

export function ColumnStatsDialog({ sheet, col, onClose }: ColumnStatsDialogProps) {
  const { t, i18n } = useTranslation();
  const formatStatIn = (v: number | null) => formatStat(v, i18n.language);
  const stats = useMemo(() => columnStats(sheet, col, Math.max(1, sheet.freezeRows ?? 0)), [sheet, col]);
  const header = entryAt(sheet.cells, 0, col)?.raw.trim() ?? "";
  const caption = header !== "" ? `${columnLabel(col)} — ${header}` : `${t("calc.column")} ${columnLabel(col)}`;
  const title = `${t("calc.colStatsTitle")} (${caption})`;
  const cards: [string, string][] = [
    ["calc.statsFilled", String(stats.filled)],
    ["calc.statsUnique", String(stats.unique)],
    ["calc.statsEmpty", String(stats.empty)],
    ["calc.statsSum", formatStatIn(stats.sum)],
    ["calc.statsMean", formatStatIn(stats.mean)],
    ["calc.statsMedian", formatStatIn(stats.median)],
    ["calc.statsMin", formatStatIn(stats.min)],
    ["calc.statsMax", formatStatIn(stats.max)],
    ["calc.statsStdDev", formatStatIn(stats.stdDev)],
  ];
  const topCount = Math.max(1, stats.topValues[0]?.count ?? 1);
  return (
    <Modal
      label={title}
      maxWidth={520}
      testId="calc-col-stats-modal"
      header={
        <>
          <BarChart3 size={16} /> <strong>{title}</strong>
        </>
      }
      onClose={onClose}
      onDismiss={onClose}
    >
      <div style={{ display: "grid", gridTemplateColumns: "repeat(3, 1fr)", gap: 8 }}>
        {cards.map(([key, value]) => (
          <div key={key} data-testid={`calc-stat-${key.slice("calc.stats".length).toLowerCase()}`} style={{ border: "1px solid var(--vm-border)", borderRadius: 8, padding: "6px 8px" }}>
            <div style={{ fontSize: 11, color: "var(--vm-fg-muted)" }}>{t(key)}</div>
            <div style={{ fontSize: 17, fontWeight: 600, fontFamily: "var(--vm-font-mono, monospace)" }}>{value}</div>
          </div>
        ))}
      </div>
      <div style={{ marginTop: 12, fontSize: 12, fontWeight: 600 }}>{t("calc.statsTopValues")}</div>
      {stats.topValues.length === 0 ? (
        <div style={{ fontSize: 12, color: "var(--vm-fg-muted)", marginTop: 6 }}>{t("calc.statsNoData")}</div>
      ) : (
        stats.topValues.map((v) => (
          <div key={v.value} data-testid="calc-stat-top" style={{ marginTop: 6, fontSize: 12 }}>
            <div style={{ display: "flex", gap: 8 }}>
              <span style={{ flex: 1, overflow: "hidden", textOverflow: "ellipsis", whiteSpace: "nowrap" }}>{v.value}</span>
              <span>{v.count}</span>
            </div>
            <div style={{ height: 5, background: "var(--vm-surface-subtle)", borderRadius: 3 }}>
              <div style={{ height: 5, borderRadius: 3, background: "var(--vm-calc)", width: `${Math.max(8, Math.round((v.count / topCount) * 100))}%` }} />
            </div>
          </div>
        ))
      )}
    </Modal>
  );
}
