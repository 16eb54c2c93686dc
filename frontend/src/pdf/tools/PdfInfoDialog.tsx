// Document information: file facts, seals and marks, and the editable title and author.
import { useState } from "react";
import { useTranslation } from "react-i18next";
import type { DocumentMetadata, PdfDocumentState } from "../../model";
import { appStore } from "../../store";
import { Modal } from "../../frame/Modal";
import { annotationClass } from "../ops/annotations";
import { base64Size, formatFileSize, pdfVersion } from "../ops/reading_logic";
import { sealBadge } from "../ops/seal_logic";
import { writeClipboardText } from "../../shell/clipboard";

interface Props {
  pdf: PdfDocumentState;
  total: number;
  bookmarks: number;
  onMetadata: (metadata: DocumentMetadata) => void;
  onClose: () => void;
}

export function PdfInfoDialog({ pdf, total, bookmarks, onMetadata, onClose }: Props) {
  const { t } = useTranslation();
  const [title, setTitle] = useState(pdf.metadata.title);
  const [author, setAuthor] = useState(pdf.metadata.author);
  const badge = sealBadge(pdf.signatures);
  const sealText = badge === null ? t("pdf.noSignatures") : badge.ok ? `${t("pdf.verifiedBadge")} (${badge.count})` : t("pdf.tamperedBadge");
  const has = (prefix: string) => pdf.annotations.some((a) => (a.text ?? "").startsWith(prefix));
  const rows: [string, string][] = [
    [t("pdf.infoFormat"), pdfVersion(pdf.pdfBase64)],
    [t("pdf.infoFileSize"), formatFileSize(base64Size(pdf.pdfBase64.trim()))],
    [t("pdf.pages"), String(total)],
    [t("pdf.bookmarks"), String(bookmarks)],
    [t("pdf.annotations"), String(pdf.annotations.length)],
    [t("pdf.redact"), String(pdf.annotations.filter((a) => annotationClass(a) === "redaction").length)],
  ];
  const changed = title.trim() !== pdf.metadata.title || author.trim() !== pdf.metadata.author;
  const copy = () => {
    const lines = [
      `# ${title.trim() || pdf.metadata.title || "PDF"}`,
      `- ${t("app.docPropAuthor")}: ${author.trim() || "—"}`,
      ...rows.map(([k, v]) => `- ${k}: ${v}`),
      `- ${t("pdf.signatures")}: ${sealText}`,
    ];
    void writeClipboardText(lines.join("\n")).then(
      () => appStore.getState().pushToast("success", t("pdf.copiedInfoSummary")),
      () => undefined,
    );
  };
  return (
    <Modal label={t("pdf.infoTitle")} maxWidth={480} testId="pdf-info-modal" header={<strong>{t("pdf.infoTitle")}</strong>} onClose={onClose} onDismiss={onClose}
      footer={
        <>
          <button type="button" className="vm-btn" data-testid="pdf-info-copy-btn" onClick={copy}>
            {t("pdf.copyInfoSummary")}
          </button>
          {changed && (
            <button
              type="button"
              className="vm-btn primary"
              data-testid="pdf-info-save-btn"
              onClick={() => {
                onMetadata({ ...pdf.metadata, title: title.trim() || pdf.metadata.title, author: author.trim() });
                appStore.getState().pushToast("success", t("pdf.savedMetaToast"));
                onClose();
              }}
            >
              {t("app.save")}
            </button>
          )}
        </>
      }
    >
      <div className="vm-pdf-form">
        <div data-testid="pdf-info-seal">
          {sealText} · {t("pdf.watermarkAll")}: {has("STAMP_WM:") ? "✓" : "—"} · {t("pdf.pageNumbers")}: {has("STAMP_PNUM:") ? "✓" : "—"}
        </div>
        <label>
          {t("app.docPropTitle")}
          <input className="vm-input" data-testid="pdf-info-title-input" value={title} onChange={(e) => setTitle(e.target.value)} />
        </label>
        <label>
          {t("app.docPropAuthor")}
          <input className="vm-input" data-testid="pdf-info-author-input" value={author} onChange={(e) => setAuthor(e.target.value)} />
        </label>
        <table className="vm-pdf-info-table" data-testid="pdf-info-rows">
          <tbody>
            {rows.map(([k, v]) => (
              <tr key={k}>
                <th>{k}</th>
                <td>{v}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </Modal>
  );
}
