// The magnifying loupe: a round lens following the pointer over the page, drawn from the page
// canvas at 2× to 4×.
import { useRef, useState } from "react";
import { useTranslation } from "react-i18next";

const LENS = 168;
export const LOUPE_FACTORS = [2, 2.5, 3, 4] as const;

export function Loupe({ onClose }: { onClose: () => void }) {
  const { t } = useTranslation();
  const [factor, setFactor] = useState<number>(2.5);
  const [at, setAt] = useState<{ x: number; y: number } | null>(null);
  const lens = useRef<HTMLCanvasElement>(null);

  const draw = (e: React.PointerEvent<HTMLDivElement>) => {
    const overlay = e.currentTarget;
    const page = overlay.parentElement?.querySelector<HTMLCanvasElement>('[data-testid="pdf-page-canvas"]');
    const out = lens.current?.getContext("2d");
    const r = overlay.getBoundingClientRect();
    const x = e.clientX - r.left;
    const y = e.clientY - r.top;
    setAt({ x, y });
    if (!page || !out || r.width === 0 || r.height === 0) return;
    const kx = page.width / r.width;
    const ky = page.height / r.height;
    const sw = (LENS / factor) * kx;
    const sh = (LENS / factor) * ky;
    out.fillStyle = "#ffffff";
    out.fillRect(0, 0, LENS, LENS);
    out.imageSmoothingEnabled = true;
    out.drawImage(page, x * kx - sw / 2, y * ky - sh / 2, sw, sh, 0, 0, LENS, LENS);
    out.strokeStyle = "rgba(2, 132, 199, 0.55)";
    out.lineWidth = 1;
    out.beginPath();
    out.moveTo(LENS / 2 - 8, LENS / 2);
    out.lineTo(LENS / 2 + 8, LENS / 2);
    out.moveTo(LENS / 2, LENS / 2 - 8);
    out.lineTo(LENS / 2, LENS / 2 + 8);
    out.stroke();
  };

  return (
    <>
      <div className="vm-pdf-tool-hud" data-testid="pdf-loupe-hud" onPointerMove={(e) => e.stopPropagation()}>
        <span>{t("pdf.loupeHoverHint")}</span>
        <select className="vm-select" data-testid="pdf-loupe-factor-select" aria-label={t("pdf.loupeZoom")} value={String(factor)} onChange={(e) => setFactor(Number(e.target.value))}>
          {LOUPE_FACTORS.map((f) => (
            <option key={f} value={String(f)}>
              {f}×
            </option>
          ))}
        </select>
        <button type="button" className="vm-btn ghost" data-testid="pdf-loupe-close-btn" aria-label="Close" onClick={onClose}>
          ×
        </button>
      </div>
      <div className="vm-pdf-loupe-overlay" data-testid="pdf-loupe-overlay" onPointerMove={draw} onPointerLeave={() => setAt(null)}>
        <canvas
          ref={lens}
          width={LENS}
          height={LENS}
          className="vm-pdf-loupe-lens"
          data-testid="pdf-loupe-lens"
          style={{ display: at ? "block" : "none", left: (at?.x ?? 0) - LENS / 2, top: (at?.y ?? 0) - LENS / 2 }}
        />
      </div>
    </>
  );
}
