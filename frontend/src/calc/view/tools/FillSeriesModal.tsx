// The fill series dialog: type, direction, start, step and count.
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { Modal } from "../../../frame/Modal";
import type { SeriesKind, SeriesOptions } from "../../tools/fill_series";

export interface FillSeriesModalProps {
  startCoord: string;
  defaultStartNum: number;
  onApply(options: SeriesOptions): void;
  onClose(): void;
}

function todayText(): string {
  const d = new Date();
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
}

/** A field read by the plain conversion: an empty field is 0. */
const plain = (text: string) => (text.trim() === "" ? 0 : Number(text));

/** The dialog's fields as series options, with the fallbacks for what does not read as a number. */
export function seriesOptionsOf(f: { kind: SeriesKind; direction: "down" | "right"; start: string; step: string; startDate: string; count: string }): SeriesOptions {
  const start = plain(f.start);
  const step = plain(f.step);
  const count = plain(f.count);
  return {
    kind: f.kind,
    direction: f.direction,
    start: Number.isFinite(start) ? start : 1,
    step: Number.isFinite(step) && step !== 0 ? step : 1,
    startDate: f.startDate,
    count: Number.isFinite(count) ? Math.min(500, Math.max(2, Math.round(count))) : 10,
  };
}

export function FillSeriesModal({ startCoord, defaultStartNum, onApply, onClose }: FillSeriesModalProps) {
  const { t } = useTranslation();
  const [kind, setKind] = useState<SeriesKind>("linear");
  const [direction, setDirection] = useState<"down" | "right">("down");
  const [start, setStart] = useState(String(defaultStartNum));
  const [startDate, setStartDate] = useState(todayText);
  const [step, setStep] = useState("1");
  const [count, setCount] = useState("10");
  const dates = kind === "dateDaily" || kind === "dateMonthly";
  const field = (label: string, input: React.ReactNode) => (
    <label style={{ display: "grid", gap: 4, fontSize: 12 }}>
      {label}
      {input}
    </label>
  );
  return (
    <Modal
      label={t("calc.fillSeriesTitle")}
      maxWidth={420}
      testId="calc-fill-series-modal"
      header={<strong>{`${t("calc.fillSeriesTitle")} (${startCoord})`}</strong>}
      onClose={onClose}
      onDismiss={onClose}
      footer={
        <>
          <button type="button" className="vm-btn" onClick={onClose}>{t("app.cancel")}</button>
          <button
            type="button"
            className="vm-btn primary"
            data-testid="calc-series-apply-btn"
            onClick={() => {
              onApply(seriesOptionsOf({ kind, direction, start, step, startDate, count }));
              onClose();
            }}
          >
            {t("app.apply")}
          </button>
        </>
      }
    >
      <div style={{ display: "grid", gridTemplateColumns: "1fr 1fr", gap: 10 }}>
        {field(
          t("calc.seriesKind"),
          <select
            className="vm-select"
            data-testid="calc-series-kind"
            value={kind}
            onChange={(e) => {
              const next = e.target.value as SeriesKind;
              setKind(next);
              if (next === "growth" && step === "1") setStep("2");
            }}
          >
            <option value="linear">{t("calc.seriesLinear")}</option>
            <option value="growth">{t("calc.seriesGrowth")}</option>
            <option value="dateDaily">{t("calc.seriesDateDaily")}</option>
            <option value="dateMonthly">{t("calc.seriesDateMonthly")}</option>
          </select>,
        )}
        {field(
          t("calc.seriesDirection"),
          <select className="vm-select" data-testid="calc-series-direction" value={direction} onChange={(e) => setDirection(e.target.value as "down" | "right")}>
            <option value="down">{t("calc.seriesDown")}</option>
            <option value="right">{t("calc.seriesRight")}</option>
          </select>,
        )}
        {field(
          t("calc.seriesStart"),
          dates ? (
            <input type="date" className="vm-input" data-testid="calc-series-start-date" value={startDate} onChange={(e) => setStartDate(e.target.value)} />
          ) : (
            <input type="number" className="vm-input" data-testid="calc-series-start" value={start} onChange={(e) => setStart(e.target.value)} />
          ),
        )}
        {field(t("calc.seriesStep"), <input type="number" className="vm-input" data-testid="calc-series-step" value={step} onChange={(e) => setStep(e.target.value)} />)}
        {field(t("calc.seriesCount"), <input type="number" min={2} max={500} className="vm-input" data-testid="calc-series-count" value={count} onChange={(e) => setCount(e.target.value)} />)}
      </div>
    </Modal>
  );
}
