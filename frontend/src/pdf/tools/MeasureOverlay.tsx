// The measuring tool over the page: drag between two points, read the distance in mm, cm, in or pt.
import { useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { MEASURE_UNITS, measureReadout, type Measurement, type MeasureUnit } from "../ops/reading_logic";

interface Props {
  widthPt: number;
  heightPt: number;
  unit: MeasureUnit;
  onUnit: (u: MeasureUnit) => void;
  onClose: () => void;
}

export function MeasureOverlay({ widthPt, heightPt, unit, onUnit, onClose }: Props) {
  const { t } = useTranslation();
  const [m, setM] = useState<Measurement | null>(null);
  const dragging = useRef(false);
  const at = (e: React.PointerEvent<HTMLDivElement>): [number, number] => {
    const r = e.currentTarget.getBoundingClientRect();
    const clamp = (v: number) => Math.min(1, Math.max(0, v));
    return [clamp((e.clientX - r.left) / r.width), clamp((e.clientY - r.top) / r.height)];
  };
  const readout = m ? measureReadout(m, widthPt, heightPt, unit) : null;
  return (
    <>
      <div className="vm-pdf-tool-hud" data-testid="pdf-measure-hud" onPointerDown={(e) => e.stopPropagation()}>
        {readout ? (
          <span data-testid="pdf-measure-readout">
            <b>{readout.distance}</b>
            {readout.rest}
          </span>
        ) : (
          <span>{t("pdf.measureDragHint")}</span>
        )}
        <select className="vm-select" data-testid="pdf-measure-unit-select" aria-label={t("pdf.measureUnit")} value={unit} onChange={(e) => onUnit(e.target.value as MeasureUnit)}>
          {MEASURE_UNITS.map((u) => (
            <option key={u} value={u}>
              {u}
            </option>
          ))}
        </select>
        {m && (
          <button type="button" className="vm-btn ghost" data-testid="pdf-measure-clear-btn" onClick={() => setM(null)}>
            {t("pdf.measureClear")}
          </button>
        )}
        <button type="button" className="vm-btn ghost" data-testid="pdf-measure-close-btn" aria-label="Close" onClick={onClose}>
          ×
        </button>
      </div>
      <div
        className="vm-pdf-measure-overlay"
        data-testid="pdf-measure-overlay"
        onPointerDown={(e) => {
          e.currentTarget.setPointerCapture(e.pointerId);
          dragging.current = true;
          const [x, y] = at(e);
          setM({ x1: x, y1: y, x2: x, y2: y });
        }}
        onPointerMove={(e) => {
          if (!dragging.current) return;
          const [x, y] = at(e);
          setM((old) => (old ? { ...old, x2: x, y2: y } : old));
        }}
        onPointerUp={() => (dragging.current = false)}
      >
        {m && (
          <svg viewBox="0 0 100 100" preserveAspectRatio="none" width="100%" height="100%">
            <line x1={m.x1 * 100} y1={m.y1 * 100} x2={m.x2 * 100} y2={m.y2 * 100} stroke="#0284c7" strokeWidth={0.4} strokeDasharray="1.2 0.8" />
            <circle cx={m.x1 * 100} cy={m.y1 * 100} r={0.7} fill="#0284c7" />
            <circle cx={m.x2 * 100} cy={m.y2 * 100} r={0.7} fill="#0d9488" />
          </svg>
        )}
      </div>
    </>
  );
}
