// The seal records of the document, one card each, as the sidebar shows them.
import { useTranslation } from "react-i18next";
import { Check, ShieldAlert } from "lucide-react";
import type { PdfSignatureInfo } from "../../../model";
import { sealKind } from "../../ops/seal_logic";

export function SealPanel({ records, total, onPage }: { records: readonly PdfSignatureInfo[]; total: number; onPage: (n: number) => void }) {
  const { t } = useTranslation();
  return (
    <section className="vm-pdf-seals" data-testid="pdf-seal-panel">
      <h4>{t("pdf.signatures")}</h4>
      {records.length === 0 ? (
        <p data-testid="pdf-no-signatures">{t("pdf.noSignatures")}</p>
      ) : (
        records.map((r) => <SealCard key={r.id} record={r} total={total} onPage={onPage} />)
      )}
    </section>
  );
}

// The signing time in the reader's language; text that is no time is shown as written.
function shownTime(iso: string, language: string): string {
  const when = new Date(iso);
  return Number.isNaN(when.getTime()) ? iso : when.toLocaleString(language);
}

function SealCard({ record: r, total, onPage }: { record: PdfSignatureInfo; total: number; onPage: (n: number) => void }) {
  const { t, i18n } = useTranslation();
  const kind = sealKind(r);
  const badge = r.verified ? t("pdf.verifiedBadge") : kind.key === "pdf.sealKindClaimOnly" ? t("pdf.notVerifiedBadge") : t("pdf.tamperedBadge");
  return (
    <div className="vm-pdf-seal-card" data-testid="pdf-signature-card">
      <div className="vm-pdf-seal-head">
        <span className={`vm-badge ${r.verified ? "success" : "danger"}`} data-testid="pdf-seal-badge">
          {r.verified ? <Check size={11} /> : <ShieldAlert size={11} />} {badge}
        </span>
        <button type="button" className="vm-btn ghost" data-testid="pdf-sig-jump-btn" title={t("pdf.jumpToSignedPage")} onClick={() => onPage(Math.min(Math.max(1, r.pageIndex + 1), Math.max(1, total)))}>
          P{r.pageIndex + 1} →
        </button>
      </div>
      <span className="vm-pdf-seal-kind" data-testid="pdf-seal-kind">
        {kind.key === "pdf.sealKindSigned" ? t(kind.key, { subject: kind.subject }) : t(kind.key)}
      </span>
      {r.verified && r.note === "coversEarlierRevision" && <small data-testid="pdf-seal-coverage">{t("pdf.sealCoversEarlier")}</small>}
      {r.verified && r.signerTrusted === false && <small data-testid="pdf-seal-trust">{t("pdf.sealSignerNotTrusted")}</small>}
      <strong>{r.signerName}</strong>
      {r.reason && <div>{r.reason}</div>}
      {r.signedAt && <small data-testid="pdf-seal-time">{t("pdf.sealSignedAt", { when: shownTime(r.signedAt, i18n.language) })}</small>}
      <small>
        {r.algorithm}
        <br />
        {r.sha256Hex && `SHA-256: ${r.sha256Hex.slice(0, 18)}…`}
      </small>
    </div>
  );
}
