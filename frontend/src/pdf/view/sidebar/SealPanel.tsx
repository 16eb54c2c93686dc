// The seal records of the document, one card each, as the sidebar shows them.
import { useTranslation } from "react-i18next";
import { Check, ShieldAlert } from "lucide-react";
import type { PdfSignatureInfo } from "../../../model";
import { isCertificateSignature } from "../../ops/seal_logic";

export function SealPanel({ records, total, onPage }: { records: readonly PdfSignatureInfo[]; total: number; onPage: (n: number) => void }) {
  const { t } = useTranslation();
  return (
    <section className="vm-pdf-seals" data-testid="pdf-seal-panel">
      <h4>{t("pdf.signatures")}</h4>
      {records.length === 0 ? (
        <p data-testid="pdf-no-signatures">{t("pdf.noSignatures")}</p>
      ) : (
        records.map((r) => (
          <div key={r.id} className="vm-pdf-seal-card" data-testid="pdf-signature-card">
            <div className="vm-pdf-seal-head">
              <span className={`vm-badge ${r.verified ? "success" : "danger"}`} data-testid="pdf-seal-badge">
                {r.verified ? <Check size={11} /> : <ShieldAlert size={11} />} {r.verified ? t("pdf.verifiedBadge") : t("pdf.tamperedBadge")}
              </span>
              <button type="button" className="vm-btn ghost" data-testid="pdf-sig-jump-btn" title={t("pdf.jumpToSignedPage")} onClick={() => onPage(Math.min(Math.max(1, r.pageIndex + 1), Math.max(1, total)))}>
                P{r.pageIndex + 1} →
              </button>
            </div>
            <span className="vm-pdf-seal-kind" data-testid="pdf-seal-kind">
              {isCertificateSignature(r) ? t("pdf.sealKindSigned", { subject: r.certificateSubject ?? r.algorithm }) : t("pdf.sealKindSeal")}
            </span>
            <strong>{r.signerName}</strong>
            <div>{r.reason}</div>
            <small>
              {r.algorithm}
              <br />
              SHA-256: {r.sha256Hex.slice(0, 18)}…
            </small>
          </div>
        ))
      )}
    </section>
  );
}
