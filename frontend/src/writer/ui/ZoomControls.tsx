// Zoom of the page: steps, slider, reset and the fixed choices, shared by the status bar and the ribbon.
import { useTranslation } from "react-i18next";

const CHOICES = [75, 90, 100, 115, 125, 150];

export function zoomStep(zoom: number, dir: -1 | 1): number {
  const next = Math.round((zoom + dir * 0.1) * 100) / 100;
  return dir < 0 ? Math.max(0.65, next) : Math.min(1.6, next);
}

export function ZoomControls({ zoom, onZoom }: { zoom: number; onZoom: (zoom: number) => void }) {
  const { t } = useTranslation();
  const pct = Math.round(zoom * 100);
  const custom = !CHOICES.includes(pct);
  return (
    <div className="vm-zoom-controls">
      <button type="button" className="vm-btn ghost icon-only" data-testid="writer-zoom-out" onClick={() => onZoom(zoomStep(zoom, -1))}>
        −
      </button>
      <input type="range" min={65} max={160} step={5} aria-label={t("writer.zoom")} value={pct} onChange={(e) => onZoom(Number(e.target.value) / 100)} />
      <button type="button" className="vm-btn ghost icon-only" data-testid="writer-zoom-in" onClick={() => onZoom(zoomStep(zoom, 1))}>
        +
      </button>
      <button type="button" className="vm-btn ghost" style={{ minWidth: 40 }} data-testid="writer-zoom-reset" onClick={() => onZoom(1)}>
        {pct}%
      </button>
      <select
        className="vm-select"
        data-testid="writer-zoom-select"
        value={custom ? "custom" : String(pct)}
        onChange={(e) => {
          const value = Number(e.target.value);
          if (value >= 65) onZoom(value / 100);
        }}
      >
        {custom && <option value="custom">{pct}%</option>}
        {CHOICES.map((c) => (
          <option key={c} value={String(c)}>
            {c}%
          </option>
        ))}
      </select>
    </div>
  );
}
