// The QR dialog: a text of up to 106 bytes, four colour presets, a live preview and insertion as a
// PNG picture. Nothing leaves the machine.
import { useMemo, useState } from "react";
import { QrCode } from "lucide-react";
import { SlideDialog } from "../frame/SlideDialog";
import { useTexts } from "../frame/use_texts";
import { encodeQr, QR_DEFAULT_TEXT } from "./qr";
import { qrSvgDataUrl, qrToPng } from "./qr_picture";
import { QR_PRESETS } from "./qr_insert";

export function QrCodeDialog({ onInsert, onClose }: { onInsert: (png: string, text: string) => void; onClose: () => void }) {
  const t = useTexts();
  const [text, setText] = useState(QR_DEFAULT_TEXT);
  const [dark, setDark] = useState<string>(QR_PRESETS[0].dark);
  const [light, setLight] = useState<string>(QR_PRESETS[0].light);
  const symbol = useMemo(() => encodeQr(text), [text]);
  const preview = useMemo(() => qrSvgDataUrl(symbol, dark, light), [symbol, dark, light]);
  const insert = () => {
    const png = qrToPng(symbol, dark, light, 384);
    if (png === "") return;
    onInsert(png, text.trim() || QR_DEFAULT_TEXT);
    onClose();
  };
  return (
    <SlideDialog
      title={<><QrCode size={16} /> {t("slides.qrTitle")}</>}
      label={t("slides.qrTitle")}
      testId="slides-qr-modal"
      width={420}
      onClose={onClose}
      footer={
        <>
          <button type="button" className="vm-btn ghost" onClick={onClose}>{t("app.cancel")}</button>
          <button type="button" className="vm-btn primary" data-testid="slides-qr-insert-btn" onClick={insert}>{t("slides.qrInsert")}</button>
        </>
      }
    >
      <label style={{ display: "flex", flexDirection: "column", gap: 4, fontSize: 12 }}>
        {t("slides.qrInputLabel")}
        <input className="vm-input" data-testid="slides-qr-input" maxLength={106} placeholder="https://" value={text} onChange={(e) => setText(e.target.value)} autoFocus />
      </label>
      <div style={{ display: "flex", gap: 6, margin: "10px 0" }}>
        {QR_PRESETS.map((p) => {
          const on = p.dark === dark && p.light === light;
          return (
            <button
              key={p.label}
              type="button"
              className={`vm-btn ghost${on ? " active" : ""}`}
              aria-pressed={on}
              data-testid={`slides-qr-preset-${p.label.toLowerCase()}`}
              onClick={() => {
                setDark(p.dark);
                setLight(p.light);
              }}
            >
              <span style={{ width: 10, height: 10, borderRadius: 2, background: p.dark, border: `2px solid ${p.light}`, outline: "1px solid var(--vm-border)" }} /> {p.label}
            </button>
          );
        })}
      </div>
      <div style={{ display: "flex", alignItems: "center", gap: 16 }}>
        <img data-testid="slides-qr-preview" src={preview} alt="QR Preview" width={164} height={164} style={{ imageRendering: "pixelated", border: "1px solid var(--vm-border)" }} />
        <span data-testid="slides-qr-version" style={{ fontSize: 12, color: "var(--vm-fg-muted)" }}>{`V${symbol.version} · ${symbol.size}×${symbol.size}`}</span>
      </div>
    </SlideDialog>
  );
}
