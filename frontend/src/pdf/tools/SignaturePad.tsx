// The handwritten-signature pad: draw with the pointer or type a name; placing puts the picture on
// the current page as an image stamp.
import { useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { Modal } from "../../frame/Modal";
import { colourNameKey } from "../ops/colour_names";

const INKS = ["#0f172a", "#1d4ed8", "#0e6785"] as const;

export function SignaturePad({ onPlace, onClose }: { onPlace: (dataUrl: string) => void; onClose: () => void }) {
  const { t } = useTranslation();
  const [tab, setTab] = useState<"draw" | "type">("draw");
  const [ink, setInk] = useState<string>(INKS[0]);
  const [width, setWidth] = useState(3);
  const [drawn, setDrawn] = useState(false);
  const [name, setName] = useState("");
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const last = useRef<[number, number] | null>(null);

  const at = (e: React.PointerEvent<HTMLCanvasElement>): [number, number] => {
    const r = e.currentTarget.getBoundingClientRect();
    return [((e.clientX - r.left) * e.currentTarget.width) / r.width, ((e.clientY - r.top) * e.currentTarget.height) / r.height];
  };
  const ctx = () => {
    const c = canvasRef.current?.getContext("2d");
    if (c) {
      c.strokeStyle = ink;
      c.fillStyle = ink;
      c.lineWidth = width;
      c.lineCap = "round";
      c.lineJoin = "round";
    }
    return c;
  };
  const place = () => {
    let url: string;
    if (tab === "draw") {
      if (!drawn || !canvasRef.current) return;
      url = canvasRef.current.toDataURL("image/png");
    } else {
      const text = name.trim();
      if (text === "") return;
      const c = document.createElement("canvas");
      c.width = 480;
      c.height = 140;
      const g = c.getContext("2d")!;
      g.fillStyle = ink;
      g.font = "italic 52px 'Snell Roundhand', 'Brush Script MT', Georgia, serif";
      g.textAlign = "center";
      g.textBaseline = "middle";
      g.fillText(text, 240, 70);
      url = c.toDataURL("image/png");
    }
    onPlace(url);
  };
  const ready = tab === "draw" ? drawn : name.trim() !== "";
  return (
    <Modal label={t("pdf.sigPadTitle")} maxWidth={540} testId="pdf-sigpad-modal" header={<strong>{t("pdf.sigPadTitle")}</strong>} onClose={onClose} onDismiss={onClose}
      footer={
        <button type="button" className="vm-btn primary" data-testid="pdf-sigpad-place-btn" disabled={!ready} onClick={place}>
          {t("pdf.sigPadPlace")}
        </button>
      }
    >
      <div className="vm-pdf-form">
        <div className="vm-pdf-presets">
          <button type="button" className={`vm-btn ghost${tab === "draw" ? " active" : ""}`} data-testid="pdf-sigpad-draw-tab" onClick={() => setTab("draw")}>{t("pdf.sigPadDraw")}</button>
          <button type="button" className={`vm-btn ghost${tab === "type" ? " active" : ""}`} data-testid="pdf-sigpad-type-tab" onClick={() => setTab("type")}>{t("pdf.sigPadType")}</button>
          {INKS.map((c) => (
            <button key={c} type="button" className={`vm-pdf-swatch${ink === c ? " active" : ""}`} style={{ background: c }} aria-label={t(colourNameKey(c)!)} title={t(colourNameKey(c)!)} onClick={() => setInk(c)} />
          ))}
        </div>
        {tab === "draw" ? (
          <>
            <div className="vm-pdf-hf-row">
              <input type="range" min={1.5} max={6} step={0.5} value={width} aria-label="Stroke width" onChange={(e) => setWidth(Number(e.target.value))} />
              <button type="button" className="vm-btn ghost" onClick={() => { const c = canvasRef.current; c?.getContext("2d")?.clearRect(0, 0, c.width, c.height); setDrawn(false); }}>{t("pdf.sigPadClear")}</button>
            </div>
            <canvas
              ref={canvasRef}
              width={480}
              height={180}
              className="vm-pdf-sigpad"
              data-testid="pdf-sigpad-canvas"
              onPointerDown={(e) => {
                e.currentTarget.setPointerCapture?.(e.pointerId);
                const p = at(e);
                last.current = p;
                const g = ctx();
                if (!g) return;
                g.beginPath();
                g.arc(p[0], p[1], width / 2, 0, Math.PI * 2);
                g.fill();
                setDrawn(true);
              }}
              onPointerMove={(e) => {
                if (!last.current) return;
                const p = at(e);
                const g = ctx();
                if (!g) return;
                g.beginPath();
                g.moveTo(last.current[0], last.current[1]);
                g.lineTo(p[0], p[1]);
                g.stroke();
                last.current = p;
              }}
              onPointerUp={() => (last.current = null)}
            />
            {!drawn && <div className="vm-pdf-tip">{t("pdf.sigPadHint")}</div>}
          </>
        ) : (
          <>
            <input className="vm-input" data-testid="pdf-sigpad-name-input" placeholder={t("pdf.sigPadNamePlaceholder")} value={name} onChange={(e) => setName(e.target.value)} />
            <div className="vm-pdf-sigpad-preview" style={{ color: ink }}>{name}</div>
          </>
        )}
      </div>
    </Modal>
  );
}
