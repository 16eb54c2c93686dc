// The signing dialog: signer, reason, place, an optional drawn signature and an optional PKCS#12
// certificate. Its fields (the password too) live only while it is open. The certificate is
// chosen in the system's file dialog or its path typed.
import { useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import type { PdfSignRequest } from "../../model";
import { getBackend } from "../../backend/get_backend";
import { Modal } from "../../frame/Modal";
import { signRequest, type SignFields } from "../ops/seal_logic";

interface Props {
  pageIndex: number;
  busy: boolean;
  onSeal: (request: PdfSignRequest) => void;
  onClose: () => void;
}

export function SignDialog({ pageIndex, busy, onSeal, onClose }: Props) {
  const { t } = useTranslation();
  const [f, setF] = useState<SignFields>({ signerName: "", reason: "", location: "", p12Path: "", p12Password: "" });
  const [drawn, setDrawn] = useState(false);
  const pad = useRef<HTMLCanvasElement>(null);
  const last = useRef<[number, number] | null>(null);

  const at = (e: React.PointerEvent<HTMLCanvasElement>): [number, number] => {
    const r = e.currentTarget.getBoundingClientRect();
    return [((e.clientX - r.left) * e.currentTarget.width) / r.width, ((e.clientY - r.top) * e.currentTarget.height) / r.height];
  };
  const pen = () => {
    const c = pad.current?.getContext("2d");
    if (c) {
      c.strokeStyle = "#0e6785";
      c.lineWidth = 2.4;
      c.lineCap = "round";
      c.lineJoin = "round";
    }
    return c;
  };
  const submit = () => {
    if (f.signerName.trim() === "" || busy) return;
    const drawing = drawn && pad.current ? pad.current.toDataURL("image/png") : null;
    onSeal(signRequest(f, pageIndex, drawing, t("pdf.signReasonPlaceholder")));
  };
  const chooseCertificate = async () => {
    const typed = f.p12Path.trim();
    const path = await getBackend()
      .openFileDialog(
        [
          { name: t("pdf.p12Files"), extensions: ["p12", "pfx"] },
          { name: t("pdf.anyFile"), extensions: ["*"] },
        ],
        t("pdf.p12Choose"),
        typed === "" ? undefined : typed,
      )
      .catch(() => null);
    if (path !== null) setF((now) => ({ ...now, p12Path: path }));
  };
  const field = (key: keyof SignFields) => ({ value: f[key], onChange: (e: React.ChangeEvent<HTMLInputElement>) => setF({ ...f, [key]: e.target.value }) });

  return (
    <Modal label={t("pdf.signModalTitle")} maxWidth={600} testId="pdf-sign-modal" header={<strong>{t("pdf.signModalTitle")}</strong>} onClose={onClose} onDismiss={busy ? undefined : onClose}
      footer={
        <>
          <button type="button" className="vm-btn" data-testid="pdf-sign-cancel-btn" disabled={busy} onClick={onClose}>
            {t("app.cancel")}
          </button>
          <button type="button" className="vm-btn primary" data-testid="pdf-apply-signature-btn" disabled={busy || f.signerName.trim() === ""} onClick={submit}>
            {t("pdf.applySignature")}
          </button>
        </>
      }
    >
      <div className="vm-pdf-form">
        <label>
          {t("pdf.signerName")}
          <input className="vm-input" data-testid="pdf-signer-name" placeholder={t("pdf.signerNamePlaceholder")} autoFocus {...field("signerName")} />
        </label>
        <div className="vm-pdf-hf-row">
          <label>
            {t("pdf.signReason")}
            <input className="vm-input" data-testid="pdf-sign-reason" placeholder={t("pdf.signReasonPlaceholder")} {...field("reason")} />
          </label>
          <label>
            {t("pdf.signLocation")}
            <input className="vm-input" data-testid="pdf-sign-location" placeholder={t("pdf.signLocationPlaceholder")} {...field("location")} />
          </label>
        </div>
        <div>
          {t("pdf.drawSignature")}{" "}
          <button type="button" className="vm-btn ghost" data-testid="pdf-sign-clear-btn" onClick={() => { pad.current?.getContext("2d")?.clearRect(0, 0, 520, 110); setDrawn(false); }}>
            {t("pdf.clearCanvas")}
          </button>
        </div>
        <canvas
          ref={pad}
          width={520}
          height={110}
          data-testid="pdf-sign-canvas"
          style={{ width: "100%", maxWidth: 520, border: "1px solid var(--vm-border)", background: "#fff", touchAction: "none" }}
          onPointerDown={(e) => {
            e.currentTarget.setPointerCapture(e.pointerId);
            last.current = at(e);
          }}
          onPointerMove={(e) => {
            if (last.current === null) return;
            const c = pen();
            const p = at(e);
            if (c) {
              c.beginPath();
              c.moveTo(last.current[0], last.current[1]);
              c.lineTo(p[0], p[1]);
              c.stroke();
              setDrawn(true);
            }
            last.current = p;
          }}
          onPointerUp={() => (last.current = null)}
        />
        <label>
          {t("pdf.p12Path")}
          <span style={{ display: "flex", gap: 6 }}>
            <input className="vm-input" style={{ flex: 1, minWidth: 0 }} data-testid="pdf-p12-path" placeholder="/path/to/cert.p12" {...field("p12Path")} />
            <button type="button" className="vm-btn" data-testid="pdf-p12-choose-btn" disabled={busy} onClick={() => void chooseCertificate()}>
              {t("pdf.p12Choose")}
            </button>
          </span>
        </label>
        <label>
          {t("pdf.p12Password")}
          <input className="vm-input" type="password" autoComplete="off" data-testid="pdf-p12-password" {...field("p12Password")} />
        </label>
      </div>
    </Modal>
  );
}
